/*
 * Most of these scripts start the manager's screen fade at once and leave the visible change, such
 * as moving the character or swapping cameras, to a step one second later. The short ones do this
 * with Invoke and a public method, the climb with a sequence that waits between its stages. The
 * manager is looked up afresh in the delayed steps instead of being kept from the first one. The
 * marker script uses the same delayed call, with its own delay and no fade.
 */
#include "checkpoints/markers_fades_cuts.h"

#include "checkpoints/checkpoint_common.h"
#include "checkpoints/script_steps.h"
#include "level/game_manager.h"
#include "level/success_trigger.h"
#include "npc/thief.h"
#include "platform/media/render.h"
#include "platform/physics/collider.h"
#include "platform/scene/template.h"
#include "player/player_control.h"

namespace bv {

using namespace checkpoints;
using level::SetShown;

namespace {
// Clears the marker's own isActive flag and leaves the component enabled, unlike MarkersOn, which
// switches the component itself.
void ClearMarker(const Ref<GameObject>& object) {
    if (!object) return;
    if (auto* marker = object->GetComponent<MinimapMarker>()) marker->isActive = false;
}

// The object takes over the spot's whole pose; with either reference unset it stays where it is.
void PlaceAt(const Ref<GameObject>& object, const Ref<GameObject>& spot) {
    if (object && spot) object->transform().SetPose(spot->transform());
}
}  // namespace

// ---- map_marker_on_start -------------------------------------------------------------------------

void map_marker_on_start::Reflect(ClassInfo<map_marker_on_start>& c) {
    c.Field("dogs", &map_marker_on_start::dogs)
        .Field("time", &map_marker_on_start::time)
        .Operation("MarkersOn", &map_marker_on_start::MarkersOn);
}
BV_REGISTER_COMPONENT(map_marker_on_start);

void map_marker_on_start::Start() { Invoke(&map_marker_on_start::MarkersOn, time); }

void map_marker_on_start::MarkersOn() {
    // Empty slots and dogs without a marker are passed over inside SetComponentEnabled, so the
    // list may have gaps.
    for (const Ref<GameObject>& dog : dogs) SetComponentEnabled<MinimapMarker>(dog, true);
}

// ---- fade_and_on ---------------------------------------------------------------------------------

void fade_and_on::Reflect(ClassInfo<fade_and_on>& c) {
    c.Field("A_drive", &fade_and_on::A_drive)
        .Field("P_change", &fade_and_on::P_change)
        .Field("Player", &fade_and_on::Player)
        .Field("spawm_p", &fade_and_on::spawm_p)
        .Field("Cutscene", &fade_and_on::Cutscene)
        .Field("marker_on_enter", &fade_and_on::marker_on_enter)
        .Operation("StartDrive", &fade_and_on::StartDrive);
}
BV_REGISTER_COMPONENT(fade_and_on);

void fade_and_on::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    ClearMarker(marker_on_enter);
    if (GameManager* gm = Manager()) gm->ImageFade();
    if (A_drive) Invoke(&fade_and_on::StartDrive, 1);
}

void fade_and_on::StartDrive() {
    SetShown(Cutscene, true);
    // The cut-scene is already on by now, so it plays even when there is nobody to move or no spot
    // to move to.
    if (!Player || !spawm_p) return;
    // The movement component is off while the position is written, so that it does not work
    // against the jump. It ends up enabled even if it was off before the call.
    SetComponentEnabled<Player_Gravity_Move>(Player, false);
    Player->transform().SetPosition(spawm_p->transform().position());
    SetComponentEnabled<Player_Gravity_Move>(Player, true);
}

// ---- misguide ------------------------------------------------------------------------------------

void misguide::Reflect(ClassInfo<misguide>& c) {
    c.Field("stillcam", &misguide::stillcam)
        .Field("puppy", &misguide::puppy)
        .Operation("CutToPuppy", &misguide::CutToPuppy);
}
BV_REGISTER_COMPONENT(misguide);

