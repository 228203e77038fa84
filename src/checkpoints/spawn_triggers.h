// Level trigger scripts that make and remove things.
//   DestoruBox       a box the character walks into breaks into `Prefb` with a hit sound
//   instantiate      drops a copy of `cubes` wherever a "DO" prop enters
//   picksound        a coin pops up at the character, with the pick-up sound
//   DestroyItSelf    goes `Time` seconds after it is made, switching `NewOnObject` on
//   produce_dog      the puppy comes out of the dog house at 2.1 s, the dog at 6.1 s
//   waitforcutscene  after `time`, switches `onobjects` on and `offobjects` off
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class DestoruBox : public Behaviour {
public:
    Original Prefb;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<DestoruBox>& c);
};

class instantiate : public Behaviour {
public:
    Original cubes;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<instantiate>& c);
};

class picksound : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<picksound>& c);
};

class DestroyItSelf : public Behaviour {
public:
    float Time = 3;
    Ref<GameObject> NewOnObject;

    void Awake() override;

    void Expire();

    static void Reflect(ClassInfo<DestroyItSelf>& c);
};

class produce_dog : public Behaviour {
public:
    Ref<GameObject> Doghouse_door;  // not read
    Ref<GameObject> selecteddog, selectedpuppy;

    void Start() override;

    void PuppyOut();
    void DogOut();

    static void Reflect(ClassInfo<produce_dog>& c);
};

class waitforcutscene : public Behaviour {
public:
    std::vector<Ref<GameObject>> onobjects, offobjects;
    float time = 3;

    void Start() override;

    void Switch();

    static void Reflect(ClassInfo<waitforcutscene>& c);
};

}  // namespace bv
