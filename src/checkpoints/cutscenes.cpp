/*
 * Plays level cutscenes, either as one camera shot or as a list of shots switched in turn. For a
 * single shot, Start records the end poses and launches the Scene sequence; Update then moves the
 * camera each frame while Scene types the caption, waits and picks an ending. Skipping stops that
 * sequence and runs the matching ending at once, passing down a chain of merged shots. The shot
 * list moves on when check is called, and both its normal end and its skip switch the closing
 * props and deactivate the object.
 */
#include "checkpoints/cutscenes.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "platform/media/animator.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

using level::SetShown;

// ---- Game_CutScene -------------------------------------------------------------------------------

void Game_CutScene::Reflect(ClassInfo<Game_CutScene>& c) {
    // Start overwrites Initial and SRP from Camera, and Final and FRP from FinalPoint. Without a
    // FinalPoint the glide ends at the values stored in Final and FRP.
    c.Field("GM", &Game_CutScene::GM)
        .Field("Camera", &Game_CutScene::Camera)
        .Field("InitialPoint", &Game_CutScene::InitialPoint)
        .Field("FinalPoint", &Game_CutScene::FinalPoint)
        .Field("CameraLookAt", &Game_CutScene::CameraLookAt)
        .Field("Initial", &Game_CutScene::Initial)
        .Field("Final", &Game_CutScene::Final)
        .Field("SRP", &Game_CutScene::SRP)
        .Field("FRP", &Game_CutScene::FRP)
        .Field("SceneTime", &Game_CutScene::SceneTime)
        .Field("timepassed", &Game_CutScene::timepassed)
        .Field("StillCamera", &Game_CutScene::StillCamera)
        .Field("MergeScene", &Game_CutScene::MergeScene)
        .Field("MergedScene", &Game_CutScene::MergedScene)
        .Field("StartSceneInstruction", &Game_CutScene::StartSceneInstruction)
        .Field("MiddleScene", &Game_CutScene::MiddleScene)
        .Field("CarCam", &Game_CutScene::CarCam)
        .Field("PersonCam", &Game_CutScene::PersonCam)
        .Field("ShowInfo", &Game_CutScene::ShowInfo)
        .Field("EnableSt", &Game_CutScene::EnableSt)
        .Field("DisableSt", &Game_CutScene::DisableSt)
        .Field("EnableEnd", &Game_CutScene::EnableEnd)
        .Field("DisableEnd", &Game_CutScene::DisableEnd)
        .Field("CutScenePanel", &Game_CutScene::CutScenePanel)
        .Field("CutSceneText", &Game_CutScene::CutSceneText)
        .Field("TextString", &Game_CutScene::TextString)
        .Field("lookat_diff_dogs", &Game_CutScene::lookat_diff_dogs)
        .Field("dif_dogs", &Game_CutScene::dif_dogs)
        .Field("change_target", &Game_CutScene::change_target)
        .Field("changetarget_time", &Game_CutScene::changetarget_time)
        .Field("new_target", &Game_CutScene::new_target)
        .Field("no_cutscene_skip", &Game_CutScene::no_cutscene_skip)
        .Field("playIdle", &Game_CutScene::playIdle);
    c.Operation("SkipCutscene", &Game_CutScene::SkipCutscene)
        .Operation("on", &Game_CutScene::on)
        .Operation("EnableStart", &Game_CutScene::EnableStart)
        .Operation("DisableStart", &Game_CutScene::DisableStart)
        .Operation("EnableLast", &Game_CutScene::EnableLast)
        .Operation("DisableLast", &Game_CutScene::DisableLast);
}
BV_REGISTER_COMPONENT(Game_CutScene);

// The result can be null, so callers test it before use.
GameManager* Game_CutScene::Gm() const {
    // A merged shot skipped before its first frame has only what the editor gave it.
    return GM ? GM.get() : GameManager::Instance.get();
}

void Game_CutScene::Start() {
    checkpoints::ShowMinimap(false);
    GameManager* gm = Gm();
    if (!no_cutscene_skip && gm && gm->SkipCutscene_btn) {
        // The skip button belongs to the level and is shared between shots. Clearing it first
        // makes a click skip this shot and not an earlier one as well.
        gm->SkipCutscene_btn->RemoveAllListeners();
        gm->SkipCutscene_btn->AddListener([this] { SkipCutscene(); }, Ref<Object>(this));
        Invoke(&Game_CutScene::on, 3);
    }
    if (Camera) {
        SRP = Camera->transform().rotation();
        Initial = Camera->transform().position();
    }
    if (FinalPoint) {
        FRP = FinalPoint->transform().rotation();
        Final = FinalPoint->transform().position();
    }
    // Looked up once here, so Update does not read the preferences every frame.
    if (CameraLookAt && lookat_diff_dogs)
        puppy_ = SlotAt(dif_dogs, Prefs::GetInt(keys::kSelectedPuppy), "Game_CutScene.dif_dogs");
    GM = GameManager::Instance;
    if (!MiddleScene && GM) SetShown(GM->MainCamera, false);
    // The id is kept so that SkipCutscene can stop the sequence before it reaches its own ending.
    scene_ = StartSequence(Scene());
}

