/*
 * Four independent components live here and share no state with one another. Flight is a set of
 * switches on sibling components: starting it cuts gravity, sets flying speeds and lifts the
 * character, and the per-frame grounded check puts the ground values back on landing. Eating and
 * the water handlers act on the character referenced by Player, not on the component's own object.
 * The jog control turns holding time into an animation blend and a fill bar, and wins the level
 * once when the bar is full. Looked-up components are tested before use, so a missing one skips
 * only its own step.
 */
#include "player/player_abilities.h"

#include <algorithm>

#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "platform/kits/input.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "player/player_control.h"
#include "player/roster_slots.h"

namespace bv {

namespace {
constexpr int kFlyingLayer = 1;
constexpr float kTakeOff = 2;
// The first and third go to PlayerInputControllerC::walkSpeed, the second to
// Player_Gravity_Move::speed; FlyOutSingle writes the third to both.
constexpr float kFlyingWalkSpeed = 6, kFlyingSpeed = 4, kLandedWalkSpeed = 4;
constexpr float kGroundGravity = 300, kFallGravity = 100;
constexpr float kSwimHeight = -2.4f;
// The bar gains 0.1 per second held, so an empty one fills in about 10 seconds; the blend gains 1
// per second and reaches 4 in about 4.
constexpr float kJogBlendMax = 4, kJogFillRate = 0.1f;
}  // namespace

// ---- flying --------------------------------------------------------------------------------------

void PlayerFlyingBehaviour::Reflect(ClassInfo<PlayerFlyingBehaviour>& c) {
    c.Field("FlyIn", &PlayerFlyingBehaviour::FlyIn)
        .Field("FlyOut", &PlayerFlyingBehaviour::FlyOut)
        .Field("FlyUp", &PlayerFlyingBehaviour::FlyUp)
        .Field("FlyDown", &PlayerFlyingBehaviour::FlyDown)
        .Field("PlayerCamera", &PlayerFlyingBehaviour::PlayerCamera)
        .Field("controller", &PlayerFlyingBehaviour::controller)
        .Field("speed", &PlayerFlyingBehaviour::speed)
        .Operation("f_Flying", &PlayerFlyingBehaviour::f_Flying)
        .Operation("f_FlyingOut", &PlayerFlyingBehaviour::f_FlyingOut)
        .Operation("FlyOutSingle", &PlayerFlyingBehaviour::FlyOutSingle)
        .Operation("f_FlyUp", &PlayerFlyingBehaviour::f_FlyUp)
        .Operation("f_FlyDown", &PlayerFlyingBehaviour::f_FlyDown);
}
BV_REGISTER_COMPONENT(PlayerFlyingBehaviour);

void PlayerFlyingBehaviour::Start() { controller = GetComponent<CharacterController>(); }

// The landing branch runs on every grounded frame, not just at touchdown, so gravity and walkSpeed
// set elsewhere on this object are overwritten while it stands.
void PlayerFlyingBehaviour::Update() {
    if (Input::GetButton("FlyUPButton")) f_FlyUp();
    if (Input::GetButton("FlyDownButton")) f_FlyDown();
    if (controller && controller->isGrounded()) {
        f_FlyingOut();
        // f_FlyingOut has just raised this flag; clearing it here means it stays true only during
        // a descent that began in the air.
        if (Animator* a = CharacterAnimator(&gameObject())) a->SetBool("flyingend", false);
    }
}

void PlayerFlyingBehaviour::f_FlyUp() {
    if (controller) controller->Move({0, speed * time().deltaTime, 0});
}

void PlayerFlyingBehaviour::f_FlyDown() {
    if (controller) controller->Move({0, -speed * time().deltaTime, 0});
}

// Reverses f_FlyingOut. The caller triggers it once; from then on Update moves the character and
// watches for the landing.
void PlayerFlyingBehaviour::f_Flying() {
    auto* mover = GetComponent<Player_Gravity_Move>();
    auto* input = GetComponent<PlayerInputControllerC>();
    Animator* a = CharacterAnimator(&gameObject());
    level::SetShown(FlyOut, true);
    level::SetShown(FlyIn, false);
    if (a) a->SetLayerWeight(kFlyingLayer, 1);
    if (mover) mover->gravity = 0;
    // The lift has to break ground contact: if the controller still counted as grounded at the
    // next Update, f_FlyingOut would end the flight at once.
    if (controller) controller->Move({0, kTakeOff, 0});
    if (input) input->walkSpeed = kFlyingWalkSpeed;
    if (mover) mover->speed = kFlyingSpeed;
    if (a) a->SetBool("flyingend", false), a->SetBool("flyingstart", true);
    level::SetShown(FlyUp, true);
    level::SetShown(FlyDown, true);
}

// Works in two stages when called in mid-air: gravity becomes 100 and the flying layer stays on
// for the fall, then the grounded call from Update sets 300 and drops the layer.
void PlayerFlyingBehaviour::f_FlyingOut() {
    auto* mover = GetComponent<Player_Gravity_Move>();
    Animator* a = CharacterAnimator(&gameObject());
    level::SetShown(FlyOut, false);
    level::SetShown(FlyIn, true);
    const bool grounded = controller && controller->isGrounded();
    if (mover) mover->gravity = grounded ? kGroundGravity : kFallGravity;
    if (a) a->SetBool("flyingend", true);
    level::SetShown(FlyUp, false);
    level::SetShown(FlyDown, false);
    if (grounded && a) a->SetLayerWeight(kFlyingLayer, 0);
    if (auto* input = GetComponent<PlayerInputControllerC>()) input->walkSpeed = kLandedWalkSpeed;
}

// Resets the two speeds only; gravity, animator flags and the on-screen controls keep their flight
// state.
void PlayerFlyingBehaviour::FlyOutSingle() {
    if (auto* input = GetComponent<PlayerInputControllerC>()) input->walkSpeed = kLandedWalkSpeed;
    if (auto* mover = GetComponent<Player_Gravity_Move>()) mover->speed = kLandedWalkSpeed;
}

// ---- eating and swimming -------------------------------------------------------------------------

Ref<PlayerController> PlayerController::Instance;

void PlayerController::Reflect(ClassInfo<PlayerController>& c) {
    c.Field("GameManage", &PlayerController::GameManage)
        .Field("Player", &PlayerController::Player)
        .Field("Swim", &PlayerController::Swim)
        .Operation("Eating", &PlayerController::Eating);
}
BV_REGISTER_COMPONENT(PlayerController);

// Prefers the component on the assigned object and falls back to the global instance. The result
// can still be null, so callers test it.
GameManager* PlayerController::Manager() const {
    if (GameManage)
        if (auto* gm = GameManage->GetComponent<GameManager>()) return gm;
    return GameManager::Instance.get();
}

void PlayerController::Start() { Instance = this; }

void PlayerController::Update() {
    if (Input::GetButtonDown("Eating")) Eating();
}

// Hides the HUD, plays the driver's jump clip on the model, and schedules the HUD's return. The
// return has a fixed delay and does not depend on whether a clip was found or how long it runs.
void PlayerController::Eating() {
    GameManager* gm = Manager();
    if (gm) gm->HideGameGUI();
    auto* driver = Player ? Player->GetComponent<PlayerAnimationC>() : nullptr;
    auto* clips = driver && driver->mainModel ? driver->mainModel->GetComponent<Animation>() : nullptr;
    if (clips && driver->jump)
        if (AnimationState* s = clips->state(driver->jump.name())) {
            // The layer is set before Play so that the clip already starts on layer 1.
            s->layer = 1;
            clips->Play(driver->jump.name());
        }
    if (gm) gm->Invoke(&GameManager::ShowGameGUI, 3);
}

// The tag on the other collider only decides whether to act; the model moved is the one belonging
// to Player. Its x and z are kept and only the height is replaced, again on each call while
// contact lasts.
void PlayerController::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Player") && !other.gameObject().CompareTag("Ally")) return;
    auto* input = Player ? Player->GetComponent<PlayerInputControllerC>() : nullptr;
    if (input && input->mainModel) {
        Transform& model = input->mainModel->transform();
        Vec3 p = model.position();
        p.y = kSwimHeight;
        model.SetPosition(p);
    }
    LogDebug("In Stay Condition");  // every physics step in the water: asked for only
    Swim = true;
}

