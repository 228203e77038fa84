/*
 * Brings walking characters to rest, or sets them going, by switching their patrol, follow, agent
 * and animation components. The trigger scripts check the tag of what enters, act on the walker at
 * once, and where something must come later, such as the win or the medicine, leave it to a
 * delayed Invoke. script_changer works by distance on each frame instead, and its finds are
 * counted in the GameManager's level_20_value, so the dogs of a level add to one common count.
 */
#include "checkpoints/stopping_walkers.h"

#include "checkpoints/animation_triggers.h"
#include "checkpoints/checkpoint_common.h"
#include "checkpoints/script_steps.h"
#include "frontend/cutscene_sets.h"
#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "npc/followers.h"
#include "npc/patrol.h"
#include "platform/media/animator.h"
#include "platform/media/render.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

using namespace checkpoints;
using level::AnimatorOf;
using level::SetShown;

namespace {
constexpr int kRoundOfFinds = 3;        // lost dogs to find before a dog's checkpoint arms
constexpr float kKeepFollowing = 30;    // metres, once a lost dog is found
constexpr float kFoundAcceleration = 3;
constexpr float kShowFollowImage = 2;   // seconds
}  // namespace

// ---- stopdog -------------------------------------------------------------------------------------

void stopdog::Reflect(ClassInfo<stopdog>& c) {
    c.Field("sitdog", &stopdog::sitdog)
        .Field("otherModeanim", &stopdog::otherModeanim)
        .Field("Model", &stopdog::Model)
        .Field("animation_name", &stopdog::animation_name)
        .Field("time", &stopdog::time)
        .Operation("Finish", &stopdog::Finish);
}
BV_REGISTER_COMPONENT(stopdog);

// The box goes off before the timer is set, so a second dog, or the same one stepping back in,
// does not queue another Finish.
void stopdog::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("dogs")) return;
    level::SetBoxCollider(gameObject(), false);
    PlayState(&other.gameObject(), sitdog ? "sit" : "idl");
    if (otherModeanim) PlayState(Model, animation_name);
    Invoke(&stopdog::Finish, time);
}

void stopdog::Finish() {
    WinLevel();
    level::SetBoxCollider(gameObject(), false);
}

// ---- level10stop ---------------------------------------------------------------------------------

void level10stop::Reflect(ClassInfo<level10stop>& c) {
    c.Operation("StandDog", &level10stop::StandDog).Operation("Finish", &level10stop::Finish);
}
BV_REGISTER_COMPONENT(level10stop);

namespace {
// Null while no cutscene set is registered or the set has no chosen dog. It is looked up anew for
// each use, so the stop and the later pose follow whatever the set holds at that time.
GameObject* CutsceneDog() {
    auto set = selecteddogforcutscenes::Instance;
    return set ? set->ChosenDog() : nullptr;
}
}  // namespace

// The entering dog only fires the trigger; the one that is stopped is the dog chosen by the
// cutscene set. Both delays run from this entry, so the dog has stood for 2 - 1 = 1 s when the
// level is won.
void level10stop::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("dogs")) return;
    SetComponentEnabled<Patrol>(CutsceneDog(), false);
    if (GameManager* gm = Manager()) gm->lookAt = false;
    Invoke(&level10stop::StandDog, 1);
    Invoke(&level10stop::Finish, 2);
}

void level10stop::StandDog() {
    if (Animator* a = CharacterAnimator(CutsceneDog())) a->Play("idl");
}

void level10stop::Finish() { WinLevel(); }

// ---- girlstop ------------------------------------------------------------------------------------

void girlstop::Reflect(ClassInfo<girlstop>& c) { c.Field("girl", &girlstop::girl); }
BV_REGISTER_COMPONENT(girlstop);

// The tag test is the reverse of the other triggers here: the character is the one who is ignored.
// The trigger destroys itself afterwards, as the girl needs stopping only once.
void girlstop::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) return;
    SetComponentEnabled<Patrol>(girl, false);
    if (Animator* a = AnimatorOf(girl)) {
        // The walk flag is cleared before the clap is played, so that the animator is not still
        // being asked to walk.
        a->SetBool("walk", false);
        a->Play("clap");
    }
    world().Destroy(&gameObject());
}

