// The pause fixture scene read from its file: the panel's sequence plays on real time while the game
// stands still, and after resume the ghost fades out over 2 s of game time.
#include "support/level_fixture.h"

namespace bv::test {
namespace {

TEST(PauseScene, SequencePlaysWhileTimeStandsStillAndTheGhostFadesAfterResume) {
    LevelWorld w;
    ASSERT_TRUE(w.LoadFile("uifx/scenes", "pause"));
    w.Step(3);
    ASSERT_TRUE(UI::Click(*w.Obj("Canvas/PauseButton")->GetComponent<Button>()));
    w.Step();
    const double paused = w.world.clock().time;
    EXPECT_EQ(w.world.clock().timeScale, 0);
    Text* title = w.Obj("Canvas/PausePanel/Header/Title")->GetComponent<Text>();
    w.Run(0.5f);
    EXPECT_EQ(title->text, "Paused");
    EXPECT_EQ(w.Obj("Canvas/PausePanel/Header")->transform().localPosition, Vec3(0, 120, 0));
    EXPECT_EQ(w.Obj("Canvas/PausePanel/Resume")->transform().localScale, Vec3(1));
    EXPECT_EQ(w.world.clock().time, paused);

    ASSERT_TRUE(UI::Click(*w.Obj("Canvas/PausePanel/Resume")->GetComponent<Button>()));
    w.Step();
    EXPECT_FALSE(w.Shown("Canvas/PausePanel"));
    EXPECT_TRUE(w.Shown("Ghost"));
    w.Run(1.9f);
    EXPECT_TRUE(w.Shown("Ghost"));
    w.Run(0.2f);
    EXPECT_FALSE(w.Shown("Ghost"));
    EXPECT_EQ(w.log.Count(LogLevel::Info, "Fade complete!"), 1);
}

}  // namespace
}  // namespace bv::test
