/*
 * Runs the pet-store visit: the player enters a trigger, the store panel appears, and a dog or
 * puppy is picked in front of a gliding camera. In choosedog, temp holds the current candidate and
 * view_ the viewpoint the camera heads for. Methods that move the camera set temp, reset
 * timepassed and call StartGlide, and Update then carries the camera there frame by frame. Choose
 * and Choose_puppy end the visit in different ways and save the pick under separate keys.
 */
#include "frontend/pet_store.h"

#include <algorithm>

#include "frontend/screen_helpers.h"
#include "level/progress_keys.h"
#include "npc/followers.h"
#include "npc/patrol.h"
#include "platform/media/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

using frontend::SetShown;

// ---- the dog or puppy choice --------------------------------------------------------------------

void choosedog::Reflect(ClassInfo<choosedog>& c) {
    c.Field("dogs", &choosedog::dogs)
        .Field("positions", &choosedog::positions)
        .Field("selectdogcam", &choosedog::selectdogcam)
        .Field("maincam", &choosedog::maincam)
        .Field("maincanvas", &choosedog::maincanvas)
        .Field("controlscanvas", &choosedog::controlscanvas)
        .Field("selectdogscanvas", &choosedog::selectdogscanvas)
        .Field("mapcnvas", &choosedog::mapcnvas)
        .Field("cornercam", &choosedog::cornercam)
        .Field("car", &choosedog::car)
        .Field("car_p", &choosedog::car_p)
        .Field("Tutorial", &choosedog::Tutorial)
        .Field("Buy", &choosedog::Buy)
        .Field("currdog", &choosedog::currdog)
        .Field("constraints", &choosedog::constraints)
        .Field("totaltime", &choosedog::totaltime)
        .Field("target", &choosedog::target)
        .Field("temp", &choosedog::temp)
        .Field("timepassed", &choosedog::timepassed)
        .Operation("showdog", &choosedog::showdog)
        .Operation("Choose", &choosedog::Choose)
        .Operation("Choose_puppy", &choosedog::Choose_puppy);
}
BV_REGISTER_COMPONENT(choosedog);

void choosedog::Start() {
    temp = currdog;
    target = SlotAt(dogs, temp, "choosedog.dogs");
    StartGlide();
    SetShown(maincam, false);
    SetShown(controlscanvas, false);
    SetShown(maincanvas, false);
    SetShown(mapcnvas, false);
    SetShown(selectdogcam, true);
    SetShown(selectdogscanvas, true);
}

void choosedog::Update() {
    // Stops once the time is used up. It also covers a totaltime of 0, so the division below never
    // has a zero divisor.
    if (timepassed >= totaltime || !selectdogcam) return;
    timepassed += time().deltaTime;
    GameObject* view = view_.get();
    if (!view) return;
    // With a totaltime of 1 and 0.9 passed, a frame of 0.25 gives 1.15; the clamp makes that 1, so
    // the camera ends on the viewpoint instead of beyond it.
    const float t = std::clamp(timepassed / totaltime, 0.0f, 1.0f);
    // The start pose is fixed, but the viewpoint's pose is read afresh each frame. Choose depends
    // on this when it moves the viewpoint after the glide has been set up.
    selectdogcam->transform().SetPositionAndRotation(glm::mix(fromPosition_, view->transform().position(), t),
                                                     glm::slerp(fromRotation_, view->transform().rotation(), t));
}

// Can be called in the middle of a glide: the new one starts from wherever the camera is, so the
// view does not jump.
void choosedog::showdog(int candidate) {
    if (Tutorial.size() > 1) {
        SetShown(Tutorial[0], false);
        SetShown(Tutorial[1], true);
    }
    // Set before StartGlide, which picks the viewpoint by temp.
    temp = candidate;
    target = SlotAt(dogs, candidate, "choosedog.dogs");
    timepassed = 0;
    StartGlide();
    if (Buy) Buy->interactable = true;
    if (auto gm = GameManager::Instance) gm->Play(gm->dogbark, 0.5f);
}

void choosedog::Choose() {
    // Slows this last glide to three seconds, and the value stays for any glide that follows.
    totaltime = 3;
    timepassed = 0;
    StartGlide();
    if (GameObject* view = view_.get(); view && cornercam) {
        // Moves the candidate's viewpoint to the corner, so the glide already set up ends there.
        // Detached, it no longer moves with its former parent. Without a corner camera, the glide
        // ends at the usual viewpoint.
        view->SetParent(nullptr);
        cornercam->SetParent(nullptr);
        view->transform().SetPose(cornercam->transform());
    }
    SetShown(selectdogscanvas, false);
    StartSequence(StartDog(temp));
}

