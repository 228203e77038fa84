// The daily reward's ladder across days, the restart after the seventh step, and the year change.
#include <limits>

#include "frontend/daily_reward.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// The reward screen: the panels, seven day buttons and the message.
struct RewardScreen {
    explicit RewardScreen(LevelWorld& w) : w(w) {}

    // Opens the screen on the given date and lets the check run; returns the offered step or -1.
    int Open(int year, int month, int day) {
        // The date is set before the component exists, so whatever it reads from the clock is
        // already the visit's day.
        DeviceClock::Set(DeviceClock::FromLocal(year, month, day));
        // Removes the previous visit's screen and steps once, so two reward components don't run
        // side by side on the same saved keys.
        if (root) w.world.Destroy(root);
        w.Step();
        root = w.world.CreateObject("Rewards");
        GameObject* panel = w.world.CreateObject("Panel", root);
        reward = root->AddComponent<DailyReward>();
        reward->_WaitBeforeActivating = 0.5f;
        reward->ButonClick = w.click;
        reward->BlackPanel = w.world.CreateObject("Black", root)->AddComponent<Image>();
        reward->RewardsPanel = panel->AddComponent<Image>();
        reward->RewardCollectedPanel = w.world.CreateObject("Collected", root)->AddComponent<Image>();
        reward->RewardText = w.world.CreateObject("Message", &reward->RewardCollectedPanel->gameObject())->AddComponent<Text>();
        for (int i = 0; i < 7; ++i) reward->dayRewardButton.emplace_back(w.world.CreateObject("Day" + std::to_string(i), panel)->AddComponent<Button>());
        // The panels start hidden, so an open rewards panel after the wait means that the
        // component opened it.
        for (auto* go : {&reward->BlackPanel->gameObject(), panel, &reward->RewardCollectedPanel->gameObject()})
            go->SetActive(false);
        // Runs slightly longer than the 0.5 second wait set above, so the check has happened by
        // the time the panel is read.
        w.Run(0.6f);
        if (!panel->activeSelf()) return -1;
        int offered = -1, pressable = 0;
        // Keeps the index of the last pressable button and counts them all. The count check below
        // catches a screen that offers two days, or one that opens with none.
        for (int i = 0; i < 7; ++i)
            if (reward->dayRewardButton[static_cast<size_t>(i)]->interactable) offered = i, ++pressable;
        EXPECT_EQ(pressable, 1);
        return offered;
    }
    // Presses the offered day button; returns the coins it paid.
    int Collect(int step) {
        // Pays are measured as a difference, so coins from earlier visits don't matter. The step
        // has to be one that Open returned and not -1, since it is cast to an unsigned index.
        const int before = w.Get("PlayerCoins");
        EXPECT_TRUE(reward->dayRewardButton[static_cast<size_t>(step)]->Click());
        return w.Get("PlayerCoins") - before;
    }

    LevelWorld& w;
    GameObject* root = nullptr;
    DailyReward* reward = nullptr;
};

// All visits share one world, so the saved keys carry over from row to row and the order of the
// rows matters. Step n pays 500 * (n + 1) coins: step 2 pays 1500 and step 6 pays 3500.
TEST(DailyReward, LadderOverDays) {
    LevelWorld w;
    RewardScreen s(w);
    struct Visit {
        int y, m, d;
        int offered;  // -1: nothing
        int coins;
    };
    const Visit visits[] = {
        {2026, 3, 1, 0, 500},    // first launch: today is due
        {2026, 3, 1, -1, 0},     // same day again
        {2026, 3, 2, 1, 1000},   // the next day
        {2026, 3, 9, 2, 1500},   // days skipped: the ladder goes on
        {2026, 3, 10, 3, 2000},
        {2026, 3, 11, 4, 2500},
        {2026, 3, 12, 5, 3000},
        {2026, 3, 13, 6, 3500},
        {2026, 3, 14, 0, 500},   // after the seventh step it starts again
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(std::to_string(v.m) + "-" + std::to_string(v.d));
        // A wrong offer ends the test, because the later rows build on the progress saved by this
        // one.
        ASSERT_EQ(s.Open(v.y, v.m, v.d), v.offered);
        if (v.offered < 0) continue;
        EXPECT_EQ(s.Collect(v.offered), v.coins);
        EXPECT_EQ(s.reward->RewardText->text, "You Got " + std::to_string(v.coins) + " Coins");
        EXPECT_TRUE(s.reward->RewardCollectedPanel->gameObject().activeSelf());
        EXPECT_FALSE(s.reward->RewardsPanel->gameObject().activeSelf());
    }
    // Nine visits, one of which offers nothing, leave eight presses with one click each.
    EXPECT_EQ(w.Clicks(), 8);
    s.reward->okayButton();
    EXPECT_FALSE(s.reward->BlackPanel->gameObject().activeSelf());
    EXPECT_FALSE(s.reward->RewardCollectedPanel->gameObject().activeSelf());
}

// With the sounds switched off the press pays as usual, without its click.
TEST(DailyReward, ThePressIsSilentWithTheSoundsOff) {
    LevelWorld w;
    w.Set("sounds", 1);
    RewardScreen s(w);
    ASSERT_EQ(s.Open(2026, 3, 1), 0);
    EXPECT_EQ(s.Collect(0), 500);
    EXPECT_EQ(w.Clicks(), 0);
}

