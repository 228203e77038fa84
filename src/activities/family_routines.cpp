/*
 * Plays scripted family scenes in which a trigger or an object's start hides the controls, swaps
 * cameras and runs a chain of timed steps. Most steps schedule their successor with Invoke, so
 * delays add up along the chain; waking up and setting down food end in coroutines. The two bowl
 * routines share one sequence in BowlRoutine and fill in its hooks, TakeBreakFast winning the
 * level and TakeMilk handing back to play. Scenes that need the chosen dog read its saved index
 * and pick from a list by it. Checks for the validate command are registered at the end.
 */
#include "activities/family_routines.h"

#include "checkpoints/animation_triggers.h"
#include "activities/level_links.h"
#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "npc/followers.h"
#include "npc/motion.h"
#include "npc/nav_moves.h"
#include "npc/patrol.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/validate.h"
#include "player/roster_slots.h"

namespace bv {

using checkpoints::Manager;
using level::SetShown;

namespace {
}  // namespace

// ---- WakeUp -------------------------------------------------------------------------------------

void WakeUp::Reflect(ClassInfo<WakeUp>& c) {
    c.Field("Player", &WakeUp::Player)
        .Field("mainModel", &WakeUp::mainModel)
        .Field("Animation_name", &WakeUp::Animation_name)
        .Field("girlAnimator", &WakeUp::girlAnimator)
        .Field("Anima_1", &WakeUp::Anima_1)
        .Field("Anima_2", &WakeUp::Anima_2)
        .Field("Camera", &WakeUp::Camera)
        .Field("smoothLerp", &WakeUp::smoothLerp)
        .Field("MeshRenderer", &WakeUp::MeshRenderer)
        .Field("CheckPoint", &WakeUp::CheckPoint)
        .Field("SleepingEmji", &WakeUp::SleepingEmji)
        .Field("Barking", &WakeUp::Barking)
        .Field("NewPosition", &WakeUp::NewPosition);
    c.Operation("Bark", &WakeUp::Bark);
}
BV_REGISTER_COMPONENT(WakeUp);

// Prepares the bark but does not start it: the player and its model are stored for Bark(), the
// player is turned to the checkpoint's heading, and the button appears. The rest waits for the
// press.
void WakeUp::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    mainModel = checkpoints::InputModel(*Player);
    if (CheckPoint) Player->transform().SetRotation(CheckPoint->transform().rotation());
    if (Barking) {
        // One listener for the routine's life: out and in again must not bark twice per press.
        if (!listener_) listener_ = Barking->AddListener([this] { Bark(); }, Ref<Object>(this));
        Barking->gameObject().SetActive(true);
    }
    act::SetJoystickShown(false);
}

// Uses mainModel as stored on entry. The button is hidden before the coroutine starts, so one
// press starts one WakingUp().
void WakeUp::Bark() {
    checkpoints::PlayState(mainModel, Animation_name);
    SetShown(Barking, false);
    if (GameManager* gm = Manager()) gm->Play(gm->dogbark);
    if (GameManager* gm = Manager()) gm->ShowControlButton(0, false);
    StartSequence(WakingUp());
}

// Counted from the bark: camera and waking animation at 3 s, the smoothLerp component at 4.3 s,
// and its removal with the girl's new pose at 8.3 s.
Sequence WakeUp::WakingUp() {
    co_await WaitSeconds(3);
    SetShown(CheckPoint, false);
    if (GameManager* gm = Manager()) gm->HideGameGUI();
    // The material is changed on the renderer that is hidden 1.3 s later, so it is visible for
    // that time only.
    if (MeshRenderer) MeshRenderer->SetMaterial(SleepingEmji);
    SetShown(Camera, true);
    if (girlAnimator) girlAnimator->SetBool("WakeUp", true);
    co_await WaitSeconds(1.3f);
    if (smoothLerp) smoothLerp->SetEnabled(true);
    SetShown(MeshRenderer, false);
    co_await WaitSeconds(4);
    // The component is removed for good, so this sequence cannot use it a second time.
    if (smoothLerp) world().Destroy(smoothLerp.get());
    if (girlAnimator) {
        // The girl takes the new pose before the bool is cleared, so the state that follows WakeUp
        // begins at NewPosition.
        if (NewPosition) girlAnimator->gameObject().transform().SetPose(NewPosition->transform());
        girlAnimator->SetBool("WakeUp", false);
    }
}