Sequence choosedog::StartDog(int dog) {
    // The wait is shorter than the three-second glide, so the dog sets off while the camera is
    // about two thirds of the way.
    co_await WaitSeconds(2);
    GameObject* chosen = SlotAt(dogs, dog, "choosedog.dogs").get();
    if (chosen) {
        if (constraints)
            if (auto* body = chosen->GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::None;
        if (auto* patrol = chosen->GetComponent<Patrol>()) patrol->SetEnabled(true);
        if (Animator* animator = CharacterAnimator(chosen)) animator->Play("justwalk");
    }
    // Saved only after the wait, and even when the index has no dog in the list.
    Prefs::SetInt(keys::kSelectedDog, dog);
}

// Unlike Choose, this saves the pick at once and ends the visit without a glide, giving back the
// cameras and canvases that Start switched over.
void choosedog::Choose_puppy() {
    timepassed = 0;
    SetShown(selectdogscanvas, false);
    Prefs::SetInt(keys::kSelectedPuppy, temp);
    if (car) level::SetBoxCollider(*car, true);
    if (GameObject* puppy = SlotAt(dogs, temp, "choosedog.dogs").get())
        if (auto* follow = puppy->GetComponent<PlayerFollow>()) follow->SetEnabled(true);
    SetShown(mapcnvas, true);
    SetShown(maincam, true);
    SetShown(controlscanvas, true);
    SetShown(maincanvas, true);
    SetShown(selectdogcam, false);
    SetShown(car_p, true);
}

// Leaves timepassed alone; unless the caller resets it, Update treats the glide as already
// finished.
void choosedog::StartGlide() {
    view_ = SlotAt(positions, temp, "choosedog.positions");
    if (!selectdogcam) return;
    fromPosition_ = selectdogcam->transform().position();
    fromRotation_ = selectdogcam->transform().rotation();
}

// ---- the store's entrance -----------------------------------------------------------------------

void on_store_panel::Reflect(ClassInfo<on_store_panel>& c) {
    c.Field("Store", &on_store_panel::Store).Field("still_cam", &on_store_panel::still_cam).Field("main_cam", &on_store_panel::main_cam);
}
BV_REGISTER_COMPONENT(on_store_panel);

// Other colliders are ignored by tag. For the player, the map and joystick go away and the still
// camera takes over before the panel is due.
void on_store_panel::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (auto gm = GameManager::Instance) {
        if (gm->Map) gm->Map->SetBool("mapshow", false);
        SetShown(gm->Joystick, false);
    }
    SetShown(main_cam, false);
    SetShown(still_cam, true);
    if (Animator* model = CharacterAnimator(&other.gameObject())) model->Play("mixamo_com");
    StartSequence(ShowStore());
}

Sequence on_store_panel::ShowStore() {
    // Leaves the still camera's view clear for four seconds before the panel covers it.
    co_await WaitSeconds(4);
    SetShown(Store, true);
}

// ---- the store's panel --------------------------------------------------------------------------

void storepanel::Reflect(ClassInfo<storepanel>& c) {
    c.Field("First", &storepanel::First)
        .Field("Second", &storepanel::Second)
        .Field("ButonClick", &storepanel::ButonClick)
        .Operation("first", &storepanel::first)
        .Operation("second", &storepanel::second)
        .Operation("Hide", &storepanel::Hide)
        .Operation("Show", &storepanel::Show);
}
BV_REGISTER_COMPONENT(storepanel);

// Opens on the first page through the same method as the button, so the click sound plays here as
// well.
void storepanel::Start() { first(); }

void storepanel::first() {
    SetActive(First, true);
    SetActive(Second, false);
    frontend::PlayClick(*this, ButonClick, 0.4f);
}

void storepanel::second() {
    SetActive(First, false);
    SetActive(Second, true);
    frontend::PlayClick(*this, ButonClick, 0.4f);
}

void storepanel::Hide(Ref<GameObject> item) {
    SetShown(item, false);
    frontend::PlayClick(*this, ButonClick, 0.4f);
}

void storepanel::Show(Ref<GameObject> item) {
    SetShown(item, true);
    frontend::PlayClick(*this, ButonClick, 0.4f);
}

}  // namespace bv
