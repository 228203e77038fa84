/*
 * Steps a live world frame by frame and checks when timers and the two countdown components act.
 * The harness's finish action and the callbacks append words to one list, so its content and order
 * record what fired. A timer is set up, handed to the manager and then ticked by world steps,
 * except where a test ticks it by hand. The countdown test wires its objects while inactive,
 * activates them and samples the text along a timeline.
 */
#include <functional>
#include <stdexcept>
#include <vector>

#include "support/level_fixture.h"
#include "uifx/countdown.h"
#include "uifx/timer.h"

namespace bv::test {
namespace {

// The level is declared first because the world reference binds to it. Timers made here capture
// this object, so they must not fire after it is gone.
struct Timers {
    LevelWorld level;
    World& world = level.world;
    std::vector<std::string> heard;

    std::shared_ptr<Timer> Make(float total, bool unscaled = false) {
        auto t = std::make_shared<Timer>(total, [this] { heard.push_back("finish"); });
        t->UseUnscaledTime(unscaled);
        return t;
    }
    void Frame(float dt = 0.25f) { world.Step(dt); }
};

TEST(Timer, CallbacksFireOnTheFirstTickAtOrAfterTheirMoment) {
    Timers t;
    t.world.SetTimeScale(0);  // real time runs on
    auto timer = t.Make(3, true);
    // Added in reverse order of their moments, so firing order cannot come from insertion order.
    timer->AddCallback(TimedCallback(1, [&] { t.heard.push_back("at 1"); }));
    timer->AddCallback(TimedCallback(0, [&] { t.heard.push_back("at 0"); }));
    std::vector<float> updates;
    timer->AddOnUpdateAction([&](float passed) { updates.push_back(passed); });
    TimersManager::Add(timer);
    EXPECT_EQ(TimersManager::TimersCount(), 1);
    EXPECT_EQ(t.world.Find("~Timer")->GetComponent<TimersManager>(), &TimersManager::Instance());
    t.Frame();
    EXPECT_EQ(t.heard, std::vector<std::string>{"at 0"});
    t.Frame();
    t.Frame();  // 0.75 s
    EXPECT_EQ(t.heard.size(), 1u);
    t.Frame();  // 1 s
    EXPECT_EQ(t.heard.back(), "at 1");
    // Frames of 0.25 s add up exactly in binary: 4 + 7 = 11 frames give 2.75 s, and the twelfth
    // lands on 3 s.
    for (int i = 0; i < 7; ++i) t.Frame();  // 2.75 s
    EXPECT_EQ(t.heard.back(), "at 1");
    t.Frame();  // 3 s
    EXPECT_EQ(t.heard.back(), "finish");
    EXPECT_EQ(TimersManager::TimersCount(), 0);
    // One update per tick, including the finishing one: 3 / 0.25 = 12.
    EXPECT_EQ(updates.size(), 12u);
    EXPECT_FLOAT_EQ(updates[1], 0.5f);
}

TEST(Timer, GameTimeTimersHoldWhilePaused) {
    Timers t;
    TimersManager::Add(t.Make(1));
    t.world.SetTimeScale(0);
    // Ten frames are 2.5 s of real time, well past the timer's 1 s, so only the zero time scale
    // holds it back.
    for (int i = 0; i < 10; ++i) t.Frame();
    EXPECT_TRUE(t.heard.empty());
    t.world.SetTimeScale(1);
    for (int i = 0; i < 4; ++i) t.Frame();
    EXPECT_EQ(t.heard, std::vector<std::string>{"finish"});
}

TEST(Timer, AnOwnerDestroyedHalfwayEndsItSilently) {
    Timers t;
    GameObject* owner = t.world.CreateObject("Owner");
    auto timer = t.Make(2);
    timer->AddCallback(TimedCallback(1.5f, [&] { t.heard.push_back("late"); }));
    timer->SetOwner(owner);
    TimersManager::Add(timer);
    t.Frame();
    t.Frame();
    // At 0.5 s neither the 1.5 s callback nor the 2 s finish is due; the ten frames after this
    // would have reached both.
    t.world.Destroy(owner);
    for (int i = 0; i < 10; ++i) t.Frame();
    EXPECT_TRUE(t.heard.empty());
    EXPECT_TRUE(timer->IsFinished());
    EXPECT_EQ(TimersManager::TimersCount(), 0);
}

TEST(Timer, MisuseIsReportedAndChangesNothing) {
    Timers t;
    auto timer = t.Make(0.1f);
    timer->SetOwner(nullptr);
    EXPECT_FALSE(timer->ownerIsSet);
    EXPECT_EQ(t.level.log.Count(LogLevel::Error, "Setting a null owner is not allowed."), 1);
    // Ticked directly, without the manager: 0.2 s passes the 0.1 s total and finishes it. The
    // second tick must leave the passed time at 0.2, not 0.4.
    timer->Tick(0.2f);
    EXPECT_EQ(t.heard.size(), 1u);
    timer->Tick(0.2f);
    EXPECT_EQ(t.heard.size(), 1u);
    EXPECT_FLOAT_EQ(timer->passedTime, 0.2f);
    EXPECT_EQ(t.level.log.Count(LogLevel::Warning, "Timer already finished, It shouldn't be ticked again"), 1);
    auto stopped = t.Make(0.1f);
    stopped->Stop();
    TimersManager::Add(stopped);
    t.Frame();
    EXPECT_EQ(t.heard.size(), 1u);  // a stopped timer never finishes
}

TEST(Timer, ErrorsInCallbacks) {
    Timers t;
    int finishes = 0;
    // Caught, whatever is thrown: it finishes and its action runs once (a loading panel's would load
    // a scene every frame otherwise).
    for (const std::function<void()>& fail : std::vector<std::function<void()>>{
             [] { throw std::runtime_error("finish broke"); }, [] { throw 42; }}) {
        // The second thrower throws an int, which a handler for std::exception alone would miss.
        auto throwing = std::make_shared<Timer>(0.1f, [&] {
            ++finishes;
            fail();
        });
        TimersManager::Add(throwing);
        t.Frame();
        // The first frame already passes 0.1 s, so this one would run the action again if the
        // timer were still held.
        t.Frame();
        EXPECT_TRUE(throwing->IsFinished());
    }
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(TimersManager::TimersCount(), 0);
    int fired = 0;
    // Ten seconds keeps the finish far away from the two frames stepped here.
    auto timer = t.Make(10);
    timer->AddCallback(TimedCallback(0, [&] {
        ++fired;
        throw std::runtime_error("callback broke");
    }));
    TimersManager::Add(timer);
    t.Frame();  // the error ends the manager's pass; the timer stays
    t.Frame();
    EXPECT_EQ(fired, 1);  // fired once, even though it threw
    EXPECT_EQ(TimersManager::TimersCount(), 1);
}

TEST(CountDown, ThreeTwoOneLetsGoThenHandsOver) {
    for (bool race : {false, true}) {
        SCOPED_TRACE(race ? "counter_down" : "CountDown");
        LevelWorld w;
        w.Start();
        GameObject* go = w.world.CreateObject("Countdown");
        // Kept inactive until the text and the follow-up object are assigned, so the component
        // does not start with null fields.
        go->SetActive(false);
        Text* text = w.world.CreateObject("Number", go)->AddComponent<Text>();
        RectTransform* rt = text->gameObject().AddComponent<RectTransform>();
        GameObject* next = w.world.CreateObject("Next");
        next->SetActive(false);
        if (race) {
            auto* c = go->AddComponent<counter_down>();
            c->countdownText = text;
            c->RaceStarter = next;
        } else {
            auto* c = go->AddComponent<CountDown>();
            c->countdownText = text;
            c->TutorialImage = next;
        }
        go->SetActive(true);
        w.Step();
        EXPECT_FALSE(w.gm->Map->GetBool("mapshow"));
        // Samples sit on both sides of a change: at 1.3 s the text is still 3, at 1.5 s it is 2.
        const struct {
            float at;
            const char* shown;
        } timeline[] = {{0.3f, ""}, {0.5f, "3"}, {1.3f, "3"}, {1.5f, "2"}, {2.5f, "1"}, {3.5f, "Let's Go"}, {3.66f, "Let's Go"}};
        float now = 0;
        for (const auto& t : timeline) {
            // Run takes a duration, so each row steps only the gap from the one before, such as
            // 1.3 - 0.5 = 0.8 s.
            w.Run(t.at - now);
            now = t.at;
            EXPECT_EQ(text->text, t.shown) << t.at << " s";
            EXPECT_TRUE(go->activeSelf());
        }
        EXPECT_FALSE(next->activeSelf());
        // Reaches 3.86 s, so the handover must fall between 3.66 s and here.
        w.Run(0.2f);
        EXPECT_FALSE(go->activeSelf());
        EXPECT_TRUE(next->activeSelf());
        EXPECT_TRUE(w.gm->Map->GetBool("mapshow"));
        EXPECT_NE(rt->anchoredPosition().y, 0);  // it bounced
    }
}

}  // namespace
}  // namespace bv::test
