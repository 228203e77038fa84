// Level trigger scripts of the family car.
//   drag   the car that drives in is brought to a halt: drag 6 and the engine off; with `exit_car`
//          the screen fades (and the joystick comes back with `Joystick`)
//   start  the character gets out of the car 1 s into the level
#pragma once
#include "platform/core/engine.h"

namespace bv {

class drag : public Behaviour {
public:
    bool exit_car = false;
    Ref<GameObject> car;
    bool Joystick = false;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<drag>& c);
};

class start : public Behaviour {
public:
    void Start() override;

    void GetOut();

    static void Reflect(ClassInfo<start>& c);
};

}  // namespace bv