// ---- DogStretch ---------------------------------------------------------------------------------

void DogStretch::Reflect(ClassInfo<DogStretch>& c) {
    c.Field("SelectedDog", &DogStretch::SelectedDog)
        .Field("RunBtn", &DogStretch::RunBtn)
        .Field("Destinations", &DogStretch::Destinations)
        .Field("Player", &DogStretch::Player)
        .Field("mainModel", &DogStretch::mainModel)
        .Field("anim", &DogStretch::anim)
        .Field("NextCheckpoint", &DogStretch::NextCheckpoint)
        .Field("Joystick", &DogStretch::Joystick);
    c.Operation("RunPressed", &DogStretch::RunPressed);
}
BV_REGISTER_COMPONENT(DogStretch);

// Lines the player up with this object's heading, hides the controls and offers the run button.
// The listener is added once, so walking in again does not make one press run the step twice.
void DogStretch::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    checkpoints::FaceHeadingOf(*Player, gameObject());
    if (GameManager* gm = Manager()) checkpoints::GlideFollowCamera(*gm);
    mainModel = checkpoints::InputModel(*Player);
    act::SetJoystickShown(false);
    if (GameManager* gm = Manager()) gm->ShowControlButton(0, false);
    if (RunBtn) {
        RunBtn->gameObject().SetActive(true);
        if (!listener_) listener_ = RunBtn->AddListener([this] { RunPressed(); }, Ref<Object>(this));
    }
}

// Ends the step: the stretch plays, the chosen dog sets off, the next checkpoint and the joystick
// appear, and this object is destroyed. If no dog or no mover is found, the later lines still run
// and the level goes on.
void DogStretch::RunPressed() {
    SetShown(RunBtn, false);
    // The state is looked up by the clip's own name, so the animator needs a state with that same
    // name.
    if (anim) checkpoints::PlayState(mainModel, anim.name());
    // The list is indexed by the saved dog selection, so its order has to match the order used for
    // that saved number.
    if (Ref<GameObject> dog = SlotAt(SelectedDog, Prefs::GetInt(keys::kSelectedDog), "DogStretch.SelectedDog"))
        if (auto* move = dog->GetComponent<NavMeshMove>()) {
            move->SetEnabled(true);
            // StarMove() takes no argument, so the destination has to be stored before it is
            // called.
            move->Destination = Destinations;
            move->StarMove();
        }
    SetShown(NextCheckpoint, true);
    SetShown(Joystick, true);
    world().Destroy(&gameObject());
}

// ---- TakShower ----------------------------------------------------------------------------------

void TakShower::Reflect(ClassInfo<TakShower>& c) {
    c.Field("Player", &TakShower::Player)
        .Field("ModelPlayer", &TakShower::ModelPlayer)
        .Field("PersanCamera", &TakShower::PersanCamera)
        .Field("CutsceneCamera", &TakShower::CutsceneCamera)
        .Field("ShowerPanel", &TakShower::ShowerPanel);
    c.Operation("Switch", &TakShower::Switch);
}
BV_REGISTER_COMPONENT(TakShower);

// Starts the fade and hides the controls at once, then leaves the visible swap to Switch() 1 s
// later so the fade can cover it.
void TakShower::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    GameManager* gm = Manager();
    if (gm) gm->ImageFade();
    act::SetJoystickShown(false);
    if (gm) gm->ShowControlButton(0, false);
    checkpoints::ShowMinimap(false);
    if (gm) gm->HideCanvas();
    Invoke(&TakShower::Switch, 1);
}

// Exchanges the played character for the cutscene model and changes cameras in the same call, so
// the two are not on screen together. Deactivating this object ends the trigger.
void TakShower::Switch() {
    SetShown(Player, false);
    SetShown(ModelPlayer, true);
    SetShown(PersanCamera, false);
    SetShown(CutsceneCamera, true);
    SetShown(ShowerPanel, true);
    gameObject().SetActive(false);
}

// ---- the bowl routine ---------------------------------------------------------------------------

