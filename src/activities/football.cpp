/*
 * Moves the levels' footballs: balls that characters kick or pass, balls thrown by physics, and
 * the one the father picks up. Touching a kicked ball makes it face its target point and arms
 * either a button or a short timer, which pushes it along its own forward direction. A pass also
 * raises a counter, hides the controls and two seconds later hands control, camera framing and the
 * stored slot to the other animal. The father's scene runs as a chain of timed calls that starts
 * when the ball enters the trigger and ends by winning the level.
 */
#include "activities/football.h"

#include <cmath>

#include "activities/level_links.h"
#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "player/player_active.h"
#include "player/player_camera.h"
#include "player/player_control.h"
#include "player/roster_slots.h"
#include "player/twoplayer.h"

namespace bv {

namespace {
// One field and operation list serves both ball classes. The operations are bound through
// KickedBall, so timed calls and named calls reach the same shared methods.
template <class T>
void ReflectBall(ClassInfo<T>& c) {
    c.Field("startpos", &T::startpos)
        .Field("Endpoint", &T::Endpoint)
        .Field("rb", &T::rb)
        .Field("power", &T::power)
        .Field("hit_power", &T::hit_power)
        .Field("look", &T::look)
        .Field("Actionbtn", &T::Actionbtn)
        .Field("pass_and_pass", &T::pass_and_pass)
        .Field("player", &T::player)
        .Field("Hitcounter", &T::Hitcounter)
        .Field("puppyp1", &T::puppyp1);
    // Compiled only for a type that declares this member, so the other ball class can share the
    // template without having the field.
    if constexpr (requires { &T::puupyselect; }) c.Field("puupyselect", &T::puupyselect);
    c.Field("dogp2", &T::dogp2)
        .Field("bgpuppy", &T::bgpuppy)
        .Field("bgdog", &T::bgdog)
        .Field("shootsound", &T::shootsound)
        .Field("soundchk", &T::soundchk)
        .Operation("ball", &KickedBall::ball)
        .Operation("move_ball", &KickedBall::move_ball)
        .Operation("Pass_ball", &KickedBall::Pass_ball)
        .Operation("switchcontrols", &KickedBall::switchcontrols)
        .Operation("sound", &KickedBall::sound)
        .Operation("onchk", &KickedBall::onchk);
}

// The three components that make a character playable.
void SetControlled(GameObject* character, bool on) {
    // Accepts null and skips whichever of the three components is absent, so callers can pass a
    // slot that was never filled.
    if (!character) return;
    if (auto* input = character->GetComponent<PlayerInputControllerC>()) input->SetEnabled(on);
    if (auto* anim = character->GetComponent<PlayerAnimationC>()) anim->SetEnabled(on);
    if (auto* move = character->GetComponent<Player_Gravity_Move>()) move->SetEnabled(on);
}

// The animator of the model the character's animation driver plays.
Animator* DriverAnimator(GameObject* character) {
    // Prefers the animator on the driver's mainModel and falls back to CharacterAnimator when the
    // driver, the model or its animator is absent. May return null.
    if (!character) return nullptr;
    if (auto* driver = character->GetComponent<PlayerAnimationC>(); driver && driver->mainModel)
        if (auto* a = driver->mainModel->GetComponent<Animator>()) return a;
    return CharacterAnimator(character);
}

// Clears both movement flags. Called when a character loses control, because its animation driver
// is being switched off and the walk or run pose could otherwise stay on.
void StopWalking(GameObject* character) {
    if (Animator* a = DriverAnimator(character)) {
        a->SetBool("walk", false);
        a->SetBool("run", false);
    }
}

// The dog's framing of the level start's dog preset.
constexpr float kDogHeight = 0.7f, kDogDistance = 2.2f;

void FrameCamera(float targetHeight, float distance) {
    if (Player_Camera* cam = act::FollowCamera()) {
        cam->targetHeight = targetHeight;
        cam->distance = distance;
    }
}
}  // namespace

void football_throw::Reflect(ClassInfo<football_throw>& c) { ReflectBall(c); }
BV_REGISTER_COMPONENT(football_throw);
void FootBallPlayer::Reflect(ClassInfo<FootBallPlayer>& c) { ReflectBall(c); }
BV_REGISTER_COMPONENT(FootBallPlayer);

// This ball gets no opening kick: gravity is on at once and it waits for a touch.
void football_throw::Start() {
    rb = GetComponent<Rigidbody>();
    if (rb) rb->useGravity = true;
}

// Clears the scored flag, which ShowControlsAfterSwitch reads after each pass. With puupyselect
// set, the puppy comes from the roster slot of the selected dog and replaces the one assigned in
// the scene. The opening kick follows 0.1 s later through ball(), which also turns gravity on.
void FootBallPlayer::Start() {
    Prefs::SetInt(keys::kFootballScored, 0);
    if (puupyselect)
        if (auto gm = GameManager::Instance)
            if (auto* roster = gm->GetComponent<PlayerActive>())
                puppyp1 = SlotAt(roster->Puppies, Prefs::GetInt(keys::kSelectedDog), "PlayerActive.Puppies");
    rb = GetComponent<Rigidbody>();
    Invoke(&KickedBall::ball, 0.1f);
}

// Once the scored flag is 1, a switch leaves the canvas hidden.
bool FootBallPlayer::ShowControlsAfterSwitch() const { return Prefs::GetInt(keys::kFootballScored) != 1; }

void KickedBall::ball() {
    Kick(power);
    if (rb) rb->useGravity = true;
}

// While look is set, the ball is turned to startpos every frame, and this is what aims it: Kick
// pushes along the forward axis. The rotation is also written to the body so that physics and
// transform agree.
void KickedBall::Update() {
    if (!look || !startpos) return;
    transform().LookAt(startpos->transform().position());
    if (rb) rb->SetRotation(transform().rotation());
}

// Three cases: a passing ball arms Pass_ball on the button, a plain ball with a button arms
// move_ball, and a ball without one kicks itself after 0.1 s, which leaves Update time to aim it.
// The old listener is dropped before a new one is added, so repeated entries never stack two kicks
// on one tap.
void KickedBall::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    player = &other.gameObject();
    if (pass_and_pass) {
        if (!Actionbtn) return;  // a passing ball without its button ignores the characters
        DropListener();
        listener_ = Actionbtn->AddListener([this] { Pass_ball(); }, Ref<Object>(this));
        level::SetShown(Actionbtn, true);
    } else if (Actionbtn) {
        level::SetShown(Actionbtn, true);
        DropListener();
        listener_ = Actionbtn->AddListener([this] { move_ball(); }, Ref<Object>(this));
    } else {
        Invoke(&KickedBall::move_ball, 0.1f);
    }
    look = true;
}

