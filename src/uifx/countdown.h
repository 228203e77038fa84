// The pre-level countdowns: the map is hidden, 3, 2, 1 show for a second each (the number bouncing a
// little) after a short pause, then "Let's Go" with the level's HUD back, and after a moment the map
// returns, the next object (the tutorial picture or the race's start button) comes on and the
// countdown switches itself off. All in game time, so a paused game holds it.
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

// The steps both countdowns share; each names the object it hands over to.
class CountdownSteps : public Behaviour {
public:
    Ref<Text> countdownText;
    float countdownDuration = 3;
    float movementSpeed = 20;
    float movementDistance = 10;

    void Start() override;

protected:
    virtual GameObject* NextObject() const = 0;
    template <class T>
    static void ReflectSteps(ClassInfo<T>& c) {
        c.Field("countdownText", &CountdownSteps::countdownText)
            .Field("countdownDuration", &CountdownSteps::countdownDuration)
            .Field("movementSpeed", &CountdownSteps::movementSpeed)
            .Field("movementDistance", &CountdownSteps::movementDistance);
    }

private:
    Sequence Countdown();
    void Show(const std::string& shown);
    static void SetMapShown(bool shown);
};

class CountDown : public CountdownSteps {
public:
    Ref<GameObject> TutorialImage;
    static void Reflect(ClassInfo<CountDown>& c);

protected:
    GameObject* NextObject() const override { return TutorialImage.get(); }
};

class counter_down : public CountdownSteps {
public:
    Ref<GameObject> RaceStarter;
    static void Reflect(ClassInfo<counter_down>& c);

protected:
    GameObject* NextObject() const override { return RaceStarter.get(); }
};

}  // namespace bv