// ---- stop ----------------------------------------------------------------------------------------

Ref<stop> stop::Instance;

void stop::Reflect(ClassInfo<stop>& c) {
    c.Field("pharmacist", &stop::pharmacist)
        .Field("med", &stop::med)
        .Field("medoncounter", &stop::medoncounter)
        .Field("medinhand", &stop::medinhand)
        .Operation("PutOnCounter", &stop::PutOnCounter);
}
BV_REGISTER_COMPONENT(stop);

// Makes this counter reachable through the static reference. If several start, the last one holds
// it.
void stop::Start() { Instance = this; }

// Switching Patrol off keeps it from giving new destinations, and Stop ends the path the agent is
// already on; both are needed to halt the walker. `med` is read at the moment of entry, so it has
// to be set before the pharmacist arrives.
void stop::OnTriggerEnter(Collider& other) {
    GameObject& walker = other.gameObject();
    if (!walker.CompareTag("pharma")) return;
    SetComponentEnabled<Patrol>(&walker, false);
    if (auto* agent = walker.GetComponent<NavMeshAgent>()) agent->Stop();
    SetComponentEnabled<playanimation>(&walker, false);
    if (med) Invoke(&stop::PutOnCounter, 0.5f);
}

// The copy in the hand goes and the one on the counter appears in the same call, so the medicine
// is not seen in two places.
void stop::PutOnCounter() {
    PlayState(pharmacist, "PickRightHand");
    SetShown(medinhand, false);
    SetShown(medoncounter, true);
}

// ---- mom_position_change -------------------------------------------------------------------------

void mom_position_change::Reflect(ClassInfo<mom_position_change>& c) {
    c.Field("mom_follow", &mom_position_change::mom_follow).Field("spawn_pos", &mom_position_change::spawn_pos);
}
BV_REGISTER_COMPONENT(mom_position_change);

// The agent and `follow` both move her, so they are off while the pose is set; otherwise they
// could work against the jump. The agent comes back first, so that `follow` has a working agent
// when it resumes.
void mom_position_change::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !mom_follow || !spawn_pos) return;
    SetComponentEnabled<NavMeshAgent>(mom_follow, false);
    SetComponentEnabled<follow>(mom_follow, false);
    mom_follow->transform().SetPose(spawn_pos->transform());
    SetComponentEnabled<NavMeshAgent>(mom_follow, true);
    SetComponentEnabled<follow>(mom_follow, true);
}

// ---- script_changer ------------------------------------------------------------------------------

void script_changer::Reflect(ClassInfo<script_changer>& c) {
    c.Field("b_Animator", &script_changer::b_Animator)
        .Field("total_Player", &script_changer::total_Player)
        .Field("Player", &script_changer::Player)
        .Field("mainModel", &script_changer::mainModel)
        .Field("MoveSpeed", &script_changer::MoveSpeed)
        .Field("MinDist", &script_changer::MinDist)
        .Field("DetectDistance", &script_changer::DetectDistance)
        .Field("agent", &script_changer::agent)
        .Field("followimage", &script_changer::followimage)
        .Field("check", &script_changer::check)
        .Field("checkpoint", &script_changer::checkpoint)
        .Operation("HideFollowImage", &script_changer::HideFollowImage);
}
BV_REGISTER_COMPONENT(script_changer);

// Both references are filled in here, replacing whatever the level data gave. The saved breed
// index picks the slot; if that leaves `Player` empty, Update does nothing.
void script_changer::Start() {
    Player = SlotAt(total_Player, Prefs::GetInt(keys::kSelectedDog), "script_changer.total_Player");
    agent = GetComponent<NavMeshAgent>();
}

