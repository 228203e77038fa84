// Bones, coins and footprints. The bone fetch: a family member throws a bone, the puppy runs its route
// after it, catches it in its mouth and brings it back to the thrower, which wins the level. The trail
// pick-ups: bones or coins collected one after the other, counted on one shared counter; the last wins.
// The footprints: prints laid every so often behind an invisible walker that goes the way to show.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/audio.h"

namespace bv {

class GameManager;
class NavMeshAgent;
class NavMeshMove;
class Rigidbody;

// On the bone (rigid body and trigger volume; its child 0 is the bone shown in the thrower's hand).
class bonethrower : public Behaviour {
public:
    Ref<Rigidbody> rb;
    float force = 0;
    Ref<GameObject> btn;  // the throw button
    Vec3 start_pos{0, 0, 0};
    Quat start_rot = kIdentity;
    Ref<GameObject> PLayer_model;  // the thrower (animator bool "holdsinglwarm")
    std::vector<Ref<GameObject>> puppies;        // by "selecteddog"
    Ref<GameObject> selected_pupppy;
    std::vector<Ref<GameObject>> bones_in_mouth;  // by "selecteddog"
    Ref<GameObject> bone;  // the thrower's hand
    AssetRef<AudioClip> bonethrow, dogbark, picksound;
    bool lerp = false;  // `Item` is gliding to `endpoint`
    Ref<GameObject> Item;  // the carried bone
    Ref<GameObject> endpoint;
    Vec3 startp{0, 0, 0};
    Quat startr = kIdentity;
    float totaltime = 0.6f;
    float timepassed = 0;
    bool chk = true;  // the bone may be caught

    static Ref<bonethrower> Instance;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void Pickbone();
    void pickthis();
    void Throw();
    void manage_patrol(bool check);
    void respawn();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<bonethrower>& c);

private:
    void GlideTo(const Ref<GameObject>& to);
    Sequence PatrolLater(bool on);
};

// Beside the thrower: the puppy's first arrival hands the bone over, its second wins the level.
class detect_dog_bonepicker : public Behaviour {
public:
    Ref<GameObject> dog;
    bool onetime = true;
    bool success = true;

    void OnTriggerEnter(Collider& other) override;

    void HandOver();
    void BroughtBack();

    static void Reflect(ClassInfo<detect_dog_bonepicker>& c);

private:
    void StopDog();
};

// A pick-up on a trail; `collect_bones` and `collect_coins` are twins.
class TrailPickup : public Behaviour {
public:
    Ref<GameObject> Next;  // the next pick-up; none on the last
    bool onetime = true;

    void OnTriggerEnter(Collider& other) override;

protected:
    virtual bool coins() const = 0;
};

class collect_bones : public TrailPickup {
public:
    static void Reflect(ClassInfo<collect_bones>& c);

protected:
    bool coins() const override { return false; }
};

class collect_coins : public TrailPickup {
public:
    static void Reflect(ClassInfo<collect_coins>& c);

protected:
    bool coins() const override { return true; }
};

// Lays footprints behind `NavObj` from the character to the walker's destination.
class FootPrint_Instan : public Behaviour {
public:
    Ref<GameObject> NavObj;  // the invisible walker
    Ref<GameObject> FootPrint;
    float heightAdjustment = 0;
    float distence = 0.1f;  // seconds between prints
    Ref<NavMeshMove> agent;
    Ref<NavMeshAgent> MeshAgent;
    Ref<GameObject> clone;
    Ref<GameManager> GM;
    float distance = 0;  // not read

    void Start() override;

    static void Reflect(ClassInfo<FootPrint_Instan>& c);

private:
    Sequence LayPrints();
};

}  // namespace bv