template <class T>
void BowlRoutine::ReflectBowl(ClassInfo<T>& c) {
    // The pointers name BowlRoutine because the shared members are declared there, while T is the
    // concrete routine being registered.
    c.Field("personcam", &BowlRoutine::personcam)
        .Field("othercam", &BowlRoutine::othercam)
        .Field("NewCamera", &BowlRoutine::NewCamera)
        .Field("player", &BowlRoutine::player)
        .Field("Animation_name", &BowlRoutine::Animation_name)
        .Field("food", &BowlRoutine::food)
        .Field("particles", &BowlRoutine::particles)
        .Field("fooddrop_btn", &BowlRoutine::fooddrop_btn)
        .Field("chkpoint", &BowlRoutine::chkpoint)
        .Field("player_position", &BowlRoutine::player_position)
        .Field("playanims", &BowlRoutine::playanims)
        .Field("Setting", &BowlRoutine::Setting)
        .Field("pause", &BowlRoutine::pause)
        .Field("skiplevel", &BowlRoutine::skiplevel)
        .Field("Scorebar", &BowlRoutine::Scorebar);
    c.Operation("ButtonStep", &BowlRoutine::ButtonStep)
        .Operation("medcine_drop", &BowlRoutine::medcine_drop)
        .Operation("PourEnd", &BowlRoutine::PourEnd)
        .Operation("Finish", &BowlRoutine::Finish);
}

// Begins the chain shared by both routines: the button at 1 s, then after the press PourEnd at 2 s
// and Finish at 5 s. Entered() comes last, when the player already stands at player_position.
void BowlRoutine::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    SetShown(chkpoint, false);
    SetShown(personcam, false);
    SetShown(othercam, true);
    Invoke(&BowlRoutine::ButtonStep, 1);
    checkpoints::PlayState(player, "Stillfood");
    checkpoints::ShowMinimap(false);
    if (player_position) other.gameObject().transform().SetPose(player_position->transform());
    Entered(other.gameObject());
}

void BowlRoutine::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // Every step, so nothing else can bring the controls back during the routine.
    act::SetJoystickShown(false);
    // Covers control buttons 0 to 3.
    if (GameManager* gm = Manager())
        for (int b = 0; b < 4; ++b) gm->ShowControlButton(b, false);
    SetShown(Setting, false);
    SetShown(pause, false);
    SetShown(skiplevel, false);
    SetShown(Scorebar, false);
}

// BeforeButton() runs first so that a subclass can correct the scene before the player is able to
// press.
void BowlRoutine::ButtonStep() {
    BeforeButton();
    SetShown(fooddrop_btn, true);
}

// Poured() is called before the particles and food appear, so a camera change made there, as in
// TakeBreakFast, is in place when the pour begins.
void BowlRoutine::medcine_drop() {
    GameManager* gm = Manager();
    if (gm) gm->Play(gm->picksound_);
    SetShown(fooddrop_btn, false);
    Poured();
    SetShown(particles, true);
    SetShown(food, true);
    act::SetJoystickShown(false);
    if (gm) SetShown(gm->MapCanvas, false);
    if (gm) gm->Play(gm->Handwash);
    Invoke(&BowlRoutine::PourEnd, 2);
}

// Starts every filled entry by enabling it and skips empty ones, then leaves the animations 3 s
// before Finish.
void BowlRoutine::PourEnd() {
    SetShown(particles, false);
    for (const Ref<pla>& starter : playanims)
        if (starter) starter->SetEnabled(true);
    Invoke(&BowlRoutine::Finish, 3);
}

// A fixed target for Invoke and for the registered operation; the routine's own ending is in
// Finished().
void BowlRoutine::Finish() { Finished(); }

void TakeBreakFast::Reflect(ClassInfo<TakeBreakFast>& c) {
    ReflectBowl(c);
    c.Field("success_chk", &TakeBreakFast::success_chk);
}
BV_REGISTER_COMPONENT(TakeBreakFast);

// Changes to the closing camera at the press, 5 s before the ending, whereas TakeMilk keeps the
// station camera until Finished().
void TakeBreakFast::Poured() {
    SetShown(NewCamera, true);
    SetShown(othercam, false);
}

// success_chk is read first and cleared after the win, so a second run of the chain neither resets
// the animator nor wins again.
void TakeBreakFast::Finished() {
    if (!success_chk) return;
    checkpoints::PlayState(player, "Idle");
    checkpoints::SetAnimatorBool(player, "stillfood", false);
    WinLevel();
    success_chk = false;
}