// No trigger is involved: the object's own start sets off the fade and the cut.
void misguide::Start() {
    if (GameManager* gm = Manager()) gm->ImageFade();
    Invoke(&misguide::CutToPuppy, 1);
}

void misguide::CutToPuppy() {
    if (GameManager* gm = Manager()) gm->HideCanvas();
    SetShown(stillcam, true);
    // Switched on here and not in Start, so a puppy saved with Run off holds still until the cut.
    SetComponentEnabled<Run>(puppy, true);
}

// ---- juston --------------------------------------------------------------------------------------

void juston::Reflect(ClassInfo<juston>& c) {
    c.Field("Player", &juston::Player)
        .Field("Dog", &juston::Dog)
        .Field("player_pos", &juston::player_pos)
        .Field("Dog_pos", &juston::Dog_pos)
        .Operation("PlaceBoth", &juston::PlaceBoth);
}
BV_REGISTER_COMPONENT(juston);

void juston::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (GameManager* gm = Manager()) {
        gm->ImageFade();
        // Hidden until PlaceBoth shows it again a second later, so the player has no stick to
        // steer with while the move is pending.
        SetShown(gm->Joystick, false);
    }
    Invoke(&juston::PlaceBoth, 1);
}

void juston::PlaceBoth() {
    PlaceAt(Player, player_pos);
    PlaceAt(Dog, Dog_pos);
    // Comes after both poses are written, so steering resumes from the new spot.
    if (GameManager* gm = Manager()) SetShown(gm->Joystick, true);
}

// ---- updown --------------------------------------------------------------------------------------

void updown::Reflect(ClassInfo<updown>& c) {
    c.Checkpoint();
    c.Field("fader", &updown::fader)
        .Field("dummy", &updown::dummy)
        .Field("Player", &updown::Player)
        .Field("stillcam", &updown::stillcam)
        .Field("SuccessParticles", &updown::SuccessParticles);
}
BV_REGISTER_COMPONENT(updown);

void updown::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // The object that walked in replaces a Player set in the level, and Climb hides, moves and
    // shows this one.
    Player = &other.gameObject();
    // Only the first two children are switched off, and a volume with fewer is accepted because
    // the lookup is checked.
    for (size_t marker : {0, 1})
        if (GameObject* child = gameObject().GetChild(marker)) child->SetActive(false);
    GameManager* gm = Manager();
    // Cleared after use, so the fade on entry happens once at most. The later fade in Climb does
    // not depend on this flag.
    if (fader) {
        if (gm) gm->ImageFade();
        fader = false;
    }
    // Shut before the sequence starts, so that walking in again does not start a second Climb
    // beside the first.
    level::SetBoxCollider(gameObject(), false);
    StartSequence(Climb());
}

// Counted from entry: at 1 s the double and the still camera replace the character and the main
// camera, at 4 s the fade starts, at 5 s the swap is undone, and at 5.5 s the particles appear and
// the level is won.
Sequence updown::Climb() {
    co_await WaitSeconds(1);
    GameManager* gm = Manager();
    SetShown(Player, false);
    SetShown(stillcam, true);
    SetShown(dummy, true);
    if (gm) {
        SetShown(gm->Maincam, false);
        gm->HideCanvas();
    }
    co_await WaitSeconds(3);
    // Fetched again after the wait, since the pointer from before it may no longer hold once the
    // sequence has been suspended.
    gm = Manager();
    if (gm) gm->ImageFade();
    co_await WaitSeconds(1);
    gm = Manager();
    SetShown(stillcam, false);
    if (gm) SetShown(gm->Maincam, true);
    // The character is moved while still hidden, so it reappears where the double finished. Only
    // the position is copied; the character keeps its own rotation.
    if (Player && dummy) Player->transform().SetPosition(dummy->transform().position());
    SetShown(Player, true);
    SetShown(dummy, false);
    co_await WaitSeconds(0.5f);
    if (SuccessParticles && Player)
        Instantiate(SuccessParticles, Player->transform().position(), Player->transform().rotation());
    WinLevel();
}

}  // namespace bv
