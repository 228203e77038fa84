// The level-won sequence, and a goal volume that runs it when the character walks in. The copy on the
// GameManager's object is the one every task calls (StayinParking) when the level's last task is done:
// success camera at once, progress saved after 2 s, the success box after 4 s, the follow camera back
// after 5 s. A level is won once; later calls in the same scene are ignored.
#pragma once
#include "platform/core/engine.h"

namespace bv {

class GameManager;

class Success_Trigger : public Behaviour {
public:
    Ref<GameManager> GM;  // found on the first frame

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void StayinParking();

    static void Reflect(ClassInfo<Success_Trigger>& c);

private:
    GameManager* Manager();
};

// Runs the level-won sequence through the GameManager object's Success_Trigger.
void WinLevel();

}  // namespace bv
