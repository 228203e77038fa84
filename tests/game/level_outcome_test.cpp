// Ending a level: the level-won timeline, progress, the success / rating / mode boxes and their
// coins, double coins, failure and skipping.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/level_fixture.h"

namespace bv::test {
namespace {

// A LEVELUP in the level's branch wins it as soon as the level starts.
void WinAtStart(LevelWorld& w, int mode, int level) {
    GameObject* go = w.world.CreateObject("Win", w.Branch(mode, level));
    // Without nottime a LEVELUP waits about 1.5 s, as TimedWinsWaitForGameTime shows. The success
    // box would then come about 5.5 s after the start, too late for a test that runs 5.1 s.
    go->AddComponent<LEVELUP>()->nottime = true;
}

TEST(LevelOutcome, FreshStoreWinsFamilyLevelZero) {
    LevelWorld w;
    w.Load();
    WinAtStart(w, 0, 0);  // the branch is off until the level starts on the first frame
    // Long enough for the whole timeline after the win: progress is stored at about 2 s, the box
    // comes at about 4 s, and the last changes are in place by 5.1 s.
    w.Run(5.1f);
    EXPECT_EQ(w.Get("M1"), 1);
    EXPECT_EQ(w.Get("SavedLevel_M1"), 1);
    EXPECT_EQ(w.Get("tutroilValue"), 1);
    EXPECT_EQ(w.Get("PlayerCoins"), FixtureReward(1));  // the advanced ID's reward
    EXPECT_TRUE(w.AnalyticsHas("Mode1LevelStart0"));
    EXPECT_TRUE(w.AnalyticsHas("Mode1LevelEnd0"));
    EXPECT_TRUE(w.Shown("HUD/SuccessBox"));
    EXPECT_EQ(w.gm->PlayerReward->text, std::to_string(FixtureReward(1)));
}

// What a player sees and what is saved at each moment after the win, in game time.
struct Moment {
    // The rows of kTimeline fill these by position, so the order here must match the columns
    // there.
    bool successCam, followCam, saved, box, banner, interstitial;
};

// Samples the world without advancing it. The cameras and the box are read as they are now, while
// the two ad flags search the list of requests, so a flag stays set once its request is in the
// list. The saved flag compares "M1" with 1, so it only fits a win of Family level 0.
Moment Look(LevelWorld& w) {
    auto has = [&w](const char* op) {
        for (const auto& c : w.AdRequests())
            if (c == op) return true;
        return false;
    };
    return {w.Shown("Characters/HumanA/SuccessCam"), w.Shown("MainCamera"), w.Get("M1") == 1,
            w.Shown("HUD/SuccessBox"), has("ShowSuccessBanner"), has("Add1")};
}

// Non-fatal checks, so one run reports each field that differs at a moment. The trace adds the
// time to the message, because the same lines fail for any row.
void ExpectMoment(const Moment& got, const Moment& want, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(got.successCam, want.successCam);
    EXPECT_EQ(got.followCam, want.followCam);
    EXPECT_EQ(got.saved, want.saved);
    EXPECT_EQ(got.box, want.box);
    EXPECT_EQ(got.banner, want.banner);
    EXPECT_EQ(got.interstitial, want.interstitial);
}

// Samples sit on both sides of each change: progress is stored between 1.9 and 2.1 s, the box
// opens between 3.9 and 4.1 s, the banner follows by 4.6 s, and by 5.1 s the interstitial is
// requested and the follow camera is back. Times count from the win and must ascend, because the
// tests run the difference between neighbouring rows.
const std::vector<std::pair<float, Moment>> kTimeline = {
    // after s   success cam, follow cam, saved, box, banner, interstitial
    {0.1f, {true, false, false, false, false, false}},
    {1.9f, {true, false, false, false, false, false}},
    {2.1f, {true, false, true, false, false, false}},
    {3.9f, {true, false, true, false, false, false}},
    {4.1f, {true, false, true, true, false, false}},
    {4.6f, {true, false, true, true, true, false}},
    {5.1f, {false, true, true, true, true, true}},
};

TEST(LevelOutcome, WonLevelTimelineAtTimeScaleOne) {
    LevelWorld w;
    w.Start();
    // The follow camera's object is off after the level start. It is switched on here so that the
    // first row, which expects it off, proves that the win did it.
    w.gm->MainCamera->gameObject().SetActive(true);
    w.gm->ShowCanvas();  // the level is under way: controls and minimap up
    w.Obj("HUD/MapCanvas")->SetActive(true);
    w.gm->GetComponent<Success_Trigger>()->StayinParking();
    EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    EXPECT_FALSE(w.Shown("HUD/MapCanvas"));
    float elapsed = 0;
    for (const auto& [at, want] : kTimeline) {
        // Runs only the time since the last sample: from 1.9 to 2.1 this is 0.2 s, which crosses
        // the moment of saving.
        w.Run(at - elapsed);
        elapsed = at;
        ExpectMoment(Look(w), want, "at " + std::to_string(at) + " s");
    }
}

TEST(LevelOutcome, PauseInTheMiddleHoldsTheTimeline) {
    LevelWorld w;
    w.Start();
    w.gm->MainCamera->gameObject().SetActive(true);
    w.gm->GetComponent<Success_Trigger>()->StayinParking();
    w.Run(1.0f);
    w.gm->timescale();  // paused for 10 s of real time
    // 10 s is twice the length of the timeline, so if any of its waits counted real time, the
    // saved progress or the box would show up in the check below.
    w.Run(10.0f);
    ExpectMoment(Look(w), kTimeline[0].second, "paused");
    w.gm->Resume();
    // One second of game time was played before the pause, and the paused 10 s do not count. The
    // 0.1 s row is therefore skipped and the first run is 0.9 s, up to the 1.9 s row.
    float elapsed = 1.0f;
    for (const auto& [at, want] : kTimeline) {
        if (at <= elapsed) continue;
        w.Run(at - elapsed);
        elapsed = at;
        ExpectMoment(Look(w), want, "at " + std::to_string(at) + " s of game time");
    }
}

// A win is stored about 2 s after the goal, not at once. Restart comes at 1 s and the run goes on
// to 3 s, past the moment of saving, so a wait that outlived the restart would be caught. Has is
// used instead of Get to show that the keys were never written.
TEST(LevelOutcome, LeavingBeforeTwoSecondsLosesTheWin) {
    LevelWorld w;
    w.Start();
    w.gm->GetComponent<Success_Trigger>()->StayinParking();
    w.Run(1.0f);
    w.gm->Restart();
    w.Run(2.0f);
    EXPECT_FALSE(w.Has("M1"));
    EXPECT_FALSE(w.Has("tutroilValue"));
}

TEST(LevelOutcome, ASecondWinInTheSameSceneChangesNothing) {
    LevelWorld w;
    w.Select(0, 3);
    w.Start();
    auto* won = w.gm->GetComponent<Success_Trigger>();
    won->StayinParking();
    w.Run(1.0f);
    won->StayinParking();  // a second goal, or the same goal entered again
    // A second timeline started at 1 s would be over 6 s after the win. This run ends at 7 s, so a
    // second advance (5 instead of 4) or a second payment would be visible.
    w.Run(6.0f);
    EXPECT_EQ(w.Get("M1"), 4);
    EXPECT_EQ(w.Get("PlayerCoins"), FixtureReward(4));
}

// The key that holds the next level comes from the scene's key_M1 to key_M3 fields, while the
// unlock key "SavedLevel_M" plus the mode number is fixed. Both must stay between 0 and the number
// of levels in the mode, even when the stored number is at the limit of int.
TEST(LevelOutcome, ProgressKeysAreTheScenesAndStayInsideTheMode) {
    struct Row {
        const char* name;
        int mode;
        int saved;  // under the scene's key for the mode
        std::function<void(GameManager&)> act;
        // What the scene's key and the unlock key hold after act.
        int next, unlocked;
    };
    const auto win = [](GameManager& gm) { gm.LevelComplete(); };
    const auto replay = [](GameManager& gm) { gm.SuccessRestart(); };
    // A win at 6 stores 7 in both keys, and a replay takes the next level back to 6 but leaves the
    // unlock at 7. A stored 2147483647 starts level 19, the last one, so the win gives 20 and a
    // further LevelUP stays there. At the lower end, a replay from level 0 stays at 0 and does not
    // go to -1.
    const Row rows[] = {
        {"a won level", 1, 6, win, 7, 7},
        {"replay after a win", 1, 6, [](GameManager& gm) { gm.LevelComplete(), gm.SuccessRestart(); }, 6, 7},
        {"a won level saved far past the mode", 0, 2147483647, win, 20, 20},
        {"a second advance past the last level", 0, 19, [](GameManager& gm) { gm.LevelComplete(), gm.LevelUP(); },
         20, 20},
        {"replay of the first level without a win", 2, 0, replay, 0, 0},
        {"replay saved far below the mode", 2, -2147483647 - 1, replay, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LevelWorld w;
        const std::string key = "Next" + std::to_string(r.mode);
        // Select is not used here because it writes the default "M" key, which the last check of
        // this loop expects to be absent.
        w.Set("Saved_Mode", r.mode);
        w.Set(key, r.saved);
        // The scene's key must be replaced between Load, which creates the scene, and Step, whose
        // first frame starts the level and reads the stored progress. Set later, the level would
        // start from the default key.
        w.Load();
        (r.mode == 0 ? w.gm->key_M1 : r.mode == 1 ? w.gm->key_M2 : w.gm->key_M3) = key;
        w.Step();
        r.act(*w.gm);
        EXPECT_EQ(w.Get(key), r.next);
        EXPECT_EQ(w.Get("SavedLevel_M" + std::to_string(r.mode + 1)), r.unlocked);
        EXPECT_FALSE(w.Has("M" + std::to_string(r.mode + 1)));
    }
}

// The next level is the one won plus 1, while the unlock takes the larger of its old value and
// that number: winning level 3 with 9 unlocked stores 4 and keeps 9. The event counts modes from 1
// and levels from 0 and names the level won, not the advanced ID, so mode 1 level 7 gives
// "Mode2LevelEnd7".
TEST(LevelOutcome, ProgressOnlyGrows) {
    struct Row {
        int mode, level, unlockedBefore;
        int next, unlockedAfter;
        const char* endEvent;
    };
    const Row rows[] = {
        {0, 0, 0, 1, 1, "Mode1LevelEnd0"},
        {1, 7, 7, 8, 8, "Mode2LevelEnd7"},
        {2, 3, 9, 4, 9, "Mode3LevelEnd3"},     // a replayed level: the unlock stays higher
        {0, 19, 19, 20, 20, "Mode1LevelEnd19"},
        {2, 14, 14, 15, 15, "Mode3LevelEnd14"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.endEvent);
        LevelWorld w;
        w.Select(r.mode, r.level);
        const std::string suffix = std::to_string(r.mode + 1);
        w.Set("SavedLevel_M" + suffix, r.unlockedBefore);
        w.Start();
        w.gm->LevelComplete();
        EXPECT_EQ(w.gm->ID, r.level + 1);
        EXPECT_EQ(w.Get("M" + suffix), r.next);
        EXPECT_EQ(w.Get("SavedLevel_M" + suffix), r.unlockedAfter);
        EXPECT_EQ(w.Get("tutroilValue"), 1);
        EXPECT_TRUE(w.AnalyticsHas(r.endEvent));
    }
}

TEST(LevelOutcome, SuccessBoxChoice) {
    struct Row {
        int mode, won;  // the level just won
        int rated;
        const char* box;  // the one box shown
        int coins;        // paid into "PlayerCoins"
        bool banner;
    };
    // The payment is looked up by the advanced ID, so winning level 3 pays FixtureReward(4). An
    // unrated player gets the rating box after levels 4, 10 and 16. On the last level of a mode
    // the closing box takes over, and the one that opens a new mode pays nothing.
    const Row rows[] = {
        {0, 3, 0, "SuccessBox", FixtureReward(4), true},
        {0, 4, 0, "RateBox", FixtureReward(5), false},     // after the 5th level: the rating offer
        {1, 10, 0, "RateBox", FixtureReward(11), false},
        {2, 4, 0, "RateBox", FixtureReward(5), false},
        {1, 16, 0, "RateBox", FixtureReward(17), false},
        {0, 16, 1, "SuccessBox", FixtureReward(17), true},  // rated already: the success box
        {2, 14, 0, "Success_box_1", FixtureReward(15), true},  // the last Adventure level
        {0, 19, 0, "Newmodebox", 0, true},                 // the last Family level pays nothing
        {1, 19, 1, "Newmodebox", 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " won level " + std::to_string(r.won));
        LevelWorld w;
        w.Select(r.mode, r.won);
        w.Set("Rated", r.rated);
        w.Start();
        w.gm->LevelComplete();
        // Switches the controls on, so that finding them off at the end shows that the box hid
        // them.
        w.gm->ShowCanvas();
        if (std::string(r.box) == "Newmodebox") w.Obj("HUD/Success_box_1")->SetActive(true);  // the mode box hides it
        w.gm->ShowSuccessBox();
        // The banner request follows the box with a short delay, so checking right after
        // ShowSuccessBox would miss it.
        w.Run(0.6f);
        for (const char* box : {"SuccessBox", "RateBox", "Success_box_1", "Newmodebox"})
            EXPECT_EQ(w.Shown(std::string("HUD/") + box), std::string(box) == r.box) << box;
        // BannerImage is part of the screen and goes with the plain success box alone. The banner
        // ad in the next check is also requested for Success_box_1 and Newmodebox.
        EXPECT_EQ(w.Shown("HUD/BannerImage"), std::string(r.box) == "SuccessBox");
        EXPECT_EQ(w.Get("PlayerCoins"), r.coins);
        EXPECT_EQ(!w.AdRequests().empty() && w.AdRequests().back() == "ShowSuccessBanner", r.banner);
        // Fatal, because front() on an empty list is undefined.
        ASSERT_FALSE(w.AdRequests().empty());
        EXPECT_EQ(w.AdRequests().front(), "HideSmallBanner");
        EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    }
}

TEST(LevelOutcome, LastFamilyLevelUnlocksTrainingAndNextStartsIt) {
    LevelWorld w;
    w.Select(0, 19);
    // A stored Training level other than 0 shows that the new mode resumes its own progress and
    // does not start over.
    w.Set("M2", 6);
    w.Start();
    w.gm->LevelComplete();
    w.gm->ShowSuccessBox();
    EXPECT_EQ(w.Get("Newmode"), 1);
    EXPECT_FALSE(w.Has("AdventureMode"));
    EXPECT_EQ(w.gm->NextMode->GetComponent<Image>()->sprite, w.gm->NextModeSprite[0]);
    EXPECT_EQ(w.Get("M1"), 20);
    EXPECT_EQ(w.Get("SavedLevel_M1"), 20);
    w.gm->SuccessNext();
    w.Step();
    EXPECT_EQ(w.Get("Saved_Mode"), 1);
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Loading"});
    // The next gameplay scene starts Training at its stored level.
    LevelWorld next;
    // Copies the whole store into a second world, as a scene change would find it. This must come
    // before Start, which reads the mode and level.
    for (const auto& [k, v] : w.store->All()) next.Set(k, v);
    next.Start();
    EXPECT_EQ(next.gm->check_currunt_mode, 1);
    EXPECT_EQ(next.gm->ID, 6);
}

// The counterpart of the Family test: Training sets "AdventureMode" where Family sets "Newmode",
// and shows the second sprite of NextModeSprite instead of the first.
TEST(LevelOutcome, LastTrainingLevelUnlocksAdventure) {
    LevelWorld w;
    w.Select(1, 19);
    w.Start();
    w.gm->LevelComplete();
    w.gm->ShowSuccessBox();
    EXPECT_EQ(w.Get("AdventureMode"), 1);
    EXPECT_EQ(w.gm->NextMode->GetComponent<Image>()->sprite, w.gm->NextModeSprite[1]);
    w.gm->SuccessNext();
    EXPECT_EQ(w.Get("Saved_Mode"), 2);
}

TEST(LevelOutcome, NextAfterAnOrdinaryLevelKeepsTheMode) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        LevelWorld w;
        // Level 7 is not the last of any mode (19, 19 and 14), so no mode change is due.
        w.Select(mode, 7);
        w.Start();
        w.gm->LevelComplete();
        w.gm->SuccessNext();
        w.Step();
        EXPECT_EQ(w.Get("Saved_Mode"), mode);
        EXPECT_EQ(w.Loads(), std::vector<std::string>{"Loading"});
    }
}

// The win raises both "M2" and the unlock from 8 to 9, then the replay takes "M2" back to 8 so
// that the loading scene starts the same level again.
TEST(LevelOutcome, SuccessRestartReplaysTheLevelJustWonAndKeepsTheUnlock) {
    LevelWorld w;
    w.Select(1, 8);
    w.Start();
    w.gm->LevelComplete();
    w.gm->SuccessRestart();
    w.Step();
    EXPECT_EQ(w.Get("M2"), 8);
    EXPECT_EQ(w.Get("SavedLevel_M2"), 9);
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Loading"});
    EXPECT_EQ(w.Clicks(), 1);
}

TEST(LevelOutcome, LeavingButtons) {
    struct Row {
        void (GameManager::*op)();
        const char* scene;
        bool hidesBanner;
    };
    const Row rows[] = {{&GameManager::Restart, "Loading", true},
                        {&GameManager::Home, "splash", true},
                        {&GameManager::newmodes, "ModeSelect", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        LevelWorld w;
        w.Select(0, 2);
        w.Start();
        (w.gm->*r.op)();
        w.Step();
        EXPECT_EQ(w.Loads(), std::vector<std::string>{r.scene});
        EXPECT_EQ(w.Get("M1"), 2);
        EXPECT_EQ(w.Clicks(), 1);
        const auto& calls = w.AdRequests();
        // Searches the whole list, since leaving the scene can add further requests after this
        // one.
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "HideSmallBanner") != calls.end(), r.hidesBanner);
    }
}

