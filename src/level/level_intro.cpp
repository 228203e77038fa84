// GameManager: the level intro flight and the screen fade.
#include "level/game_manager.h"
#include "level/list_entry.h"

namespace bv {

using level::SetShown;

void GameManager::f_StartCutScene() {
    SetShown(MainCamera, false);
    SetShown(CutSceneCam, true);
    StartScene = true;
    static const StartCutScene kNoIntro{};
    // Without a record the instruction box opens after the default time.
    const StartCutScene* known = EntryAt(CutSceneNo, ID, "GameManager.CutSceneNo");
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
