/*
 * Runs traffic along a fixed route, starts and settles races, and plays a timed level ending.
 * `StarRace` switches on the opponent's patrol, agent and animator, and the finish line switches
 * them off again through `StopRunner`, so the two must agree on which components make a runner
 * move. The finish line closes itself first, then picks an outcome by the tag of the arrival and
 * reports it through `WinLevel` or the `GameManager`. The traffic car, the ending and the wheel
 * stop work independently of the race.
 */
#include "npc/race.h"

#include "checkpoints/camera_look_triggers.h"
#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "npc/patrol.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/template.h"
#include "player/player_active.h"
#include "player/player_control.h"
#include "player/roster_slots.h"

namespace bv {

using level::SetShown;

namespace {
// The spelling is part of the stored key: changing it would orphan values already saved under it.
constexpr const char* kFootballWon = "Succeess";
}  // namespace

// Each component is optional, so a runner without a patrol or an agent still has the rest stopped.
// A null runner is ignored.
void StopRunner(GameObject* runner, bool keepAnimator) {
    if (!runner) return;
    if (auto* agent = runner->GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
    SetPatrolEnabled(runner, false);
    if (keepAnimator) return;
    if (auto* a = CharacterAnimator(runner)) a->SetEnabled(false);
}

// ---- Traffic_Car ----------------------------------------------------------------------------------

void Traffic_Car::Reflect(ClassInfo<Traffic_Car>& c) {
    c.Field("points", &Traffic_Car::points)
        .Field("destination", &Traffic_Car::destination)
        .Field("agent", &Traffic_Car::agent)
        .Field("Stoping_Distance", &Traffic_Car::Stoping_Distance)
        .Field("Speed", &Traffic_Car::Speed)
        .Field("change_destination_time", &Traffic_Car::change_destination_time)
        .Field("FL", &Traffic_Car::FL)
        .Field("FR", &Traffic_Car::FR)
        .Field("RL", &Traffic_Car::RL)
        .Field("RR", &Traffic_Car::RR)
        .Field("counter", &Traffic_Car::counter)
        .Field("Route_complete", &Traffic_Car::Route_complete)
        .Operation("NextPoint", &Traffic_Car::NextPoint);
}
BV_REGISTER_COMPONENT(Traffic_Car);

// The agent gets its speed and stopping distance before its first destination. `counter` is a
// reflected field, so a route can begin at a later point.
void Traffic_Car::Start() {
    agent = GetComponent<NavMeshAgent>();
    if (agent) {
        agent->stoppingDistance = Stoping_Distance;
        agent->speed = Speed;
    }
    // A route without points is over before it starts.
    if (counter < 0 || counter >= static_cast<int>(points.size())) {
        Route_complete = true;
        return;
    }
    SendTo(counter);
}

void Traffic_Car::Update() {
    if (Route_complete || !agent || !agent->isActiveAndEnabled()) return;
    // The distance counts only once the path is ready. With the default threshold of 0.5, a car
    // 0.4 away moves on, while one at exactly 0.5 does not yet.
    if (!agent->pathPending() && agent->remainingDistance() < change_destination_time) NextPoint();
}

// With three points, `counter` goes 0, 1, 2; the next call finds 2 + 1 >= 3, sets `Route_complete`
// and leaves `counter` at 2.
void Traffic_Car::NextPoint() {
    if (counter + 1 >= static_cast<int>(points.size())) {
        Route_complete = true;
        return;
    }
    SendTo(++counter);
}

// Does not check `index`, which must lie within `points`. An unset point clears `destination` but
// sends the agent no new order.
void Traffic_Car::SendTo(int index) {
    destination = points[index];
    if (agent && destination) agent->SetDestination(destination->transform().position());
}

// ---- RaceStart ------------------------------------------------------------------------------------

void RaceStart::Reflect(ClassInfo<RaceStart>& c) {
    c.Field("RaceButton", &RaceStart::RaceButton)
        .Field("Player", &RaceStart::Player)
        .Field("Opp_Player", &RaceStart::Opp_Player)
        .Operation("StarRace", &RaceStart::StarRace);
}
BV_REGISTER_COMPONENT(RaceStart);

void RaceStart::Start() {
    if (RaceButton) RaceButton->AddListener([this] { StarRace(); }, this);
}

// A missing dog or input controller does not stop the race: the joystick, the button and the
// opponent are still handled.
void RaceStart::StarRace() {
    Ref<GameObject> dog = SlotAt(Player, Prefs::GetInt(keys::kSelectedDog), "RaceStart.Player");
    if (dog)
        if (auto* input = dog->GetComponent<PlayerInputControllerC>()) {
            input->StartRun = true;
            input->sprint = true;
        }
    if (auto gm = GameManager::Instance) SetShown(gm->Joystick, true);
    SetShown(RaceButton, false);
    if (!Opp_Player) return;
    SetPatrolEnabled(Opp_Player.get(), true);
    if (auto* agent = Opp_Player->GetComponent<NavMeshAgent>()) agent->SetEnabled(true);
    if (auto* a = CharacterAnimator(Opp_Player.get())) a->SetEnabled(true);
}

// ---- RaceResult -----------------------------------------------------------------------------------

void RaceResult::Reflect(ClassInfo<RaceResult>& c) {
    c.Field("Particle", &RaceResult::Particle)
        .Field("Oppenent", &RaceResult::Oppenent)
        .Field("SuccesParticles", &RaceResult::SuccesParticles)
        .Field("Oppenent1", &RaceResult::Oppenent1)
        .Field("EatingOpponent", &RaceResult::EatingOpponent)
        .Field("PlayerShowOff", &RaceResult::PlayerShowOff);
}
BV_REGISTER_COMPONENT(RaceResult);

void RaceResult::OnTriggerEnter(Collider& other) {
    // The line decides once: arrivals in later physics steps of the same frame, before the
    // destruction takes effect, are ignored.
    if (decided_) return;
    // An arrival with any other tag leaves the line open, which is why the handlers close it and
    // not this method.
    GameObject& arrival = other.gameObject();
    if (arrival.CompareTag("Player")) DogWins(arrival);
    else if (arrival.CompareTag("Cane")) OpponentWins(arrival);
    else if (arrival.CompareTag("football")) Goal(arrival);
}

// Each outcome calls this before anything else, so a further trigger finds the race settled even
// while the outcome is still being carried out.
void RaceResult::CloseLine() {
    decided_ = true;
    level::SetBoxCollider(gameObject(), false);
}

void RaceResult::DogWins(GameObject& dog) {
    CloseLine();
    SetShown(Particle, false);
    WinLevel();
    Instantiate(SuccesParticles, dog.transform().position(), dog.transform().rotation());
    if (auto* mover = dog.GetComponent<Player_Gravity_Move>()) mover->autoWalk = false;
    // The park race runs three dogs: the ones of `Oppenent1` stop with the lead runner
    // (docs/behaviour-notes.md).
    for (const Ref<GameObject>& runner : Oppenent1)
        if (runner != Oppenent) StopOpponent(runner.get());
    StopOpponent(Oppenent.get());
    world().Destroy(&gameObject());
}

// The animator stays enabled so that the "idl" state can show; clearing "run" withdraws the flag
// for running.
void RaceResult::StopOpponent(GameObject* runner) {
    if (!runner) return;
    if (auto* a = CharacterAnimator(runner)) a->Play("idl");
    StopRunner(runner, true);
    if (auto* a = CharacterAnimator(runner)) a->SetBool("run", false);
}

// Unlike a beaten opponent, the winner has its animator switched off too, so it gets no idle
// state.
void RaceResult::OpponentWins(GameObject& opponent) {
    CloseLine();
    if (auto gm = GameManager::Instance) {
        gm->HideCanvas();
        gm->ShowFailedBox();
    }
    StopRunner(&opponent, false);
    world().Destroy(&gameObject());
}

// This outcome does not destroy the line's object, so `decided_` has to keep later arrivals out
// for good.
void RaceResult::Goal(GameObject& ball) {
    CloseLine();
    auto gm = GameManager::Instance;
    if (gm) {
        gm->HideCanvas();
        gm->HideGameGUI();
    }
    // Written between the two manager blocks, so the goal is saved even when there is no
    // `GameManager`.
    Prefs::SetInt(kFootballWon, 1);
    if (gm) {
        gm->ShowControlButton(0, false);
        gm->ShowControlButton(1, false);
        SetShown(gm->Joystick, false);
    }
    level::SetBoxCollider(ball, false);
    if (auto roster = PlayerActive::Instance) roster->SwitchCharacterShort(kPuppySlot);
    WinLevel();
}

// ---- level_c_auto_drive ---------------------------------------------------------------------------

void level_c_auto_drive::Reflect(ClassInfo<level_c_auto_drive>& c) {
    c.Field("mom_camera", &level_c_auto_drive::mom_camera).Field("rotate_cam", &level_c_auto_drive::rotate_cam);
}
BV_REGISTER_COMPONENT(level_c_auto_drive);

void level_c_auto_drive::Start() { StartSequence(Ending()); }

// The waits add up: the cameras swap at 1.5 s and the level is won at 3.5 s. The sound setting is
// read only then, so a change made during the ending still counts.
Sequence level_c_auto_drive::Ending() {
    co_await WaitSeconds(1.5f);
    SetShown(mom_camera, false);
    SetShown(rotate_cam, true);
    co_await WaitSeconds(2);
    WinLevel();
    if (level::SoundsOn() && mom_camera)
        if (auto* source = mom_camera->GetComponent<AudioSource>()) source->SetEnabled(true);
}

// ---- stoptyre -------------------------------------------------------------------------------------

void stoptyre::Reflect(ClassInfo<stoptyre>& c) { c.Field("t1", &stoptyre::t1).Field("t2", &stoptyre::t2); }
BV_REGISTER_COMPONENT(stoptyre);

void stoptyre::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("deeesal")) return;
    // Either wheel may be unset or lack a `rotation`; the other is still stopped. Only the
    // spinning component is disabled, and nothing here enables it again.
    for (const Ref<GameObject>* wheel : {&t1, &t2})
        if (*wheel)
            if (auto* spin = (*wheel)->GetComponent<rotation>()) spin->SetEnabled(false);
}

}  // namespace bv
