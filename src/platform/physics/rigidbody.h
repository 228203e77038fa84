// A rigid body: gives its object (and the colliders on and under it) mass, gravity and velocity, or
// moves them kinematically with the transform. Balls, bones, cones and the car are rigid bodies.
//
// Drag is a per-second coefficient of any size (40 parks a car within a second): each physics step
// scales the velocity by 1 / (1 + drag * dt). Forces and impulses change the velocity by their value
// divided by the mass, so a heavier body is pushed less. Moving the transform teleports the body and
// keeps its velocity. The fields below are read at every physics step.
#pragma once
#include "platform/core/component.h"
#include "platform/physics/physics_scene.h"

namespace bv {

class Physics;
class Collider;

// Values match the scene data's flag numbers; combinations are bitwise ors.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

enum class ForceMode {
    Force,           // newtons over the next physics step: velocity += F / m * dt
    Impulse,         // velocity += J / m at once
    VelocityChange,  // velocity += v at once, whatever the mass
    Acceleration,    // velocity += a * dt over the next step, whatever the mass
};

class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    void OnEnable() override;
    void OnDisable() override;

    // Zero for kinematic or inactive bodies.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);

    // World axes, and the body's own axes (forward pushes along its +Z).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    // Teleports the body (and its object), keeping its velocity.
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 position() const;

    // Sliding friction of the body against others (0.6 unless set; cars roll instead of sliding).
    void SetFriction(float friction);

    // Whether the object has a rigid body of its own.
    static bool HasRigidbody(const GameObject& go);

    static void Reflect(ClassInfo<Rigidbody>& c);

private:
    friend class Physics;
    Physics* physics_ = nullptr;
    int slot_ = -1;
    float friction_ = 0.6f;
};

}  // namespace bv
