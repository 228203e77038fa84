// Input edges per frame, the physics-step latch and key names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "support/test_support.h"

namespace bv {
namespace {

TEST(InputEdges, SourceEventsBecomeOneEdgePerFrame) {
    // Each row: what the source does before each frame, and the edges read in that frame as
    // "D" (down), "H" (held), "U" (up) or "-" (nothing).
    struct Row {
        const char* name;
        std::vector<std::string> before;  // per frame: p = press, r = release, in order
        std::vector<std::string> seen;
    };
    const Row rows[] = {
        {"press, hold, release", {"p", "", "r", ""}, {"DH", "H", "U", "-"}},
        {"a tap between two frames is down in one and up in the next", {"pr", "", ""}, {"DH", "U", "-"}},
        {"press, release, press again: every transition is shown", {"prp", "", ""}, {"DH", "U", "DH"}},
        {"release and press while held", {"p", "rp", "", ""}, {"DH", "U", "DH", "H"}},
        {"repeated presses while held are one press", {"p", "p", "p"}, {"DH", "H", "H"}},
        {"a release without a press is nothing", {"r", ""}, {"-", "-"}},
    };
    for (const Row& row : rows) {
        InputState in;
        for (size_t f = 0; f < row.before.size(); ++f) {
            for (char c : row.before[f]) c == 'p' ? in.PressButton("Sprint") : in.ReleaseButton("Sprint");
            in.BeginFrame();
            std::string got;
            if (in.GetButtonDown("Sprint")) got += "D";
            if (in.GetButton("Sprint")) got += "H";
            if (in.GetButtonUp("Sprint")) got += "U";
            if (got.empty()) got = "-";
            EXPECT_EQ(got, row.seen[f]) << row.name << ", frame " << f;
        }
    }
}

TEST(InputEdges, KeysAxesAndUnknownNames) {
    InputState in;
    in.PressKey(Key::N);
    in.SetAxis("Horizontal", -0.5f);
    in.AddAxisDelta("Mouse X", 2);
    in.AddAxisDelta("Mouse X", 1);
    // Nothing shows before the frame begins.
    EXPECT_FALSE(in.GetKey(Key::N));
    EXPECT_EQ(in.GetAxis("Horizontal"), 0);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey(Key::N));
    EXPECT_TRUE(in.GetKeyDown(Key::N));
    EXPECT_EQ(in.GetAxis("Horizontal"), -0.5f);
    EXPECT_EQ(in.GetAxis("Mouse X"), 3);
    in.ReleaseKey(Key::N);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(Key::N));
    EXPECT_EQ(in.GetAxis("Horizontal"), -0.5f);  // the stick stays where it was left
    EXPECT_EQ(in.GetAxis("Mouse X"), 0);         // movement lasts one frame
    EXPECT_FALSE(in.GetButton("NoSuchButton"));
    EXPECT_EQ(in.GetAxis("NoSuchAxis"), 0);

    EXPECT_EQ(KeyFromName("N"), Key::N);
    EXPECT_EQ(KeyFromName("n"), Key::N);
    EXPECT_EQ(KeyFromName("Left Shift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("LeftShift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("1"), Key::Alpha1);
    EXPECT_EQ(KeyFromName("Enter"), Key::Return);
    EXPECT_EQ(KeyFromName("Hyper"), std::nullopt);
    EXPECT_STREQ(KeyName(Key::LeftShift), "LeftShift");
}

// Counts, per physics step and per frame, what "Fire1" reads like to game code.
struct FireProbe : Behaviour {
    int stepsSeeingDown = 0, stepsSeeingDownFixed = 0, framesSeeingDown = 0, steps = 0;
    void FixedUpdate() override {
        ++steps;
        stepsSeeingDown += Input::GetButtonDown("Fire1");
        stepsSeeingDownFixed += Input::GetButtonDownFixed("Fire1");
    }
    void Update() override { framesSeeingDown += Input::GetButtonDown("Fire1"); }
};
BV_REGISTER_COMPONENT(FireProbe);

TEST(InputLatch, APressIsSeenByExactlyOnePhysicsStep) {
    // fixed step 0.02 s; the frame time decides how many steps each frame runs.
    struct Row {
        const char* name;
        float frameDt;
        int frames;
        int expectedSteps;
    };
    const Row rows[] = {
        {"one step per frame", 0.02f, 3, 3},
        {"two steps in the pressing frame", 0.04f, 3, 6},
        {"no step in the pressing frame, one in the next", 0.01f, 4, 2},
    };
    for (const Row& row : rows) {
        World world;
        world.AddService<Input>();
        world.SetFixedDeltaTime(0.02f);
        auto* probe = world.CreateObject("p")->AddComponent<FireProbe>();
        world.Step(row.frameDt);  // settle the first-frame pass
        probe->steps = 0;
        Input::TapButton("Fire1");
        world.StepFrames(row.frames, row.frameDt);
        EXPECT_EQ(probe->steps, row.expectedSteps) << row.name;
        EXPECT_EQ(probe->stepsSeeingDown, 1) << row.name;
        EXPECT_EQ(probe->stepsSeeingDownFixed, 1) << row.name;
        EXPECT_EQ(probe->framesSeeingDown, 1) << row.name;
    }
}

TEST(InputLatch, APressMadeWhilePausedExpiresInsteadOfReachingTheFirstStepAfterThePause) {
    World world;
    world.AddService<Input>();
    auto* probe = world.CreateObject("p")->AddComponent<FireProbe>();
    world.Step(0.02f);
    world.SetTimeScale(0);
    Input::TapButton("Fire1");
    world.StepFrames(5, 0.02f);
    EXPECT_EQ(probe->stepsSeeingDown, 0);
    EXPECT_EQ(probe->framesSeeingDown, 1);  // the frame still sees it
    world.SetTimeScale(1);
    world.StepFrames(3, 0.02f);
    EXPECT_EQ(probe->stepsSeeingDown, 0);
    // A press in the last paused frame, right before the unpause, expires with that frame.
    world.SetTimeScale(0);
    world.Step(0.02f);
    Input::TapButton("Fire1");
    world.Step(0.02f);
    world.SetTimeScale(1);
    world.StepFrames(3, 0.02f);
    EXPECT_EQ(probe->stepsSeeingDown, 0);
    // Unpaused again, a press reaches its step as usual.
    Input::TapButton("Fire1");
    world.StepFrames(2, 0.02f);
    EXPECT_EQ(probe->stepsSeeingDown, 1);
}

TEST(InputService, ReadsWithoutAWorldOrServiceAreQuiet) {
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    World world;  // no Input service yet
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::Current(), nullptr);
    Input::PressButton("Jump");  // a source adds the service
    ASSERT_NE(Input::Current(), nullptr);
    world.Step(0.02f);
    EXPECT_TRUE(Input::GetButton("Jump"));
}

}  // namespace
}  // namespace bv
