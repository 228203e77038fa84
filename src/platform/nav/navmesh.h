// The walkable mesh of the active scene and the agents that walk on it.
//
// NavMesh::Bake turns the scene's static colliders into a navigation mesh: colliders marked walkable
// are ground, every other static solid collider (houses, walls, props) is an obstacle. The navigation
// service bakes the new scene by itself after each scene load, and keeps recent meshes by a hash of
// their input, so loading the same level again does not bake again. Agents on the mesh move once per
// frame, after the Update hooks.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/nav/nav_core.h"

namespace bv {

class NavMeshAgent;

class NavMesh {
public:
    // Bakes the world's static geometry and gives the mesh to its navigation service. False (and a
    // warning, unless quiet) when there is nothing walkable.
    static bool Bake(World& world, const nav::BakeSettings& settings = {}, bool quiet = false);
    // Where baked meshes are also kept between runs ("" keeps them in memory only).
    static void SetCacheDirectory(std::string dir);
    static void ClearCache();
    static int bakeCount();  // real bakes, not cache hits (for tests and the bench)
};

class Navigation : public Service {
public:
    const char* ProfileName() const override { return "navigation"; }
    Navigation();
    ~Navigation() override;
    // The world's navigation service, added if missing.
    static Navigation& Of(World& world);

    bool autoBake = true;  // bake each newly loaded scene
    // The scene being switched to bakes its mesh itself once it has set itself up (the level
    // controller, after switching its level's branch on): the next automatic bake is skipped.
    void DeferBake() { bakeDeferred_ = true; }

    void SetMesh(std::shared_ptr<const nav::NavMeshData> mesh);
    bool hasMesh() const { return crowd_ != nullptr; }
    nav::Crowd* crowd() { return crowd_.get(); }

    void AfterUpdate() override;
    void AfterSceneSwitch() override;

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    void Place(NavMeshAgent& a);
    void Prepare(NavMeshAgent& a);
    void Apply(NavMeshAgent& a, float dt);

    std::unique_ptr<nav::Crowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
    bool bakeDeferred_ = false;
};

}  // namespace bv
