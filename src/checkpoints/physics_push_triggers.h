// Level trigger scripts for props the character knocks about. Every push is an impulse in the prop's
// own axes unless said otherwise.
//   drop               a touched prop flies forward; it may lose its collider, break into pieces
//                      after 0.5 s, and make a breaking sound after `time`
//   kitchenitems       a touched item flies forward, adds its score to the task counter, goes in 1 s
//   addforce_on_cones  a touched cone flies off in the chosen direction and counts as a hit
//   crate              breaks when "Fire1" goes down while the character is at it: +10 to the counter
//   Addpower           flies away from the character when "Fire1" goes down at it: +10, gone in 3 s
//   Object_weight      gets 1 heavier every time the character walks into it
//   moveforward        sets off forward at `speed` on its first frame
#pragma once
#include "platform/core/engine.h"

namespace bv {

class Rigidbody;

class drop : public Behaviour {
public:
    bool destroy = false;
    bool instantiate = false;
    float force = 3;
    Ref<GameObject> cubes;
    bool sound = false;
    float time = 0;
    bool boxcol = false;

    void OnTriggerEnter(Collider& other) override;

    void Break();
    void BreakSound();

    static void Reflect(ClassInfo<drop>& c);
};

class kitchenitems : public Behaviour {
public:
    float Forcepower = 0;
    int ScoreAdd = 0;
    Ref<GameObject> particles;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<kitchenitems>& c);

private:
    bool hit_ = false;  // a second entry while the item is on its way out adds nothing
};

class addforce_on_cones : public Behaviour {
public:
    enum class Direction { Forward, Backward, Left, Right };

    float power = 1;
    Direction Selected = Direction::Right;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<addforce_on_cones>& c);
};

class crate : public Behaviour {
public:
    Original BrokenCrate;
    bool wait = true;

    void OnTriggerStay(Collider& other) override;

    static void Reflect(ClassInfo<crate>& c);
};

class Addpower : public Behaviour {
public:
    bool wait = true;
    bool ScoreRemanings = false;  // not read
    float ForcePower = 0;

    void OnTriggerStay(Collider& other) override;

    static void Reflect(ClassInfo<Addpower>& c);
};

class Object_weight : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<Object_weight>& c);
};

class moveforward : public Behaviour {
public:
    Ref<Rigidbody> rb;
    float speed = 0;

    void Start() override;

    static void Reflect(ClassInfo<moveforward>& c);
};

}  // namespace bv
