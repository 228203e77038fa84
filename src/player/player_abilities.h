// The extra abilities some characters carry, and two small movers. PlayerFlyingBehaviour lifts the
// character off the ground and flies it up and down on held buttons; PlayerController eats on a
// button and puts the model in the water while the character stays in its volume; Gravity_Move is a
// bare falling body for other capsules; jogg is the press-and-hold control of the puppy's jogging task.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class Animator;
class CharacterController;
class GameManager;

class PlayerFlyingBehaviour : public Behaviour {
public:
    Ref<Button> FlyIn, FlyOut;
    Ref<GameObject> FlyUp, FlyDown;  // the up and down controls
    Ref<GameObject> PlayerCamera;    // not read
    Ref<CharacterController> controller;
    float speed = 1;

    void Start() override;
    void Update() override;
    void f_Flying();
    void f_FlyingOut();
    void FlyOutSingle();
    // One step up or down, as a held button gives per frame.
    void f_FlyUp();
    void f_FlyDown();

    static void Reflect(ClassInfo<PlayerFlyingBehaviour>& c);
};

class PlayerController : public Behaviour {
public:
    Ref<GameObject> GameManage;  // the object with the GameManager
    Ref<GameObject> Player;      // the character
    bool Swim = false;

    static Ref<PlayerController> Instance;

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Eating();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<PlayerController>& c);

private:
    GameManager* Manager() const;
};

class Gravity_Move : public Behaviour {
public:
    float gravity = 20;
    Vec3 moveDirection{0, 0, 0};
    float speed = 6, jumpSpeed = 8;  // not read

    void Update() override;

    static void Reflect(ClassInfo<Gravity_Move>& c);
};

class jogg : public Behaviour, public PointerHandler {
public:
    std::vector<Ref<GameObject>> puppies;  // one per breed, indexed by "selecteddog"
    Ref<Image> fillimage;
    Ref<GameObject> pressandhold, hold_text;
    bool success = false;  // set in the scene; cleared by the one success
    Ref<GameObject> puppy;
    Ref<Animator> anim;
    bool ispressed = false;
    float value = 0;  // the animator's "Blend"

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEvent&) override { ispressed = true; }
    void OnPointerUp(const PointerEvent&) override { ispressed = false; }

    static void Reflect(ClassInfo<jogg>& c);
};

}  // namespace bv
