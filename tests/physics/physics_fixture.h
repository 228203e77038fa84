// Tiny scenes for the physics tests: a world stepping one physics step per frame, and a behaviour
// that records the trigger events its object receives.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {

constexpr float kStep = 0.02f;

// Names table rows after their `name` field.
struct RowName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& row) const {
        return row.param.name;
    }
};

// Records "enter NAME" / "stay NAME" / "exit NAME" for the other collider's object.
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name); }
    void OnTriggerStay(Collider& other) override { events.push_back("stay " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name); }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(kind + " ", 0) == 0;
        return n;
    }
};

struct PhysicsWorld {
    World world;
    Physics& physics = Physics::Of(world);
    PhysicsWorld() { world.SetFixedDeltaTime(kStep); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kStep);
    }
    GameObject* Object(const std::string& name, const Vec3& at, GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent);
        go->transform().localPosition = at;
        return go;
    }
    BoxCollider* Box(const std::string& name, const Vec3& at, const Vec3& size, bool trigger = false) {
        GameObject* go = Object(name, at);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A flat floor whose top is at y = 0.
    BoxCollider* Floor(float half = 50) { return Box("floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }
};

}  // namespace bv::test
