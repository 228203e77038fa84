// The collision world under the physics components: bodies made of simple shapes, trigger volumes
// whose overlaps are diffed on every step into enter / stay / exit, our own per-second drag, a capsule
// character move built on convex sweeps, and ray / line / sphere casts. Bodies are opaque ids; the
// collision library stays inside the .cpp.
//
// Which pairs raise trigger events: a trigger with any moving body (dynamic, kinematic, character,
// agent), whether that body is itself a trigger or not. Two static bodies never do, and neither do a
// moving trigger and a static solid (a rolling ball's volume does not report the ground).
// Bodies sharing a non-zero owner never pair (a rigid body's own trigger volumes).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace bv::phys {

struct BodyId {
    uint32_t index = 0;  // 0 is never a live body
    uint32_t gen = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const BodyId&) const = default;
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Mesh };

// Triangle soup for static mesh shapes (and the navigation bake).
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// One shape of a body, placed in the body's frame. Sizes are final (already scaled), except meshes,
// whose vertices are multiplied by `scale`.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0, 0, 0};
    Quat rotation = kIdentity;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                 // sphere, capsule
    float height = 2.0f;                 // capsule: full length including both caps
    int axis = 1;                        // capsule: 0 X, 1 Y, 2 Z
    std::shared_ptr<const TriangleMesh> mesh;
    Vec3 scale{1, 1, 1};
    bool operator==(const ShapeDesc&) const = default;
};

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

// Freeze bits: position along world X, Y, Z, then rotation about X, Y, Z.
enum FreezeBits : uint8_t {
    kFreezePosX = 1, kFreezePosY = 2, kFreezePosZ = 4,
    kFreezeRotX = 8, kFreezeRotY = 16, kFreezeRotZ = 32,
    kFreezePosition = 7, kFreezeRotation = 56, kFreezeAll = 63,
};

struct BodyDesc {
    Motion motion = Motion::Static;
    bool trigger = false;
    uint32_t owner = 0;
    float mass = 1;  // dynamic bodies only
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    std::span<const ShapeDesc> shapes;  // none: the body collides with nothing (a trigger-only rigid body)
    void* user = nullptr;
};

struct RayHit {
    BodyId body;
    int part = 0;  // which shape of the body
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    void* user = nullptr;
};

struct TriggerEvent {
    enum Kind : uint8_t { Enter, Stay, Exit };
    Kind kind = Enter;
    BodyId trigger;  // a trigger of the pair (the lower id when both are)
    BodyId other;
    int triggerPart = 0, otherPart = 0;  // which shape of each body overlaps (the last one that did, on exit)
};

// A capsule standing upright: position is its centre.
struct CharacterShape {
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees: steeper surfaces are walls
    float stepOffset = 0.3f;   // highest ledge climbed without jumping
    float skinWidth = 0.02f;   // gap kept to surfaces
};

struct MoveResult {
    bool grounded = false;  // touched walkable ground below during the move
    bool sides = false;
    bool above = false;
    Vec3 groundNormal{0, 1, 0};
};

class PhysicsScene {
public:
    explicit PhysicsScene(Vec3 gravity = {0, -9.81f, 0});
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // ---- bodies
    BodyId Create(const BodyDesc& desc);
    // Leaves silently: no exit events for the volumes it was in.
    void Destroy(BodyId id);
    bool Alive(BodyId id) const;
    void* user(BodyId id) const;  // null for a dead id
    // A disabled body leaves the world (no exit events); enabled again inside a volume, it gets enter
    // after the next step.
    void SetEnabled(BodyId id, bool enabled);
    bool Enabled(BodyId id) const;
    void SetShapes(BodyId id, std::span<const ShapeDesc> shapes);
    void SetTrigger(BodyId id, bool trigger);
    void SetMotion(BodyId id, Motion motion);
    Motion motion(BodyId id) const;
    void SetOwner(BodyId id, uint32_t owner);

    // Teleports; a dynamic body keeps its velocity.
    void SetPose(BodyId id, const Vec3& position, const Quat& rotation);
    Vec3 Position(BodyId id) const;
    Quat Rotation(BodyId id) const;

    // ---- dynamics (dynamic bodies; ignored on others)
    void SetMass(BodyId id, float mass);
    void SetGravityEnabled(BodyId id, bool on);
    // Per-second coefficients: each step scales velocity by 1 / (1 + drag * dt).
    void SetDrag(BodyId id, float linear, float angular);
    void SetFreeze(BodyId id, uint8_t freezeBits);
    // Sliding friction against other bodies (0.6 unless set).
    void SetFriction(BodyId id, float friction);
    Vec3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, const Vec3& v);
    Vec3 AngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, const Vec3& w);
    void ApplyImpulse(BodyId id, const Vec3& worldImpulse);  // velocity changes by impulse / mass
    void ApplyForce(BodyId id, const Vec3& worldForce);      // over the next step

    // ---- stepping
    void Step(float dt);
    // Trigger events of the last step, ordered by pair.
    std::span<const TriggerEvent> triggerEvents() const;
    // Pairs currently overlapping (after the last step).
    size_t overlapCount() const;

    // ---- character capsule (a kinematic body with one capsule shape)
    MoveResult MoveCharacter(BodyId id, const Vec3& displacement, const CharacterShape& shape);

    // ---- casts: triggers never block them, nor do bodies the cast starts inside of, nor `ignore`
    // and bodies sharing its owner.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit,
                 BodyId ignore = {}) const;
    bool Linecast(const Vec3& from, const Vec3& to, RayHit& hit, BodyId ignore = {}) const;
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RayHit& hit,
                    BodyId ignore = {}) const;

    size_t bodyCount() const;
    // The longest branch of the broadphase's trees: each body entering the world and each cast walks
    // one, so a level's load grows with it.
    int broadphaseDepth() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bv::phys