void Game_CutScene::Update() {
    if (!Camera) return;
    Transform& cam = Camera->transform();
    const float dt = time().deltaTime;
    // CameraLookAt also gates the puppy branch, although its position is not used there. During a
    // glide the rotation set further down comes last and wins, so the aim shows on a still camera
    // or once the glide is over.
    if (CameraLookAt) {
        if (lookat_diff_dogs) {
            // This shrinks by a fraction each frame and is not a countdown in seconds. Starting
            // from 5 it drops below 1 after about ln 5 = 1.6 s, roughly 96 frames at 60 per
            // second.
            if (change_target) changetarget_time *= 1 - dt;
            if (change_target && changetarget_time < 1) {
                if (new_target) cam.LookAt(new_target->transform().position());
            } else if (puppy_) {
                cam.LookAt(puppy_->transform().position());
            }
        } else {
            cam.LookAt(CameraLookAt->transform().position());
        }
    }
    // The test also keeps a SceneTime of 0 away from the division. The last step may overshoot,
    // for example 3.99 + 0.02 with a SceneTime of 4, and the clamp then lands the camera exactly
    // on the final pose.
    if (timepassed < SceneTime) {
        timepassed += dt;
        if (!StillCamera) {
            const float t = Clamp01(timepassed / SceneTime);
            cam.SetPosition(Initial + (Final - Initial) * t);
            cam.SetRotation(Nlerp(SRP, FRP, t));
        }
    }
}