// Clears just the flag. If another tagged body is still inside, its next OnTriggerStay sets it
// again.
void PlayerController::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player") && !other.gameObject().CompareTag("Ally")) return;
    LogInfo("In Exit Condition");
    Swim = false;
}

// ---- bare falling body ---------------------------------------------------------------------------

void Gravity_Move::Reflect(ClassInfo<Gravity_Move>& c) {
    c.Field("gravity", &Gravity_Move::gravity)
        .Field("moveDirection", &Gravity_Move::moveDirection)
        .Field("speed", &Gravity_Move::speed)
        .Field("jumpSpeed", &Gravity_Move::jumpSpeed);
}
BV_REGISTER_COMPONENT(Gravity_Move);

void Gravity_Move::Update() {
    const float dt = time().deltaTime;
    // moveDirection is a velocity that carries over between frames. With gravity 20 and 0.02 s
    // frames from rest, y becomes -0.4 and the body moves -0.008, then -0.8 and -0.016.
    moveDirection.y -= gravity * dt;
    if (auto* capsule = GetComponent<CharacterController>()) capsule->Move(moveDirection * dt);
}

// ---- press-and-hold jog --------------------------------------------------------------------------

void jogg::Reflect(ClassInfo<jogg>& c) {
    c.Field("puppies", &jogg::puppies)
        .Field("fillimage", &jogg::fillimage)
        .Field("pressandhold", &jogg::pressandhold)
        .Field("hold_text", &jogg::hold_text)
        .Field("success", &jogg::success)
        .Field("puppy", &jogg::puppy)
        .Field("anim", &jogg::anim)
        .Field("ispressed", &jogg::ispressed)
        .Field("value", &jogg::value);
}
BV_REGISTER_COMPONENT(jogg);

