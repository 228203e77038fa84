// The animals and guards that chase, graze and bite.
//   EnemyAI                 patrols its waypoints and chases the character within `Sight_Range`
//   Enemy_patroling         grazes at a point until the character comes close, then trots on
//   PlayerFind              walks up to the character and, with clips, bites at its controller's rate
//   EnemyAttack_controller  the bite: a short ray ahead that hurts a "Player" or "Ally"
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"

namespace bv {

class Animator;
class NavMeshAgent;

class EnemyAI : public Behaviour {
public:
    Ref<NavMeshAgent> agent;
    Ref<Animator> Anim;
    Ref<GameObject> Player;
    float Speed = 1;  // the agent's speed and acceleration
    float Stopingdistance = 1;
    float Sight_Range = 2;
    float Sight_loss_range = 4;
    std::vector<Ref<GameObject>> waypoints;
    int Target = 0;
    Ref<GameObject> cylender_for_visuals;  // not read
    bool playercaught = false;             // nothing here sets it

    void Start() override;
    void Update() override;

    void Failed();

    static void Reflect(ClassInfo<EnemyAI>& c);

private:
    void Patrol();
    void Chase(float d);
    void HeadFor(const Vec3& point);
};

class Enemy_patroling : public Behaviour {
public:
    std::vector<Ref<GameObject>> points;
    int destPoint = 0;
    Ref<NavMeshAgent> agent;
    float playerDetectionDistance = 0.5f;
    Ref<Animator> animator;
    bool playerInRange = false;

    void Start() override;
    void Update() override;

    void GotoNextPoint();

    static void Reflect(ClassInfo<Enemy_patroling>& c);

private:
    void SetGrazing(bool grazing);
};

class PlayerFind : public Behaviour {
public:
    bool b_Animator = false;
    Ref<GameObject> Player;
    std::vector<Ref<GameObject>> Players, Target;  // not read
    Ref<GameObject> mainModel;
    int DetectDistance = 0;
    float MoveSpeed = 1;
    int MaxDist = 10;
    int MinDist = 2;
    float timer = 0;
    bool AnimSpped = false;

    void Start() override;
    void Update() override;

    static void Reflect(ClassInfo<PlayerFind>& c);

private:
    void WithAnimator(float d);
    void WithClips(float d);
};

class EnemyAttack_controller : public Behaviour {
public:
    float hitRange = 1;
    bool b_animator = false;
    AssetRef<AudioClip> AttackSound;
    bool attack = false;
    float attackwait = 0;  // PlayerFind's bite period
    int attackDamage = 0;
    Ref<GameObject> mainModel;

    void f_Attack();
    void f_AttackWait();

    static void Reflect(ClassInfo<EnemyAttack_controller>& c);
};

}  // namespace bv
