/*
 * Turns the stick and buttons into a character's speed, motion and animator flags.
 * PlayerInputControllerC keeps the sprint flag and writes walkSpeed or sprintSpeed into the
 * mover's speed, which Player_Gravity_Move turns into velocity while the capsule is grounded.
 * PlayerAnimationC reads the same sprint flag and the forward axis to choose between walk and run,
 * and lends the mover its model for the jump animation. They find one another with GetComponent,
 * so they must sit on the same object to cooperate.
 */
#include "player/player_control.h"

#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "platform/kits/input.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

namespace {
constexpr float kSprintHold = 0.02f;  // forward stick below this ends a sprint
constexpr float kHintPush = 0.2f;     // forward push that clears the stick hint
constexpr float kWalkDeadZone = 0.01f;
constexpr float kJumpCooldown = 1.2f;
constexpr int kSprintHint = 2;  // GameManager.TutorialPanel entry of the sprint hint

void HideJoystickHand() {
    if (auto gm = GameManager::Instance; gm && gm->joystickHand) gm->joystickHand->SetActive(false);
}
}  // namespace

using level::AnimatorOf;

// ---- input controller ----------------------------------------------------------------------------

void PlayerInputControllerC::Reflect(ClassInfo<PlayerInputControllerC>& c) {
    c.Field("unableToMove", &PlayerInputControllerC::unableToMove)
        .Field("mainModel", &PlayerInputControllerC::mainModel)
        .Field("walkSpeed", &PlayerInputControllerC::walkSpeed)
        .Field("sprintSpeed", &PlayerInputControllerC::sprintSpeed)
        .Field("sprint", &PlayerInputControllerC::sprint)
        .Field("handImage", &PlayerInputControllerC::handImage)
        .Field("chk", &PlayerInputControllerC::chk)
        .Field("controller", &PlayerInputControllerC::controller)
        .Field("moveVertical", &PlayerInputControllerC::moveVertical)
        .Field("WalkSound", &PlayerInputControllerC::WalkSound)
        .Field("StartRun", &PlayerInputControllerC::StartRun)
        .Operation("checktutorial", &PlayerInputControllerC::checktutorial);
}
BV_REGISTER_COMPONENT(PlayerInputControllerC);

void PlayerInputControllerC::Start() { controller = GetComponent<CharacterController>(); }

void PlayerInputControllerC::Update() {
    Player_Gravity_Move* mover = GetComponent<Player_Gravity_Move>();
    auto setSpeed = [mover](float s) {
        if (mover) mover->speed = s;
    };
    if (sprint) {
        // Releasing the button ends the sprint even while StartRun is set, unlike the conditions
        // below.
        if (Input::GetButtonUp("Sprint")) {
            sprint = false;
            setSpeed(walkSpeed);
        }
        // The flag is tested again because the release above may just have cleared it.
        if (sprint && (Input::GetAxis("Vertical") < kSprintHold || Input::GetButtonDown("Fire1") ||
                       Input::GetKeyUp(Key::LeftShift))) {
            setSpeed(walkSpeed);
            HideJoystickHand();
            // With StartRun set the flag survives, and the sprint speed written at the end of this
            // method replaces the walk speed in the same frame.
            if (!StartRun) sprint = false;
        }
    }
    moveVertical = Input::GetAxis("Vertical");
    // Clearing chk makes this happen once per showing; while unableToMove is set, a push leaves
    // the hand up.
    if (!unableToMove && moveVertical > kHintPush && handImage && chk) {
        handImage->SetActive(false);
        chk = false;
    }
    // A press only raises the flag, so the ending conditions are checked first on the next frame.
    // Pressing Sprint with the stick centred therefore drops the flag again without the sprint
    // speed being applied, unless StartRun is set.
    if (sprint) setSpeed(sprintSpeed);
    else if (Input::GetButtonDown("Sprint")) sprint = true;  // the speed follows next frame
}

