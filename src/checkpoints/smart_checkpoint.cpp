/*
 * Runs one step of a level, from the character walking in to the arming of the next step.
 * OnTriggerEnter calls CheckPointTask directly or through the action button; the task then starts
 * the optional item carry, which Update advances, and the ItemChange sequence, which switches
 * props after its waits. acted_ makes the task run once, and success_cond, shared by all
 * instances, reports the last task through GameManager::TasksDone. The object destroys itself on a
 * timer, so the carry and the sequence have to finish before that.
 */
#include "checkpoints/smart_checkpoint.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "platform/media/audio.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

using checkpoints::Manager;
using level::SetShown;

bool Smart_Checkpoint::success_cond = false;

void Smart_Checkpoint::Reflect(ClassInfo<Smart_Checkpoint>& c) {
    c.Checkpoint();
    c.Field("joystick_off", &Smart_Checkpoint::joystick_off)
        .Field("RunCat", &Smart_Checkpoint::RunCat)
        .Field("NextParticle", &Smart_Checkpoint::NextParticle)
        .Field("Player", &Smart_Checkpoint::Player)
        .Field("mainModel", &Smart_Checkpoint::mainModel)
        .Field("OnItems", &Smart_Checkpoint::OnItems)
        .Field("OffItems", &Smart_Checkpoint::OffItems)
        .Field("onoffTime", &Smart_Checkpoint::onoffTime)
        .Field("lookAt", &Smart_Checkpoint::lookAt)
        .Field("rotation", &Smart_Checkpoint::rotation)
        .Field("obj", &Smart_Checkpoint::obj)
        .Field("ActionAnim", &Smart_Checkpoint::ActionAnim)
        .Field("ActionButton", &Smart_Checkpoint::ActionButton)
        .Field("PlayerCanvas", &Smart_Checkpoint::PlayerCanvas)
        .Field("ActiionSound", &Smart_Checkpoint::ActiionSound)
        .Field("two_diff_anim", &Smart_Checkpoint::two_diff_anim)
        .Field("animation_name", &Smart_Checkpoint::animation_name)
        .Field("holdwalk", &Smart_Checkpoint::holdwalk)
        .Field("NeedLerp", &Smart_Checkpoint::NeedLerp)
        .Field("Startlerp", &Smart_Checkpoint::Startlerp)
        .Field("Item", &Smart_Checkpoint::Item)
        .Field("Startp", &Smart_Checkpoint::Startp)
        .Field("Endp", &Smart_Checkpoint::Endp)
        .Field("StartR", &Smart_Checkpoint::StartR)
        .Field("TotalTime", &Smart_Checkpoint::TotalTime)
        .Field("TimePassed", &Smart_Checkpoint::TimePassed)
        .Field("Dogs", &Smart_Checkpoint::Dogs)
        .Field("EndPoints", &Smart_Checkpoint::EndPoints)
        .Field("ActiveInHerarky", &Smart_Checkpoint::ActiveInHerarky)
        .Field("items", &Smart_Checkpoint::items)
        .Field("tutorial", &Smart_Checkpoint::tutorial)
        .Field("info", &Smart_Checkpoint::info)
        .Field("tut_fade", &Smart_Checkpoint::tut_fade)
        .Field("Leftpick", &Smart_Checkpoint::Leftpick)
        .Field("showGUI", &Smart_Checkpoint::showGUI)
        .Field("OnStartEnable", &Smart_Checkpoint::OnStartEnable)
        .Field("OnStartDisable", &Smart_Checkpoint::OnStartDisable)
        .Field("OnEndEnable", &Smart_Checkpoint::OnEndEnable)
        .Field("OnEndDisable", &Smart_Checkpoint::OnEndDisable)
        .Field("lerp", &Smart_Checkpoint::lerp)
        .Field("ChangePosition", &Smart_Checkpoint::ChangePosition);
    c.Operation("CheckPointTask", &Smart_Checkpoint::CheckPointTask);
}
BV_REGISTER_COMPONENT(Smart_Checkpoint);

// The function stored in TasksDone captures nothing and reads the static flag, so it does not
// depend on this checkpoint, which destroys itself after acting.
void Smart_Checkpoint::Start() {
    success_cond = false;
    GameManager::TasksDone = [] { return success_cond; };
}

