/*
 * Starts animator states at once, after a delay, or when a tagged collider touches a trigger. The
 * scripts that work from Start mostly look up the animator on their own object and leave later
 * steps to Invoke or a sequence. The trigger scripts act on the object that came in or on a wired
 * model, through the shared PlayState helper. Each component keeps its own state, and none of
 * these scripts calls another.
 */
#include "checkpoints/animation_triggers.h"

#include "checkpoints/checkpoint_common.h"
#include "checkpoints/script_steps.h"
#include "level/game_manager.h"
#include "level/success_trigger.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"

namespace bv {

using namespace checkpoints;
using level::SetShown;

namespace {
constexpr float kWalkSpeed = 0.8f;  // units per second of game time
}

// ---- pla -----------------------------------------------------------------------------------------

void pla::Reflect(ClassInfo<pla>& c) {
    c.Field("Animation_name", &pla::Animation_name).Field("anim", &pla::anim).Field("ScondTime", &pla::ScondTime);
}
BV_REGISTER_COMPONENT(pla);

void pla::Start() {
    // Replaces whatever the `anim` field held before, so the animator has to sit on this same
    // object.
    anim = GetComponent<Animator>();
    if (anim) anim->Play(Animation_name);
    if (ScondTime) StartSequence(PlayAgain());
}

Sequence pla::PlayAgain() {
    co_await WaitSeconds(0.6f);
    if (anim) anim->Play(Animation_name);
    co_await WaitSeconds(0.5f);
    if (anim) anim->Play(Animation_name);
}

// ---- play ----------------------------------------------------------------------------------------

void play::Reflect(ClassInfo<play>& c) { c.Field("anim", &play::anim); }
BV_REGISTER_COMPONENT(play);

void play::Start() {
    anim = GetComponent<Animator>();
    if (anim) anim->SetBool("walk", true);
}

// ---- playanimation -------------------------------------------------------------------------------

void playanimation::Reflect(ClassInfo<playanimation>&) {}
BV_REGISTER_COMPONENT(playanimation);

void playanimation::Start() {
    if (auto* a = GetComponent<Animator>()) a->Play("justwalk");
}

// ---- playanimationaftertime ----------------------------------------------------------------------

void playanimationaftertime::Reflect(ClassInfo<playanimationaftertime>& c) {
    c.Field("Model", &playanimationaftertime::Model)
        .Field("Animationname", &playanimationaftertime::Animationname)
        .Field("time", &playanimationaftertime::time)
        .Field("SecondAnimation", &playanimationaftertime::SecondAnimation)
        .Operation("PlayOnModel", &playanimationaftertime::PlayOnModel);
}
BV_REGISTER_COMPONENT(playanimationaftertime);

void playanimationaftertime::Start() { Invoke(&playanimationaftertime::PlayOnModel, time); }

void playanimationaftertime::PlayOnModel() { PlayState(Model, Animationname); }

// ---- playanim ------------------------------------------------------------------------------------

void playanim::Reflect(ClassInfo<playanim>& c) {
    c.Field("Animation", &playanim::Animation)
        .Field("anim", &playanim::anim)
        .Field("ball_in_hand", &playanim::ball_in_hand)
        .Field("orignl_ball", &playanim::orignl_ball);
}
BV_REGISTER_COMPONENT(playanim);

void playanim::Start() {
    anim = GetComponent<Animator>();
    StartSequence(Throw());
}

// The waits add up from the first frame: the ball appears in the hand at 0.1 s, the balls swap at
// 1.1 s and the clapping starts at 4.1 s.
Sequence playanim::Throw() {
    co_await WaitSeconds(0.1f);
    SetShown(ball_in_hand, true);
    if (anim) anim->Play(Animation);
    co_await WaitSeconds(1);
    // Both switches happen with no wait between them, so the held ball and the real one change
    // over in a single step.
    SetShown(ball_in_hand, false);
    SetShown(orignl_ball, true);
    co_await WaitSeconds(3);
    if (anim) anim->Play("Clapping");
}

// ---- animation -----------------------------------------------------------------------------------

void animation::Reflect(ClassInfo<animation>& c) {
    c.Field("foranotherlevel", &animation::foranotherlevel)
        .Field("animation_name_foranother", &animation::animation_name_foranother)
        .Field("anim", &animation::anim)
        .Field("run", &animation::run)
        .Operation("StartWalking", &animation::StartWalking);
}
BV_REGISTER_COMPONENT(animation);

void animation::Start() {
    anim = GetComponent<Animator>();
    Invoke(&animation::StartWalking, 2);
}

void animation::Update() {
    // Scaling by the frame time keeps the speed even at any frame rate: a 0.02 s frame moves 0.016
    // units, and fifty of them make 0.8.
    if (run) transform().Translate(kForward * (kWalkSpeed * time().deltaTime));
}

// Setting `run` is what lets Update move the object. It is set outside the animator check, so the
// walk goes ahead even on an object with no animator.
void animation::StartWalking() {
    if (anim) anim->Play(foranotherlevel ? animation_name_foranother : std::string("Walk"));
    run = true;
}

// ---- idle and falldog ----------------------------------------------------------------------------

void idle::Reflect(ClassInfo<idle>&) {}
BV_REGISTER_COMPONENT(idle);

// Keeps no state, so each dog that enters is answered, unlike falldog, which reacts once per
// arming.
void idle::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("dogs")) PlayState(&other.gameObject(), "idl");
}

void falldog::Reflect(ClassInfo<falldog>& c) { c.Field("chk", &falldog::chk); }
BV_REGISTER_COMPONENT(falldog);

void falldog::OnTriggerEnter(Collider& other) {
    // Both tests come before `chk` is cleared, so a visitor that is not a dog leaves the trigger
    // armed for the next one.
    if (!chk || !other.gameObject().CompareTag("dogs")) return;
    PlayState(&other.gameObject(), "death");
    // A missing manager costs only the bark; the dog has already been sent to its death state.
    if (GameManager* gm = Manager()) gm->Play(gm->dogbark, 1);
    chk = false;
}

// ---- onitems -------------------------------------------------------------------------------------

void onitems::Reflect(ClassInfo<onitems>& c) {
    c.Field("pehlywala_brief", &onitems::pehlywala_brief)
        .Field("briefcase", &onitems::briefcase)
        .Field("dad", &onitems::dad)
        .Field("Animation_name", &onitems::Animation_name);
}
BV_REGISTER_COMPONENT(onitems);

void onitems::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    PlayState(dad, "food");
    // Stay events repeat while the character is inside, so the box collider goes off at once;
    // otherwise each repeat would start another SwapAndWin.
    level::SetBoxCollider(gameObject(), false);
    StartSequence(SwapAndWin());
}

// The briefcases swap 1.4 s after the touch and the level is won at 3 s, 1.4 plus 1.6.
Sequence onitems::SwapAndWin() {
    co_await WaitSeconds(1.4f);
    SetShown(pehlywala_brief, false);
    SetShown(briefcase, true);
    co_await WaitSeconds(1.6f);
    WinLevel();
}

}  // namespace bv
