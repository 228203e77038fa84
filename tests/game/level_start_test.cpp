// Starting a level: the branch, the character and camera preset, the car, the skip button, the props
// of the per-level table, the touch controls, and the order of the first frame.
#include <functional>
#include <string>
#include <vector>

#include "level/progress_keys.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

TEST(LevelStart, FreshInstallStartsFamilyLevelZeroWithHumanA) {
    LevelWorld w;
    w.Load();
    EXPECT_FALSE(w.gm->Map->GetBool("mapshow"));  // hidden at creation
    w.Step();
    EXPECT_EQ(w.gm->check_currunt_mode, 0);
    EXPECT_EQ(w.gm->ID, 0);
    EXPECT_TRUE(w.Branch(0, 0)->activeSelf());
    EXPECT_FALSE(w.Branch(0, 1)->activeSelf());
    EXPECT_EQ(w.Get("goto_player"), 0);
    EXPECT_EQ(w.ActiveCharacters(), std::vector<std::string>{"HumanA"});
    EXPECT_EQ(w.gm->Player.get(), w.Obj("Characters/HumanA"));
    EXPECT_EQ(w.gm->InfoText->text, "Mode 0 level 0");
    EXPECT_TRUE(w.AnalyticsHas("Mode1LevelStart0"));
    EXPECT_FALSE(w.Obj("Car")->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(w.Shown("door_pet"));
    EXPECT_TRUE(w.Shown("Environment"));
    EXPECT_FALSE(w.Shown("Park"));
    EXPECT_EQ(w.world.clock().timeScale, 1);
    EXPECT_EQ(w.Get("rewardscore"), 0);
    EXPECT_TRUE(w.Has("rewardscore"));
    // Placed on the level's start pose; the controls wait for the instruction box.
    EXPECT_EQ(w.gm->Player->transform().position(), Vec3(0, 0, 0));
    EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick"));
}

// The preset table: for every level of every mode, who is played and how the camera frames it.
TEST(LevelStart, PresetPerLevelOfEveryMode) {
    struct Frame {
        int slot;
        float height, distance, yMax, yMin;
        bool animal;
    };
    const Frame A{0, 1.2f, 4, 70, -10, false}, B{1, 0.9f, 2.1f, 20, 15, false}, D{2, 0.7f, 2.2f, 12, 12, true},
        P{3, 0.4f, 1.4f, 70, -10, true}, Q{3, 0.5f, 1.6f, 70, -10, true};
    const std::vector<std::vector<Frame>> table = {
        {A, A, B, A, D, A, A, A, B, A, A, D, B, D, A, A, B, B, B, B},
        {B, D, D, D, D, D, D, D, D, D, P, P, Q, P, P, P, P, D, Q, P},
        {A, D, D, A, D, B, D, D, B, D, D, A, D, D, A},
    };
    for (int mode = 0; mode < 3; ++mode) {
        for (size_t row = 0; row < table[mode].size(); ++row) {
            const int level = static_cast<int>(row);
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            LevelWorld w;
            w.Set("selecteddog", 1);
            w.Select(mode, level);
            w.Start();
            const Frame& f = table[mode][row];
            EXPECT_EQ(w.Get("goto_player"), f.slot);
            auto* cam = w.Obj("MainCamera")->GetComponent<Player_Camera>();
            EXPECT_FLOAT_EQ(cam->targetHeight, f.height);
            EXPECT_FLOAT_EQ(cam->distance, f.distance);
            EXPECT_FLOAT_EQ(cam->yMaxLimit, f.yMax);
            EXPECT_FLOAT_EQ(cam->yMinLimit, f.yMin);
            EXPECT_EQ(w.Obj("HUD/Buttons/Sprint")->GetComponent<TouchButtonSprite>()->neutralSprite,
                      f.animal ? w.gm->Animalsprint : w.gm->humansprint);
            const std::vector<std::string> names = {"HumanA", "HumanB", "Dog1", "Puppy1"};
            EXPECT_EQ(w.ActiveCharacters(), std::vector<std::string>{names[static_cast<size_t>(f.slot)]});
        }
    }
}

TEST(LevelStart, UnknownModeChoosesNothingAndStartsNoLevel) {
    LevelWorld w;
    w.Set("Saved_Mode", 7);
    w.Set("goto_player", 1);
    w.Start();
    EXPECT_EQ(w.Get("goto_player"), 1);  // left as it was
    EXPECT_TRUE(AnalyticsSink::events().empty());
    for (int m = 0; m < 3; ++m)
        for (GameObject* b : w.branches[m]) EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(w.ActiveCharacters(), std::vector<std::string>{"HumanB"});
}

TEST(LevelStart, SavedLevelOutsideTheModeStartsTheNearestLevelAndSaysSo) {
    struct Row {
        int mode, saved, level;
        const char* warning;
    };
    const Row rows[] = {
        {2, 15, 14, "\"M3\" holds 15"},  // after the last Adventure level
        {0, 2147483647, 19, "\"M1\" holds 2147483647"},
        {1, -4, 0, "\"M2\" holds -4"},
        {1, -2147483647 - 1, 0, "\"M2\" holds -2147483648"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.warning);
        LevelWorld w;
        w.Select(r.mode, r.saved);
        w.Start();
        EXPECT_EQ(w.gm->ID, r.level);
        EXPECT_TRUE(w.Branch(r.mode, r.level)->activeSelf());
        EXPECT_TRUE(w.AnalyticsHas(keys::LevelStartEvent(r.mode, r.level)));
        EXPECT_EQ(w.log.Count(LogLevel::Warning, r.warning), 1);
    }
}

TEST(LevelStart, MissingListEntriesWarnNamingTheListAndIndexAndSkipTheirStep) {
    struct Row {
        const char* warning;
        int mode, level;
        std::function<void(LevelWorld&)> before;  // after the scene's creation
        std::function<void(LevelWorld&)> act;     // after the level start
        const char* stillShown;                   // the rest of the step runs
        int warnings = 1;
    };
    const Row rows[] = {
        {"GameManager.PlayerSpawnPosition has no entry 6", 0, 6,
         [](LevelWorld& w) { w.gm->PlayerSpawnPosition.resize(3); }, [](LevelWorld&) {}, "doginhand"},
        {"GameManager.NextModeSprite has no entry 0", 0, 19, [](LevelWorld& w) { w.gm->NextModeSprite.clear(); },
         [](LevelWorld& w) {
             w.gm->LevelComplete();
             w.gm->ShowSuccessBox();
         },
         "HUD/Newmodebox"},
        {"GameManager.CfppButtons has no entry 3", 0, 0, [](LevelWorld& w) { w.gm->CfppButtons.resize(2); },
         [](LevelWorld& w) { w.gm->ShowCanvas(); }, "HUD/Buttons/Button0"},
        {"GameManager.Total_Modes.Instruction has no entry 0", 0, 0,
         [](LevelWorld& w) { w.gm->Total_Modes[0].Instruction.clear(); },
         [](LevelWorld& w) {
             w.gm->Pause();
             w.Run(3.5f);
         },
         "HUD/PauseBox", 2},  // the instruction box's text and the pause box's copy
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.warning);
        LevelWorld w;
        w.Select(r.mode, r.level);
        w.Load();
        r.before(w);
        w.Step();
        r.act(w);
        EXPECT_EQ(w.log.Count(LogLevel::Warning, r.warning), r.warnings);
        EXPECT_TRUE(w.Shown(r.stillShown));
    }
}