TEST(LevelOutcome, RateUsOpensTheStorePage) {
    LevelWorld w;
    w.Start();
    w.gm->RateUs();
    w.gm->NoRate();
    ASSERT_EQ(Application::openedUrls().size(), 1u);
    EXPECT_EQ(Application::openedUrls()[0], AdManager::StorePageUrl());
    EXPECT_EQ(w.Clicks(), 2);
}

// Level 2 is won, so R is the reward of the advanced ID 3. The box pays R and a finished video
// pays R once more, which makes 500 + 2R. Adding the displayed 2R on top of the first payment
// would give 500 + 3R.
TEST(LevelOutcome, DoubleCoins) {
    struct Row {
        bool videoAtHand;
        int coins;  // after the success box paid R and the offer ended
        bool secondStage, notAvailable;
    };
    const int R = FixtureReward(3);
    const Row rows[] = {
        {true, 500 + 2 * R, true, false},  // doubled, not tripled
        {false, 500 + R, false, true},
    };
    for (const Row& r : rows) {
        LevelWorld w;
        w.Set("PlayerCoins", 500);
        w.Select(0, 2);
        w.Start();
        if (r.videoAtHand) w.PreloadAds();
        w.gm->LevelComplete();
        w.gm->ShowSuccessBox();
        w.gm->DoubleCoins();
        // Also called in the row without a video, where the balance must stay at 500 + R.
        w.FinishAd();
        EXPECT_EQ(w.Get("PlayerCoins"), r.coins);
        EXPECT_EQ(ScoreManager::TotalCoins, r.coins);  // the balance follows every payment
        // The last award shows as the doubled amount, as the box promised.
        EXPECT_EQ(ScoreManager::Coins, r.secondStage ? 2 * R : 0);
        EXPECT_EQ(w.score->CoinText->text, r.secondStage ? std::to_string(2 * R) : "");
        EXPECT_EQ(w.Shown("HUD/Levelcompletepop"), r.secondStage);
        EXPECT_EQ(w.Shown("HUD/Donjob"), !r.secondStage);
        EXPECT_EQ(w.Shown("HUD/VideoNotAvailPopup"), r.notAvailable);
        // The button is off after either outcome, so the offer cannot be taken twice.
        EXPECT_FALSE(w.gm->Watch_video->interactable);
    }
}

