// Small components that win a level or run its success box.
//   LEVELUP        wins as soon as its object is switched on (or 1.5 s later), swapping two prop sets
//   success        wins `time_` seconds after its object is switched on
//   BeforComplete  the two-stage success box: the decline button appears after 1 s and moves on
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class LEVELUP : public Behaviour {
public:
    bool nottime = false;                  // win at once instead of after 1.5 s
    std::vector<Ref<GameObject>> OnItems;  // shown when the level is won
    std::vector<Ref<GameObject>> OffItems; // hidden when the level is won

    void Start() override;
    void Win();

    static void Reflect(ClassInfo<LEVELUP>& c);
};

class success : public Behaviour {
public:
    float time_ = 0;  // seconds of game time before the win

    void Start() override;
    void Win();

    static void Reflect(ClassInfo<success>& c);
};

class BeforComplete : public Behaviour {
public:
    Ref<Image> DonJob;         // the job-done stage with the double-coins offer
    Ref<Image> LevelComplete;  // the level-complete stage
    Ref<GameObject> NoThanks;  // the decline button

    void Start() override;
    void ShowNoThanks();
    void OnClick();

    static void Reflect(ClassInfo<BeforComplete>& c);
};

}  // namespace bv