void PlayerInputControllerC::checktutorial() {
    if (Prefs::GetInt(keys::kJoystickHint) != 0) return;
    chk = true;
    if (handImage) handImage->SetActive(true);
    // Stored even when there is no hand to show, so the hint counts as given either way.
    Prefs::SetInt(keys::kJoystickHint, 1);
}

// ---- mover ---------------------------------------------------------------------------------------

void Player_Gravity_Move::Reflect(ClassInfo<Player_Gravity_Move>& c) {
    c.Field("speed", &Player_Gravity_Move::speed)
        .Field("jumpSpeed", &Player_Gravity_Move::jumpSpeed)
        .Field("gravity", &Player_Gravity_Move::gravity)
        .Field("jump", &Player_Gravity_Move::jump)
        .Field("verticalInput", &Player_Gravity_Move::verticalInput)
        .Field("horizontalInput", &Player_Gravity_Move::horizontalInput)
        .Field("moveDirection", &Player_Gravity_Move::moveDirection)
        .Field("controller", &Player_Gravity_Move::controller)
        .Field("autoWalk", &Player_Gravity_Move::autoWalk)
        .Field("autoWalkSpeed", &Player_Gravity_Move::autoWalkSpeed)
        .Field("mainModel", &Player_Gravity_Move::mainModel)
        .Operation("now_jump", &Player_Gravity_Move::now_jump);
}
BV_REGISTER_COMPONENT(Player_Gravity_Move);

void Player_Gravity_Move::Start() { controller = GetComponent<CharacterController>(); }

void Player_Gravity_Move::Update() {
    if (!controller) return;
    const float dt = time().deltaTime;
    // The stick is read only on the ground. In the air the last horizontal velocity carries on and
    // only the vertical part changes.
    if (controller->isGrounded()) {
        verticalInput = Input::GetAxis("Vertical");
        horizontalInput = Input::GetAxis("Horizontal");
        Vec3 direction{horizontalInput, 0, verticalInput};
        float pace = speed;
        // Auto-walk replaces the stick with the character's own forward direction, so it goes
        // wherever the character faces.
        if (autoWalk) {
            verticalInput = 1;
            direction = kForward;
            // Raised again on each grounded frame, because a PlayerAnimationC driving the same
            // animator clears "run" in its Update.
            if (Animator* a = AnimatorOf(mainModel)) a->SetBool("run", true);
            pace = autoWalkSpeed;
        }
        // Replacing the whole vector also discards the fall speed from earlier frames, so for an
        // upright character it does not build up while standing.
        moveDirection = transform().TransformDirection(direction * pace);
        // With the default values a jump rises 8 * 8 / (2 * 20) = 1.6 units and lasts about 0.8
        // seconds on level ground, so the cooldown blocks a new jump for some 0.4 seconds after
        // landing.
        if (Input::GetButton("Jump") && jump) {
            moveDirection.y = jumpSpeed;
            if (auto* driver = GetComponent<PlayerAnimationC>())
                if (Animator* a = AnimatorOf(driver->mainModel)) a->Play("Jump");
            jump = false;
            Invoke(&Player_Gravity_Move::now_jump, kJumpCooldown);
        }
    }
    // Gravity acts on the ground as well: a frame of 0.02 seconds gives a downward speed of 0.4
    // and a move of 0.008, which presses the capsule to the floor so that it goes on reporting
    // contact. The frame time enters twice, once for speed and once for distance.
    moveDirection.y -= gravity * dt;
    controller->Move(moveDirection * dt);
}

void Player_Gravity_Move::now_jump() { jump = true; }

// ---- animation driver ----------------------------------------------------------------------------

