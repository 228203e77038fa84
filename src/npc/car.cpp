/*
 * Puts the player into a car and back on foot, and covers the exit zone, a one-time hint and the
 * placing of cars. Walking into the car's volume shows a button; Enter starts a fade and schedules
 * wait, which hides the character, frees the car's body and swaps cameras and canvases, and Ext
 * reverses this. GameManager supplies the level, the mode and the character, and car_controls
 * marks the span between Enter and Ext. The smaller components work on their own, sharing only the
 * drag values and helpers.
 */
#include "npc/car.h"

#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "platform/media/render.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle.h"
#include "platform/prefs/prefs.h"
#include "player/player_camera.h"

namespace bv {

using level::SetShown;
using level::SetShownAt;

namespace {
// The fixed drag for driving. Leaving the exit zone sets this value rather than whatever the body
// had before, so a car tuned to another drag ends up with this one.
constexpr float kRollingDrag = 0.05f;
constexpr float kExitZoneDrag = 1;
// Has to stay the same text as keys::kCarTutorialShown, or the two would name different saved
// entries.
constexpr const char* kCarTutorialKey = "car";

void SetCarMode(World& world, bool on) {
    if (auto* map = world.FindObjectOfType<MinimapController>(true)) map->SetCarMode(on);
}
}  // namespace

// Null for an unset car as well as for one without a rigidbody, so each caller tests the result.
Rigidbody* CarBody(GameObject* car) { return car ? car->GetComponent<Rigidbody>() : nullptr; }

// ---- car_enter_exit -------------------------------------------------------------------------------

Ref<car_enter_exit> car_enter_exit::Instance;

void car_enter_exit::Reflect(ClassInfo<car_enter_exit>& c) {
    c.Field("out_pos", &car_enter_exit::out_pos)
        .Field("out_pos_level16", &car_enter_exit::out_pos_level16)
        .Field("instruct", &car_enter_exit::instruct)
        .Field("Player", &car_enter_exit::Player)
        .Field("Map", &car_enter_exit::Map)
        .Field("oncheckpoint", &car_enter_exit::oncheckpoint)
        .Field("marker_on_ent", &car_enter_exit::marker_on_ent)
        .Field("btn", &car_enter_exit::btn)
        .Field("PlayerIn", &car_enter_exit::PlayerIn)
        .Field("PlayerCam", &car_enter_exit::PlayerCam)
        .Field("carCam", &car_enter_exit::carCam)
        .Field("Playercanvas", &car_enter_exit::Playercanvas)
        .Field("Controlscanvas", &car_enter_exit::Controlscanvas)
        .Field("carcanvas", &car_enter_exit::carcanvas)
        .Field("Enterpersons", &car_enter_exit::Enterpersons)
        .Field("Exitpersons", &car_enter_exit::Exitpersons)
        .Field("car_controls", &car_enter_exit::car_controls)
        .Operation("Enter", &car_enter_exit::Enter)
        .Operation("wait", &car_enter_exit::wait)
        .Operation("Ext", &car_enter_exit::Ext);
}
BV_REGISTER_COMPONENT(car_enter_exit);

// With several cars in a scene, the last one to wake holds Instance.
void car_enter_exit::Awake() { Instance = this; }

void car_enter_exit::Start() {
    if (auto* car = GetComponent<CarController>()) car->StopEngine();
}

void car_enter_exit::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || PlayerIn) return;
    marker_on_ent = world().FindWithTag("marker_on_enter");
    SetShown(btn, true);
}

void car_enter_exit::OnTriggerExit(Collider&) { SetShown(btn, false); }

void car_enter_exit::Enter() {
    // A second tap during the fade would run a second fade and get in twice.
    if (car_controls) return;
    if (marker_on_ent) world().Destroy(marker_on_ent.get());
    if (GameManager::Instance) GameManager::Instance->ImageFade();
    // The swap waits 0.8 s while the fade runs. car_controls is set now, not left to wait, so that
    // a tap within the gap is refused.
    Invoke(&car_enter_exit::wait, 0.8f);
    car_controls = true;
    if (auto* car = GetComponent<CarController>()) car->StartEngine();
}

