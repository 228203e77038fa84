/*
 * Plays the care scenes: cleaning and bandaging a wound, washing the dog, washing hands, and two
 * kinds of bath. The first three start when the player enters a trigger and then run as chains of
 * delayed calls, each step scheduling the next, until the level is won or the next step is armed.
 * In the soap-and-water bath, Detect and waterDetect report each touch to ObjectEnable through its
 * static Instance, which fills one shared bar, first for soap and then for water. In the other
 * bath, waterDrag wins once a drag has been held long enough to fade out its image. The component
 * checks at the end report scene lists of the wrong length.
 */
#include "activities/washing.h"

#include "activities/level_links.h"
#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/template.h"
#include "platform/scene/validate.h"
#include "player/player_control.h"
#include "player/roster_slots.h"
#include "uifx/effects.h"

namespace bv {

using checkpoints::Manager;
using level::SetShown;

namespace {
// An index outside the list and an entry left empty both come back as null, so callers need one
// test.
Button* ButtonAt(const std::vector<Ref<Button>>& list, int index) {
    const Ref<Button>* b = EntryAt(list, index, "CleanWound.ActionButton");
    return b && *b ? b->get() : nullptr;
}
}  // namespace

// ---- CleanWound ---------------------------------------------------------------------------------

void CleanWound::Reflect(ClassInfo<CleanWound>& c) {
    c.Field("PersonCamera", &CleanWound::PersonCamera)
        .Field("CutscneCamera", &CleanWound::CutscneCamera)
        .Field("ActionButton", &CleanWound::ActionButton)
        .Field("Player", &CleanWound::Player)
        .Field("mainModel", &CleanWound::mainModel)
        .Field("cleanParticles", &CleanWound::cleanParticles)
        .Field("spriteFades", &CleanWound::spriteFades)
        .Field("Anim_name", &CleanWound::Anim_name)
        .Field("banageOn", &CleanWound::banageOn)
        .Field("NeedLerp", &CleanWound::NeedLerp)
        .Field("Startlerp", &CleanWound::Startlerp)
        .Field("Item", &CleanWound::Item)
        .Field("Startp", &CleanWound::Startp)
        .Field("StartR", &CleanWound::StartR)
        .Field("Endp", &CleanWound::Endp)
        .Field("TotalTime", &CleanWound::TotalTime)
        .Field("TimePassed", &CleanWound::TimePassed)
        .Field("SetPos", &CleanWound::SetPos)
        .Field("Particles", &CleanWound::Particles)
        .Field("NextParticles", &CleanWound::NextParticles)
        .Field("Cleansound", &CleanWound::Cleansound)
        .Field("Bandage", &CleanWound::Bandage);
    c.Operation("StartCleaning", &CleanWound::StartCleaning)
        .Operation("SceneSetup", &CleanWound::SceneSetup)
        .Operation("BandagePressed", &CleanWound::BandagePressed)
        .Operation("Applyebanage", &CleanWound::Applyebanage)
        .Operation("SceneEnd", &CleanWound::SceneEnd)
        .Operation("HandBack", &CleanWound::HandBack);
}
BV_REGISTER_COMPONENT(CleanWound);

void CleanWound::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    // A model set in the scene is kept; otherwise it is looked up from the player who walked in.
    if (!mainModel) mainModel = checkpoints::InputModel(*Player);
    if (Button* start = ButtonAt(ActionButton, 0)) {
        start->gameObject().SetActive(true);
        start->AddListener([this] { StartCleaning(); }, Ref<Object>(this));
    }
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);  // it acts once
    act::SetJoystickShown(false);
    // The joystick and control button 0 go away as soon as the player arrives, before the start
    // button is pressed; HandBack returns both.
    if (GameManager* gm = Manager()) gm->ShowControlButton(0, false);
}

void CleanWound::StartCleaning() {
    // A second run would schedule SceneSetup again and leave two Scene sequences playing over each
    // other.
    if (started_) return;
    started_ = true;
    if (GameManager* gm = Manager()) gm->ImageFade();
    if (Button* start = ButtonAt(ActionButton, 0)) start->gameObject().SetActive(false);
    // Gives the fade 0.8 s before the cameras and the player are switched.
    Invoke(&CleanWound::SceneSetup, 0.8f);
}