// Without a button this returns early and leaves look set, so a self-kicking ball keeps aiming
// until move_ball clears it.
void KickedBall::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !Actionbtn) return;
    level::SetShown(Actionbtn, false);
    DropListener();
    look = false;
}

// Can be called repeatedly: an id of 0 means nothing is registered, and it is reset here every
// time.
void KickedBall::DropListener() {
    if (listener_ && Actionbtn) Actionbtn->RemoveListener(listener_);
    listener_ = 0;
}

void KickedBall::Kick(float impulse) {
    if (rb) rb->AddForce(transform().forward() * impulse, ForceMode::Impulse);
}

// Clearing look after the kick stops Update from turning the ball back to startpos while it
// travels.
void KickedBall::move_ball() {
    if (auto gm = GameManager::Instance) gm->Play(shootsound);
    if (Actionbtn) {
        // One kick per touch: a second tap in the same frame must not kick again (docs/behaviour-notes.md).
        level::SetShown(Actionbtn, false);
        DropListener();
    }
    Kick(hit_power);
    look = false;
}

// Hitcounter must go up before switchcontrols runs, since its parity picks the receiver. The
// collider stays off and the canvas hidden for the 2 s in between.
void KickedBall::Pass_ball() {
    if (auto gm = GameManager::Instance) gm->Play(shootsound);
    if (Actionbtn) {
        level::SetShown(Actionbtn, false);
        DropListener();
    }
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);  // the passer must not touch it again
    // Read again at each pass, so the receiver is whichever character twoplayer holds at that
    // moment; without an instance dogp2 keeps its value.
    if (twoplayer::Instance) dogp2 = twoplayer::Instance->secndplayer;
    Kick(hit_power);  // `look` kept the ball facing `startpos`: the pass goes there
    look = false;
    ++Hitcounter;
    if (auto gm = GameManager::Instance) gm->HideCanvas();
    Invoke(&KickedBall::switchcontrols, 2);
}

