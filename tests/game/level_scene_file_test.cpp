// The gameplay fixture scene read from its file through the scene loader: the level flow's fields
// bind from scene data, and a fresh store plays Family level 0 through to the win.
#include "platform/scene/template.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

TEST(LevelSceneFile, FreshStoreWinsFamilyLevelZeroFromTheSceneFile) {
    LevelWorld w;  // services, class-wide state and the store; its own code-built scene is not used
    ASSERT_TRUE(w.LoadFile("game", "level_flow"));
    auto* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->Total_Modes.size(), 3u);
    EXPECT_TRUE(w.Shown("Environment"));
    // A model of the scene as what the coin and breakage scripts copy.
    EXPECT_EQ(gm->COinsModel.object.get(), w.Obj("Models/Coin"));
    GameObject* crate = Instantiate(gm->BrokenCrate, {4, 0, 4}, kIdentity);
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate, w.Obj("Models/Crate"));
    EXPECT_TRUE(crate->activeInHierarchy());
    EXPECT_TRUE(crate->Find("Lid"));
    EXPECT_EQ(crate->transform().position(), Vec3(4, 0, 4));

    w.Step();
    EXPECT_EQ(w.Get("goto_player"), 0);
    EXPECT_EQ(w.ActiveCharacters(), std::vector<std::string>{"HumanA"});
    EXPECT_EQ(gm->Player->transform().position(), Vec3(2, 0, 3));
    EXPECT_EQ(gm->InfoText->text, "Walk to the kennel");
    EXPECT_FALSE(w.Shown("door_pet"));  // hidden by the level start and by the win's OffItems
    EXPECT_TRUE(w.Shown("Characters/HumanA/SuccessCam"));

    w.Run(5.1f);
    EXPECT_EQ(w.Get("M1"), 1);
    EXPECT_EQ(w.Get("SavedLevel_M1"), 1);
    EXPECT_EQ(w.Get("tutroilValue"), 1);
    EXPECT_EQ(w.Get("PlayerCoins"), 150);  // LevelScore[1]: the advanced level's reward
    EXPECT_TRUE(w.AnalyticsHas("Mode1LevelStart0"));
    EXPECT_TRUE(w.AnalyticsHas("Mode1LevelEnd0"));
    EXPECT_TRUE(w.Shown("HUD/SuccessBox"));
    EXPECT_EQ(w.Obj("HUD/SuccessBox/Reward")->GetComponent<Text>()->text, "150");
    EXPECT_FALSE(w.Shown("Characters/HumanA/SuccessCam"));
    EXPECT_TRUE(w.Shown("MainCamera"));
}

TEST(LevelSceneFile, ExecutionOrderPutsObjectsInTheWrongOrderRight) {
    LevelWorld w;
    w.Set("goto_player", 0);  // left by the level before
    w.Select(1, 1);           // the dog's level
    ASSERT_TRUE(w.LoadFile("game", "wrong_order"));
    w.Step();
    EXPECT_EQ(w.Get("goto_player"), 2);
    // The roster showed the dog the level start chose, then the second animal (one of the roster's
    // own objects) was placed and stayed.
    EXPECT_EQ(w.ActiveCharacters(), (std::vector<std::string>{"Dog0", "Puppy0"}));
    EXPECT_EQ(w.Obj("Characters/Puppy0")->transform().position(), Vec3(3, 0, 3));
    EXPECT_EQ(w.Obj("Characters/Dog0")->transform().position(), Vec3(1, 0, 2));
}

}  // namespace
}  // namespace bv::test
