/*
 * Passes a character's move to the physics service and keeps the outcome as flags, ground contact
 * and velocity until the next move. Shape gives the upright capsule, sized by the object's scale.
 */
#include "platform/physics/character_controller.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace bv {

CollisionFlags CharacterController::Move(const Vec3& displacement) {
    if (!physics_ || slot_ < 0 || !isActiveAndEnabled()) return CollisionFlags::None;
    const Vec3 before = transform().position();
    const phys::MoveResult r = physics_->MoveCharacter(*this, displacement);
    grounded_ = r.grounded;
    CollisionFlags f = CollisionFlags::None;
    if (r.sides) f = f | CollisionFlags::Sides;
    if (r.above) f = f | CollisionFlags::Above;
    if (r.grounded) f = f | CollisionFlags::Below;
    flags_ = f;
    const float dt = time().deltaTime;
    // Measured from the distance really covered, so a character stopped by a wall reports less
    // than it asked for. A zero frame time gives zero velocity instead of a division by zero.
    velocity_ = dt > 0 ? (transform().position() - before) / dt : Vec3(0);
    return f;
}

phys::ShapeDesc CharacterController::Shape(const Vec3& scale) const {
    phys::ShapeDesc d;
    d.kind = phys::ShapeKind::Capsule;
    d.radius = std::max(std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.z)), 1e-3f);
    // The height includes the caps, so it cannot be less than two radii: radius 1.5 raises a
    // height of 2 to 3.
    d.height = std::max(std::abs(height) * std::abs(scale.y), 2 * d.radius);
    d.center = center * scale;
    return d;
}

void CharacterController::Reflect(ClassInfo<CharacterController>& c) {
    c.Field("center", &Collider::center)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("skinWidth", &CharacterController::skinWidth);
}

BV_REGISTER_COMPONENT(CharacterController);

}  // namespace bv