void PlayerAnimationC::Reflect(ClassInfo<PlayerAnimationC>& c) {
    c.Field("mom", &PlayerAnimationC::mom)
        .Field("b_Animator", &PlayerAnimationC::b_Animator)
        .Field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed)
        .Field("backMaxAnimationSpeed", &PlayerAnimationC::backMaxAnimationSpeed)
        .Field("sprintAnimationSpeed", &PlayerAnimationC::sprintAnimationSpeed)
        .Field("player", &PlayerAnimationC::player)
        .Field("mainModel", &PlayerAnimationC::mainModel)
        .Field("idle", &PlayerAnimationC::idle)
        .Field("walk", &PlayerAnimationC::walk)
        .Field("run", &PlayerAnimationC::run)
        .Field("jump", &PlayerAnimationC::jump)
        .Field("die", &PlayerAnimationC::die)
        .Field("attack", &PlayerAnimationC::attack)
        .Field("specialAttack", &PlayerAnimationC::specialAttack)
        .Field("moveVertical", &PlayerAnimationC::moveVertical)
        .Operation("AnimationSpeedSet", &PlayerAnimationC::AnimationSpeedSet)
        .Operation("AnimPlay", &PlayerAnimationC::AnimPlay);
}
BV_REGISTER_COMPONENT(PlayerAnimationC);

void PlayerAnimationC::Start() {
    if (!player) player = &gameObject();
    if (!mainModel) mainModel = &gameObject();
    // Comes after the defaults, because it looks for the animator or clips on mainModel.
    AnimationSpeedSet();
}

void PlayerAnimationC::AnimationSpeedSet() {
    // An animator gets the speed as a whole, while the clip player has it set on the run clip
    // alone.
    if (b_Animator) {
        if (Animator* a = AnimatorOf(mainModel)) a->speed = runMaxAnimationSpeed;
    } else if (auto* clips = mainModel ? mainModel->GetComponent<Animation>() : nullptr; clips && run) {
        if (AnimationState* s = clips->state(run.name())) s->speed = runMaxAnimationSpeed;
    }
}

void PlayerAnimationC::AnimPlay() {
    if (auto* clips = mainModel ? mainModel->GetComponent<Animation>() : nullptr; clips && die)
        clips->Play(die.name());
}

void PlayerAnimationC::Update() {
    // A paused game leaves the flags and the current animation as they are.
    if (time().timeScale == 0) return;
    Animator* a = b_Animator ? AnimatorOf(mainModel) : nullptr;
    // "run" is dropped first and raised again only at the end of a grounded sprint frame, so
    // leaving the ground ends it, while "walk" keeps its last value in the air.
    if (a) a->SetBool("run", false);
    else if (auto* clips = mainModel ? mainModel->GetComponent<Animation>() : nullptr; !b_Animator && clips && run)
        clips->CrossFade(run.name());
    moveVertical = Input::GetAxis("Vertical");
    auto* capsule = player ? player->GetComponent<CharacterController>() : nullptr;
    // Leaving here keeps running_ unchanged, so landing in mid-sprint does not count as a new
    // start.
    if (!capsule || !capsule->isGrounded() || !a) return;
    auto* input = GetComponent<PlayerInputControllerC>();
    const bool sprinting = input && input->sprint;
    const bool forward = moveVertical > kWalkDeadZone;
    const bool back = moveVertical < -kWalkDeadZone;
    // The human variant shows a sprint as a faster walk, 1.3 against 0.9, and leaves "run" off.
    // Walking backwards keeps whichever speed was set last.
    if (mom) {
        if (forward && sprinting) a->SetBool("walk", true), a->speed = 1.3f;
        else if (forward) HideJoystickHand(), a->SetBool("walk", true), a->speed = 0.9f;
        else if (back) a->SetBool("walk", true);
        else a->SetBool("walk", false), a->speed = 0.9f;
        return;
    }
    // True only on the frame the run begins, so the hint is looked up once per run; running_ must
    // be updated after this test.
    const bool runStarts = forward && sprinting && !running_;
    running_ = forward && sprinting;
    if (runStarts) {
        auto gm = GameManager::Instance;
        sprintHint_ = gm ? SlotAt(gm->TutorialPanel, kSprintHint, "GameManager.TutorialPanel") : Ref<GameObject>();
    }
    if (running_) {
        level::SetShown(sprintHint_, false);
        a->SetBool("walk", false);
        a->SetBool("run", true);
    } else {
        // Backward movement uses the walk as well, and reaching this branch means "run" is already
        // off.
        a->SetBool("walk", forward || back);
    }
}

}  // namespace bv
