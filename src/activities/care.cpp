/*
 * Runs the care activities: feeding and medicine stations, a dog eating, the milk bowl, the
 * pharmacy shelf, key and remote picks, and doors. Most begin in a trigger callback that tests the
 * visitor's tag, then go on through Invoke delays or a Sequence, so their order is set by the
 * times given there. Variants share one flow and supply only what differs: Arrived and success for
 * the stations, AfterPick for the picks, kind() for the doors. The HUD, sounds and fades go
 * through GameManager::Instance, which is tested before each use.
 */
#include "activities/care.h"

#include <algorithm>

#include "activities/level_links.h"
#include "level/game_manager.h"
#include "level/object_steps.h"
#include "checkpoints/stopping_walkers.h"
#include "level/success_trigger.h"
#include "npc/followers.h"
#include "npc/nav_moves.h"
#include "npc/patrol.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "player/roster_slots.h"

namespace bv {

// ---- stations ---------------------------------------------------------------------------------------

namespace {
// The shared station fields are registered in two halves, called before and after the station's
// own fields. Any T passed here must have every member named.
template <class T>
void ReflectStationHead(ClassInfo<T>& c) {
    c.Field("personcam", &T::personcam)
        .Field("othercam", &T::othercam)
        .Field("player", &T::player)
        .Field("Animation_name", &T::Animation_name);
}
template <class T>
void ReflectStationTail(ClassInfo<T>& c) {
    c.Field("Setting", &T::Setting)
        .Field("pause", &T::pause)
        .Field("skiplevel", &T::skiplevel)
        .Field("Scorebar", &T::Scorebar)
        .Field("success_chk", &T::success_chk)
        .Operation("ShowMedicineButton", &CareStation::ShowMedicineButton);
}
}  // namespace

void fooddrop::Reflect(ClassInfo<fooddrop>& c) {
    ReflectStationHead(c);
    c.Field("food", &fooddrop::food)
        .Field("medicine", &fooddrop::medicine)
        .Field("fooddrop_btn", &fooddrop::fooddrop_btn)
        .Field("meddrop_btn", &fooddrop::meddrop_btn)
        .Field("chkpoint", &fooddrop::chkpoint)
        .Field("player_position", &fooddrop::player_position)
        .Field("particles", &fooddrop::particles);
    ReflectStationTail(c);
    c.Operation("medcine_drop", &fooddrop::medcine_drop)
        .Operation("MedicinePlaced", &fooddrop::MedicinePlaced)
        .Operation("Food_drop", &fooddrop::Food_drop)
        .Operation("success", &fooddrop::success);
}
BV_REGISTER_COMPONENT(fooddrop);

void Drop_Medicine::Reflect(ClassInfo<Drop_Medicine>& c) {
    ReflectStationHead(c);
    c.Field("medicine", &Drop_Medicine::medicine)
        .Field("meddrop_btn", &Drop_Medicine::meddrop_btn)
        .Field("chkpoint", &Drop_Medicine::chkpoint)
        .Field("player_position", &Drop_Medicine::player_position)
        .Field("DogEat", &Drop_Medicine::DogEat);
    ReflectStationTail(c);
    c.Operation("medcine_drop", &Drop_Medicine::medcine_drop).Operation("success", &Drop_Medicine::success);
}
BV_REGISTER_COMPONENT(Drop_Medicine);

// The object that entered is the one moved to player_position, while animations play on the
// `player` field, so the scene has to point that field at the same character. The medicine button
// follows 1 s later, after the camera has changed.
void CareStation::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    level::SetShown(chkpoint, false);
    level::SetShown(personcam, false);
    level::SetShown(othercam, true);
    Invoke(&CareStation::ShowMedicineButton, 1);
    Arrived();
    act::SetMapShown(false);
    if (player_position)
        other.gameObject().transform().SetPositionAndRotation(player_position->transform().position(),
                                                              player_position->transform().rotation());
    LogInfo("enter");
}

// Repeats for as long as the player stays inside, so HUD parts that other code shows in the
// meantime are hidden again.
void CareStation::OnTriggerStay(Collider& other) {
    // Only the level flow gives the HUD back; leaving the station does not.
    if (!other.gameObject().CompareTag("Player")) return;
    if (auto gm = GameManager::Instance) {
        level::SetShown(gm->Joystick, false);
        SetActive(gm->CfppButtons, false);
    }
    for (const Ref<GameObject>* hud : {&Setting, &pause, &skiplevel, &Scorebar}) level::SetShown(*hud, false);
}

// Declared on the base so that both stations can use it as the delayed call from OnTriggerEnter.
void CareStation::ShowMedicineButton() { level::SetShown(meddrop_btn, true); }