TEST(LevelStart, SkipButtonOnBeatenAndLastLevels) {
    struct Row {
        int mode, level, unlocked;
        bool shown, pressable;
    };
    const Row rows[] = {
        {0, 3, 3, true, true},    // the newest level: skippable
        {0, 3, 7, true, false},   // already beaten: shown but cannot be pressed
        {0, 19, 19, false, true}, // last Family level: no skip button
        {1, 19, 19, false, true}, // last Training level
        {2, 14, 14, false, true}, // last Adventure level
        {2, 13, 14, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.level));
        LevelWorld w;
        w.Select(r.mode, r.level);
        w.Set("SavedLevel_M" + std::to_string(r.mode + 1), r.unlocked);
        w.Start();
        EXPECT_EQ(w.Shown("HUD/SkipLevel"), r.shown);
        EXPECT_EQ(w.gm->skiplevelbtn->interactable, r.pressable);
    }
}

TEST(LevelStart, CarPlacementAndPropsPerLevel) {
    struct Row {
        int mode, level;
        const char* place;  // where the car ends up ("" = not moved)
        bool carCollider, ggCollider, doorPet;
    };
    const Row rows[] = {
        {0, 0, "", false, false, false},
        {0, 1, "", false, false, true},
        {0, 2, "", false, false, true},   // Family: every level but 18 switches gg and the car off
        {0, 4, "Carpos", false, false, true},
        {0, 5, "Carpos", false, false, true},
        {0, 6, "Carposlevel7", false, false, true},
        {0, 7, "Carposlevel7", false, false, true},
        {0, 17, "", false, false, false},
        {0, 18, "", true, true, true},    // the one Family level that keeps both colliders
        {1, 0, "", false, true, false},
        {1, 2, "", true, true, true},
        {1, 4, "Carpos", false, true, true},   // levels 4 to 7 park the car in every mode
        {1, 5, "Carpos", true, true, true},
        {2, 6, "Carposlevel7", false, true, true},
        {2, 7, "Carposlevel7", false, true, true},
        {2, 10, "CarPosMode3", false, true, true},
        {1, 10, "", true, true, true},  // only Adventure parks at CarPosMode3
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.level));
        LevelWorld w;
        w.Select(r.mode, r.level);
        w.Start();
        GameObject* car = w.Obj("Car");
        const Vec3 expected = *r.place ? w.Obj(r.place)->transform().position() : Vec3(-50, 0, 0);
        EXPECT_EQ(car->transform().position(), expected);
        if (*r.place) {
            const Quat q = w.Obj(r.place)->transform().rotation();
            EXPECT_NEAR(glm::dot(car->transform().rotation(), q), 1.0f, 1e-5f);
        }
        EXPECT_EQ(car->GetComponent<BoxCollider>()->enabled(), r.carCollider);
        EXPECT_EQ(w.Obj("gg")->GetComponent<BoxCollider>()->enabled(), r.ggCollider);
        EXPECT_EQ(w.Shown("door_pet"), r.doorPet);
    }
}