void jogg::Start() {
    // Replaces any puppy set beforehand with the one for the saved breed; Update copes with both
    // puppy and anim being null.
    puppy = SlotAt(puppies, Prefs::GetInt(keys::kSelectedDog), "jogg.puppies");
    anim = CharacterAnimator(puppy.get());
}

void jogg::Update() {
    // Caps a long frame at one second, so a stall cannot fill more than a tenth of the bar at
    // once.
    const float step = std::min(time().deltaTime, 1.0f);
    level::SetShown(pressandhold, !ispressed);
    level::SetShown(hold_text, !ispressed);
    if (ispressed) {
        // The limit is tested before adding, so value can pass 4 by less than one step; the
        // release branch can likewise dip slightly below 0.
        if (value < kJogBlendMax) value += step;
        if (fillimage) fillimage->SetFillAmount(fillimage->fillAmount() + kJogFillRate * step);
        // success acts as a one-time permit: it must be true for the win to fire and is cleared
        // afterwards, although the bar may stay full for many frames.
        if (fillimage && fillimage->fillAmount() >= 1 && success) {
            WinLevel();
            if (puppy && level::SoundsOn())
                if (auto* source = puppy->GetComponent<AudioSource>()) source->SetEnabled(true);
            success = false;
        }
    } else {
        if (value > 0) value -= step;
        if (fillimage) fillimage->SetFillAmount(fillimage->fillAmount() - kJogFillRate * step);
    }
    if (anim) anim->SetFloat("Blend", value);
}

}  // namespace bv