TEST(LevelOutcome, FailureBoxComesAfterTwoSecondsWithItsSound) {
    for (int sounds : {0, 1}) {
        SCOPED_TRACE("sounds " + std::to_string(sounds));
        LevelWorld w;
        // The setting is inverted: 0 plays sounds and 1 mutes them.
        w.Set("sounds", sounds);
        w.Start();
        w.gm->ShowCanvas();
        w.gm->ShowFailedBox();
        EXPECT_EQ(Audio::silent()->CountOf("fixture_fail"), sounds == 0 ? 1 : 0);
        // Guards back(), which needs at least one played sound.
        if (sounds == 0) {
            EXPECT_FLOAT_EQ(Audio::silent()->played().back().volume, 1.0f);
        }
        w.Run(1.9f);
        EXPECT_FALSE(w.Shown("HUD/FailedBox"));
        w.Run(0.2f);
        EXPECT_TRUE(w.Shown("HUD/FailedBox"));
        EXPECT_TRUE(w.Shown("HUD/blackImage"));
        EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    }
}

TEST(LevelOutcome, SkipWindowAndItsButtons) {
    LevelWorld w;
    w.Start();
    w.gm->ShowFailedBox();
    w.Run(2.1f);
    // The failure box has hidden the controls. They are switched on again so that the checks below
    // show SkipWindow hiding them itself.
    w.gm->ShowCanvas();
    w.gm->SkipWindow();
    EXPECT_FALSE(w.Shown("HUD/FailedBox"));
    EXPECT_TRUE(w.Shown("HUD/SkipBox"));
    EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    EXPECT_FALSE(w.gm->VehicleCanvas->enabled());
    w.gm->SkipNO();  // back to the failure box, after 2 s and with its sound
    EXPECT_FALSE(w.Shown("HUD/SkipBox"));
    w.Run(2.1f);
    EXPECT_TRUE(w.Shown("HUD/FailedBox"));
    EXPECT_EQ(Audio::silent()->CountOf("fixture_fail"), 2);
    w.gm->SkipWindow();
    // Earlier buttons may have counted clicks already, so only the difference made by SkipYes is
    // checked.
    const int clicks = w.Clicks();
    w.gm->SkipYes();
    EXPECT_FALSE(w.Shown("HUD/SkipBox"));
    EXPECT_EQ(w.Clicks(), clicks + 1);
}