void CareStation::PlayOnPlayer(const char* state) const {
    if (Animator* a = CharacterAnimator(player.get())) a->Play(state);
}

// First half of giving medicine, common to both stations; only the animation state differs. The
// button is hidden at once so that the press cannot be repeated while the delayed part is pending.
void CareStation::StartMedicine(const char* state) {
    act::ClickSound();
    level::SetShown(meddrop_btn, false);
    PlayOnPlayer(state);
    act::SetJoystickShown(false);
    if (auto gm = GameManager::Instance) level::SetShown(gm->MapCanvas, false);
}

// success_chk works as a one-use permit: it must be true beforehand, and the first call uses it
// up. Later calls, or a station whose flag is false, return before WinLevel.
bool CareStation::FirstSuccess() {
    if (!success_chk) return false;
    success_chk = false;
    return true;
}

void fooddrop::Arrived() { PlayOnPlayer("Stillfood"); }

// The food station takes two presses: medicine and the food button appear 0.5 s after this one,
// and Food_drop then leads to success 2 s after the second.
void fooddrop::medcine_drop() {
    StartMedicine("StillRightHand");
    Invoke(&fooddrop::MedicinePlaced, 0.5f);
}

void fooddrop::MedicinePlaced() {
    level::SetShown(medicine, true);
    level::SetShown(fooddrop_btn, true);
}

void fooddrop::Food_drop() {
    if (dropped_) return;  // after success a press would turn the particles back on (docs/behaviour-notes.md)
    dropped_ = true;
    level::SetShown(fooddrop_btn, false);
    if (auto gm = GameManager::Instance) gm->Play(gm->Handwash);
    PlayOnPlayer("StillLeftHand");
    level::SetShown(particles, true);
    level::SetShown(food, true);
    Invoke(&fooddrop::success, 2);
}

void fooddrop::success() {
    if (!FirstSuccess()) return;
    level::SetShown(particles, false);
    // "stillfood" is an Animator bool, spelt in lower case, and is distinct from the "Stillfood"
    // state that Arrived plays.
    if (Animator* a = CharacterAnimator(player.get())) a->SetBool("stillfood", false);
    WinLevel();
}

// There is no food part here: the medicine shows at once and success follows 2 s after the press.
void Drop_Medicine::medcine_drop() {
    StartMedicine("TakMedice");
    level::SetShown(medicine, true);
    Invoke(&Drop_Medicine::success, 2);
}

void Drop_Medicine::success() {
    if (!FirstSuccess()) return;
    // At most four dogs are animated: three entries give three, six give the first four. The scene
    // check asks for exactly four.
    for (size_t i = 0; i < std::min<size_t>(DogEat.size(), 4); ++i)
        if (Animator* a = CharacterAnimator(DogEat[i].get())) a->Play("IdleEat");
    if (Animator* a = CharacterAnimator(player.get())) a->SetBool("stillfood", false);
    WinLevel();
}

// ---- a dog eats -------------------------------------------------------------------------------------

void EatMed::Reflect(ClassInfo<EatMed>& c) { c.Field("player", &EatMed::player); }
BV_REGISTER_COMPONENT(EatMed);

// Despite its name, `player` holds the dog that walked in. Since the object switches itself off at
// the end, one EatMed serves a single dog until something switches it on again.
void EatMed::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("dogs")) return;
    player = &other.gameObject();
    // Takes only the yaw of this object and zeroes pitch and roll, so the dog faces the food and
    // stands level.
    player->transform().SetEulerAngles({0, transform().eulerAngles().y, 0});
    if (Animator* a = CharacterAnimator(player.get())) {
        a->SetBool("run", false);
        a->Play("IdleEat");
    }
    // Stops the dog's own movement, which would otherwise carry it off while the eating animation
    // plays.
    if (auto* move = player->GetComponent<NavMeshMove>()) move->SetEnabled(false);
    gameObject().SetActive(false);
}

// ---- milk bowl --------------------------------------------------------------------------------------

void milk_in_bowl::Reflect(ClassInfo<milk_in_bowl>& c) {
    c.Field("button", &milk_in_bowl::button)
        .Field("offitems", &milk_in_bowl::offitems)
        .Field("onitems", &milk_in_bowl::onitems)
        .Field("animated_milk_box", &milk_in_bowl::animated_milk_box)
        .Field("real_material", &milk_in_bowl::real_material)
        .Field("milk_animated", &milk_in_bowl::milk_animated)
        .Field("Particles", &milk_in_bowl::Particles)
        .Operation("milk_on_bowl", &milk_in_bowl::milk_on_bowl)
        .Operation("StartFade", &milk_in_bowl::StartFade)
        .Operation("SwitchItems", &milk_in_bowl::SwitchItems);
}
BV_REGISTER_COMPONENT(milk_in_bowl);

