// A front-end world: the level-flow fixture's store, services and resets, with the persistent ad
// controller and a quick loading panel in place, and helpers to build the buttons screens are made of.
#pragma once
#include <string>

#include "support/level_fixture.h"

namespace bv::test {

class FrontWorld : public LevelWorld {
public:
    FrontWorld();
    // Lets the loading panel run out (it runs 0.3 s of real time here).
    void AfterPanel() { Run(0.4f); }
    // Watches the rewarded video just asked for to its reward.
    void Watched() { FinishAd(); }
    // No video at hand for the next requests.
    void NoVideo();

    GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true);
    // A button with an image; `child` adds a first child (its badge, lock or marker), hidden.
    Button* MakeButton(const std::string& name, GameObject* parent, bool child = false);
    // Ad controller requests since the last call.
    std::vector<std::string> TakeAdCalls();

private:
    size_t adCallsSeen_ = 0;
};

}  // namespace bv::test