TEST(LevelOutcome, SkippingByVideoAdvancesLikeAWinButPaysNothing) {
    LevelWorld w;
    w.Select(0, 4);
    w.Set("SavedLevel_M1", 4);
    w.Start();
    // Must come before sKIPLevel: with no video loaded the popup appears instead and the level
    // does not advance.
    w.PreloadAds();
    w.gm->sKIPLevel();
    w.FinishAd();
    EXPECT_EQ(w.Get("M1"), 5);
    EXPECT_EQ(w.Get("SavedLevel_M1"), 5);
    EXPECT_TRUE(w.AnalyticsHas("Mode1LevelEnd4"));
    // Has rather than Get, because a missing key proves that no payment was written, not even one
    // of 0 coins.
    EXPECT_FALSE(w.Has("PlayerCoins"));
    EXPECT_FALSE(w.Has("tutroilValue"));
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Loading"});
}

TEST(LevelOutcome, SkipWithoutAVideoShowsThePopup) {
    LevelWorld w;
    w.Select(0, 4);
    w.Start();  // no ads loaded: no video at hand
    w.gm->sKIPLevel();
    EXPECT_TRUE(w.Shown("HUD/VideoNotAvailPopup"));
    EXPECT_EQ(w.Get("M1"), 4);
    w.gm->NotAvilableOff();
    EXPECT_FALSE(w.Shown("HUD/VideoNotAvailPopup"));
}