TEST(LevelStart, LevelSixShowsItsSpawnPointAndTheDogInHandOnlyToAPerson) {
    // Family 6 is played by a person, Training 6 and Adventure 6 by the dog itself.
    for (auto [mode, inHand] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, false}}) {
        SCOPED_TRACE(mode);
        LevelWorld w;
        w.Select(mode, 6);
        w.Start();
        EXPECT_EQ(w.Shown("doginhand"), inHand);
        EXPECT_TRUE(w.Shown("Spawns/Spawn6"));
        EXPECT_FALSE(w.Shown("Spawns/Spawn5"));
    }
}

TEST(LevelStart, LevelFifteenSwapsTheDogsAnimationsAndRaisesTheSlope) {
    struct Row {
        int mode, breed;
        bool pug;
        float slope;  // of the active character
    };
    const Row rows[] = {{0, 0, true, 45}, {0, 1, false, 45}, {1, 2, true, 35}, {1, 3, false, 35}};
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " breed " + std::to_string(r.breed));
        LevelWorld w;
        w.Set("selecteddog", r.breed);
        w.Select(r.mode, 15);
        w.Start();
        auto* model = w.Obj("Characters/Dog" + std::to_string(r.breed) + "/Model")->GetComponent<Animator>();
        EXPECT_EQ(model->controller(), r.pug ? w.pug : w.beagle);
        EXPECT_FLOAT_EQ(w.gm->Player->GetComponent<CharacterController>()->slopeLimit, r.slope);
    }
}

TEST(LevelStart, TrainingSwitchesOnTheParkAndStartsOnTheLevelPose) {
    LevelWorld w;
    w.Select(1, 7);
    w.Start();
    EXPECT_TRUE(w.Shown("Park"));
    EXPECT_EQ(w.gm->Player->transform().position(), Vec3(7, 0, 1));
    EXPECT_NEAR(w.gm->Player->transform().eulerAngles().y, 70, 1e-3);
    EXPECT_TRUE(w.AnalyticsHas("Mode2LevelStart7"));
}

