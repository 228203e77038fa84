// The tween service on a tiny world stepped at 1/8 s (exact in binary, so frame counts are exact).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/tween.h"
#include "platform/kits/ui.h"
#include "support/test_support.h"

namespace bv {
namespace {

// Runs the tween service in a small world whose frames are stepped by hand, and reads the results
// from transforms, UI components and noted events. A test asks the service for a tween on an
// object or component, chains settings onto what it returns, and then steps the world, because
// values move when a frame runs. A tween ends by arriving, by being cancelled or by losing its
// object or target, and of these only arriving calls OnComplete. At this step a tween of 0.5 s
// takes four frames.
constexpr float kDt = 0.125f;

// The members are initialised in the order they are declared, so world has to come first: the
// service and both objects are made from it.
struct TweenFixture {
    World world;
    TweenService& tweens = world.AddService<TweenService>();
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    std::vector<std::string> events;
    // Adds the frame number to the event, as in "start@2", so one comparison checks both order and
    // timing.
    void Note(const std::string& e) { events.push_back(e + "@" + std::to_string(world.clock().frameCount)); }
};

TEST(Tween, DelayStartUpdateAndCompleteInOrder) {
    TweenFixture f;
    float last = -1;
    // Two frames of delay, then four of movement: 10 at frame 2, 15 at frame 4 and 20 at frame 6.
    f.tweens.Value(*f.a, 10, 20, 0.5f)
        .SetDelay(0.25f)
        .OnStart([&] { f.Note("start"); })
        .OnUpdate([&](float v) { last = v; })
        .OnComplete([&] { f.Note("complete"); });
    EXPECT_TRUE(f.tweens.IsTweening(*f.a));  // delayed tweens count as tweening
    f.world.StepFrames(2, kDt);
    EXPECT_EQ(last, 10);  // started at frame 2 with nothing left of it
    f.world.StepFrames(2, kDt);
    EXPECT_EQ(last, 15);
    // One frame more than needed, to show that nothing is called again after the completion in
    // frame 6.
    f.world.StepFrames(3, kDt);
    EXPECT_EQ(last, 20);
    EXPECT_EQ(f.events, (std::vector<std::string>{"start@2", "complete@6"}));
    EXPECT_FALSE(f.tweens.IsTweening(*f.a));
    EXPECT_EQ(f.tweens.activeCount(), 0u);
}

TEST(Tween, RealTimeTweensRunWhilePausedAndGameTimeOnesWait) {
    TweenFixture f;
    f.tweens.LocalPosition(*f.a, Vec3(1, 0, 0), 0.5f).SetIgnoreTimeScale();
    f.tweens.LocalPosition(*f.b, Vec3(1, 0, 0), 0.5f);
    // In two paused frames a covers 0.25 s of its 0.5 s and reaches 0.5, while b gets no time.
    // After the pause b still needs its full four frames.
    f.world.SetTimeScale(0);
    f.world.StepFrames(2, kDt);
    EXPECT_FLOAT_EQ(f.a->transform().localPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(f.b->transform().localPosition.x, 0.0f);
    f.world.SetTimeScale(1);
    f.world.StepFrames(4, kDt);
    EXPECT_FLOAT_EQ(f.b->transform().localPosition.x, 1.0f);
}

TEST(Tween, PingPongGoesBackAndForthFromTheStartValueWithoutEnd) {
    TweenFixture f;
    // The tween runs from the scale it finds, so this sets the lower turning point. Going from 1
    // to 2 takes four frames of 0.25 each, and the way back another four.
    f.a->transform().localScale = Vec3(1);
    bool completed = false;
    f.tweens.LocalScale(*f.a, Vec3(2), 0.5f).SetPingPong().OnComplete([&] { completed = true; });
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i) {
        f.world.Step(kDt);
        xs.push_back(f.a->transform().localScale.x);
    }
    EXPECT_EQ(xs, (std::vector<float>{1.25f, 1.5f, 1.75f, 2, 1.75f, 1.5f, 1.25f, 1, 1.25f, 1.5f}));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(f.tweens.IsTweening(*f.a));
}

TEST(Tween, CancelEndsEveryTweenOfTheObjectOnlyAndSilently) {
    TweenFixture f;
    int completes = 0;
    f.tweens.LocalPosition(*f.a, Vec3(5), 1).OnComplete([&] { ++completes; });
    // This one is still in its delay when Cancel comes: it counts towards the 2 returned, and its
    // OnStart must not run.
    f.tweens.Value(*f.a, 0, 1, 1).SetDelay(0.5f).OnStart([&] { ++completes; });
    f.tweens.LocalPosition(*f.b, Vec3(4), 0.5f).OnComplete([&] { ++completes; });
    f.world.Step(kDt);
    EXPECT_EQ(f.tweens.Cancel(*f.a), 2);
    // One frame of eight has passed, so x is 5 * 0.125 = 0.625, and there it has to stay.
    const Vec3 stopped = f.a->transform().localPosition;
    f.world.StepFrames(8, kDt);
    EXPECT_FALSE(f.tweens.IsTweening(*f.a));
    EXPECT_EQ(f.a->transform().localPosition, stopped);  // left where it was, not snapped
    EXPECT_EQ(f.b->transform().localPosition, Vec3(4));
    EXPECT_EQ(completes, 1);  // only b's
}

TEST(Tween, DestroyedObjectsAndTargetsEndTheirTweensSilently) {
    TweenFixture f;
    test::LogCapture log;
    GameObject* panel = f.world.CreateObject("panel");
    auto* image = panel->AddComponent<Image>();
    int calls = 0;
    f.tweens.Alpha(*image, 0, 1).OnUpdate([&](float) { ++calls; }).OnComplete([&] { ++calls; });
    f.tweens.LocalScale(*f.a, Vec3(3), 1).OnComplete([&] { ++calls; });
    f.tweens.Value(*f.b, 0, 1, 1).OnUpdate([&](float) { ++calls; });
    f.world.Step(kDt);
    // One update each from the image and from b; the tween on a has no update callback.
    EXPECT_EQ(calls, 2);
    f.world.Destroy(image);  // the target component goes, its object stays
    f.world.Destroy(f.a);
    f.world.Destroy(f.b);
    f.world.Step(kDt);  // destruction takes effect at the end of this frame
    // Taken after the frame in which the objects go, since their tweens may still update once
    // during it.
    const int before = calls;
    f.world.StepFrames(10, kDt);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(f.tweens.activeCount(), 0u);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST(Tween, EasingOvershootsAndLandsExactlyAndCallbacksMayChainTweens) {
    TweenFixture f;
    GameObject* el = f.world.CreateObject("element");
    auto* rt = el->AddComponent<RectTransform>();
    float highest = 0;
    // The completion callback starts a tween on the same object while the service is still working
    // through the frame, so adding a tween at that moment has to be allowed.
    f.tweens.AnchoredPosition(*rt, Vec2(100, 0), 0.5f)
        .SetEase("easeOutBack")
        .OnUpdate([&](float) { highest = std::max(highest, rt->anchoredPosition().x); })
        .OnComplete([&] { f.tweens.Value(*el, 0, 1, 0.25f).OnComplete([&] { f.Note("second"); }); });
    f.world.StepFrames(4, kDt);
    // easeOutBack is about 1.088 at half time, so x is near 108.8 in frame 2, yet the last frame
    // sets exactly 100.
    EXPECT_GT(highest, 100);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(100, 0));
    // Started by a callback in frame 4, it first moves in frame 5 and ends in frame 6.
    f.world.StepFrames(3, kDt);
    EXPECT_EQ(f.events, (std::vector<std::string>{"second@6"}));
}

// Starts a tween from its Update, as the UI effect components do when enabled.
// Counts frames that ran to their end.
struct FrameEnd : Behaviour {
    int lates = 0;
    void LateUpdate() override { ++lates; }
};
BV_REGISTER_COMPONENT(FrameEnd);

TEST(Tween, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
    test::LogCapture log;
    TweenFixture f;
    auto* end = f.b->AddComponent<FrameEnd>();
    float other = 0;
    f.tweens.Value(*f.a, 0, 1, 0.25f).OnComplete([] { throw std::runtime_error("dead ref"); });
    f.tweens.Value(*f.a, 0, 1, 0.25f).OnStart([] { throw std::runtime_error("no start"); });
    // The four frames give 0.25, 0.5, 0.75 and 1, so it throws in the last three, which makes the
    // three errors counted below. A throw doesn't end the tween.
    f.tweens.Value(*f.a, 0, 1, 0.5f).OnUpdate([](float v) {
        if (v >= 0.5f) throw std::runtime_error("half way");
    });
    f.tweens.Value(*f.b, 0, 1, 1).OnUpdate([&](float v) { other = v; });
    // Ten frames are more than the eight that b's tween of one second needs.
    EXPECT_NO_THROW(f.world.StepFrames(10, kDt));
    EXPECT_EQ(end->lates, 10);  // every frame ran whole
    EXPECT_EQ(other, 1);        // and so did the other tweens
    EXPECT_EQ(log.Count(LogLevel::Error, "exception in tween OnComplete on 'a': dead ref"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "exception in tween OnStart on 'a': no start"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "exception in tween OnUpdate on 'a': half way"), 3);  // each frame it throws
    EXPECT_FALSE(f.tweens.IsTweening(*f.a));  // the tweens still ended
}

// Starts a single tween from its first Update. The -1 tells "not moved yet" apart from a tween
// that stands at its start value 0.
struct Starter : Behaviour {
    float value = -1;
    bool once = false;
    void Update() override {
        // Without this check each frame would start another tween.
        if (once) return;
        once = true;
        TweenService::Of(world()).Value(gameObject(), 0, 1, 0.25f).OnUpdate([this](float v) { value = v; });
    }
};
BV_REGISTER_COMPONENT(Starter);

TEST(Tween, ATweenStartedInAFrameFirstMovesInTheNext) {
    TweenFixture f;
    auto* s = f.a->AddComponent<Starter>();
    // The frame that creates the tween gives it no time; its 0.25 s are the next two frames, with
    // 0.5 and then 1.
    f.world.Step(kDt);
    EXPECT_EQ(s->value, -1);
    f.world.Step(kDt);
    EXPECT_EQ(s->value, 0.5f);
    f.world.Step(kDt);
    EXPECT_EQ(s->value, 1);
}

TEST(Tween, ElementAlphaPrefersTheCanvasGroupAndKeepsColour) {
    TweenFixture f;
    test::LogCapture log;
    GameObject* el = f.world.CreateObject("el");
    auto* image = el->AddComponent<Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    f.tweens.Alpha(*el, 0, 0.25f);
    f.world.StepFrames(2, kDt);
    // The fade changes alpha alone; red, green and blue keep their values.
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0}));
    auto* group = el->AddComponent<CanvasGroup>();
    // The elastic curve swings past its target on the way, but the last frame still has to give
    // exactly 0.5.
    f.tweens.Alpha(*el, 0.5f, 0.25f).SetEase(Ease::EaseOutElastic);
    f.world.StepFrames(2, kDt);
    EXPECT_EQ(group->alpha(), 0.5f);
    // b has neither an image nor a group, so the call gives back a tween that isn't running and
    // logs one warning with the object's name.
    EXPECT_FALSE(f.tweens.Alpha(*f.b, 1, 1).IsRunning());  // nothing to fade
    EXPECT_EQ(log.Count(LogLevel::Warning, "'b'"), 1);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

TEST(Tween, EaseFieldsUseTheCurveNames) {
    const EnumDesc& d = *TypeOf<Ease>().enumDesc;
    // ASSERT ends the test on a missing name, because the next line reads through the pointer.
    ASSERT_NE(d.Find("easeOutBack"), nullptr);
    EXPECT_EQ(d.Find("easeOutBack")->second, static_cast<int>(Ease::EaseOutBack));
    EXPECT_STREQ(d.NameOf(static_cast<int>(Ease::Linear)), "linear");
    // Equal sizes catch a curve that was added to one of the two tables and not to the other.
    EXPECT_EQ(d.values.size(), EaseNames().size());
}

}  // namespace
}  // namespace bv