// The reward for skipping reaches a GameManager whose scene is already gone. It must not advance
// "M1" from 4 to 5. After LoadNow the test reads the store and leaves w.gm alone, since that
// object belonged to the old scene.
TEST(LevelOutcome, ARewardArrivingAfterTheSceneIsGoneIsDropped) {
    LevelWorld w;
    w.Select(0, 4);
    w.Start();
    w.PreloadAds();
    w.gm->sKIPLevel();
    ASSERT_TRUE(w.world.LoadNow("Loading"));  // the scene is left before the reward arrives
    w.FinishAd();
    EXPECT_EQ(w.Get("M1"), 4);
}

TEST(LevelOutcome, WinningVolumeTakesThePlayerOnly) {
    LevelWorld w;
    w.Start();
    w.gm->ShowCanvas();
    GameObject* goal = w.world.CreateObject("Goal", w.Branch(0, 0));
    auto* trigger = goal->AddComponent<Success_Trigger>();
    auto* volume = goal->AddComponent<BoxCollider>();
    auto* particles = goal->AddComponent<ParticleSystem>();
    w.Step();
    GameObject* ball = w.world.CreateObject("Ball");
    auto* ballCollider = ball->AddComponent<SphereCollider>();
    // A collider that is not the player's must not win the level.
    goal->SendTriggerEnter(*ballCollider);
    EXPECT_FALSE(w.gm->levelWon());
    goal->SendTriggerEnter(*w.Obj("Characters/HumanA")->GetComponent<CharacterController>());
    EXPECT_TRUE(w.gm->levelWon());
    EXPECT_EQ(trigger->GM.get(), w.gm);
    EXPECT_FALSE(w.gm->VehicleCanvas->enabled());
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_FALSE(w.Shown("HUD/Buttons/Button0"));
    (void)volume;

    // Entered again after the win: the HUD goes away again, nothing is paid or advanced twice.
    w.gm->VehicleCanvas->SetEnabled(true);
    particles->Play();
    w.Obj("HUD/Buttons/Button1")->SetActive(true);
    // Passes the moment of saving, so the second entry happens with "M1" already at 1. Another
    // advance would make it 2.
    w.Run(2.1f);
    ASSERT_EQ(w.Get("M1"), 1);
    goal->SendTriggerEnter(*w.Obj("Characters/HumanA")->GetComponent<CharacterController>());
    EXPECT_FALSE(w.gm->VehicleCanvas->enabled());
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_FALSE(w.Shown("HUD/Buttons/Button1"));
    w.Run(6);
    EXPECT_EQ(w.Get("M1"), 1);
    EXPECT_EQ(w.Get("PlayerCoins"), FixtureReward(1));
    // A second win would add another end event here.
    EXPECT_EQ(AnalyticsSink::events().size(), 2u);  // one start, one end
}