void car_enter_exit::wait() {
    // A level that starts in the car comes here without Enter: the engine must run all the same, and
    // a second drive must not re-arm the checkpoints of the first (docs/behaviour-notes.md).
    car_controls = true;
    if (auto* car = GetComponent<CarController>()) car->StartEngine();
    // Forces do not move a kinematic body, so the car cannot drive until this is cleared; Ext sets
    // it again.
    if (auto* body = CarBody(&gameObject())) body->isKinematic = false;
    SetCarMode(world(), true);
    SetDriving(true);
    // Whoever plays the level drives: one driver named for every level would leave Dad standing
    // where Mum got out (docs/behaviour-notes.md).
    if (auto gm = GameManager::Instance; gm && gm->Player) Player = gm->Player;
    // Hidden, not destroyed: Ext places this same object beside the car and switches it on again.
    SetShown(Player, false);
    SetActive(Enterpersons, false);
    if (auto gm = GameManager::Instance; gm && !armed_) SwitchOnCheckpoints(gm->ID, gm->check_currunt_mode);
    armed_ = true;
    // Enter may have destroyed the marker held until now, so the reference is taken afresh.
    marker_on_ent = world().FindWithTag("marker_on_enter");
}

// The mode matters for level 11 alone: level 5 shows entry 1 in every mode, while level 11 swaps
// entry 4 for entry 0 in adventure and does nothing elsewhere. An empty list returns silently; a
// list of three at level 17 gets a warning for index 3.
void car_enter_exit::SwitchOnCheckpoints(int level, int mode) {
    if (oncheckpoint.empty()) return;
    auto show = [this](int i, bool shown) { SetShownAt(oncheckpoint, i, shown, "car_enter_exit.oncheckpoint"); };
    switch (level) {
        case 1: show(0, true); break;
        case 5: show(1, true); break;
        case 15: show(2, true); break;
        case 17: show(3, true); break;
        case 11:
            if (mode == keys::kAdventure) {
                show(0, true);
                show(4, false);
            }
            break;
        default: break;
    }
}

// One flag sets both sides, so the on-foot and driving views change over together and touch input
// reaches the car only while someone drives.
void car_enter_exit::SetDriving(bool driving) {
    SetShown(PlayerCam, !driving);
    SetShown(Playercanvas, !driving);
    SetShown(Controlscanvas, !driving);
    SetShown(carCam, driving);
    SetShown(carcanvas, driving);
    if (auto* input = GetComponent<CarTouchInput>()) input->SetEnabled(driving);
}

void car_enter_exit::Ext() {
    auto gm = GameManager::Instance;
    // Without a GameManager both values are -1, which matches none of the level or mode tests
    // below.
    const int level = gm ? gm->ID : -1;
    const int mode = gm ? gm->check_currunt_mode : -1;
    // The overwrite lasts for later exits too. This test reads the saved mode, whereas the ones
    // below use the GameManager's.
    if (Prefs::GetInt(keys::kSavedMode) == keys::kFamily && level == 15) out_pos = out_pos_level16;

    LogInfo("ext");
    // The enter volume stays on, so the character can get back in (docs/behaviour-notes.md).
    SetShown(btn, false);
    // Lets Enter run again for another drive.
    car_controls = false;

    if (auto* body = CarBody(&gameObject())) body->isKinematic = true;
    SetCarMode(world(), false);

    SetDriving(false);
    if (PlayerCam)
        if (auto* follow = PlayerCam->GetComponent<Player_Camera>()) follow->PositionSet = true;
    if (gm) {
        SetShown(gm->Joystick, true);
        gm->ShowControlButton(0, true);
    }

    if (Player) {
        // Placed before it is switched on, so the character does not appear for a moment where it
        // got in. Without out_pos it keeps its old pose.
        if (out_pos) Player->transform().SetPose(out_pos->transform());
        Player->SetActive(true);
    }
    ShowExitPersons(level, mode);

    // The same two cases in which ShowExitPersons shows someone. Level 11 in family mode is not
    // one of them, so the box still opens there when instruct is set.
    const bool noBox = level == 15 || (mode == keys::kAdventure && level == 11);
    if (instruct && gm && !noBox) gm->ShowInfoBox();
}