// The roster's first frame runs after the level start, whatever the previous level left in
// "goto_player"; the follow camera, created only when it is first switched on, follows the character
// of this level.
TEST(LevelStart, FirstFrameOrderLevelStartThenRosterThenCamera) {
    LevelWorld w;
    w.Set("goto_player", 3);   // the previous level played the puppy
    w.Set("selecteddog", 2);
    w.Select(0, 4);            // Family level 4: the dog
    w.Load();
    // Creation: the roster has the chosen breed's animals before any first frame.
    EXPECT_EQ(w.roster->Player[2].get(), w.Obj("Characters/Dog2"));
    EXPECT_EQ(w.roster->Player[3].get(), w.Obj("Characters/Puppy2"));
    EXPECT_FALSE(Player_Camera::Instance);  // not created yet: its object is off
    w.Step();
    EXPECT_EQ(w.ActiveCharacters(), std::vector<std::string>{"Dog2"});
    EXPECT_EQ(w.roster->activeplayer.get(), w.Obj("Characters/Dog2"));
    w.gm->f_StartCutScene();
    w.Run(3.1f);  // the intro ends with the instruction box, which switches the follow camera on
    auto* cam = w.Obj("MainCamera")->GetComponent<Player_Camera>();
    EXPECT_TRUE(w.Shown("MainCamera"));
    EXPECT_EQ(cam->target.get(), w.Obj("Characters/Dog2"));
    EXPECT_EQ(cam->Players[3].get(), w.Obj("Characters/Puppy2"));
    EXPECT_FLOAT_EQ(cam->x, 40);  // the heading of level 4's start pose
    EXPECT_EQ(cam->y, 12);        // pitch 0, held at the dog framing's limit
}

TEST(LevelStart, ShowCanvasButtonsPerLevel) {
    struct Row {
        int mode, level;
        const char* buttons;  // which of buttons 0..3 show, as "0123" digits
        bool stick;
    };
    const Row rows[] = {
        {0, 0, "03", true},  {1, 1, "023", true}, {1, 5, "023", true}, {1, 10, "023", true},
        {1, 11, "023", true}, {1, 3, "013", true}, {1, 6, "3", true},   {1, 2, "03", true},
        {2, 2, "013", true}, {2, 12, "013", true}, {2, 13, "3", false}, {2, 3, "03", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.level));
        LevelWorld w;
        w.Select(r.mode, r.level);
        w.Start();
        w.gm->ShowCanvas();
        std::string shown;
        for (int i = 0; i < 4; ++i)
            if (w.Shown("HUD/Buttons/Button" + std::to_string(i))) shown += std::to_string(i);
        EXPECT_EQ(shown, r.buttons);
        EXPECT_EQ(w.Shown("HUD/Buttons/Joystick"), r.stick);
        EXPECT_TRUE(w.gm->ButonsCanvas->enabled());
    }
}

TEST(LevelStart, ShowCanvasWithTheCharacterHiddenLeavesTheStickOff) {
    LevelWorld w;
    w.Select(1, 1);
    w.Start();
    w.gm->Player->SetActive(false);
    w.gm->ShowCanvas();
    EXPECT_TRUE(w.Shown("HUD/Buttons/Button0"));
    EXPECT_TRUE(w.Shown("HUD/Buttons/Button3"));
    EXPECT_FALSE(w.Shown("HUD/Buttons/Button2"));
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick"));
}

TEST(LevelStart, TrainingRaceStartsWhenTheControlsComeBack) {
    LevelWorld w;
    w.Select(1, 4);
    w.Start();
    auto* marker2 = w.Obj("racedog_2")->GetComponent<MinimapMarker>();
    EXPECT_FALSE(w.Obj("racedog")->GetComponent<Animator>()->enabled());
    w.gm->ShowCanvas();
    EXPECT_TRUE(w.Obj("racedog")->GetComponent<Animator>()->enabled());
    EXPECT_TRUE(w.Obj("racedog_2")->GetComponent<Animator>()->enabled());
    EXPECT_TRUE(w.Obj("racedog")->GetComponent<MinimapMarker>()->enabled());
    EXPECT_FALSE(marker2->enabled());  // the second competitor has no marker switched on
    EXPECT_TRUE(w.Obj("racedog_3")->GetComponent<MinimapMarker>()->enabled());
}

TEST(LevelStart, KeyNGoesBackToLevelSelection) {
    LevelWorld w;
    w.Start();
    Input::PressKey(Key::N);
    w.Step();
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"LevelSelection"});
}

TEST(LevelStart, LeavingTheSceneHidesTheSuccessBanner) {
    LevelWorld w;
    w.Start();
    w.gm->Home();
    w.Step();
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"splash"});
    const auto& calls = w.AdRequests();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "HideSuccessBanner");
    EXPECT_FALSE(GameManager::Instance);
}

}  // namespace
}  // namespace bv::test
