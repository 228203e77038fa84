/*
 * Runs both countdowns as one coroutine launched from Start; the two classes differ only in the
 * object NextObject() returns. The text, the game manager, its map and the next object are each
 * optional, and a missing one skips its step without stopping the count.
 */
#include "uifx/countdown.h"

#include <cmath>
#include <string>

#include "level/game_manager.h"
#include "platform/media/animator.h"

namespace bv {

void CountDown::Reflect(ClassInfo<CountDown>& c) {
    ReflectSteps(c);
    c.Field("TutorialImage", &CountDown::TutorialImage);
}
BV_REGISTER_COMPONENT(CountDown);

void counter_down::Reflect(ClassInfo<counter_down>& c) {
    ReflectSteps(c);
    c.Field("RaceStarter", &counter_down::RaceStarter);
}
BV_REGISTER_COMPONENT(counter_down);

void CountdownSteps::Start() {
    SetMapShown(false);
    StartSequence(Countdown());
}

Sequence CountdownSteps::Countdown() {
    co_await WaitSeconds(0.4f);
    float remaining = countdownDuration;
    // A duration of zero or less goes straight to the closing text.
    while (remaining > 0) {
        // Shows whole seconds within a minute: 3 gives 3, 2, 1, while 75 starts at 15 and 2.5
        // gives 2, 1, 0.
        Show(std::to_string(static_cast<int>(std::floor(std::fmod(remaining, 60.0f)))));
        if (RectTransform* rt = countdownText ? countdownText->GetComponent<RectTransform>() : nullptr) {
            const float bounce = std::sin(static_cast<float>(time().time) * movementSpeed) * movementDistance;
            // The offset is added to the current position, so each step starts from where the last
            // one left the text.
            rt->SetAnchoredPosition(rt->anchoredPosition() + Vec2{0, bounce});
        }
        co_await WaitSeconds(1);
        remaining -= 1;
    }
    Show("Let's Go");
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowCanvas();
    co_await WaitSeconds(0.3f);
    SetMapShown(true);
    if (GameObject* next = NextObject()) next->SetActive(true);
    gameObject().SetActive(false);
}

void CountdownSteps::Show(const std::string& shown) {
    if (countdownText) countdownText->text = shown;
}

void CountdownSteps::SetMapShown(bool shown) {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->Map) gm->Map->SetBool("mapshow", shown);
}

}  // namespace bv
