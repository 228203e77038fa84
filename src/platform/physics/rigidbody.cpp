/*
 * Connects a rigid body component to its counterpart in the physics scene. Enabling registers it
 * with the world's Physics, and from then on the velocity, force and friction calls first pass
 * through SyncNow, which yields the body id that the scene call needs. Without a registration
 * (null physics_ or a negative slot_) reads return zero and forces are dropped, while position,
 * rotation and friction are still stored on the component's side.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace bv {

void Rigidbody::OnEnable() { Physics::Of(world()).Register(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

// The const_cast is there because SyncNow takes a non-const component, although this is a read for
// the caller.
Vec3 Rigidbody::velocity() const {
    return physics_ && slot_ >= 0 ? physics_->scene().Velocity(physics_->SyncNow(const_cast<Rigidbody&>(*this)))
                                  : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (physics_ && slot_ >= 0) physics_->scene().SetVelocity(physics_->SyncNow(*this), v);
}

Vec3 Rigidbody::angularVelocity() const {
    return physics_ && slot_ >= 0
               ? physics_->scene().AngularVelocity(physics_->SyncNow(const_cast<Rigidbody&>(*this)))
               : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (physics_ && slot_ >= 0) physics_->scene().SetAngularVelocity(physics_->SyncNow(*this), w);
}

// The scene divides by mass, so the two mass-independent modes multiply by it first and the two
// cancel. With mass 1000, a VelocityChange of 2 becomes an impulse of 2000, which changes the
// velocity by 2000 / 1000 = 2.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!physics_ || slot_ < 0) return;
    const phys::BodyId body = physics_->SyncNow(*this);
    phys::PhysicsScene& scene = physics_->scene();
    switch (mode) {
        case ForceMode::Force: scene.ApplyForce(body, force); break;
        case ForceMode::Impulse: scene.ApplyImpulse(body, force); break;
        case ForceMode::VelocityChange: scene.ApplyImpulse(body, force * mass); break;
        case ForceMode::Acceleration: scene.ApplyForce(body, force * mass); break;
    }
}

// Only the rotation is applied, so the force keeps its length: under a 90 degree turn about Y, a
// local (0, 0, 10) acts as (10, 0, 0) in the world.
void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(transform().rotation() * localForce, mode);
}

// The transform is written before the sync, so the sync runs with the new position already in
// place.
void Rigidbody::SetPosition(const Vec3& p) {
    transform().SetPosition(p);
    if (physics_ && slot_ >= 0) physics_->SyncNow(*this);
}

void Rigidbody::SetRotation(const Quat& q) {
    transform().SetRotation(q);
    if (physics_ && slot_ >= 0) physics_->SyncNow(*this);
}

// Repeating the current value costs one comparison, which lets the car controller call this on
// every physics step.
void Rigidbody::SetFriction(float friction) {
    if (friction == friction_) return;
    friction_ = friction;
    if (physics_ && slot_ >= 0) physics_->scene().SetFriction(physics_->SyncNow(*this), friction);
}

Vec3 Rigidbody::position() const { return transform().position(); }

bool Rigidbody::HasRigidbody(const GameObject& go) { return go.GetComponent<Rigidbody>() != nullptr; }

// friction_ is not reflected, so it changes only through SetFriction. FreezeRotationXZ has no
// enumerator of its own; it is 16 | 64 = 80.
void Rigidbody::Reflect(ClassInfo<Rigidbody>& c) {
    c.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Enum<RigidbodyConstraints>({{"None", RigidbodyConstraints::None},
                                     {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                     {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                     {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                     {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                     {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                     {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                     {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                     {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                     // upright: only turning about Y (a car)
                                     {"FreezeRotationXZ", RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ},
                                     {"FreezeAll", RigidbodyConstraints::FreezeAll}});
}

BV_REGISTER_COMPONENT(Rigidbody);

}  // namespace bv