void Smart_Checkpoint::OnTriggerEnter(Collider& other) {
    if (acted_ || !other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    if (!mainModel) mainModel = checkpoints::InputModel(*Player);
    if (ActionButton) {
        ActionButton->gameObject().SetActive(true);
        // The id is kept so that OnTriggerExit can take this listener off; without that, each walk
        // in would add another one to the button.
        listener_ = ActionButton->AddListener([this] { CheckPointTask(); }, Ref<Object>(this));
    } else {
        CheckPointTask();
    }
    // Time is frozen only when there is a button, since its press is what runs CheckPointTask and
    // sets the scale back to 1.
    if (tutorial && ActionButton) {
        world().SetTimeScale(0);
        if (GameObject* pointer = ActionButton->gameObject().GetChild(0)) pointer->SetActive(true);
        if (GameObject* label = ActionButton->gameObject().GetChild(1))
            if (auto* text = label->GetComponent<Text>()) text->text = info;
        if (GameManager* gm = Manager()) gm->HideGameGUI();
        SetShown(tut_fade, true);
    }
}

void Smart_Checkpoint::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !ActionButton) return;
    ActionButton->gameObject().SetActive(false);
    ActionButton->RemoveListener(listener_);
    listener_ = 0;
}

void Smart_Checkpoint::CheckPointTask() {
    if (acted_) return;
    // Set before anything else, so a second press or entry in the time before the object goes
    // cannot start the task again.
    acted_ = true;
    SetActive(OnStartEnable, true);
    SetActive(OnStartDisable, false);
    if (tutorial) {
        world().SetTimeScale(1);
        if (ActionButton)
            if (GameObject* pointer = ActionButton->gameObject().GetChild(0)) pointer->SetActive(false);
        SetShown(tut_fade, false);
    }
    SetShown(ActionButton, false);
    if (rotation && Player && obj) {
        Player->transform().LookAtFlat(obj->transform().position());
        if (ChangePosition)
            Player->transform().SetPose(obj->transform());
    }
    checkpoints::SetAnimatorBool(mainModel, "holdwalk", holdwalk);
    // ActionAnim decides whether a state is played at all: it has to be set even when
    // two_diff_anim makes animation_name supply the name.
    if (ActionAnim) checkpoints::PlayState(mainModel, two_diff_anim ? std::string_view(animation_name) : ActionAnim.name());
    if (NeedLerp) StartCarry();
    GameManager* gm = Manager();
    if (gm) gm->HideGameGUI();
    StartSequence(ItemChange());
    // The HUD hidden above comes back here only when there is a next step and showGUI is set. As
    // the last task, WinLevel runs now, without waiting for ItemChange.
    if (NextParticle) {
        NextParticle->SetActive(true);
        if (showGUI && gm) {
            gm->ShowGameGUI();
            gm->ShowControlButton(0, true);
            SetShown(gm->Joystick, true);
        }
    } else {
        success_cond = true;
        WinLevel();
    }
    // Leaves room for ItemChange, which ends 0.4 s after the prop switch: with onoffTime 0.6 the
    // props switch at 0.6 s, the end lists at 1.0 s, and the object goes at 1.6 s. Update stops
    // with the object, so a carry needs a TotalTime within onoffTime + 1.
    world().Destroy(&gameObject(), onoffTime + 1);
}

void Smart_Checkpoint::StartCarry() {
    if (Dogs) Endp = SlotAt(EndPoints, Prefs::GetInt(keys::kSelectedDog), "Smart_Checkpoint.EndPoints");
    // With no active entry in the list, Item keeps the value it had.
    if (ActiveInHerarky)
        for (const Ref<GameObject>& candidate : items)
            if (candidate && candidate->activeInHierarchy()) Item = candidate;
    // Returns before Startlerp is set, so no carry begins here, while the rest of the task goes
    // on.
    if (!Item || !Endp) {
        LogWarning("Smart_Checkpoint on '" + gameObject().Path() + "': an item carry needs an Item and an Endp");
        return;
    }
    checkpoints::ItemCarry::Begin(*Item, *Endp, Startp, StartR);
    Startlerp = true;
}

void Smart_Checkpoint::Update() {
    // A TotalTime of 0 means no movement: with TimePassed at 0 the test 0 >= 0 holds on the first
    // frame and Step is not reached.
    if (!Startlerp || TimePassed >= TotalTime || !Item || !Endp) return;
    checkpoints::ItemCarry::Step(*Item, *Endp, Startp, StartR, TimePassed, TotalTime, time().deltaTime);
}

Sequence Smart_Checkpoint::ItemChange() {
    co_await WaitSeconds(onoffTime);
    GameManager* gm = Manager();
    if (gm && Player) level::PlayOnce(*Player, gm->picksound_, 0.4f);
    SetActive(OnItems, true);
    SetActive(OffItems, false);
    // Ends before the turn, the camera glide and the two OnEnd lists.
    if (joystick_off) co_return;
    co_await WaitSeconds(0.4f);
    if (NextParticle && !lerp) {
        if (Player) checkpoints::FaceHeadingOf(*Player, *NextParticle);
        // Looked up again because the pointer taken before the wait may be out of date by now.
        if ((gm = Manager())) checkpoints::GlideFollowCamera(*gm);
    }
    SetActive(OnEndEnable, true);
    SetActive(OnEndDisable, false);
}

}  // namespace bv