void CleanWound::SceneSetup() {
    checkpoints::ShowMinimap(false);
    if (GameManager* gm = Manager()) gm->HideGameGUI();
    SetShown(PersonCamera, false);
    SetShown(CutscneCamera, true);
    // Scene runs beside the glide set up below. Its first wait is TotalTime + 1, so the particles
    // start about a second after the item has arrived.
    StartSequence(Scene());
    if (Player) {
        // The player is inactive while its pose changes, so its components are not running during
        // the jump. The idle animation is set after it is active again.
        Player->SetActive(false);
        if (SetPos) Player->transform().SetPose(SetPos->transform());
        Player->SetActive(true);
    }
    checkpoints::PlayState(mainModel, "BackPackIdl");
    checkpoints::SetAnimatorBool(mainModel, "BackPackIdle", true);
    SetShown(Particles, false);
    if (Item && Endp) {
        Item->SetParent(Endp.get(), true);
        // With NeedLerp the glide starts where the item is now. Without it the glide still runs,
        // but from the Startp and StartR stored in the scene.
        if (NeedLerp) {
            Startp = Item->transform().position();
            StartR = Item->transform().rotation();
        }
        Startlerp = true;
    }
}

void CleanWound::Update() {
    // The glide waits for SceneSetup to set Startlerp and ends when TimePassed reaches TotalTime.
    // A TotalTime of 0 means no glide step at all.
    if (!Startlerp || TimePassed >= TotalTime || !Item || !Endp) return;
    checkpoints::ItemCarry::Step(*Item, *Endp, Startp, StartR, TimePassed, TotalTime, time().deltaTime);
}

Sequence CleanWound::Scene() {
    // With a TotalTime of 2, the particles start 3 s after the setup, the sound and the sprite
    // fades follow at 5 s, and the bandage button appears at 7 s. Changing TotalTime therefore
    // moves the whole scene, not just the glide.
    co_await WaitSeconds(TotalTime + 1);
    SetActive(cleanParticles, true);
    co_await WaitSeconds(TotalTime);
    if (GameManager* gm = Manager()) gm->Play(Cleansound, 1);
    // Enabling the components is what sets the fades going; empty entries are skipped.
    for (const Ref<SpriteFade>& fade : spriteFades)
        if (fade) fade->SetEnabled(true);
    co_await WaitSeconds(2);
    if (Button* bandage = ButtonAt(ActionButton, 1)) {
        bandage->gameObject().SetActive(true);
        bandage->AddListener([this] { BandagePressed(); }, Ref<Object>(this));
    }
}

void CleanWound::BandagePressed() {
    if (bandaged_) return;  // a second press would end the scene twice (docs/behaviour-notes.md)
    bandaged_ = true;
    // The button stays on screen until Applyebanage hides it, so presses can keep coming during
    // this delay. With a TotalTime of 2, the bandage goes on 3 s after the press, SceneEnd follows
    // at 5 s and HandBack at 6 s.
    Invoke(&CleanWound::Applyebanage, 1 + TotalTime);
}

void CleanWound::Applyebanage() {
    if (Button* bandage = ButtonAt(ActionButton, 1)) bandage->gameObject().SetActive(false);
    SetActive(banageOn, true);
    // Bandage is hidden in the same step that shows the banageOn objects, so one takes the place
    // of the other.
    SetShown(Bandage, false);
    Invoke(&CleanWound::SceneEnd, TotalTime);
}

void CleanWound::SceneEnd() {
    checkpoints::SetAnimatorBool(mainModel, "BackPackIdle", false);
    if (GameManager* gm = Manager()) gm->Play(Cleansound, 1);
    Invoke(&CleanWound::HandBack, 1);
}

// Gives back what OnTriggerEnter and SceneSetup took away: the HUD, the joystick, control button 0
// and the person camera. NextParticles must be shown before this object is destroyed, since it
// leads on to the next step.
void CleanWound::HandBack() {
    if (GameManager* gm = Manager()) gm->ShowGameGUI();
    act::SetJoystickShown(true);
    if (GameManager* gm = Manager()) gm->ShowControlButton(0, true);
    SetShown(PersonCamera, true);
    SetShown(CutscneCamera, false);
    SetShown(NextParticles, true);
    world().Destroy(&gameObject());
}

// ---- washdog ------------------------------------------------------------------------------------

