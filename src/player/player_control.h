// The three components every playable character carries. The input controller runs the sprint and
// the first-time stick hint; the mover turns the stick into motion of the character's capsule, with
// gravity and jumping, in the character's own frame (the follow camera turns the character to its
// heading while the stick is off centre, which makes steering camera-relative); the animation driver
// maps the forward stick to the animator's walk and run flags. Level scripts switch a character off by
// disabling all three.
#pragma once
#include "platform/core/engine.h"
#include "platform/media/animator_controller.h"
#include "platform/media/audio_clip.h"

namespace bv {

class CharacterController;

class PlayerInputControllerC : public Behaviour {
public:
    bool unableToMove = false;           // suppresses the stick hint check
    Ref<GameObject> mainModel;           // the visible model, which carries the animator
    float walkSpeed = 1;                 // mover speed restored when a sprint ends
    float sprintSpeed = 6;               // mover speed while sprinting
    bool sprint = false;                 // also set from outside (race start)
    Ref<GameObject> handImage;           // tutorial hand over the stick
    bool chk = false;                    // the hand waits for the first forward push
    Ref<CharacterController> controller;  // own capsule, taken on the first frame
    float moveVertical = 0;
    AssetRef<AudioClip> WalkSound;       // not read
    bool StartRun = false;               // keeps the sprint on (race)

    void Start() override;
    void Update() override;
    // The joystick tutorial's first frame: shows the hand once per installation.
    void checktutorial();

    static void Reflect(ClassInfo<PlayerInputControllerC>& c);
};

class Player_Gravity_Move : public Behaviour {
public:
    float speed = 3;      // ground speed at full stick
    float jumpSpeed = 8;
    float gravity = 20;
    bool jump = true;     // a jump is allowed
    float verticalInput = 0, horizontalInput = 0;
    Vec3 moveDirection{0, 0, 0};  // current velocity, world frame
    Ref<CharacterController> controller;
    bool autoWalk = false;  // walks forward on its own (race dog)
    float autoWalkSpeed = 2;
    Ref<GameObject> mainModel;  // gets "run" while autoWalk is set

    void Start() override;
    void Update() override;
    // Allows jumping again; scheduled 1.2 s after each jump.
    void now_jump();

    static void Reflect(ClassInfo<Player_Gravity_Move>& c);
};

class PlayerAnimationC : public Behaviour {
public:
    bool mom = false;        // the human variant
    bool b_Animator = false;  // state-machine animator; otherwise the clip player
    float runMaxAnimationSpeed = 1;
    float backMaxAnimationSpeed = 1, sprintAnimationSpeed = 1.5f;  // not read
    Ref<GameObject> player;     // whose capsule says grounded; own object when empty
    Ref<GameObject> mainModel;  // the animator or clip player; own object when empty
    AssetRef<AnimationClip> idle, walk, run, jump, die, attack, specialAttack;
    float moveVertical = 0;

    void Start() override;
    void Update() override;
    void AnimationSpeedSet();
    // Plays the die clip (bound in the scene).
    void AnimPlay();

    static void Reflect(ClassInfo<PlayerAnimationC>& c);

private:
    bool running_ = false;         // the run (forward sprint) went on last frame
    Ref<GameObject> sprintHint_;  // found when a run starts, hidden while it lasts
};

}  // namespace bv