void TakeMilk::Reflect(ClassInfo<TakeMilk>& c) {
    ReflectBowl(c);
    c.Field("Model", &TakeMilk::Model).Field("Player", &TakeMilk::Player);
}
BV_REGISTER_COMPONENT(TakeMilk);

// Remembers who walked in, because BeforeButton() gets no argument and needs that object 1 s
// later.
void TakeMilk::Entered(GameObject& who) { Model = &who; }

// Repeats the placement done on entry, so any drift during the 1 s wait is gone before the button
// shows.
void TakeMilk::BeforeButton() {
    if (Model && player_position) Model->transform().SetPose(player_position->transform());
}

// Does not win the level: it returns the character to idle, switches camera, brings the minimap
// back and destroys this object, so the routine runs to its end once.
void TakeMilk::Finished() {
    checkpoints::PlayState(player, "Idle");
    checkpoints::SetAnimatorBool(player, "stillfood", false);
    SetShown(NewCamera, true);
    SetShown(othercam, false);
    checkpoints::ShowMinimap(true);
    world().Destroy(&gameObject());
}

// ---- DadPick_First ------------------------------------------------------------------------------

void DadPick_First::Reflect(ClassInfo<DadPick_First>& c) {
    c.Field("Dad", &DadPick_First::Dad)
        .Field("Football", &DadPick_First::Football)
        .Field("ball_position", &DadPick_First::ball_position)
        .Field("main_cam", &DadPick_First::main_cam)
        .Field("still_cam", &DadPick_First::still_cam)
        .Field("Ball_in_hand", &DadPick_First::Ball_in_hand)
        .Field("fade_chk", &DadPick_First::fade_chk)
        .Field("Hold", &DadPick_First::Hold)
        .Field("Cutsceneon", &DadPick_First::Cutsceneon)
        .Field("PlayerPos", &DadPick_First::PlayerPos)
        .Field("Player", &DadPick_First::Player);
    c.Operation("fade", &DadPick_First::fade)
        .Operation("small_wait", &DadPick_First::small_wait)
        .Operation("pick", &DadPick_First::pick)
        .Operation("Pick_Anim", &DadPick_First::Pick_Anim)
        .Operation("Pick", &DadPick_First::Pick)
        .Operation("Success", &DadPick_First::Success)
        .Operation("PlayerPosSet", &DadPick_First::PlayerPosSet);
}
BV_REGISTER_COMPONENT(DadPick_First);

// The football, not the player, starts this scene. The camera change at 2 s is scheduled either
// way, but the chain that makes Dad pick up the ball starts only when fade_chk is set.
void DadPick_First::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("football")) return;
    if (GameManager* gm = Manager()) {
        gm->ShowControlButton(0, false);
        gm->ShowControlButton(3, false);
    }
    if (GameManager* gm = Manager()) {
        gm->HideGameGUI();
        gm->HideCanvas();
    }
    checkpoints::ShowMinimap(false);
    Football = &other.gameObject();
    // Without its box, and with a drag of 5, the ball stops working as a box trigger and loses
    // speed quickly while the scene sets up.
    if (auto* box = Football->GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (auto* body = Football->GetComponent<Rigidbody>()) body->drag = 5;
    Invoke(&DadPick_First::pick, 2);
    // From the ball's entry the fade is at 1 s, the ball is placed at 1.5 s, PICKDOG plays at 4.5
    // s, the ball is in hand at 6 s, the cutscene starts at 7 s and the dog is placed at 11 s.
    // Disabling this object's box keeps the chain from starting twice.
    if (fade_chk) {
        Invoke(&DadPick_First::fade, 1);
        if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    }
}

// The ball is moved half a second into the fade, which hides the jump. Clearing fade_chk marks the
// chain as used.
void DadPick_First::fade() {
    if (GameManager* gm = Manager()) gm->ImageFade();
    Invoke(&DadPick_First::small_wait, 0.5f);
    fade_chk = false;
}

void DadPick_First::small_wait() {
    if (Football && ball_position) Football->transform().SetPosition(ball_position->transform().position());
    checkpoints::PlayState(Dad, "IdlePickGround");
    Invoke(&DadPick_First::Pick_Anim, 3);
}

// Differs from Pick() by case only: this one changes cameras and hides buttons, while Pick() puts
// the ball in Dad's hand. Both are registered as operations, so the exact spelling matters.
void DadPick_First::pick() {
    SetShown(main_cam, false);
    SetShown(still_cam, true);
    if (GameManager* gm = Manager()) SetActive(gm->CfppButtons, false);
}

