// The chase levels: a thief or a cat that flees from the player's character along a route, one
// waypoint at a time, and the trigger volumes on that route that move it on; a scripted glide through
// a list of poses; a bystander who recoils when the character walks up.
//   TheifRun, Run    flee while the character is near, wait while it falls behind or at a waypoint
//   change_wp_index  a "cat" passing it advances `Run`'s route; at the last waypoint the level is won
//   TheifLerp        glides through `targetTransforms`, snapping to `Transforms` after each
//   ThefiAfriad      plays a scared clip on the model and turns it to face the character
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/animator_controller.h"

namespace bv {

class Animator;
class NavMeshAgent;

// What `TheifRun` and `Run` share; they differ only in the "Idle" flag, which only the thief has.
class FleeingRunner : public Behaviour {
public:
    Ref<NavMeshAgent> agent;
    Ref<GameObject> Main_Model;
    float player_detectrange = 0;
    float Min_Distance = 0;
    float move_speed = 0;
    Ref<GameObject> Target;
    std::vector<Ref<GameObject>> waypoints;
    Ref<GameObject> player;
    std::vector<Ref<GameObject>> totalplayer;  // one per breed, by "selecteddog"
    Ref<GameObject> finle_runnning;
    int index = 0;

    void Start() override;
    void Update() override;

protected:
    explicit FleeingRunner(bool showsIdle) : showsIdle_(showsIdle) {}
    template <class T>
    static void ReflectFields(ClassInfo<T>& c);

private:
    void SetFlags(bool running);
    GameObject* Waypoint() const;
    bool showsIdle_;
};

class TheifRun : public FleeingRunner {
public:
    TheifRun() : FleeingRunner(true) {}
    static Ref<TheifRun> Instance;
    void Awake() override;
    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<TheifRun>& c);
};

class Run : public FleeingRunner {
public:
    Run() : FleeingRunner(false) {}
    static Ref<Run> Instance;
    void Awake() override;
    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<Run>& c);
};

class change_wp_index : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<change_wp_index>& c);
};

class TheifLerp : public Behaviour {
public:
    std::vector<Ref<GameObject>> targetTransforms;
    Ref<GameObject> Transforms;
    float lerpSpeed = 0;  // seconds per glide

    void Start() override;

    static void Reflect(ClassInfo<TheifLerp>& c);

private:
    Sequence GlideThrough();
};

class ThefiAfriad : public Behaviour {
public:
    Ref<GameObject> mainModel;
    AssetRef<AnimationClip> Anim;  // the state played is named after it

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<ThefiAfriad>& c);
};

}  // namespace bv
