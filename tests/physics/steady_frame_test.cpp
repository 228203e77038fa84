// Steady frames allocate nothing: a small scene with everything that runs every frame in the game
// (sequences in every kind of wait, delayed calls falling due at many different times, objects
// switched on and off, tweens, trigger volumes entered and left, a moving character capsule) runs a
// few hundred frames once warmed up without one heap allocation.
#include <cmath>

#include "physics_fixture.h"
#include "platform/kits/input.h"
#include "platform/kits/tween.h"
#include "support/alloc_counter.h"

namespace bv::test {
namespace {

class Pulse : public Behaviour {
public:
    float period = 0.05f;
    int beats = 0;
    void Start() override { StartSequence(Beat()); }
    Sequence Beat() {
        while (true) {
            co_await WaitSeconds(period);
            co_await WaitRealSeconds(period);
            co_await NextFrame();
            co_await WaitUntil([this] { return beats >= 0; });
            co_await EndOfFrame();
            ++beats;
        }
    }
};

class Caller : public Behaviour {
public:
    float delay = 0.03f;
    int calls = 0;
    void Start() override { Invoke(&Caller::Tick, delay); }
    void Tick() {
        ++calls;
        Invoke(&Caller::Tick, delay);
        if (calls % 3 == 0) CancelInvoke(&Caller::Tick), Invoke(&Caller::Tick, delay * 2);
    }
    static void Reflect(ClassInfo<Caller>& c) { c.Operation("Tick", &Caller::Tick); }
};
BV_REGISTER_COMPONENT(Caller);

// Has every-frame hooks of its own, so switching it on and off moves it in and out of the lists.
class Blinker : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++updates; }
};

class Toggler : public Behaviour {
public:
    Ref<GameObject> target;
    void Update() override { target->SetActive(!target->activeSelf()); }
};

class Popper : public Behaviour {
public:
    int pops = 0;
    void Start() override { Pop(); }
    void Pop() {
        TweenService::Of(world()).LocalScale(gameObject(), Vec3(1.2f), 0.1f).OnComplete([this] {
            ++pops;
            Pop();
        });
    }
};

class Shuttle : public Behaviour {
public:
    float t = 0;
    void FixedUpdate() override {
        t += time().deltaTime;
        transform().localPosition = Vec3(4 * std::sin(t * 6), 0, 0);
    }
};

class Walker : public Behaviour {
public:
    float t = 0;
    void FixedUpdate() override {
        t += time().deltaTime;
        GetComponent<CharacterController>()->Move(Vec3(std::cos(t * 3), -0.5f, std::sin(t * 3)) * time().deltaTime);
    }
};

class Counts : public Behaviour {
public:
    int enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

TEST(SteadyFrames, AllocateNothing) {
    PhysicsWorld w;
    w.world.AddService<Input>();
    TweenService& tweens = TweenService::Of(w.world);
    w.Floor();
    for (int i = 0; i < 20; ++i) {
        GameObject* go = w.Object("pulse", {0, 5, 0});
        go->AddComponent<Pulse>()->period = 0.02f * static_cast<float>(1 + i % 7);
        go->AddComponent<Caller>()->delay = 0.01f * static_cast<float>(1 + i % 9);
        GameObject* blink = w.Object("blink", {0, 5, 0}, go);
        blink->AddComponent<Blinker>();
        go->AddComponent<Toggler>()->target = blink;
    }
    GameObject* popper = w.Object("popper", {0, 5, 0});
    popper->AddComponent<Popper>();
    tweens.LocalPosition(*w.Object("swing", {0, 5, 0}), Vec3(1, 5, 0), 0.3f).SetPingPong();
    BoxCollider* volume = w.Box("volume", {0, 1, 0}, Vec3(2), true);
    auto* counts = volume->gameObject().AddComponent<Counts>();
    GameObject* shuttle = w.Object("shuttle", {0, 1, 0});
    shuttle->AddComponent<Rigidbody>()->isKinematic = true;
    shuttle->AddComponent<BoxCollider>()->size = Vec3(0.5f);
    shuttle->AddComponent<Shuttle>();
    GameObject* dog = w.Object("dog", {3, 1, 3});
    auto* cc = dog->AddComponent<CharacterController>();
    cc->radius = 0.3f;
    cc->height = 1;
    dog->AddComponent<Walker>();

    // Warm-up: pools, heaps and lists grow to their size (the waits line up in new ways for a while).
    w.world.StepFrames(900, 1.0f / 60);
    const int entersBefore = counts->enters, popsBefore = popper->GetComponent<Popper>()->pops;
    const long before = HeapAllocations();
    w.world.StepFrames(300, 1.0f / 60);
    const long allocations = HeapAllocations() - before;

    EXPECT_EQ(allocations, 0) << (CountsMalloc() ? "operator new and malloc" : "operator new") << " calls";
    // The scene did what it is for meanwhile.
    EXPECT_GT(counts->enters, entersBefore);
    EXPECT_GT(popper->GetComponent<Popper>()->pops, popsBefore);
    EXPECT_GT(counts->exits, 0);
}

}  // namespace
}  // namespace bv::test
