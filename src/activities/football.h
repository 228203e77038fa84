// The ball games. In the passing game the dog and the puppy kick the ball to each other and control
// goes to whichever animal has to receive it, until the ball is in the goal; in the kick levels a
// character walks up to the ball and kicks it, by the action button or at once; in the fetch levels the
// ball is thrown at someone, or by a button and comes back, and the father picks it up in a short scene.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"

namespace bv {

class Rigidbody;

// The ball itself (tag "football", a rigid body and a box volume). `football_throw` and
// `FootBallPlayer` are twins; see their first frames and `ShowControlsAfterSwitch`.
class KickedBall : public Behaviour {
public:
    Ref<GameObject> startpos;  // faced while a character stands at the ball; kicks go toward it
    Ref<GameObject> Endpoint;  // not read
    Ref<Rigidbody> rb;
    float power = 32;    // the opening kick
    float hit_power = 5;  // a kick or a pass
    bool look = false;
    Ref<Button> Actionbtn;  // none: a touching character kicks at once
    bool pass_and_pass = false;
    Ref<GameObject> player;  // the last character that touched the ball
    int Hitcounter = 0;      // passes made
    Ref<GameObject> puppyp1;
    Ref<GameObject> dogp2;  // the second animal, taken at each pass
    Ref<GameObject> bgpuppy, bgdog;
    AssetRef<AudioClip> shootsound;
    bool soundchk = true;

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void ball();
    void move_ball();
    void Pass_ball();
    void switchcontrols();
    void sound();
    void onchk();

protected:
    virtual bool ShowControlsAfterSwitch() const { return true; }
    void Kick(float impulse);
    void DropListener();

    Button::ListenerId listener_ = 0;  // the one click listener a touch added
    bool puppyFramed_ = false;  // the puppy's framing, kept at the first pass
    float puppyHeight_ = 0, puppyDistance_ = 0;
};

class football_throw : public KickedBall {
public:
    void Start() override;
    static void Reflect(ClassInfo<football_throw>& c);
};

class FootBallPlayer : public KickedBall {
public:
    bool puupyselect = false;  // take the puppy from the roster by "selecteddog"

    void Start() override;
    static void Reflect(ClassInfo<FootBallPlayer>& c);

protected:
    // Once the goal is scored ("Succeess" 1) the controls stay hidden.
    bool ShowControlsAfterSwitch() const override;
};

// Throws its object straight at a target 1.3 s after the first frame.
class ThrowBall : public Behaviour {
public:
    Ref<GameObject> targetPosition;
    float throwForce = 10;
    Ref<AudioSource> audioSource;

    void Start() override;
    void ThrowToTarget();

    static void Reflect(ClassInfo<ThrowBall>& c);
};

// A ball thrown by a button that comes back to its start 5 s after each throw.
class throw_ball : public Behaviour {
public:
    Ref<Rigidbody> rb;
    float force = 5;
    std::vector<Ref<GameObject>> puppies;  // by "selectedpuppy"
    Ref<GameObject> bot;
    Ref<Button> butn1;  // not read
    Ref<GameObject> hitpoint;
    Vec3 ball_start_position{0, 0, 0};

    void Start() override;
    void throow();
    void back_to_position();

    static void Reflect(ClassInfo<throw_ball>& c);
};

// The father picks up the ball that rolled to him, under a fade and a still camera; the level is won.
class dad_pick_ball : public Behaviour {
public:
    Ref<GameObject> Dad;
    Ref<GameObject> Football;
    Ref<GameObject> ball_position;
    Ref<GameObject> main_cam, still_cam;
    Ref<GameObject> Ball_in_hand;
    bool fade_chk = true;
    bool Hold = false;

    void OnTriggerEnter(Collider& other) override;

    void pick();
    void fade();
    void small_wait();
    void Pick_Anim();
    void Pick();
    void Success();

    static void Reflect(ClassInfo<dad_pick_ball>& c);
};

}  // namespace bv
