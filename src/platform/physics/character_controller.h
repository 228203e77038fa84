// The playing characters' collision capsule. Move(displacement) slides along walls, climbs ledges up
// to stepOffset, treats slopes steeper than slopeLimit as walls, and leaves isGrounded() telling
// whether the capsule touched walkable ground during that move (so it goes stale while nobody moves
// it). The capsule stands upright at the object's position plus `center`.
//
// Teleporting: setting the object's position is enough. The capsule follows on the next Move or
// physics step, whether or not the caller disabled the controller around it.
#pragma once
#include "platform/physics/collider.h"

namespace bv {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool Any(CollisionFlags f, CollisionFlags bit) { return (static_cast<int>(f) & static_cast<int>(bit)) != 0; }

class CharacterController : public Collider {
public:
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // metres
    float radius = 0.5f;
    float height = 2.0f;
    float skinWidth = 0.02f;

    // Does nothing while the controller is disabled or its object inactive.
    CollisionFlags Move(const Vec3& displacement);
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // What the last move achieved, per second of frame time.
    Vec3 velocity() const { return velocity_; }

    phys::ShapeDesc Shape(const Vec3& scale) const override;
    static void Reflect(ClassInfo<CharacterController>& c);

private:
    friend class Physics;
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace bv