TEST(LevelOutcome, TimedWinsWaitForGameTime) {
    struct Row {
        bool useLevelUp, nottime;
        float time_;
        float before, after;  // game seconds at which the level is not yet / already won
    };
    // A LEVELUP waits about 1.5 s, or not at all with nottime, and a success waits for its own
    // time_: with 3 it has not won at 2.9 s and has won at 3.1 s. A before of -1 skips the "not
    // yet" check, as an immediate win has no earlier moment to look at.
    const Row rows[] = {{true, false, 0, 1.4f, 1.6f}, {true, true, 0, -1, 0.05f}, {false, false, 3, 2.9f, 3.1f}};
    for (const Row& r : rows) {
        LevelWorld w;
        w.Start();
        GameObject* go = w.world.CreateObject("Win", w.Branch(0, 0));
        GameObject* off = w.world.CreateObject("Off", w.Branch(0, 0));
        GameObject* on = w.world.CreateObject("On", w.Branch(0, 0));
        // Starts off while its counterpart starts on, so both halves of the swap made by the win
        // can be seen.
        on->SetActive(false);
        if (r.useLevelUp) {
            auto* l = go->AddComponent<LEVELUP>();
            l->nottime = r.nottime;
            l->OnItems = {on};
            l->OffItems = {off};
        } else {
            go->AddComponent<success>()->time_ = r.time_;
        }
        float t = 0;
        if (r.before >= 0) {
            w.Run(r.before);
            t = r.before;
            EXPECT_FALSE(w.gm->levelWon());
        }
        w.Run(r.after - t);
        EXPECT_TRUE(w.gm->levelWon());
        if (r.useLevelUp) {
            EXPECT_TRUE(on->activeSelf());
            EXPECT_FALSE(off->activeSelf());
        }
    }
}

// The way out of the offer appears between 0.9 and 1.1 s, and OnClick then replaces DonJob with
// LevelComplete, the same two objects that DoubleCoins checks.
TEST(LevelOutcome, BeforCompleteOffersNoThanksAfterASecond) {
    LevelWorld w;
    w.Start();
    GameObject* box = w.world.CreateObject("Box");
    GameObject* noThanks = w.world.CreateObject("NoThanks");
    noThanks->SetActive(false);
    auto* b = box->AddComponent<BeforComplete>();
    b->DonJob = w.gm->Donjob;
    b->LevelComplete = w.gm->Levelcompletepop;
    b->NoThanks = noThanks;
    w.Run(0.9f);
    EXPECT_FALSE(noThanks->activeSelf());
    w.Run(0.2f);
    EXPECT_TRUE(noThanks->activeSelf());
    b->OnClick();
    EXPECT_FALSE(w.Shown("HUD/Donjob"));
    EXPECT_TRUE(w.Shown("HUD/Levelcompletepop"));
}

}  // namespace
}  // namespace bv::test
