/*
 * Drives a car by turning a few input fields into forces on the Rigidbody of the same object.
 * CarTouchInput writes throttle, brake and all three steering values each frame;
 * CarController::FixedUpdate reads whatever they hold at its next run, picks one steering value by
 * the mode from VehicleSettings, and applies motor, brake, grip and yaw in that order. The fields
 * keep their last values until something writes them again.
 */
#include "platform/physics/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/kits/input.h"
#include "platform/physics/rigidbody.h"

namespace bv {

// Tilt wins when both flags are set.
SteeringMode VehicleSettings::mode() const {
    if (tiltSteering) return SteeringMode::Tilt;
    if (wheelSteering) return SteeringMode::Wheel;
    return SteeringMode::Buttons;
}

void VehicleSettings::Reflect(ClassInfo<VehicleSettings>& c) {
    c.Field("tiltSteering", &VehicleSettings::tiltSteering).Field("wheelSteering", &VehicleSettings::wheelSteering);
}

// An empty first search is remembered through lookedUp_, so a scene without settings is not
// searched on every call and the car stays on Buttons.
const VehicleSettings* CarController::settings() const {
    if (!lookedUp_ || !settings_) {
        // Looked up once; again only if that object went away (a scene change).
        if (!lookedUp_ || settings_.WasSet()) settings_ = Ref<VehicleSettings>(world().FindObjectOfType<VehicleSettings>(true));
        lookedUp_ = true;
    }
    return settings_.get();
}

SteeringMode CarController::steeringMode() const {
    const VehicleSettings* s = settings();
    return s ? s->mode() : SteeringMode::Buttons;
}

// The engine flag gates only the motor force; braking, grip and steering work with it off.
void CarController::StartEngine() { engine_ = true; }
void CarController::StopEngine() { engine_ = false; }

// Only the active mode's steering field is written, and the other two keep their old values.
// Nothing is clamped here, since FixedUpdate clamps on reading.
void CarController::SetInput(float throttleInput, float steerInput, float brakeInput) {
    throttle = throttleInput;
    brake = brakeInput;
    switch (steeringMode()) {
        case SteeringMode::Buttons: steerButtons = steerInput; break;
        case SteeringMode::Tilt: steerTilt = steerInput; break;
        case SteeringMode::Wheel: steerWheel = steerInput; break;
    }
}

// Measured along the true nose direction, pitch included, whereas FixedUpdate works with the
// heading flattened to the ground plane.
float CarController::forwardSpeed() const {
    const Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) return 0;
    return glm::dot(rb->velocity(), transform().forward());
}

void CarController::FixedUpdate() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic) return;
    rb->SetFriction(0);  // wheels roll: sideways slip is the grip term's business
    const float dt = time().deltaTime;
    // The brake limit below divides by dt.
    if (dt <= 0) return;

    // With buttons at the default speed of 3 and a step of 0.02 s, the wheels move 0.06 per step,
    // so going from straight to full lock takes 17 steps, about a third of a second.
    const SteeringMode mode = steeringMode();
    const float wanted = std::clamp(mode == SteeringMode::Buttons ? steerButtons
                                    : mode == SteeringMode::Tilt  ? steerTilt
                                                                  : steerWheel,
                                    -1.0f, 1.0f);
    // Buttons are all-or-nothing, so the wheels turn toward them gradually; tilt and wheel are analogue.
    steer_ = mode == SteeringMode::Buttons ? MoveTowards(steer_, wanted, buttonSteerSpeed * dt) : wanted;

    // Driving forces stay horizontal even on a slope. A nose pointing straight up or down leaves
    // no heading to normalize, so the step ends before any force is applied.
    Vec3 fwd = transform().forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-4f) return;
    fwd = glm::normalize(fwd);
    const Vec3 v = rb->velocity();
    const float speed = glm::dot(v, fwd);
    const float m = std::max(rb->mass, 1e-3f);

    Vec3 force(0);
    const float t = std::clamp(throttle, -1.0f, 1.0f);
    // The speed limits only cut the motor; they do not slow a car that is already faster. Reverse
    // gets half the force, and negative throttle while rolling forward pushes against the motion.
    if (engine_) {
        if (t > 0 && speed < maxSpeed) force += fwd * (motorForce * t);
        if (t < 0 && speed > -maxReverseSpeed) force += fwd * (motorForce * 0.5f * t);
    }
    const float b = std::clamp(brake, 0.0f, 1.0f);
    // For a 1000 kg car and a 0.02 s step, at 10 m/s the full 12000 N applies and takes off 0.24
    // m/s. At 0.1 m/s the limit is 0.1 * 1000 / 0.02 = 5000 N, which removes exactly 0.1 m/s
    // instead of throwing the car backward.
    if (b > 0 && std::abs(speed) > 1e-3f) {
        // Never more than what stops the car within this step.
        const float stop = std::min(brakeForce * b, std::abs(speed) * m / dt);
        force -= fwd * (speed > 0 ? stop : -stop);
    }
    if (force != Vec3(0)) rb->AddForce(force);

    // What remains after removing the forward part is sideways slip; clearing y leaves falling and
    // bouncing to gravity and contacts.
    Vec3 side = v - fwd * speed;
    side.y = 0;
    // Grip 8 at 0.02 s removes 16% of the slip per step, whatever the mass. The cap at 1 keeps a
    // long step from reversing the slip.
    if (glm::length(side) > 1e-4f) rb->AddForce(-side * std::min(1.0f, grip * dt), ForceMode::VelocityChange);

    // Bicycle model: the yaw rate follows from speed, wheel angle and wheel base.
    const float yawRate = speed * std::tan(glm::radians(maxSteerAngle * steer_)) / std::max(wheelBase, 0.1f);
    // Only the yaw is replaced, so pitch and roll from the ground survive. At 10 m/s, full lock of
    // 30 degrees and a 2.5 m base, it is 10 * 0.577 / 2.5 = 2.3 rad/s; it is zero at standstill
    // and changes sign in reverse.
    Vec3 w = rb->angularVelocity();
    w.y = yawRate;
    rb->SetAngularVelocity(w);
}

