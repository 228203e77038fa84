// The physics service: keeps the collision world in step with the scene. On each fixed step it takes
// the colliders' and bodies' poses from their transforms (only active, enabled components take part),
// simulates, writes the dynamic bodies back to their transforms, then delivers trigger enter / stay /
// exit to both objects of each pair in a fixed order (see collider.h for which pairs).
//
// Casts hit the first solid collider. Trigger volumes never block a cast, nor does a collider the
// cast starts inside of (a camera line from inside the character, an enemy's sphere cast from inside
// its own capsule), nor the collider passed as `ignore` and whatever moves with it.
//
// Add it to the world at start-up (Physics::Of does so on first use when nobody did).
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "platform/core/world.h"
#include "platform/physics/physics_scene.h"

namespace bv {

class Collider;
class Rigidbody;
class CharacterController;
class MovingBody;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Rigidbody* rigidbody = nullptr;    // the body the collider moves with, if any
};

class Physics : public Service {
public:
    const char* ProfileName() const override { return "physics"; }
    explicit Physics(Vec3 gravity = {0, -9.81f, 0});
    ~Physics() override;

    // The world's physics service, added if missing.
    static Physics& Of(World& world);
    // The service of the world running frames now, if it has one.
    static Physics* Current();

    void FixedStep(float dt) override;

    // Casts in the world running frames now; no hit when it has no physics.
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             const Collider* ignore = nullptr);
    static std::optional<RaycastHit> Linecast(const Vec3& from, const Vec3& to, const Collider* ignore = nullptr);
    static std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                float maxDistance = std::numeric_limits<float>::infinity(),
                                                const Collider* ignore = nullptr);

    // The same, in this service's world.
    std::optional<RaycastHit> CastRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      const Collider* ignore = nullptr);
    std::optional<RaycastHit> CastLine(const Vec3& from, const Vec3& to, const Collider* ignore = nullptr);
    std::optional<RaycastHit> CastSphere(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                         const Collider* ignore = nullptr);

    // Registered solid colliders that stand still (not on or under a rigid body, character or agent),
    // for the navigation bake.
    void ForEachStaticCollider(const std::function<void(const Collider&)>& visit) const;

    phys::PhysicsScene& scene();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend class MovingBody;

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    // Re-decides which body the colliders on and under `root` belong to.
    void Reattach(GameObject& root);
    // Brings the body up to date with the rigid body's fields now (before a force or velocity change).
    phys::BodyId SyncNow(Rigidbody& rb);
    phys::MoveResult MoveCharacter(CharacterController& cc, const Vec3& displacement);
    Rigidbody* AttachedRigidbody(const Collider& c) const;

    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace bv
