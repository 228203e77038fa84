// Companions that go after a character.
//   follow             on the navigation mesh: starts once the character comes within
//                      `DetectDistance`, then keeps following within 20 m
//   PlayerFollow       without navigation: walks straight at the character over the ground, and
//                      jumps next to it once per 50 m step of `DetectDistance` when left behind
//   object_patrol_off  switches a `PlayerFollow` off on the first frame
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class NavMeshAgent;

class follow : public Behaviour {
public:
    bool b_Animator = false;
    std::vector<Ref<GameObject>> total_Player;  // one per breed, by "selecteddog"
    Ref<GameObject> Player;
    Ref<GameObject> follow_human;
    Ref<GameObject> mainModel;
    float MoveSpeed = 1;  // not read
    float MinDist = 0.5f;
    float DetectDistance = 0;
    Ref<NavMeshAgent> agent;

    void Start() override;
    void Update() override;

    static void Reflect(ClassInfo<follow>& c);

private:
    void SetRun(bool on);
};

class PlayerFollow : public Behaviour {
public:
    bool b_Animator = false;
    Ref<GameObject> Player;
    Ref<GameObject> mainModel;
    float MoveSpeed = 1;
    float MinDist = 2;
    float DetectDistance = 0;
    bool walk = false;  // the movement flag is "walk" instead of "run"
    bool animation_onstop = false;
    bool success = false;
    Ref<GameObject> success_manager;
    std::string onstop_anim_name;

    void Update() override;

    static void Reflect(ClassInfo<PlayerFollow>& c);

private:
    void SetMoving(bool on);
    void ArriveOnce();
};

class object_patrol_off : public Behaviour {
public:
    Ref<GameObject> agent;  // carries the PlayerFollow

    void Start() override;

    static void Reflect(ClassInfo<object_patrol_off>& c);
};

}  // namespace bv