void washdog::Reflect(ClassInfo<washdog>& c) {
    c.Field("mom", &washdog::mom)
        .Field("joystick", &washdog::joystick)
        .Field("foam", &washdog::foam)
        .Field("bubbles", &washdog::bubbles)
        .Field("timer", &washdog::timer)
        .Field("fillimage", &washdog::fillimage)
        .Field("totaltime", &washdog::totaltime)
        .Field("timepassed", &washdog::timepassed);
    c.Operation("rub", &washdog::rub).Operation("stopwashing", &washdog::stopwashing).Operation("success", &washdog::success);
}
BV_REGISTER_COMPONENT(washdog);

void washdog::Update() {
    // The member joystick is a flag, not the joystick object. Once OnTriggerStay has cleared it,
    // the joystick is hidden again on every frame, so showing it elsewhere has no lasting effect.
    if (!joystick) act::SetJoystickShown(false);
    // The fill is the share of time gone: 3 s of 6 gives 0.5. The last step may go slightly past
    // 1, which the fill amount clamps, and a totaltime of 0 skips the block, so there is no
    // division by zero.
    if (timepassed < totaltime) {
        timepassed += time().deltaTime;
        if (fillimage) fillimage->SetFillAmount(timepassed / totaltime);
    }
}

void washdog::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    checkpoints::PlayState(checkpoints::InputModel(other.gameObject()), "bend");
    mom = &other.gameObject();
    // Leaves a second for the "bend" state before rub changes it to "wash". With a totaltime of 5,
    // the washing then ends 6 s after the player arrives and the level is won at 8 s.
    Invoke(&washdog::rub, 1);
}

// Whatever touches the trigger clears the flag, not just the player, and nothing in this class
// sets it again.
void washdog::OnTriggerStay(Collider&) { joystick = false; }

void washdog::rub() {
    if (mom) checkpoints::PlayState(checkpoints::InputModel(*mom), "wash");
    SetShown(foam, true);
    SetShown(timer, true);
    timepassed = 0;  // the timer shows the wash, not the time since the level began
    // The same totaltime drives the bar in Update, so the bar fills as the washing stops.
    Invoke(&washdog::stopwashing, totaltime);
}

void washdog::stopwashing() {
    SetShown(timer, false);
    // The foam is destroyed for good, while the timer and the bubbles are merely hidden.
    if (foam) world().Destroy(foam.get());
    SetShown(bubbles, false);
    if (mom) checkpoints::SetAnimatorBool(checkpoints::InputModel(*mom), "bend", true);
    // The animation set above gets 2 s on screen before the win.
    Invoke(&washdog::success, 2);
}

void washdog::success() { WinLevel(); }

// ---- handface_wash ------------------------------------------------------------------------------

void handface_wash::Reflect(ClassInfo<handface_wash>& c) {
    c.Field("anim", &handface_wash::anim)
        .Field("action_button", &handface_wash::action_button)
        .Field("next_chkpoint", &handface_wash::next_chkpoint)
        .Field("mainModel", &handface_wash::mainModel)
        .Field("Player", &handface_wash::Player)
        .Field("joystickoff", &handface_wash::joystickoff)
        .Field("success", &handface_wash::success)
        .Field("rotation", &handface_wash::rotation)
        .Field("lookat", &handface_wash::lookat)
        .Field("position", &handface_wash::position)
        .Field("particle", &handface_wash::particle)
        .Field("camera", &handface_wash::camera);
    c.Operation("CheckPointTask", &handface_wash::CheckPointTask)
        .Operation("disable_washinng", &handface_wash::disable_washinng)
        .Operation("comp", &handface_wash::comp);
}
BV_REGISTER_COMPONENT(handface_wash);

void handface_wash::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    if (!mainModel) mainModel = checkpoints::InputModel(*Player);
    if (action_button) {
        action_button->gameObject().SetActive(true);
        // The listener is added once and its id kept; walking in again must not make one press run
        // the task twice.
        if (!listener_) listener_ = action_button->AddListener([this] { CheckPointTask(); }, Ref<Object>(this));
    }
    // With an animator set in the scene, touching the trigger starts the task at once. Otherwise
    // the first touch just finds the animator and the task waits for the button or, now that anim
    // is filled, for the next touch.
    if (anim) CheckPointTask();
    else if (mainModel) anim = mainModel->GetComponent<Animator>();
}