void DadPick_First::Pick_Anim() {
    checkpoints::PlayState(Dad, "PICKDOG");
    Invoke(&DadPick_First::Pick, 1.5f);
}

// Runs 1.5 s into the PICKDOG state and exchanges the ball on the ground for the one in hand in
// one call, so just one is seen. With Hold set, the holdwalk bool is left alone.
void DadPick_First::Pick() {
    if (!Hold) checkpoints::SetAnimatorBool(Dad, "holdwalk", true);
    SetShown(Football, false);
    SetShown(Ball_in_hand, true);
    Invoke(&DadPick_First::Success, 1);
}

// Does not win the level; it turns the cutscene on and gives it 4 s before the dog is placed.
void DadPick_First::Success() {
    SetShown(Cutsceneon, true);
    Invoke(&DadPick_First::PlayerPosSet, 4);
}

// Brings the minimap back and moves only the chosen dog, using the saved selection as the index
// into Player.
void DadPick_First::PlayerPosSet() {
    checkpoints::ShowMinimap(true);
    if (Ref<GameObject> dog = SlotAt(Player, Prefs::GetInt(keys::kSelectedDog), "DadPick_First.Player"))
        if (PlayerPos) dog->transform().SetPose(PlayerPos->transform());
}

// ---- girlpickbotle ------------------------------------------------------------------------------

void girlpickbotle::Reflect(ClassInfo<girlpickbotle>& c) {
    c.Field("girl", &girlpickbotle::girl)
        .Field("anim", &girlpickbotle::anim)
        .Field("Selecteddog", &girlpickbotle::Selecteddog)
        .Field("Off", &girlpickbotle::Off)
        .Field("bottle", &girlpickbotle::bottle)
        .Field("bottle_in_hand", &girlpickbotle::bottle_in_hand)
        .Field("FinalPoint", &girlpickbotle::FinalPoint)
        .Field("Lookat", &girlpickbotle::Lookat)
        .Field("rotate", &girlpickbotle::rotate);
    c.Operation("on", &girlpickbotle::on)
        .Operation("off", &girlpickbotle::off)
        .Operation("pick", &girlpickbotle::pick)
        .Operation("botle_onoff", &girlpickbotle::botle_onoff)
        .Operation("Success", &girlpickbotle::Success);
}
BV_REGISTER_COMPONENT(girlpickbotle);

// Takes the animator from the model that the girl's follow component points to; if a link is
// missing, the stored anim stays. From here the girl appears at 1 s, the pick plays at 4 s, the
// bottle changes at 5.5 s and the level is won at 6.5 s.
void girlpickbotle::Start() {
    if (girl)
        if (auto* follower = girl->GetComponent<follow>())
            if (follower->mainModel) anim = follower->mainModel->GetComponent<Animator>();
    SetActive(Off, false);
    Invoke(&girlpickbotle::on, 1);
    Invoke(&girlpickbotle::off, 2);
}

// Button 0 is hidden on each frame for as long as this component runs, even before the movement
// begins.
void girlpickbotle::Update() {
    if (GameManager* gm = Manager()) gm->ShowControlButton(0, false);
    if (!rotate) return;
    if (FinalPoint) {
        const Vec3 at = transform().position();
        // Covers a share of the remaining distance each frame, so the motion slows as it nears
        // FinalPoint. At 60 frames per second the share is 1/180, and about 28 percent of the way
        // is done after one second. Clamp01 stops a frame longer than 3 s from overshooting.
        transform().SetPosition(Lerp(at, FinalPoint->transform().position(), Clamp01(time().deltaTime / 3)));
    }
    // Done after the move, so the object aims from its new position and not from the last frame's.
    if (Lookat) transform().LookAt(Lookat->transform().position());
}

void girlpickbotle::on() {
    SetShown(girl, true);
    SetShown(Selecteddog, true);
    Invoke(&girlpickbotle::pick, 3);
}

// Hides the joystick only; the `Off` list, which differs by case, is switched in Start().
void girlpickbotle::off() { act::SetJoystickShown(false); }

void girlpickbotle::pick() {
    if (anim) anim->Play("PICKDOG");
    Invoke(&girlpickbotle::botle_onoff, 1.5f);
}