namespace {
// The length of the UTF-8 character that starts with this byte.
size_t CharLength(unsigned char lead) {
    // Tested from the highest lead byte down, so 0xE2 gives 3 and 0xC3 gives 2. Anything below
    // 0xC0, a stray continuation byte included, counts as 1, which keeps the typing loop
    // advancing.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

Sequence Game_CutScene::Scene() {
    SetActive(EnableSt, true);
    SetActive(DisableSt, false);
    if (!TextString.empty()) {
        if (CutSceneText) CutSceneText->text.clear();
        SetShown(CutScenePanel, true);
        for (size_t at = 0; at < TextString.size();) {
            // The minimum keeps a character cut short at the end of the string from reading past
            // it.
            const size_t n = std::min(CharLength(static_cast<unsigned char>(TextString[at])), TextString.size() - at);
            if (CutSceneText) CutSceneText->text.append(TextString, at, n);
            at += n;
            if (GameManager* gm = Gm()) gm->ButtonClickSound();
            co_await WaitSeconds(0.04f);
        }
    }
    // The wait starts after the typing, while the glide has run since the start. A caption of 50
    // characters takes about 2 s, so with a SceneTime of 5 the camera arrives at 5 s and the
    // ending begins near 7 s.
    co_await WaitSeconds(SceneTime);
    if (!TextString.empty()) {
        SetShown(CutScenePanel, false);
        if (CutSceneText) CutSceneText->text.clear();
    }
    // The flags are tried in this order and the first one set decides, so MergeScene wins over the
    // other two.
    if (MergeScene) {
        if (GameManager* gm = Gm()) gm->ImageFade();
        co_await WaitSeconds(1);
        SetShown(MergedScene, true);
        EndSwitch();
        world().Destroy(&gameObject());
    } else if (StartSceneInstruction) {
        HandOver();
    } else if (MiddleScene) {
        co_await MiddleEnding();
    }
}

Sequence Game_CutScene::MiddleEnding() {
    // Done before the fade so that a click during the following second cannot start a second
    // ending.
    RetireSkipButton();
    if (GameManager* gm = Gm()) gm->ImageFade();
    co_await WaitSeconds(1);
    if (PersonCam) {
        checkpoints::ShowMinimap(true);
        if (GameManager* gm = Gm()) SetShown(gm->MainCamera, true);
    }
    EndSwitch();
    world().Destroy(&gameObject());
}

// Enabling comes before disabling, so an object in both lists ends up off. The idle pose is
// written in between, before DisableEnd can switch its model off.
void Game_CutScene::EndSwitch() {
    SetActive(EnableEnd, true);
    checkpoints::SetAnimatorBool(playIdle, "Idle", true);
    SetActive(DisableEnd, false);
}

void Game_CutScene::RetireSkipButton() {
    // A scene shorter than the button's 3 s delay still has the call pending, and it would bring
    // the button back after the end.
    CancelInvoke(&Game_CutScene::on);
    if (GameManager* gm = Gm()) SetShown(gm->SkipCutscene_btn, false);
}

void Game_CutScene::HandOver() {
    EndSwitch();
    SetShown(Camera, false);
    if (!(PersonCam && ShowInfo)) RetireSkipButton();
    if (PersonCam) {
        if (ShowInfo)
            if (GameManager* gm = Gm()) gm->ShowInfoBox();
        EndSwitch();
        // The fields are still read below, so Destroy has to leave this object alive until the
        // call returns.
        world().Destroy(&gameObject());
    }
    if (CarCam) {
        EndSwitch();
        world().Destroy(&gameObject());
    }
    EndSwitch();
}

void Game_CutScene::SkipCutscene() {
    if (GameManager* gm = Gm()) SetShown(gm->SkipCutscene_btn, false);
    // Without this, Scene would wake from its wait and run its ending a second time.
    StopSequence(scene_);
    checkpoints::SetAnimatorBool(playIdle, "Idle", true);
    if (MergeScene) {
        // The skip runs on through the chain, so with A merging into B and B into C, it is C's
        // ending that plays. The later shots finish first, and this shot's own end lists are
        // written after theirs.
        if (MergedScene)
            if (auto* next = MergedScene->GetComponent<Game_CutScene>()) next->SkipCutscene();
        EndSwitch();
        world().Destroy(&gameObject());
        return;
    }
    if (MiddleScene) {
        // Skipping a scene in the middle of play still brings the player back and arms what follows
        // (docs/behaviour-notes.md).
        StartSequence(MiddleEnding());
        return;
    }
    if (!StartSceneInstruction) return;
    HandOver();
}

void Game_CutScene::on() {
    if (GameManager* gm = Gm()) SetShown(gm->SkipCutscene_btn, true);
}

void Game_CutScene::EnableStart() { SetActive(EnableSt, true); }
void Game_CutScene::DisableStart() { SetActive(DisableSt, false); }
void Game_CutScene::EnableLast() { SetActive(EnableEnd, true); }
void Game_CutScene::DisableLast() { SetActive(DisableEnd, false); }

// ---- Cutscene_Manager ----------------------------------------------------------------------------

void Cutscene_Manager::Reflect(ClassInfo<Cutscene_Manager>& c) {
    c.Field("Total_Cams", &Cutscene_Manager::Total_Cams)
        .Field("i", &Cutscene_Manager::i)
        .Field("Skip", &Cutscene_Manager::Skip)
        .Field("OnItems", &Cutscene_Manager::OnItems)
        .Field("OffItems", &Cutscene_Manager::OffItems)
        .Field("OnItems_end", &Cutscene_Manager::OnItems_end)
        .Field("OffItems_end", &Cutscene_Manager::OffItems_end);
    c.Operation("check", &Cutscene_Manager::check)
        .Operation("nextcamon", &Cutscene_Manager::nextcamon)
        .Operation("skipcutscene", &Cutscene_Manager::skipcutscene)
        .Operation("ItemChange", &Cutscene_Manager::ItemChange)
        .Operation("ItemChange_end", &Cutscene_Manager::ItemChange_end);
}
BV_REGISTER_COMPONENT(Cutscene_Manager);

void Cutscene_Manager::Start() {
    // The level's button replaces the one set in the editor, which is used only when there is no
    // level controller.
    if (GameManager* gm = checkpoints::Manager()) Skip = gm->Skip_Mypath_cutscene_btn;
    if (Skip) {
        SetShown(Skip, true);
        listener_ = Skip->AddListener([this] { skipcutscene(); }, Ref<Object>(this));
    }
    ItemChange();
}

// Meant to be called as each shot finishes. With 4 shots, i = 3 is the last, since 3 + 1 >= 4; an
// empty list counts as finished at once.
void Cutscene_Manager::check() {
    if (!LastShot()) {
        Invoke(&Cutscene_Manager::nextcamon, 1);
        return;
    }
    CancelInvoke(&Cutscene_Manager::nextcamon);
    SetShown(Skip, false);
    if (GameManager* gm = checkpoints::Manager()) {
        gm->ShowInfoBox();
        SetShown(gm->MainCamera, true);
    }
    ItemChange_end();
    gameObject().SetActive(false);
}

void Cutscene_Manager::nextcamon() {
    // Tested again because nextcamon is also an operation of its own and can be called without
    // check. It keeps both indexes below inside the list.
    if (i < 0 || LastShot()) return;
    SetShown(Total_Cams[static_cast<size_t>(i)], false);
    ++i;
    SetShown(Total_Cams[static_cast<size_t>(i)], true);
}

void Cutscene_Manager::skipcutscene() {
    CancelInvoke(&Cutscene_Manager::nextcamon);
    GameManager* gm = checkpoints::Manager();
    if (gm) {
        SetShown(gm->Skip_Mypath_cutscene_btn, false);
        gm->ShowInfoBox();
        if (gm->MainCamera) gm->MainCamera->SetEnabled(true);
    }
    if (Skip) {
        // Removes only this object's listener by its id, leaving others on the shared button in
        // place.
        Skip->RemoveListener(listener_);
        SetShown(Skip, false);
    }
    ItemChange_end();
    gameObject().SetActive(false);
}

// Off comes before on, so an object in both lists ends up on, the reverse of
// Game_CutScene::EndSwitch.
void Cutscene_Manager::ItemChange() {
    SetActive(OffItems, false);
    SetActive(OnItems, true);
}

void Cutscene_Manager::ItemChange_end() {
    SetActive(OffItems_end, false);
    SetActive(OnItems_end, true);
}

}  // namespace bv