// Odd counts go to the dog and even ones to the puppy: a counter of 1 after a pass gives 1 % 2 =
// 1, the dog; 2 gives 0, the puppy.
void KickedBall::switchcontrols() {
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
    const bool dogReceives = Hitcounter % 2 != 0;
    const int next = dogReceives ? kDogSlot : kPuppySlot;
    Prefs::SetInt(keys::kGotoPlayer, next);
    // The animals keep the framing the level start gave them: the puppy its own (taken from the
    // camera at the first pass, which the puppy always makes), the dog the dog preset's; fixed
    // passing framings would make the camera jump at the first pass (docs/behaviour-notes.md).
    if (Player_Camera* cam = act::FollowCamera(); cam && !puppyFramed_) {
        // Taken once only. A capture on a later switch could read the dog's 0.7 and 2.2 and lose
        // the puppy's own values.
        puppyHeight_ = cam->targetHeight;
        puppyDistance_ = cam->distance;
        puppyFramed_ = true;
    }
    if (dogReceives) {
        FrameCamera(kDogHeight, kDogDistance);
        StopWalking(puppyp1.get());
        SetControlled(puppyp1.get(), false);
        level::SetShown(bgpuppy, false);
        SetControlled(dogp2.get(), true);
        level::SetShown(bgdog, true);
    } else {
        if (puppyFramed_) FrameCamera(puppyHeight_, puppyDistance_);
        SetControlled(puppyp1.get(), true);
        level::SetShown(bgpuppy, true);
        StopWalking(dogp2.get());
        SetControlled(dogp2.get(), false);
        level::SetShown(bgdog, false);
    }
    // The roster gets the same slot that was stored in the preferences above, so the two agree on
    // who is active.
    if (auto roster = PlayerActive::Instance) roster->SwitchCharacter(next);
    if (auto gm = GameManager::Instance; gm && ShowControlsAfterSwitch()) gm->ShowCanvas();
}

// Plays at most once a second: soundchk closes the gate and onchk reopens it after 1 s.
void KickedBall::sound() {
    if (!soundchk) return;
    if (auto gm = GameManager::Instance) gm->Play(shootsound);
    soundchk = false;
    Invoke(&KickedBall::onchk, 1);
}

void KickedBall::onchk() { soundchk = true; }

// ---- throws -----------------------------------------------------------------------------------------

void ThrowBall::Reflect(ClassInfo<ThrowBall>& c) {
    c.Field("targetPosition", &ThrowBall::targetPosition)
        .Field("throwForce", &ThrowBall::throwForce)
        .Field("audioSource", &ThrowBall::audioSource)
        .Operation("ThrowToTarget", &ThrowBall::ThrowToTarget);
}
BV_REGISTER_COMPONENT(ThrowBall);

void ThrowBall::Start() { Invoke(&ThrowBall::ThrowToTarget, 1.3f); }

// Takes the time t = sqrt(2 * length / throwForce) that a constant acceleration of throwForce
// needs to cover the distance from rest, then sets the matching average velocity straight at the
// target. With length 8 and force 4, t = sqrt(16 / 4) = 2 and the speed is 8 / 2 = 4. The velocity
// is replaced, not added to.
void ThrowBall::ThrowToTarget() {
    if (audioSource) audioSource->SetEnabled(true);
    auto* body = GetComponent<Rigidbody>();
    if (!body || !targetPosition) return;
    const Vec3 d = targetPosition->transform().position() - transform().position();
    const float length = glm::length(d);
    // Keeps the division below valid: a zero length would make t zero, and a zero or negative
    // force has no usable root.
    if (length <= 0 || throwForce <= 0) return;  // already there, or no force to throw with
    const float t = std::sqrt(2 * length / throwForce);
    body->SetVelocity(d / t);
}

void throw_ball::Reflect(ClassInfo<throw_ball>& c) {
    c.Field("rb", &throw_ball::rb)
        .Field("force", &throw_ball::force)
        .Field("puppies", &throw_ball::puppies)
        .Field("bot", &throw_ball::bot)
        .Field("butn1", &throw_ball::butn1)
        .Field("hitpoint", &throw_ball::hitpoint)
        .Field("ball_start_position", &throw_ball::ball_start_position)
        .Operation("throow", &throw_ball::throow)
        .Operation("back_to_position", &throw_ball::back_to_position);
}
BV_REGISTER_COMPONENT(throw_ball);

// The position at this moment is the one back_to_position restores after every throw.
void throw_ball::Start() {
    rb = GetComponent<Rigidbody>();
    bot = SlotAt(puppies, Prefs::GetInt(keys::kSelectedPuppy), "throw_ball.puppies");
    ball_start_position = transform().position();
}

// Throws along the ball's current forward direction and schedules its return 5 s later.
void throw_ball::throow() {
    if (rb) {
        rb->useGravity = true;
        rb->AddForce(transform().forward() * force, ForceMode::Impulse);
    }
    Invoke(&throw_ball::back_to_position, 5);
}