void car_enter_exit::ShowExitPersons(int level, int mode) {
    if (Exitpersons.empty()) return;
    if (level == 15) SetShownAt(Exitpersons, 0, true, "car_enter_exit.Exitpersons");
    if (mode == keys::kAdventure && level == 11) SetShownAt(Exitpersons, 1, true, "car_enter_exit.Exitpersons");
}

// ---- car_exit -------------------------------------------------------------------------------------

void car_exit::Reflect(ClassInfo<car_exit>& c) {
    c.Field("btn", &car_exit::btn)
        .Field("PlayerCam", &car_exit::PlayerCam)
        .Field("carCam", &car_exit::carCam)
        .Field("Playercanvas", &car_exit::Playercanvas)
        .Field("carcanvas", &car_exit::carcanvas);
}
BV_REGISTER_COMPONENT(car_exit);

// Repeats while the car is inside, so the higher drag (1 against 0.05) and the button hold even if
// something else changes them meanwhile.
void car_exit::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    if (auto* body = other.attachedRigidbody()) body->drag = kExitZoneDrag;
    SetShown(btn, true);
}

void car_exit::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    if (auto* body = other.attachedRigidbody()) body->drag = kRollingDrag;
    SetShown(btn, false);
}

// ---- car_tutorials --------------------------------------------------------------------------------

void car_tutorials::Reflect(ClassInfo<car_tutorials>& c) {
    c.Field("fade", &car_tutorials::fade)
        .Field("race_btn", &car_tutorials::race_btn)
        .Operation("click", &car_tutorials::click);
}
BV_REGISTER_COMPONENT(car_tutorials);

void car_tutorials::Start() {
    if (Prefs::GetInt(kCarTutorialKey) != 0) return;
    SetShown(fade, true);
    // Saved when the hint appears, not when click closes it, so quitting in between does not bring
    // it back. ScoreManager::reset deletes the key with all others, and the hint then shows once
    // more.
    Prefs::SetInt(kCarTutorialKey, 1);
}

void car_tutorials::click() { SetShown(fade, false); }

// ---- EnterCar -------------------------------------------------------------------------------------

void EnterCar::Reflect(ClassInfo<EnterCar>& c) {
    c.Field("Car", &EnterCar::Car).Field("Position", &EnterCar::Position);
}
BV_REGISTER_COMPONENT(EnterCar);

void EnterCar::Start() {
    if (Car && Position) Car->transform().SetPose(Position->transform());
}

void EnterCar::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !Car) return;
    // The drag is set before the body is released, so its first movement already uses it. A car
    // without a rigidbody still gets its box collider switched on.
    if (auto* body = CarBody(Car.get())) {
        body->drag = kRollingDrag;
        body->isKinematic = false;
    }
    if (Car) level::SetBoxCollider(*Car, true);
}

// ---- carposition ----------------------------------------------------------------------------------

void carposition::Reflect(ClassInfo<carposition>& c) { c.Field("position", &carposition::position); }
BV_REGISTER_COMPONENT(carposition);

// Unlike EnterCar, this moves the GameManager's own Car and switches it on first. It runs once: if
// the manager, its car or the position is unset at that moment, nothing tries again.
void carposition::Start() {
    auto gm = GameManager::Instance;
    if (!position || !gm || !gm->Car) return;
    gm->Car->SetActive(true);
    gm->Car->transform().SetPose(position->transform());
}

}  // namespace bv