void milk_in_bowl::Start() { level::SetShown(animated_milk_box, true); }

// The pour runs for 4 s, then the fade starts, and the items are swapped at 5 s, one second into
// the fade, so the change is covered.
void milk_in_bowl::milk_on_bowl() {
    level::SetShown(button, false);
    if (animated_milk_box) {
        if (auto* mesh = animated_milk_box->GetComponentInChildren<Renderer>()) mesh->SetMaterial(real_material);
        if (Animator* a = level::AnimatorOf(animated_milk_box)) a->Play("milk_one_time");
    }
    level::SetShown(Particles, true);
    if (auto gm = GameManager::Instance) gm->Play(gm->Handwash);
    level::SetShown(milk_animated, true);
    Invoke(&milk_in_bowl::StartFade, 4);
    Invoke(&milk_in_bowl::SwitchItems, 5);
}

void milk_in_bowl::StartFade() {
    if (auto gm = GameManager::Instance) gm->ImageFade();
}

// Particles and milk_animated are not hidden here; they stay shown unless offitems lists them. The
// swap happens even when there was no GameManager to fade the screen.
void milk_in_bowl::SwitchItems() {
    level::SetShown(animated_milk_box, false);
    SetActive(offitems, false);
    SetActive(onitems, true);
}

// ---- pharmacy shelf ---------------------------------------------------------------------------------

void med_on::Reflect(ClassInfo<med_on>& c) {
    c.Field("medicn", &med_on::medicn)
        .Field("parmacist", &med_on::parmacist)
        .Field("stop_on", &med_on::stop_on)
        .Field("stopp", &med_on::stopp)
        .Operation("PickMedicine", &med_on::PickMedicine)
        .Operation("WalkOn", &med_on::WalkOn);
}
BV_REGISTER_COMPONENT(med_on);

// Null before a pharmacist has been recorded or when that object has no Patrol; both callers test
// for it.
Patrol* med_on::PharmacistPatrol() const { return parmacist ? parmacist->GetComponent<Patrol>() : nullptr; }

// The pharmacist halts now, plays the pick at 2 s and walks on at 3 s. parmacist must be set
// before PharmacistPatrol is called, and both delayed calls rely on it too.
void med_on::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("pharma")) return;
    level::SetShown(medicn, true);
    parmacist = &other.gameObject();
    if (Patrol* walk = PharmacistPatrol()) walk->SetEnabled(false);
    Invoke(&med_on::PickMedicine, 2);
    Invoke(&med_on::WalkOn, 3);
    // With the box off, the shelf is not triggered a second time while the delayed calls are
    // pending or afterwards.
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (stop_on) level::SetShown(stopp, true);
}

void med_on::PickMedicine() {
    if (Animator* a = CharacterAnimator(parmacist.get())) a->Play("pickmed");
}

// The patrol resumes even without a stop counter, so the pharmacist is not left standing; only the
// medicine goes uncounted, with a warning.
void med_on::WalkOn() {
    if (stop::Instance) stop::Instance->med = true;
    else LogWarning("med_on on '" + gameObject().name + "': no stop counter in the level to put the medicine on");
    if (Patrol* walk = PharmacistPatrol()) walk->SetEnabled(true);
}

// ---- key and remote picks ---------------------------------------------------------------------------

namespace {
template <class T>
void ReflectPick(ClassInfo<T>& c) {
    c.Field("mom", &T::mom)
        .Field("Anim", &T::Anim)
        .Field("pickRightHand", &T::pickRightHand)
        .Field("keypicktime", &T::keypicktime)
        .Field("camera_ontime", &T::camera_ontime)
        .Field("keyonground", &T::keyonground)
        .Field("keyinhand", &T::keyinhand)
        .Field("Maincamera", &T::Maincamera)
        .Field("Stillcam", &T::Stillcam);
}
}  // namespace

void opendoorwithkey::Reflect(ClassInfo<opendoorwithkey>& c) { ReflectPick(c); }
BV_REGISTER_COMPONENT(opendoorwithkey);

void pickRemote::Reflect(ClassInfo<pickRemote>& c) {
    ReflectPick(c);
    c.Field("CameraOn", &pickRemote::CameraOn).Field("Click", &pickRemote::Click).Field("Tvtexture", &pickRemote::Tvtexture);
}
BV_REGISTER_COMPONENT(pickRemote);

// No trigger is involved: the pick begins as soon as the component starts, so its object should
// become active only at that moment. Anim is taken from `mom` and replaces any value set in the
// scene; without an animator the sequence still runs.
void opendoorwithkey::Start() {
    act::SetMapShown(false);
    Anim = CharacterAnimator(mom.get());
    if (Anim) Anim->Play(pickRightHand);
    StartSequence(PickKey());
}

