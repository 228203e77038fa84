// The family car: getting in and out, the exit zone, the first-time tutorial, and placing the car.
//   car_enter_exit  on the car: offers the enter button near it, swaps the character, its camera and
//                   canvases for the car's while driving, and puts the character back on leaving
//   car_exit        the zone where the car slows down and the exit button is offered
//   car_tutorials   the car tutorial, once per installation
//   EnterCar        parks the car at a pose and wakes it when the character walks in
//   carposition     parks the level's car at a pose
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class CarController;
class Rigidbody;

class car_enter_exit : public Behaviour {
public:
    Ref<GameObject> out_pos;
    Ref<GameObject> out_pos_level16;
    bool instruct = false;
    Ref<GameObject> Player;
    Ref<GameObject> Map;  // not read
    std::vector<Ref<GameObject>> oncheckpoint;
    Ref<GameObject> marker_on_ent;
    Ref<GameObject> btn;
    bool PlayerIn = false;
    Ref<GameObject> PlayerCam, carCam;
    Ref<GameObject> Playercanvas, Controlscanvas, carcanvas;
    std::vector<Ref<GameObject>> Enterpersons;
    std::vector<Ref<GameObject>> Exitpersons;
    bool car_controls = false;

    static Ref<car_enter_exit> Instance;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Enter();
    void wait();
    void Ext();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<car_enter_exit>& c);

private:
    void SwitchOnCheckpoints(int level, int mode);
    void ShowExitPersons(int level, int mode);
    void SetDriving(bool driving);

    bool armed_ = false;  // the level's checkpoints were switched on by the first drive
};

class car_exit : public Behaviour {
public:
    Ref<GameObject> btn;
    Ref<GameObject> PlayerCam, carCam, Playercanvas, carcanvas;  // not read

    void OnTriggerEnter(Collider& other) override { OnTriggerStay(other); }
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(ClassInfo<car_exit>& c);
};

class car_tutorials : public Behaviour {
public:
    Ref<GameObject> fade;
    Ref<GameObject> race_btn;  // not read

    void Start() override;

    void click();

    static void Reflect(ClassInfo<car_tutorials>& c);
};

class EnterCar : public Behaviour {
public:
    Ref<GameObject> Car;
    Ref<GameObject> Position;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<EnterCar>& c);
};

class carposition : public Behaviour {
public:
    Ref<GameObject> position;

    void Start() override;

    static void Reflect(ClassInfo<carposition>& c);
};

// The car's body, null when the car lacks one.
Rigidbody* CarBody(GameObject* car);

}  // namespace bv
