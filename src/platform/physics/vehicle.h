// The vehicle kit: a drivable car on a rigid body, and the global steering settings.
//
// The car reads its input from plain fields that the touch controls (or a script) feed every frame:
// throttle and brake, and one steering value per kind of control (arrow buttons, tilt, steering wheel).
// The global VehicleSettings object picks which steering value counts: tilt when its tilt flag is on,
// the wheel when its wheel flag is on, the arrow buttons otherwise. The car's camera and HUD are
// ordinary scene objects that the game switches on and off.
#pragma once
#include <string>

#include "platform/core/component.h"

namespace bv {

enum class SteeringMode { Buttons, Tilt, Wheel };

// One per game (looked up once by each car): how the player steers.
class VehicleSettings : public Behaviour {
public:
    bool tiltSteering = false;
    bool wheelSteering = false;

    SteeringMode mode() const;
    static void Reflect(ClassInfo<VehicleSettings>& c);
};

class CarController : public Behaviour {
public:
    // Tuning.
    float motorForce = 6000;     // newtons at full throttle
    float brakeForce = 12000;    // newtons at full brake
    float maxSpeed = 20;         // metres per second forward
    float maxReverseSpeed = 5;   // metres per second backward
    float maxSteerAngle = 30;    // degrees of the front wheels at full lock
    float wheelBase = 2.5f;      // metres between the axles
    float grip = 8;              // per second: how fast sideways sliding dies out
    float buttonSteerSpeed = 3;  // per second: how fast the arrow buttons turn the wheels

    // Input, fed by the controls: throttle -1..1 (negative reverses), brake 0..1, steering -1..1.
    float throttle = 0;
    float brake = 0;
    float steerButtons = 0;
    float steerTilt = 0;
    float steerWheel = 0;

    void StartEngine();
    void StopEngine();
    bool engineOn() const { return engine_; }
    // Sets throttle, brake and the steering value of the current steering mode.
    void SetInput(float throttleInput, float steerInput, float brakeInput);

    SteeringMode steeringMode() const;
    float steering() const { return steer_; }  // the applied value, -1..1
    float forwardSpeed() const;                // metres per second along the car's nose

    void FixedUpdate() override;
    static void Reflect(ClassInfo<CarController>& c);

private:
    const VehicleSettings* settings() const;
    bool engine_ = true;
    float steer_ = 0;
    mutable Ref<VehicleSettings> settings_;
    mutable bool lookedUp_ = false;
};

// Feeds the car on its object from the touch-controls kit every frame while it is enabled: the game
// enables it with the car's HUD when the player gets in. The axis and button names are those of the
// car HUD's on-screen controls (and of the desktop keys): the gas pedal drives on at full throttle,
// else the stick or the up and down arrow keys give it; the HUD's left and right buttons steer, added
// to the stick or the left and right arrow keys.
class CarTouchInput : public Behaviour {
public:
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";  // the arrow keys
    std::string tiltAxis = "Tilt";
    std::string wheelAxis = "SteeringWheel";
    std::string brakeButton = "Brake";
    std::string gasButton = "Gas";
    std::string leftButton = "SteerLeft";
    std::string rightButton = "SteerRight";

    void Update() override;
    static void Reflect(ClassInfo<CarTouchInput>& c);
};

}  // namespace bv