// DetectDistance doubles as the found state. With a start value of 5, a dog 6 m away stays as it
// is; at 5 m it is found and the range grows to 30, so it keeps following until the gap passes 30
// m. Beyond that Update returns early and gives no new destination until the character is back in
// range.
void script_changer::Update() {
    if (!Player) return;
    const Vec3 target = Player->transform().position();
    const float d = Distance(transform().position(), target);
    if (d > DetectDistance) return;
    CountFind();
    DetectDistance = kKeepFollowing;
    // This sets "run" to true on each frame in range, so it must come before the SetRun calls
    // below, whose value is the one that stays.
    if (b_Animator) StartRunning();
    transform().LookAt(target);
    // With MinDist at 0.5, a gap of exactly 0.5 m still runs and 0.4 m stands. The standing branch
    // is entered only with `b_Animator`.
    if (d >= MinDist) {
        if (agent) agent->SetDestination(target);
        SetRun(true);
    } else if (b_Animator) {
        if (agent) agent->stoppingDistance = MinDist;
        SetRun(false);
    }
}

// Called on each frame a found dog is in range; `check` lets a dog add to the count just once. The
// full round is tested before counting: three finds take the value 0, 1, 2, 3, and the next call
// from a dog in range that has a `checkpoint` arms it and sets the value back to 0. A dog without
// one returns at that point and leaves the value at 3 for another to use.
void script_changer::CountFind() {
    GameManager* gm = Manager();
    if (!gm) return;
    if (gm->level_20_value == kRoundOfFinds) {
        if (!checkpoint) return;
        checkpoint->SetActive(true);
        SetShown(followimage, true);
        Invoke(&script_changer::HideFollowImage, kShowFollowImage);
        gm->level_20_value = 0;
    } else if (check) {
        ++gm->level_20_value;
        if (auto* marker = GetComponent<MinimapMarker>()) marker->isActive = false;
        check = false;
    }
}

// Runs again on each frame in range, so what is put here must bear repeating. Patrol has to be
// off, or it would go on steering the dog along its route while Update sends it to the character.
void script_changer::StartRunning() {
    if (agent) agent->acceleration = kFoundAcceleration;
    if (auto* patrol = GetComponent<Patrol>()) patrol->SetEnabled(false);
    SetComponentEnabled<play>(mainModel, false);
    if (Animator* a = AnimatorOf(mainModel)) {
        a->SetBool("walk", false);
        a->SetBool("run", true);
    }
}

void script_changer::SetRun(bool on) {
    if (!b_Animator) return;
    if (Animator* a = AnimatorOf(mainModel)) a->SetBool("run", on);
}

void script_changer::HideFollowImage() { SetShown(followimage, false); }

// ---- onstart, collectfruits, CollectMutton -------------------------------------------------------

void onstart::Reflect(ClassInfo<onstart>&) {}
BV_REGISTER_COMPONENT(onstart);

// The companion is searched for from this object upwards; if none is found, nothing happens.
void onstart::Start() {
    if (auto* companion = gameObject().GetComponentInParent<follow>()) companion->SetEnabled(true);
}

void collectfruits::Reflect(ClassInfo<collectfruits>& c) {
    c.Field("shopkeeper", &collectfruits::shopkeeper).Operation("ShopkeeperWalks", &collectfruits::ShopkeeperWalks);
}
BV_REGISTER_COMPONENT(collectfruits);

void collectfruits::Start() { Invoke(&collectfruits::ShopkeeperWalks, 1); }

void collectfruits::ShopkeeperWalks() {
    SetComponentEnabled<Patrolling_AI_Bot>(shopkeeper, true);
    if (GameManager* gm = Manager()) gm->HideCanvas();
}

void CollectMutton::Reflect(ClassInfo<CollectMutton>& c) {
    c.Field("shopkeeper", &CollectMutton::shopkeeper)
        .Field("CLockon", &CollectMutton::CLockon)
        .Operation("ShopkeeperWalks", &CollectMutton::ShopkeeperWalks);
}
BV_REGISTER_COMPONENT(CollectMutton);

void CollectMutton::Start() { Invoke(&CollectMutton::ShopkeeperWalks, 1); }

// Takes the HUD and the touch controls away one at a time, where collectfruits hides the canvas
// with a single call. The clock is outside the manager test and shows even without a manager.
void CollectMutton::ShopkeeperWalks() {
    SetComponentEnabled<Patrolling_AI_Bot>(shopkeeper, true);
    if (GameManager* gm = Manager()) {
        gm->HideGameGUI();
        SetShown(gm->Joystick, false);
        gm->ShowControlButton(0, false);
    }
    SetShown(CLockon, true);
}

}  // namespace bv