// With keypicktime 1 and camera_ontime 2, the key moves to the hand at 1 s, the cameras change at
// 3 s and AfterPick begins at 3.3 s.
Sequence opendoorwithkey::PickKey() {
    co_await WaitSeconds(keypicktime);
    level::SetShown(keyonground, false);
    level::SetShown(keyinhand, true);
    if (auto gm = GameManager::Instance) gm->HideCanvas();
    co_await WaitSeconds(camera_ontime);
    level::SetShown(Maincamera, false);
    level::SetShown(Stillcam, true);
    co_await WaitSeconds(0.3f);
    co_await AfterPick();
}

Sequence opendoorwithkey::AfterPick() {
    if (mom)
        if (auto* follow = mom->GetComponent<PlayerFollow>()) follow->SetEnabled(true);
    // Without a co_await in the body, this co_return is what makes the function a coroutine.
    co_return;
}

Sequence pickRemote::AfterPick() {
    level::SetShown(Stillcam, false);
    level::SetShown(CameraOn, true);
    if (mom) mom->transform().SetRotation(transform().rotation());
    co_await WaitSeconds(0.3f);
    if (Anim) Anim->Play(Click);
    co_await WaitSeconds(0.1f);
    level::SetShown(Tvtexture, true);
}

// ---- doors ------------------------------------------------------------------------------------------

namespace {
template <class T>
void ReflectDoor(ClassInfo<T>& c) {
    // Close belongs to DoorSettings and picks its animator bool through kind(), so one operation
    // serves all three door types.
    c.Field("OnObject", &T::OnObject)
        .Field("OffObject", &T::OffObject)
        .Field("door_with_animator", &T::door_with_animator)
        .Operation("Close", &DoorSettings::Close);
}
// Exact, case-sensitive match on the tag.
bool Listed(const std::vector<std::string>& tags, const GameObject& who) {
    return std::find(tags.begin(), tags.end(), who.tag) != tags.end();
}
}  // namespace

void DoorSettings::Reflect(ClassInfo<DoorSettings>& c) { ReflectDoor(c); }
BV_REGISTER_COMPONENT(DoorSettings);
void DoorSettings_minus::Reflect(ClassInfo<DoorSettings_minus>& c) { ReflectDoor(c); }
BV_REGISTER_COMPONENT(DoorSettings_minus);
void DoorSettings_plus::Reflect(ClassInfo<DoorSettings_plus>& c) { ReflectDoor(c); }
BV_REGISTER_COMPONENT(DoorSettings_plus);

// Holds the animator bool, the tags that open the door and the tags that close it. "AI_Bot" is
// only in the first list: a bot opens the door, but its leaving does not close it. The static is
// built once, so the returned reference stays valid.
const DoorSettings::Kind& DoorSettings::kind() const {
    static const Kind k{"open90", {"Player", "cat", "AI_Bot", "Enemy"}, {"Player", "cat", "Enemy"}};
    return k;
}
// Differs from the base door only in the animator bool.
const DoorSettings::Kind& DoorSettings_minus::kind() const {
    static const Kind k{"open-90", {"Player", "cat", "AI_Bot", "Enemy"}, {"Player", "cat", "Enemy"}};
    return k;
}
// Uses the same bool as the base door but leaves out "Enemy", so an enemy neither opens nor closes
// this one.
const DoorSettings::Kind& DoorSettings_plus::kind() const {
    static const Kind k{"open90", {"Player", "cat", "AI_Bot"}, {"Player", "cat"}};
    return k;
}

// Does not look at the tag, so any collider switches the two lists, and leaving does not switch
// them back.
void DoorSettings::OnTriggerEnter(Collider&) {
    SetActive(OnObject, true);
    SetActive(OffObject, false);
}

// Opening on stay rather than on enter keeps a shared doorway open: if the cat leaves while the
// player remains, Close runs 1 s later, and the player's next stay callback sets the bool again.
void DoorSettings::OnTriggerStay(Collider& other) {
    if (Listed(kind().opening, other.gameObject())) SetOpen(true);
}

// The one-second delay lets the visitor clear the doorway before the door swings back.
void DoorSettings::OnTriggerExit(Collider& other) {
    if (Listed(kind().closing, other.gameObject())) Invoke(&DoorSettings::Close, 1);
}

void DoorSettings::Close() { SetOpen(false); }

void DoorSettings::SetOpen(bool open) {
    if (Animator* a = level::AnimatorOf(door_with_animator)) a->SetBool(kind().animatorBool, open);
}

}  // namespace bv