// NextDay holds a day of the year, one past the day of collecting, and is not wrapped at the
// year's end. Collecting on 31 December 2026, day 365, saves 366, and in the leap year 2028 it
// saves 367. NextDayYear is the year of collecting, so on 1 January 2027 the saved year 2026 makes
// the reward due although day 1 is below 366.
TEST(DailyReward, YearChange) {
    struct Case {
        const char* what;
        int nextDayYear;  // 0: none, saved before the year was kept
        int nextDay, step;
        int y, m, d;
        int offered;
    };
    // Without a saved year only the day numbers can decide. On 10 February, day 41, a saved 42
    // means collected today and 41 means due, while 366 seen on 2 January, day 2, still counts as
    // due.
    const Case cases[] = {
        {"collected on 31 December", 2026, 366, 2, 2027, 1, 1, 2},
        {"collected on 31 December of a leap year", 2028, 367, 2, 2029, 1, 1, 2},
        {"collected on 30 December, due the next day", 2026, 365, 1, 2026, 12, 31, 1},
        {"collected on 1 January, not yet due", 2027, 2, 1, 2027, 1, 1, -1},
        {"collected last year, a year later", 2025, 100, 4, 2026, 2, 1, 4},
        {"due a year ago tomorrow's day number", 2025, 51, 4, 2026, 2, 19, 4},
        {"old save from 31 December", 0, 366, 2, 2027, 1, 2, 2},
        {"old save collected today", 0, 42, 3, 2027, 2, 10, -1},
        {"old save, due today", 0, 41, 3, 2027, 2, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case keeps the keys of one row out of the next; the rows with
        // year 0 rely on NextDayYear being absent.
        LevelWorld w;
        RewardScreen s(w);
        w.Set("NextDay", c.nextDay);
        w.Set("CollectedDay", c.step);
        if (c.nextDayYear) w.Set("NextDayYear", c.nextDayYear);
        EXPECT_EQ(s.Open(c.y, c.m, c.d), c.offered);
    }
}

// Hand-edited saves: a step outside the ladder starts it again (a negative one too, which would
// leave no day to press over the dimmer), and due days or years past the calendar's ends neither
// overflow nor open the panel early.
TEST(DailyReward, HandEditedSavesStayPlayable) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        int step, nextDay, nextDayYear;
        int offered;
    };
    const Case cases[] = {
        {"negative step", -1, 10, 2026, 0},
        {"lowest step", kMin, 10, 2026, 0},
        {"step past the ladder", 12, 10, 2026, 0},
        {"lowest due day", 3, kMin, 2026, 3},
        {"highest due day", 3, kMax, 2026, -1},
        {"year past the calendar", 3, 10, 100000, -1},
        {"highest year and day", 3, kMax, kMax, -1},
        {"year before the calendar", 3, 10, -100000, 3},
        {"lowest year and day", 3, kMin, kMin, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelWorld w;
        RewardScreen s(w);
        w.Set("CollectedDay", c.step);
        w.Set("NextDay", c.nextDay);
        w.Set("NextDayYear", c.nextDayYear);
        ASSERT_EQ(s.Open(2026, 6, 1), c.offered);
        if (c.offered < 0) continue;
        EXPECT_EQ(s.Collect(c.offered), 500 * (c.offered + 1));
        EXPECT_EQ(w.Get("CollectedDay"), c.offered + 1);
        EXPECT_EQ(w.Get("NextDay"), 153);
    }
}

// Collecting from a save without a year must write one. On 2 January 2027 the keys become day 3,
// year 2027 and step 3, so the same day offers nothing and the next day offers step 3.
TEST(DailyReward, DoneWhenStoreFromBeforeTheYearWasKept) {
    LevelWorld w;
    RewardScreen s(w);
    w.Set("NextDay", 366);
    w.Set("CollectedDay", 2);
    ASSERT_EQ(s.Open(2027, 1, 2), 2);
    EXPECT_EQ(s.Collect(2), 1500);
    EXPECT_EQ(w.Get("NextDay"), 3);
    EXPECT_EQ(w.Get("NextDayYear"), 2027);
    EXPECT_EQ(w.Get("CollectedDay"), 3);
    EXPECT_EQ(s.Open(2027, 1, 2), -1);
    EXPECT_EQ(s.Open(2027, 1, 3), 3);
}

// The wait before the check runs on scaled time. With the time scale at 0, running for 2 does not
// open the panel or write a key; once the scale is back at 1, 0.6 is enough to pass the 0.5 wait.
TEST(DailyReward, CheckWaitsForGameTime) {
    LevelWorld w;
    DeviceClock::Set(DeviceClock::FromLocal(2026, 5, 5));
    w.world.SetTimeScale(0);
    GameObject* panel = w.world.CreateObject("Panel");
    panel->SetActive(false);
    auto* reward = w.world.CreateObject("Rewards")->AddComponent<DailyReward>();
    reward->_WaitBeforeActivating = 0.5f;
    reward->RewardsPanel = panel->AddComponent<Image>();
    reward->dayRewardButton.emplace_back(w.world.CreateObject("Day0", panel)->AddComponent<Button>());
    w.Run(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(w.Has("NextDay"));
    w.world.SetTimeScale(1);
    w.Run(0.6f);
    EXPECT_TRUE(panel->activeSelf());
    // With nothing saved, the check stores today as the due day: 5 May 2026 is 31 + 28 + 31 + 30 +
    // 5 = 125. No button has been pressed, so the number has not moved on to 126.
    EXPECT_EQ(w.Get("NextDay"), 125);
}

}  // namespace
}  // namespace bv::test