void handface_wash::CheckPointTask() {
    SetShown(particle, true);
    if (rotation && lookat && Player) Player->transform().SetRotation(lookat->transform().rotation());
    if (position && Player) {
        auto* move = Player->GetComponent<Player_Gravity_Move>();
        // The movement component is off while the position is written, so it cannot work against
        // the jump, and is turned on again straight after. A player without one is simply moved.
        if (move) move->SetEnabled(false);
        Player->transform().SetPosition(position->transform().position());
        if (move) move->SetEnabled(true);
    }
    if (action_button) {
        SetShown(camera, true);
        action_button->gameObject().SetActive(false);
    }
    if (joystickoff) {
        // disable_washinng shows these two control buttons again 4 s later, when the washing ends.
        if (GameManager* gm = Manager()) {
            gm->ShowControlButton(0, false);
            gm->ShowControlButton(3, false);
        }
    }
    if (anim) anim->SetBool("handwash", true);
    if (GameManager* gm = Manager()) gm->Play(gm->Handwash, 1);
    Invoke(&handface_wash::disable_washinng, 4);
    // A next checkpoint takes precedence over success: when both are set, the activity moves on to
    // the checkpoint and does not win the level.
    if (next_chkpoint) {
        next_chkpoint->SetActive(true);
        SetShown(camera, false);
    } else if (success) {
        // Cleared before the win is scheduled, so running the task again cannot schedule a second
        // one.
        success = false;
        Invoke(&handface_wash::comp, 4);
    }
}

void handface_wash::disable_washinng() {
    if (anim) anim->SetBool("handwash", false);
    if (GameManager* gm = Manager()) {
        gm->ShowControlButton(0, true);
        gm->ShowControlButton(3, true);
    }
    SetShown(particle, false);
    world().Destroy(&gameObject());
}

void handface_wash::comp() {
    WinLevel();
    SetShown(camera, false);
}

// ---- the bath -----------------------------------------------------------------------------------

Ref<ObjectEnable> ObjectEnable::Instance;

void ObjectEnable::Reflect(ClassInfo<ObjectEnable>& c) {
    c.Field("PickBar", &ObjectEnable::PickBar)
        .Field("Soap", &ObjectEnable::Soap)
        .Field("tutorial", &ObjectEnable::tutorial)
        .Field("FillBar", &ObjectEnable::FillBar)
        .Field("FillingBar", &ObjectEnable::FillingBar)
        .Field("water", &ObjectEnable::water)
        .Field("Bubbles", &ObjectEnable::Bubbles)
        .Field("OffDog", &ObjectEnable::OffDog)
        .Field("OnDog", &ObjectEnable::OnDog)
        .Field("camera", &ObjectEnable::camera)
        .Field("showerButton", &ObjectEnable::showerButton)
        .Field("WaterButton", &ObjectEnable::WaterButton)
        .Field("Particles", &ObjectEnable::Particles);
    c.Operation("soapSetup", &ObjectEnable::soapSetup)
        .Operation("SoapFillBar", &ObjectEnable::SoapFillBar)
        .Operation("WaterSetup", &ObjectEnable::WaterSetup)
        .Operation("waterBar", &ObjectEnable::waterBar);
}
BV_REGISTER_COMPONENT(ObjectEnable);

// Detect and waterDetect find the bath through Instance, so it is set as early as Awake. With
// several baths, the one that woke last receives the touches.
void ObjectEnable::Awake() { Instance = this; }

void ObjectEnable::Start() {
    SetShown(PickBar, true);
    if (WaterButton) WaterButton->interactable = false;  // soap comes first
}

void ObjectEnable::ShowHint(size_t index, bool shown) {
    // A hint missing from the end of the list is skipped, so a short tutorial does not stop the
    // bath.
    if (index < tutorial.size()) SetShown(tutorial[index], shown);
}

// First stage of the bath: the bar of tools gives way to the soap, and hint 0 shows for 2 s before
// the fill bar takes its place.
void ObjectEnable::soapSetup() {
    SetShown(PickBar, false);
    SetShown(Soap, true);
    ShowHint(0, true);
    StartSequence(ShowBarAfterHint());
}

// Shared by the soap and the water stage, which both show hint 0 before starting it.
Sequence ObjectEnable::ShowBarAfterHint() {
    co_await WaitSeconds(2);
    ShowHint(0, false);
    SetShown(FillBar, true);
}

