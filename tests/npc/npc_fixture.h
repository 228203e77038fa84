// Helpers for the NPC tests on top of the level-flow fixture: a walkable yard that the navigation
// mesh is baked from, walkers with agents, markers and trigger volumes.
#pragma once
#include <string>
#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/nav/navmesh.h"
#include "platform/physics/rigidbody.h"
#include "support/level_fixture.h"

namespace bv::test {

struct NpcWorld : LevelWorld {
    // Starts the level, then swaps the fixture's endless ground for a 60 m walkable yard around the
    // origin (top at y = 0) and bakes the navigation mesh from it.
    void StartOnYard() {
        Start();
        if (::testing::Test::HasFatalFailure()) return;
        Obj("Ground")->GetComponent<BoxCollider>()->SetEnabled(false);
        Box("Yard", {0, -0.5f, 0}, {60, 1, 60})->walkable = true;
        ASSERT_TRUE(NavMesh::Bake(world, {}, false));
    }
    GameObject* Make(const std::string& name, const Vec3& at = {0, 0, 0}, GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent);
        go->transform().SetPosition(at);
        return go;
    }
    BoxCollider* Box(const std::string& name, const Vec3& at, const Vec3& size, bool trigger = false) {
        auto* b = Make(name, at)->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A walker standing at `at` with an agent (and an animator when `controller` is given).
    GameObject* Walker(const std::string& name, const Vec3& at, const AnimatorController* controller = nullptr) {
        GameObject* go = Make(name, at);
        if (controller) go->AddComponent<Animator>()->runtimeAnimatorController = controller;
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.3f;
        agent->speed = 4;
        agent->acceleration = 40;
        return go;
    }
    // A body with the tag and a small sphere, at the point: kinematic (moved by hand) or rolling.
    GameObject* Body(const std::string& name, const std::string& tag, const Vec3& at, bool kinematic = true) {
        GameObject* go = Make(name, at);
        go->tag = tag;
        auto* body = go->AddComponent<Rigidbody>();
        body->isKinematic = kinematic;
        body->useGravity = false;
        go->AddComponent<SphereCollider>()->radius = 0.3f;
        return go;
    }
    std::vector<Ref<GameObject>> Markers(const std::string& prefix, const std::vector<Vec3>& at) {
        std::vector<Ref<GameObject>> out;
        for (size_t i = 0; i < at.size(); ++i) out.emplace_back(Make(prefix + std::to_string(i), at[i]));
        return out;
    }
    // Steps frames until the predicate holds; false after `seconds`.
    template <class P>
    bool RunUntil(P done, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            Step();
        }
        return done();
    }
};

// An animator controller with the bools and states the NPC scripts use.
const AnimatorController* NpcController(const std::string& name);

// Scene roots of that name standing at the point: copies made there.
inline int CopiesOf(const World& world, const std::string& name, const Vec3& at) {
    int n = 0;
    for (GameObject* root : world.RootObjects())
        n += root->name == name && glm::length(root->transform().position() - at) < 1e-3f;
    return n;
}

inline float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace bv::test