// Exchanges the bottle for the one in hand and sets `rotate`, which lets Update() begin moving
// this object. The win follows 1 s later, so the glide is still under way then.
void girlpickbotle::botle_onoff() {
    SetShown(bottle, false);
    SetShown(bottle_in_hand, true);
    rotate = true;
    if (auto* source = GetComponent<AudioSource>()) source->SetEnabled(true);
    Invoke(&girlpickbotle::Success, 1);
}

void girlpickbotle::Success() { WinLevel(); }

// ---- mom_animation ------------------------------------------------------------------------------

void mom_animation::Reflect(ClassInfo<mom_animation>& c) {
    c.Field("food", &mom_animation::food)
        .Field("player", &mom_animation::player)
        .Field("Animation_name", &mom_animation::Animation_name)
        .Field("particles", &mom_animation::particles)
        .Field("FoodinHand", &mom_animation::FoodinHand)
        .Field("FoodOnTablel", &mom_animation::FoodOnTablel)
        .Field("time", &mom_animation::time)
        .Field("Droptime", &mom_animation::Droptime);
    c.Operation("OnFoodInHand", &mom_animation::OnFoodInHand)
        .Operation("OnPatrol", &mom_animation::OnPatrol)
        .Operation("dropfood", &mom_animation::dropfood);
}
BV_REGISTER_COMPONENT(mom_animation);

// Each step schedules the next. With time 1 and Droptime 4 the food is in hand at 1 s, the walk
// starts at 2 s, the "food" state plays at 6 s, the food is down at 7.5 s and the level is won at
// 9 s.
void mom_animation::Start() {
    checkpoints::PlayState(player, "PickRightHand");
    Invoke(&mom_animation::OnFoodInHand, time);
}

void mom_animation::OnFoodInHand() {
    SetShown(FoodinHand, true);
    SetShown(FoodOnTablel, false);
    Invoke(&mom_animation::OnPatrol, 1);
}

// Droptime counts from the start of the walk, not from arrival, so it has to suit the length and
// speed of the patrol route.
void mom_animation::OnPatrol() {
    if (player)
        if (auto* patrol = player->GetComponent<Patrol>()) patrol->SetEnabled(true);
    Invoke(&mom_animation::dropfood, Droptime);
}

void mom_animation::dropfood() {
    checkpoints::PlayState(player, "food");
    StartSequence(SetDown());
}

// The first wait lets the "food" state play before the food appears. The particles run on past the
// win and are hidden 0.2 s after it, 1.7 s after they were shown.
Sequence mom_animation::SetDown() {
    co_await WaitSeconds(1.5f);
    if (GameManager* gm = Manager()) gm->Play(gm->Handwash, 1);
    SetShown(particles, true);
    SetShown(food, true);
    co_await WaitSeconds(1.5f);
    WinLevel();
    co_await WaitSeconds(0.2f);
    SetShown(particles, false);
}

// ---- `barkvale validate` -------------------------------------------------------------------------

namespace {
// Reports any count but four, so both three and five entries are errors. PourEnd() itself walks
// the list at whatever length it has, which is why a wrong count shows up here and not there.
template <class T>
void CheckStarters(const T& bowl, CheckReport& report) {
    if (bowl.playanims.size() != 4)
        report.Error("playanims", "holds " + std::to_string(bowl.playanims.size()) + " animation starters; the pour starts four");
}
// These constants exist for their initialisers, which register the checks when the program loads;
// their values are not read.
[[maybe_unused]] const int kBreakfastBowl = RegisterComponentCheck<TakeBreakFast>(CheckStarters<TakeBreakFast>);
[[maybe_unused]] const int kMilkBowl = RegisterComponentCheck<TakeMilk>(CheckStarters<TakeMilk>);
[[maybe_unused]] const int kStretch = RegisterComponentCheck<DogStretch>([](const DogStretch& d, CheckReport& report) {
    report.BreedList("SelectedDog", d.SelectedDog.size());
});
// Checks the list that PlayerPosSet() indexes with the saved dog selection, as the check above
// does for DogStretch.
[[maybe_unused]] const int kDadPick = RegisterComponentCheck<DadPick_First>([](const DadPick_First& d, CheckReport& report) {
    report.BreedList("Player", d.Player.size());
});
}  // namespace

}  // namespace bv
