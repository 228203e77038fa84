// GameManager: the level intro flight and the screen fade.
#include "level/game_manager.h"
#include "level/list_entry.h"

namespace bv {

using level::SetShown;

const GameManager::StartCutScene* GameManager::Intro() const {
    const Mode* mode = CurrentMode();
    if (mode && ID >= 0 && static_cast<size_t>(ID) < mode->CutSceneNo.size() &&
        mode->CutSceneNo[static_cast<size_t>(ID)].given())
        return &mode->CutSceneNo[static_cast<size_t>(ID)];
    if (ID >= 0 && static_cast<size_t>(ID) < CutSceneNo.size()) return &CutSceneNo[static_cast<size_t>(ID)];
    return nullptr;
}

void GameManager::f_StartCutScene() {
    static const StartCutScene kNoIntro{};
    const StartCutScene* known = Intro();
    // The level's own opening cutscene shows the instruction box; the generic flight stays put.
    if (known && known->OwnCutScene) return;
    SetShown(MainCamera, false);
    SetShown(CutSceneCam, true);
    StartScene = true;
    // Without a record the instruction box opens after the default time.
    if (!known) WarnNoEntry("GameManager.CutSceneNo", ID, CutSceneNo.size());
    const StartCutScene& intro = known ? *known : kNoIntro;
    if (CutSceneCam && intro.StartPoint) {
        Transform& cam = CutSceneCam->transform();
        cam.SetPose(intro.StartPoint->transform());
        cam.SetPosition(cam.position() + cam.forward() * time().deltaTime);
    }
    // Update flies the camera towards TargetPoint until the instruction box opens.
    Invoke(&GameManager::ShowInfoBox, intro.TimeOfScene);
}

namespace {
// The fade's opacity: the canvas group on the overlay when it has one, else the image's own colour.
void SetFade(Image& image, float alpha) {
    if (auto* group = image.GetComponent<CanvasGroup>()) group->SetAlpha(alpha);
    else image.SetAlpha(alpha);
}
float FadeOf(const Image& image) {
    if (auto* group = image.GetComponent<CanvasGroup>()) return group->alpha();
    return image.alpha();
}
constexpr int kFadeSteps = 21;
constexpr float kFadeStep = 0.05f;
constexpr float kFadeWait = 0.005f;
}  // namespace

void GameManager::ImageFade() {
    if (!FadeImage) return;
    StartSequence(FadeIn());
}

Sequence GameManager::FadeIn() {
    SetShown(FadeImage, true);
    if (FadeImage) SetFade(*FadeImage, 0);
    for (int i = 0; i < kFadeSteps; ++i) {
        if (FadeImage) SetFade(*FadeImage, FadeOf(*FadeImage) + kFadeStep);
        co_await WaitSeconds(kFadeWait);
    }
    co_await WaitSeconds(1);
    StartSequence(FadeOut());
}

Sequence GameManager::FadeOut() {
    SetShown(FadeImage, true);
    if (FadeImage) SetFade(*FadeImage, 1);
    for (int i = 0; i < kFadeSteps; ++i) {
        if (FadeImage) SetFade(*FadeImage, FadeOf(*FadeImage) - kFadeStep);
        co_await WaitSeconds(kFadeWait);
    }
    SetShown(FadeImage, false);
}

void GameManager::FadeImageFalse() { SetShown(FadeImage, false); }

}  // namespace bv