void ObjectEnable::SoapFillBar(float value) {
    if (!FillingBar) return;
    // Each call adds a share of the bar, not a count. With 0.3 a call, the bar goes 0.3, 0.6, 0.9
    // and then 1, so the fourth touch completes the stage.
    FillingBar->SetFillAmount(FillingBar->fillAmount() + value);
    if (FillingBar->fillAmount() != 1) return;  // clamped, so an overshoot lands on 1
    if (showerButton) showerButton->interactable = false;
    SetShown(Soap, false);
    SetShown(FillBar, false);
    SetShown(PickBar, true);
    // The other half of the order set up in Start: water becomes available once the soap bar is
    // full, just after showerButton has been turned off.
    if (WaterButton) WaterButton->interactable = true;
    ShowHint(2, true);
    ShowHint(1, false);
}

void ObjectEnable::WaterSetup() {
    SetShown(PickBar, false);
    ShowHint(0, true);
    SetShown(water, true);
    // Both stages share this bar and the soap stage leaves it full. Without the reset, the first
    // touch of water would find it at 1 and end the bath.
    if (FillingBar) FillingBar->SetFillAmount(0);
    StartSequence(ShowBarAfterHint());
}

void ObjectEnable::waterBar(float value) {
    if (!FillingBar) return;
    FillingBar->SetFillAmount(FillingBar->fillAmount() + value);
    // Works as in SoapFillBar: the clamp makes the test for exactly 1 reliable, even when the last
    // step overshoots.
    if (FillingBar->fillAmount() != 1) return;
    SetShown(Bubbles, false);
    SetShown(water, false);
    SetShown(FillBar, false);
    StartSequence(CleanDog());
}

Sequence ObjectEnable::CleanDog() {
    // The clean-up waits 2 s after the water is gone, then swaps the dogs and wins.
    co_await WaitSeconds(2);
    SetShown(OffDog, false);
    SetShown(OnDog, true);
    SetShown(Particles, false);
    WinLevel();
    SetShown(camera, false);
    // Comes last because this object runs the sequence; nothing after it has to be carried out.
    gameObject().SetActive(false);
}

void Detect::Reflect(ClassInfo<Detect>& c) {
    c.Field("Bubble", &Detect::Bubble).Field("DesiredParent", &Detect::DesiredParent).Field("triggerCount", &Detect::triggerCount);
}
BV_REGISTER_COMPONENT(Detect);

// Entering and leaving both count, so one stroke of the soap across a spot adds triggerCount
// twice; a value of 0.05 fills a tenth of the bar.
void Detect::OnTrigger2DEnter(UITrigger2D& other) { Rubbed(other); }
void Detect::OnTrigger2DExit(UITrigger2D& other) { Rubbed(other); }

void Detect::Rubbed(UITrigger2D& soap) {
    if (!soap.gameObject().CompareTag("soap")) return;
    if (ObjectEnable::Instance) ObjectEnable::Instance->SoapFillBar(triggerCount);
    // The bubble appears where the soap is, not at the centre of the spot, and is placed under
    // DesiredParent.
    if (Bubble) Instantiate(Bubble, soap.transform().position(), kIdentity, DesiredParent.get());
}

void waterDetect::Reflect(ClassInfo<waterDetect>& c) { c.Field("triggerCount", &waterDetect::triggerCount); }
BV_REGISTER_COMPONENT(waterDetect);

void waterDetect::OnTrigger2DEnter(UITrigger2D& other) {
    if (!other.gameObject().CompareTag("Water")) return;
    // Since each spot is used up by its touch, the triggerCount values of the spots must add up to
    // at least 1 for the bath to end; four spots of 0.25 are enough.
    if (ObjectEnable::Instance) ObjectEnable::Instance->waterBar(triggerCount);
    world().Destroy(&gameObject());  // each spot counts once
}

void waterDrag::Reflect(ClassInfo<waterDrag>& c) {
    c.Field("WaterImage", &waterDrag::WaterImage)
        .Field("BubbleParticleles", &waterDrag::BubbleParticleles)
        .Field("selectedDog", &waterDrag::selectedDog)
        .Field("selectedDogoff", &waterDrag::selectedDogoff)
        .Field("Camera", &waterDrag::Camera)
        .Field("initialAlpha", &waterDrag::initialAlpha);
}
BV_REGISTER_COMPONENT(waterDrag);

