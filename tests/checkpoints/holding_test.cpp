// The carry-pose volumes and the level-6 switch that shuts them.
#include "checkpoints/holding_triggers.h"
#include "trigger_world.h"

namespace bv::test {
namespace {

// Each row runs in a fresh world, so one row's pose or box cannot leak into the next.
TEST(HoldingVolumes, PlayerEntrySetsThePoseAndAnyLeaverShutsTheVolume) {
    struct Case {
        const char* tag;
        bool single;  // holdsinglearm, else holdwak
        bool collider_off;
    };
    // The last two fields are independent. In the second row, tag dogs with collider_off true, no
    // pose is expected but the box must still go off on leaving.
    for (Case c : {Case{"Player", false, true}, Case{"dogs", false, true}, Case{"Player", false, false},
                   Case{"Player", true, false}, Case{"dogs", true, true}}) {
        SCOPED_TRACE(std::string(c.tag) + (c.single ? " holdsinglearm" : " holdwak"));
        TriggerWorld w;
        TriggerWorld::Animated(w.heroModel);
        GameObject* volume = w.Volume("Carry", {6, 0, 0}, true);
        if (c.single) {
            auto* h = volume->AddComponent<holdsinglearm>();
            h->holdsiglewalk = true;
            h->collider_off = c.collider_off;
        } else {
            auto* h = volume->AddComponent<holdwak>();
            h->holdwalk = true;
            h->collider_off = c.collider_off;
        }
        // The animator parameter for the single-arm case is spelled differently from the
        // component's field holdsiglewalk, so both spellings must stay as they are.
        const char* pose = c.single ? "holdsinglwarm" : "holdwalk";
        w.hero->tag = c.tag;  // the character's own model, under another tag
        w.Walk(w.hero, {6, 0, 0});
        EXPECT_EQ(w.Bool(w.heroModel, pose), w.hero->CompareTag("Player"));
        // Entry leaves the box on even when collider_off is true; the change is due on the way
        // out.
        EXPECT_TRUE(TriggerWorld::BoxOn(volume));
        w.Walk(w.hero, {-30, 0, 30});
        EXPECT_EQ(TriggerWorld::BoxOn(volume), !c.collider_off);
    }
}

TEST(HoldingVolumes, HoldwakWritesFalseToo) {
    TriggerWorld w;
    // Starting from true matters: a parameter that was already false would pass even if the volume
    // wrote nothing.
    TriggerWorld::Animated(w.heroModel)->SetBool("holdwalk", true);
    w.Checkpoint<holdwak>("Drop", {6, 0, 0})->holdwalk = false;
    w.Walk(w.hero, {6, 0, 0});
    EXPECT_FALSE(w.Bool(w.heroModel, "holdwalk"));
}

TEST(OffBoxCollider, LevelSixShutsTheVolumeOtherLevelsArmTheCarry) {
    for (int level : {6, 5}) {
        SCOPED_TRACE(level);
        TriggerWorld w;
        w.gm->ID = level;
        GameObject* volume = w.Volume("Carry", {6, 0, 0});
        auto* carry = volume->AddComponent<holdwak>();
        // Disabled beforehand, so that at level 5 an enabled carry shows that it was switched on,
        // while at level 6 it must stay as it is.
        carry->SetEnabled(false);
        volume->AddComponent<offboxcollider>();
        volume->SetActive(true);
        w.Step();
        EXPECT_EQ(TriggerWorld::BoxOn(volume), level != 6);
        EXPECT_EQ(carry->enabled(), level != 6);
    }
}

}  // namespace
}  // namespace bv::test
