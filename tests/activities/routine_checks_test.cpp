// What the tools say about the kitchen, washing and Family routine components: `barkvale validate`
// reports fixed lists of the wrong length and unset chains by field; `barkvale components` lists them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/scene/validate.h"

namespace bv::test {
namespace {

TEST(RoutineChecks, ShortListsAndMissingChainsAreReported) {
    const char* fixtures = std::getenv("BV_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    std::string all;
    for (const SceneError& e : ValidateScene(std::string(fixtures) + "/activities/checks/routines_short_lists.yaml"))
        all += e.path + ": " + e.message + "\n";
    for (const char* want : {"Step/Breakfast.NextCheckPoint: must be set",
                             "Wound/CleanWound.ActionButton: holds 1 buttons",
                             "Wound/CleanWound.cleanParticles: holds 3 entries",
                             "Wound/CleanWound.spriteFades: holds 0 entries",
                             "Wound/CleanWound.banageOn: holds 1 entries",
                             "Wound/CleanWound.NextParticles: must be set",
                             "Bath/ObjectEnable.tutorial: holds 2 hints",
                             "Hose/waterDrag.selectedDog:",
                             "Bowl/TakeBreakFast.playanims: holds 0 animation starters",
                             "Milk/TakeMilk.playanims: holds 0 animation starters",
                             "Run/DogStretch.SelectedDog:",
                             "Catch/DadPick_First.Player:"})
        EXPECT_NE(all.find(want), std::string::npos) << want << "\nin:\n" << all;
}

// Every class is listed by `barkvale components` under the name scene data uses.
TEST(RoutineChecks, EveryClassIsRegistered) {
    for (const char* name : {"Breakfast", "CleanWound", "washdog", "handface_wash", "ObjectEnable", "Detect",
                             "waterDetect", "waterDrag", "WakeUp", "DogStretch", "TakShower", "TakeBreakFast",
                             "TakeMilk", "DadPick_First", "girlpickbotle", "mom_animation"})
        EXPECT_NE(Registry::Find(name), nullptr) << name;
}

}  // namespace
}  // namespace bv::test