void CarController::Reflect(ClassInfo<CarController>& c) {
    c.Field("motorForce", &CarController::motorForce)
        .Field("brakeForce", &CarController::brakeForce)
        .Field("maxSpeed", &CarController::maxSpeed)
        .Field("maxReverseSpeed", &CarController::maxReverseSpeed)
        .Field("maxSteerAngle", &CarController::maxSteerAngle)
        .Field("wheelBase", &CarController::wheelBase)
        .Field("grip", &CarController::grip)
        .Field("buttonSteerSpeed", &CarController::buttonSteerSpeed)
        .Field("throttle", &CarController::throttle)
        .Field("brake", &CarController::brake)
        .Field("steerButtons", &CarController::steerButtons)
        .Field("steerTilt", &CarController::steerTilt)
        .Field("steerWheel", &CarController::steerWheel)
        .Operation("StartEngine", &CarController::StartEngine)
        .Operation("StopEngine", &CarController::StopEngine);
}

BV_REGISTER_COMPONENT(VehicleSettings);
BV_REGISTER_COMPONENT(CarController);

void CarTouchInput::Reflect(ClassInfo<CarTouchInput>& c) {
    c.Field("throttleAxis", &CarTouchInput::throttleAxis)
        .Field("steerAxis", &CarTouchInput::steerAxis)
        .Field("tiltAxis", &CarTouchInput::tiltAxis)
        .Field("wheelAxis", &CarTouchInput::wheelAxis)
        .Field("brakeButton", &CarTouchInput::brakeButton)
        .Field("gasButton", &CarTouchInput::gasButton)
        .Field("leftButton", &CarTouchInput::leftButton)
        .Field("rightButton", &CarTouchInput::rightButton);
}
BV_REGISTER_COMPONENT(CarTouchInput);

// All three steering values are refreshed whatever the mode, so a change of mode finds a current
// one. Left and right held together cancel, and stick plus button is clamped: 1 + 1 gives 1.
void CarTouchInput::Update() {
    CarController* car = GetComponent<CarController>();
    if (!car) return;
    car->throttle = Input::GetButton(gasButton) ? 1.0f : Input::GetAxis(throttleAxis);
    car->brake = Input::GetButton(brakeButton) ? 1.0f : 0.0f;
    const float buttons = (Input::GetButton(rightButton) ? 1.0f : 0.0f) - (Input::GetButton(leftButton) ? 1.0f : 0.0f);
    car->steerButtons = std::clamp(Input::GetAxis(steerAxis) + buttons, -1.0f, 1.0f);
    car->steerTilt = Input::GetAxis(tiltAxis);
    car->steerWheel = Input::GetAxis(wheelAxis);
}

}  // namespace bv