void waterDrag::Start() {
    // The alpha set in the scene is remembered here, because every drag begins its fade from it
    // again.
    if (WaterImage) initialAlpha = WaterImage->alpha();
}

void waterDrag::OnBeginDrag(const PointerEvent&) {
    SetShown(BubbleParticleles, true);
    // A fade still running is stopped first, so two of them never write the alpha at the same
    // time.
    StopSequence(fade_);
    fade_ = StartSequence(FadeOut());
}

void waterDrag::OnDrag(const PointerEvent& e) {
    // The object follows the pointer in x and y and keeps its own depth.
    transform().SetPosition({e.position.x, e.position.y, transform().position().z});
}

void waterDrag::OnEndDrag(const PointerEvent&) {
    // Letting go loses the progress: after 1.5 s of dragging and a release, the next drag needs
    // its full time again, because FadeOut counts from 0.
    StopSequence(fade_);
    fade_ = {};
}

Sequence waterDrag::FadeOut() {
    constexpr float kFade = 2;
    // The alpha reaches 0 when the 2 s are up, so a drag held that long wins at any frame rate
    // (docs/behaviour-notes.md).
    for (float elapsed = 0;; elapsed += time().deltaTime) {
        // From an alpha of 1 this gives 0.5 after 1 s and passes the 0.01 limit at about 1.98 s. A
        // starting alpha of 0.01 or less ends the loop on its first pass.
        const float alpha = Lerp(initialAlpha, 0.0f, elapsed / kFade);
        if (WaterImage) WaterImage->SetAlpha(alpha);
        if (alpha <= 0.01f) break;
        co_await NextFrame();
    }
    // The dog to show is picked by the saved breed. If there is none for that slot, the swap is
    // skipped and the level is still won.
    if (Ref<GameObject> dog = SlotAt(selectedDog, Prefs::GetInt(keys::kSelectedDog), "waterDrag.selectedDog")) {
        dog->SetActive(true);
        // The first child has its own active flag, so showing the parent alone would not be enough
        // if the child was off.
        if (GameObject* model = dog->GetChild(0)) model->SetActive(true);
    }
    SetShown(selectedDogoff, false);
    WinLevel();
    SetShown(Camera, false);
    // As in CleanDog, the object that runs the sequence is switched off as the very last step.
    gameObject().SetActive(false);
}

// ---- `barkvale validate` -------------------------------------------------------------------------

namespace {
void CheckFour(size_t got, const char* field, CheckReport& report) {
    // Reports fewer as well as more than four, since the lists belong together.
    if (got != 4) report.Error(field, "holds " + std::to_string(got) + " entries; the scene uses four together");
}
// The constant exists for its initializer, which registers the check when the program loads; its
// value is not read, hence the attribute. The two checks below work the same way.
[[maybe_unused]] const int kWound = RegisterComponentCheck<CleanWound>([](const CleanWound& w, CheckReport& report) {
    // At run time ButtonAt passes over a missing button quietly and the scene would wait for a
    // press that cannot come, so the count is checked here.
    if (w.ActionButton.size() != 2)
        report.Error("ActionButton", "holds " + std::to_string(w.ActionButton.size()) +
                                         " buttons; it needs two (0 starts the cleaning, 1 applies the bandage)");
    CheckFour(w.cleanParticles.size(), "cleanParticles", report);
    CheckFour(w.spriteFades.size(), "spriteFades", report);
    CheckFour(w.banageOn.size(), "banageOn", report);
    if (!w.NextParticles) report.Error("NextParticles", "must be set: the scene arms it when it ends");
});
[[maybe_unused]] const int kBath = RegisterComponentCheck<ObjectEnable>([](const ObjectEnable& bath, CheckReport& report) {
    // ObjectEnable uses hints 0 to 2 and ShowHint ignores missing ones, so a short list shows up
    // here and not in play. Longer lists are accepted.
    if (bath.tutorial.size() < 3)
        report.Error("tutorial", "holds " + std::to_string(bath.tutorial.size()) + " hints; it needs three (start, soap, water)");
});
[[maybe_unused]] const int kRinse = RegisterComponentCheck<waterDrag>([](const waterDrag& d, CheckReport& report) {
    // selectedDog is indexed by the saved breed, so its length is checked against the breeds.
    report.BreedList("selectedDog", d.selectedDog.size());
});
}  // namespace

}  // namespace bv