// Gravity goes off so the ball can rest at its start until throow turns it on again. It is then
// turned to hitpoint, because the next throw follows its forward axis.
void throw_ball::back_to_position() {
    // The velocity is kept: the ball may roll off its start again.
    if (rb) {
        rb->useGravity = false;
        rb->SetPosition(ball_start_position);
    } else {
        transform().SetPosition(ball_start_position);
    }
    if (hitpoint) {
        transform().LookAt(hitpoint->transform().position());
        if (rb) rb->SetRotation(transform().rotation());
    }
}

// ---- the father's pick-up ---------------------------------------------------------------------------

void dad_pick_ball::Reflect(ClassInfo<dad_pick_ball>& c) {
    c.Field("Dad", &dad_pick_ball::Dad)
        .Field("Football", &dad_pick_ball::Football)
        .Field("ball_position", &dad_pick_ball::ball_position)
        .Field("main_cam", &dad_pick_ball::main_cam)
        .Field("still_cam", &dad_pick_ball::still_cam)
        .Field("Ball_in_hand", &dad_pick_ball::Ball_in_hand)
        .Field("fade_chk", &dad_pick_ball::fade_chk)
        .Field("Hold", &dad_pick_ball::Hold)
        .Operation("pick", &dad_pick_ball::pick)
        .Operation("fade", &dad_pick_ball::fade)
        .Operation("small_wait", &dad_pick_ball::small_wait)
        .Operation("Pick_Anim", &dad_pick_ball::Pick_Anim)
        .Operation("Pick", &dad_pick_ball::Pick)
        .Operation("Success", &dad_pick_ball::Success);
}
BV_REGISTER_COMPONENT(dad_pick_ball);

// With fade_chk set, the times after entry are: fade at 1 s, ball placed at 1.5 s, camera change
// at 2 s, pick animation at 4.5 s, ball in hand at 6 s, win at 8 s. With it clear, only the camera
// change is scheduled.
void dad_pick_ball::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("football")) return;
    if (auto gm = GameManager::Instance) {
        gm->ShowControlButton(0, false);
        gm->ShowControlButton(3, false);
        gm->HideGameGUI();
        gm->HideCanvas();
    }
    act::SetMapShown(false);
    Football = &other.gameObject();
    if (auto* box = Football->GetComponent<BoxCollider>()) box->SetEnabled(false);
    // The high drag slows the rolling ball before small_wait places it.
    if (auto* body = Football->GetComponent<Rigidbody>()) body->drag = 5;
    Invoke(&dad_pick_ball::pick, 2);
    if (fade_chk) {
        Invoke(&dad_pick_ball::fade, 1);
        // Switched off here because fade_chk is cleared only a second later; a second entry before
        // that would start the chain twice.
        if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    }
}

void dad_pick_ball::fade() {
    if (auto gm = GameManager::Instance) gm->ImageFade();
    Invoke(&dad_pick_ball::small_wait, 0.5f);
    fade_chk = false;
}

// Runs half a second into the fade. A ball with a body is moved through that body, otherwise
// through its transform.
void dad_pick_ball::small_wait() {
    if (Football && ball_position) {
        if (auto* body = Football->GetComponent<Rigidbody>()) body->SetPosition(ball_position->transform().position());
        else Football->transform().SetPosition(ball_position->transform().position());
    }
    if (Animator* a = CharacterAnimator(Dad.get())) a->Play("IdlePickGround");
    Invoke(&dad_pick_ball::Pick_Anim, 3);
}

// Swaps the cameras on its own timer, separate from the chain that fade starts.
void dad_pick_ball::pick() {
    level::SetShown(main_cam, false);
    level::SetShown(still_cam, true);
    if (auto gm = GameManager::Instance) SetActive(gm->CfppButtons, false);
}

void dad_pick_ball::Pick_Anim() {
    if (Animator* a = CharacterAnimator(Dad.get())) a->Play("PICKDOG");
    Invoke(&dad_pick_ball::Pick, 1.5f);
}

// Hiding the ground ball and showing the one in the hand in the same call makes it seem to change
// hands. Hold only leaves out the holdwalk flag; the swap and the win still follow.
void dad_pick_ball::Pick() {
    if (!Hold)
        if (Animator* a = CharacterAnimator(Dad.get())) a->SetBool("holdwalk", true);
    level::SetShown(Football, false);
    level::SetShown(Ball_in_hand, true);
    Invoke(&dad_pick_ball::Success, 2);
}

void dad_pick_ball::Success() { WinLevel(); }

}  // namespace bv
