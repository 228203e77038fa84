// Walkers that level scripts switch on and off: the endless patrol loop, the level's guide, and the
// little trigger switches that stop and restart a patrol (the pharmacist's pause at the counter, the
// girl who starts walking, the thief released after a delay). `EnemyAnimations` holds the clip names
// of the older models that play clips instead of animator states.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/animator_controller.h"

namespace bv {

class Animator;
class NavMeshAgent;

// Walks a loop of points for ever.
class Patrol : public Behaviour {
public:
    std::vector<Ref<GameObject>> points;
    int destPoint = 0;
    Ref<NavMeshAgent> agent;

    void Start() override;
    void Update() override;

    void GotoNextPoint();

    static void Reflect(ClassInfo<Patrol>& c);
};

// The level's guide: walks to the waypoint whose number the checkpoints advance.
class Patrolling_AI_Bot : public Behaviour {
public:
    Ref<NavMeshAgent> agent;
    Ref<Animator> Anim;
    float walk_speed = 2;  // the agent's acceleration, not its speed
    float stoping_distance = 0;
    int wp_no = 0;
    std::vector<Ref<GameObject>> waypoints;
    Ref<GameObject> Target;

    static Ref<Patrolling_AI_Bot> instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The next waypoint, never past the last one.
    void Advance();

    static void ResetForTests() { instance = nullptr; }
    static void Reflect(ClassInfo<Patrolling_AI_Bot>& c);
};

// The clip names of a model that plays legacy clips.
class EnemyAnimations : public Behaviour {
public:
    Ref<GameObject> mainModel;
    AssetRef<AnimationClip> idle, walk, run, jump, die, attack;

    // Cross-fades or plays the clip on the model's clip player; no clip player or clip, no change.
    void CrossFade(const AssetRef<AnimationClip>& clip, int layer = 0) const;
    void Play(const AssetRef<AnimationClip>& clip) const;

    static void Reflect(ClassInfo<EnemyAnimations>& c);
};

// The pharmacist stops at the counter on walking in, then walks on 4 s after the entry.
class patroloff : public Behaviour {
public:
    Ref<GameObject> pharma;

    void OnTriggerEnter(Collider& other) override;

    void Idle();
    void patrolon();

    static void Reflect(ClassInfo<patroloff>& c);
};

// The girl starts walking her patrol when the character comes by.
class patrolon : public Behaviour {
public:
    Ref<GameObject> girl;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<patrolon>& c);
};

// Releases the thief after `Time` seconds.
class patrolEnble : public Behaviour {
public:
    float Time = 0;
    Ref<GameObject> Theif;

    void Start() override;

    void TheifEnable();

    static void Reflect(ClassInfo<patrolEnble>& c);
};

// Sets the pharmacist walking when the character comes by.
class pharmapatrolon : public Behaviour {
public:
    Ref<GameObject> Pharmasist;

    static Ref<pharmapatrolon> instance;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    static void ResetForTests() { instance = nullptr; }
    static void Reflect(ClassInfo<pharmapatrolon>& c);
};

// Enables or disables the walker's `Patrol`; an unset walker, or one without a patrol, is skipped.
void SetPatrolEnabled(GameObject* walker, bool on);

}  // namespace bv
