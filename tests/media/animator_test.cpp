// Animator state machines: parameters driving transitions, playing and cross-fading by name,
// undefined names, clip events calling operations, and swapping the controller at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/animator.h"
#include "support/test_support.h"

namespace bv {
namespace {

// Receives the test controllers' clip events.
class EventProbe : public Behaviour {
public:
    // Filled in call order, so a test can compare the whole vector and catch a missing, extra or
    // misplaced event.
    std::vector<std::string> calls;
    // Must be set before Hit runs with playOnHit filled, as Hit goes through it to change the
    // state. DogScene's constructor sets it.
    Ref<Animator> animator;
    // While empty, Hit just records itself; otherwise Hit plays this state from inside the clip
    // event.
    std::string playOnHit;

    void Footstep() { calls.push_back("Footstep"); }
    void Land(int n) { calls.push_back("Land " + std::to_string(n)); }
    // Records itself before calling Play, so "Hit" is listed even though the state that raised the
    // event is left during the call.
    void Hit() {
        calls.push_back("Hit");
        if (!playOnHit.empty()) animator->Play(playOnHit);
    }
    // Clip events find their target by these strings, which must match the function names in kDog.
    // "Nobody", used by the bark state, is left unregistered so that a test can count the
    // resulting warning.
    static void Reflect(ClassInfo<EventProbe>& c) {
        c.Operation("Footstep", &EventProbe::Footstep).Operation("Land", &EventProbe::Land).Operation("Hit", &EventProbe::Hit);
    }
};
BV_REGISTER_COMPONENT(EventProbe);

// Event times and lengths are multiples of 0.125, to match kDt. Land sits at 0.5, the very end of
// Jump, where the exitTime transition also fires, so the two compete in one frame. The "any"
// transition to death can leave whichever state is playing. Flying gives a second layer, for tests
// that address states by layer.
constexpr const char* kDog = R"(
parameters:
  walk: bool
  Blend: float
  count: {type: int, default: 1}
  Death: trigger
layers:
  - name: Base
    default: idle
    states:
      idle: {length: 1, loop: true}
      walk: {length: 1, loop: true, events: [{time: 0.25, function: Footstep}]}
      run: {length: 0.5, loop: true}
      Jump: {length: 0.5, events: [{time: 0.5, function: Land, int: 3}]}
      death: {length: 2}
      counted:
      sit: {length: 1, events: [{time: 0.125, function: Hit}, {time: 0.25, function: Footstep}]}
      bark: {length: 0.5, loop: true, events: [{time: 0.125, function: Nobody}]}
    transitions:
      - {from: idle, to: walk, when: walk}
      - {from: walk, to: idle, when: "!walk", duration: 0.25}
      - {from: walk, to: run, when: [walk, "Blend > 0.5"]}
      - {from: idle, to: counted, when: "count == 2"}
      - {from: Jump, to: idle, exitTime: 1}
      - {from: any, to: death, when: Death}
  - name: Flying
    weight: 0
    states:
      ground:
      fly: {loop: true}
)";

// Has no layers key and no default: the states at the top level make up a single layer, and the
// first one listed, lie, is where it starts.
constexpr const char* kBeagle = R"(
parameters:
  run: bool
states:
  lie: {loop: true}
  stand:
)";

// Parses the text and hands the result to Assets. The name is set before the move because c is
// given up there; later lookups such as Assets::Get("test-dog") and the warning texts use that
// name.
const AnimatorController* Controller(const char* text, const char* name) {
    std::string error;
    auto c = ParseAnimatorController(text, std::string(name) + ".yaml", error);
    EXPECT_TRUE(c) << error;
    c->name = name;
    return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
}

constexpr float kDt = 0.125f;  // exact in binary, so clip times land where the table says

// A dog with the test controller and an event receiver.
struct DogScene {
    // Members are built in declaration order, and the initialisers below depend on it: the world
    // makes the dog, and the dog makes both components. The log comes first, so it is in place
    // before the world is built and outlives it.
    test::LogCapture log;
    World world;
    GameObject* dog = world.CreateObject("dog");
    Animator* anim = dog->AddComponent<Animator>();
    EventProbe* probe = dog->AddComponent<EventProbe>();

    DogScene() {
        // Static, so the text is parsed and registered once although a new DogScene is built for
        // each test and each table row.
        static const AnimatorController* dogController = Controller(kDog, "test-dog");
        anim->SetController(dogController);
        probe->animator = anim;
    }
    // Eight frames make one second at time scale 1, since 8 * 0.125 = 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
};

// Inheriting the scene lets test bodies use anim, probe, log and world directly. GoogleTest builds
// a new fixture object per test, so no animator state carries over.
struct AnimatorTest : ::testing::Test, DogScene {};

TEST(AnimatorTransitions, ParametersDriveTransitions) {
    struct Case {
        const char* what;
        std::function<void(DogScene&)> act;
        const char* state;
    };
    // Frame counts follow from the clip lengths. Jump lasts 0.5 s: three frames reach 0.375 and
    // stay, the fourth reaches 0.5 and exits to idle. At speed 2, two frames cover 2 * 0.125 * 2 =
    // 0.5. In the consumed-trigger row, a Death trigger still set would send idle straight back to
    // death. The disabled row waits a full second, twice the length of Jump.
    const Case cases[] = {
        {"a bool enters walk", [](auto& f) { f.anim->SetBool("walk", true), f.Frames(1); }, "walk"},
        {"clearing it fades back to idle",
         [](auto& f) { f.anim->SetBool("walk", true), f.Frames(1), f.anim->SetBool("walk", false), f.Frames(1); }, "idle"},
        {"bool and float together reach run",
         [](auto& f) { f.anim->SetBool("walk", true), f.Frames(1), f.anim->SetFloat("Blend", 0.8f), f.Frames(1); }, "run"},
        {"a float at the threshold is not above it",
         [](auto& f) { f.anim->SetBool("walk", true), f.Frames(1), f.anim->SetFloat("Blend", 0.5f), f.Frames(1); }, "walk"},
        {"int equality", [](auto& f) { f.anim->SetInteger("count", 2), f.Frames(1); }, "counted"},
        {"int inequality stays", [](auto& f) { f.anim->SetInteger("count", 3), f.Frames(1); }, "idle"},
        {"exit time: still jumping before the end", [](auto& f) { f.anim->Play("Jump"), f.Frames(3); }, "Jump"},
        {"exit time: idle at the end", [](auto& f) { f.anim->Play("Jump"), f.Frames(4); }, "idle"},
        {"speed 2 ends the jump in half the time",
         [](auto& f) { f.anim->speed = 2, f.anim->Play("Jump"), f.Frames(2); }, "idle"},
        {"a trigger leaves any state", [](auto& f) { f.anim->Play("run"), f.anim->SetTrigger("Death"), f.Frames(1); }, "death"},
        {"the transition consumes the trigger",
         [](auto& f) { f.anim->SetTrigger("Death"), f.Frames(1), f.anim->Play("idle"), f.Frames(2); }, "idle"},
        {"a reset trigger fires nothing",
         [](auto& f) { f.anim->SetTrigger("Death"), f.anim->ResetTrigger("Death"), f.Frames(1); }, "idle"},
        {"nothing moves at time scale 0",
         [](auto& f) { f.world.SetTimeScale(0), f.anim->SetBool("walk", true), f.Frames(2); }, "idle"},
        {"a disabled animator holds its state",
         [](auto& f) { f.anim->SetEnabled(false), f.anim->Play("Jump"), f.Frames(8); }, "Jump"},
    };
    for (const Case& c : cases) {
        DogScene f;
        // One frame runs before the action, so the frame counts in the table are in addition to
        // this one.
        f.Frames(1);
        c.act(f);
        EXPECT_EQ(f.anim->currentState(), c.state) << c.what;
    }
}

// A state listener that throws is logged and the state still changes.
TEST_F(AnimatorTest, AThrowingListenerStillLetsTheStateChange) {
    // Shadows the fixture's log, so the Contains check below reads this capture.
    test::LogCapture log;
    // Throws an int, which a handler for std::exception alone would not catch. Listeners are
    // registered on the class, not on one animator, so the id is kept to take this one off again.
    const int id = Animator::AddStateListener([](const Animator&, int, std::string_view) { throw 7; });
    anim->Play("Jump");
    Animator::RemoveStateListener(id);
    EXPECT_EQ(anim->currentState(), "Jump");
    EXPECT_TRUE(log.Contains("an animator state listener"));
}

TEST_F(AnimatorTest, PlayCrossFadeAndTheListener) {
    std::vector<std::string> heard;
    // Holds heard by reference, so it has to be removed before that vector goes out of scope.
    const int id = Animator::AddStateListener([&](const Animator& a, int layer, std::string_view s) {
        heard.push_back(a.gameObject().name + ":" + std::to_string(layer) + ":" + std::string(s));
    });
    anim->Play("Jump");
    EXPECT_EQ(anim->currentState(), "Jump");  // at once, before any frame
    // Two frames are 0.25 s of a 0.5 s clip. The time is then well away from 0, which makes
    // carrying on distinguishable from restarting.
    Frames(2);
    const float t = anim->normalizedTime();
    anim->Play("Jump");  // already playing: carries on
    EXPECT_FLOAT_EQ(anim->normalizedTime(), t);
    anim->Play("Jump", 0, 0);  // an explicit start time restarts it
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);

    // The target counts as the current state from the start of the fade. At 0.125 s a frame, the
    // 0.25 s fade is still running after one frame and over after two.
    anim->CrossFade("run", 0.25f);
    EXPECT_EQ(anim->currentState(), "run");
    EXPECT_TRUE(anim->IsInTransition());
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition());
    Frames(1);
    EXPECT_FALSE(anim->IsInTransition());

    anim->Play("fly");  // found on the flying layer; the base layer is untouched
    EXPECT_EQ(anim->currentState(1), "fly");
    EXPECT_EQ(anim->currentState(0), "run");
    // Weights above 1 are clamped, so 1.5 reads back as 1.
    anim->SetLayerWeight(1, 1.5f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1.0f);
    // Removed ahead of the last Play, so a listener that stayed registered would show up as an
    // extra "dog:0:idle" entry.
    Animator::RemoveStateListener(id);
    anim->Play("idle");
    // Jump appears twice, for the first Play and for the explicit restart. The Play that carried
    // on in between is not reported.
    EXPECT_EQ(heard, (std::vector<std::string>{"dog:0:Jump", "dog:0:Jump", "dog:0:run", "dog:1:fly"}));
}

TEST_F(AnimatorTest, UndefinedNamesWarnOncePerNameAndChangeNothing) {
    struct Case {
        const char* fragment;
        std::function<void(Animator&)> call;
    };
    // The last two rows use names that do exist: walk is a parameter of the wrong type, and idle
    // is a state asked for on layer 4 of a controller with two layers.
    const Case cases[] = {
        {"no state \"Sleeping\"", [](Animator& a) { a.Play("Sleeping"); }},
        {"no state \"Roll\"", [](Animator& a) { a.CrossFade("Roll", 0.2f); }},
        {"no parameter \"mapshow\"", [](Animator& a) { a.SetBool("mapshow", true); }},
        {"no parameter \"Speed\"", [](Animator& a) { a.SetFloat("Speed", 1); }},
        {"no parameter \"Attack\"", [](Animator& a) { a.SetTrigger("Attack"); }},
        {"SetInteger(\"walk\") on a bool", [](Animator& a) { a.SetInteger("walk", 1); }},
        {"no layer 4", [](Animator& a) { a.Play("idle", 4); }},
    };
    for (const Case& c : cases) {
        c.call(*anim);
        // The repeated call is what tests the once-per-name rule, as the count below must stay at
        // 1.
        c.call(*anim);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.fragment), 1) << c.fragment;
    }
    // Gives a wrongly stored parameter the chance to fire a transition; walk set by the SetInteger
    // row, for example, would lead out of idle.
    Frames(2);
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_EQ(anim->GetInteger("count"), 1);  // back to its default
}

TEST_F(AnimatorTest, ClipEventsCallOperationsAtTheirTimes) {
    anim->SetBool("walk", true);
    Frames(1);
    ASSERT_EQ(anim->currentState(), "walk");
    // Walk lasts 1 s, so eight frames pass the 0.25 mark exactly once, wherever in the loop they
    // begin.
    Frames(8);  // one loop: the footstep at 0.25
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Footstep"});
    Frames(8);  // a second loop
    EXPECT_EQ(probe->calls.size(), 2u);

    probe->calls.clear();
    // Cleared first because Jump exits to idle, and a walk parameter still true would lead from
    // there to walk and add footsteps.
    anim->SetBool("walk", false);
    anim->Play("Jump");
    Frames(8);  // the event at the very end of the clip, with its argument, once
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Land 3"});
    EXPECT_EQ(anim->currentState(), "idle");

    // A handler that plays another state ends the events of the one it left.
    probe->calls.clear();
    probe->playOnHit = "idle";
    anim->Play("sit");
    // The step of 0.3125 passes Hit at 0.125 and Footstep at 0.25 together. Hit plays idle, so the
    // Footstep still due from sit must be dropped.
    world.Step(0.3125f);  // one step across both events
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit"});
    EXPECT_EQ(anim->currentState(), "idle");

    anim->Play("bark");
    // Twelve frames are 1.5 s, three loops of the 0.5 s clip. The unknown operation is therefore
    // reached three times but warned about once.
    Frames(12);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Nobody\""), 1);
}

TEST_F(AnimatorTest, SwappingTheControllerStartsItFresh) {
    static const AnimatorController* beagle = Controller(kBeagle, "test-beagle");
    // Puts the old controller in a state other than its default with a changed parameter, so that
    // leftovers would be noticed after the swap.
    anim->SetBool("walk", true);
    Frames(1);
    anim->SetController(beagle);
    EXPECT_EQ(anim->currentState(), "lie");
    EXPECT_EQ(anim->layerCount(), 1);
    EXPECT_FALSE(anim->GetBool("run"));
    anim->Play("Jump");  // the old controller's state is unknown to the new one
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"test-beagle\" (on 'dog') has no state \"Jump\""), 1);

    // The scene field works the same way when written directly.
    anim->runtimeAnimatorController = AssetRef<AnimatorController>(Assets::Get<AnimatorController>("test-dog"));
    EXPECT_EQ(anim->currentState(), "idle");
    // Walk was set to true under this same controller earlier in the test; returning to it does
    // not bring that value back.
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_EQ(anim->GetInteger("count"), 1);  // back to its default
}

TEST(AnimatorController, FileErrorsNameTheLineAndField) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"states:\n  idle: {lenght: 2}\n", "bad.yaml:2:10: .states.idle: unknown key \"lenght\""},
        {"states:\n  idle: {length: fast}\n", "bad.yaml:2:18: .states.idle.length: expected a number"},
        {"states:\n  idle: {length: 0}\n", "length: must be above 0"},
        {"parameters:\n  walk: boolean\nstates:\n  idle:\n", "bad.yaml:2:9: parameters.walk: type must be"},
        {"parameters:\n  n: {type: int, default: 1.5}\nstates: {a: }\n", "parameters.n.default: expected a whole number"},
        {"parameters:\n  n: {default: 1}\nstates: {a: }\n", "parameters.n: needs a type"},
        {"states:\n  idle:\ntransitions:\n  - {from: idle, to: walk, when: x}\n", "to: no state named \"walk\""},
        {"parameters: {x: float}\nstates:\n  a:\n  b:\ntransitions:\n  - {from: a, to: b, when: \"x == 1\"}\n",
         "== and != need an int parameter"},
        {"states:\n  a:\n  b:\ntransitions:\n  - {from: a, to: b, when: ghost}\n", "no parameter named \"ghost\""},
        {"states:\n  a:\n  b:\ntransitions:\n  - {from: a, to: b}\n", "needs when, exitTime or both"},
        {"states:\n  a: {length: 1, events: [{time: 2, function: F}]}\n", "lies outside the clip"},
        {"layers:\n  - states: {a: }\n  - name: Base Layer\n    states: {b: }\n", "defined twice"},
        {"states: [a, b]\n", "expected a mapping of state names"},
        {"states:\n  a: {loop: maybe}\n", "loop: expected true or false"},
        {"states:\n  a: {clip: \"../../x\\0\"}\n", "bad.yaml:2:13: .states.a.clip: the name contains a NUL byte"},
        {"states: {a: }\nbogus: 1\n", "unknown key \"bogus\""},
        {"states:\n  a: [\n", "bad.yaml:3:"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAnimatorController(c.text, "bad.yaml", error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
}

TEST(AnimatorController, LoadsFromTheContentFolderOnce) {
    test::TempDir dir;
    // The content folder is a process-wide setting, so the old one is put back at the end for the
    // tests that follow.
    const std::string old = Assets::ContentDir();
    std::filesystem::create_directories(dir.File("animators"));
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // Assets reads it.
        std::ofstream(dir.File("animators/loader-pug.yaml")) << kBeagle;
        std::ofstream(dir.File("animators/loader-broken.yaml")) << "states:\n  a: {speed: x}\n";
    }
    Assets::SetContentDir(dir.path());
    std::string error;
    const auto* pug = Assets::Get<AnimatorController>("loader-pug", &error);
    ASSERT_TRUE(pug) << error;
    // Comparing pointers shows that the second request returns the loaded object instead of
    // parsing the file again.
    EXPECT_EQ(pug, Assets::Get<AnimatorController>("loader-pug"));
    // States are numbered in file order from 0: lie is 0, stand is 1.
    EXPECT_EQ(pug->FindState(0, "stand"), 1);
    EXPECT_FALSE(Assets::Get<AnimatorController>("loader-broken", &error));
    EXPECT_NE(error.find("loader-broken.yaml:2:"), std::string::npos) << error;
    EXPECT_FALSE(Assets::Get<AnimatorController>("loader-missing", &error));
    EXPECT_NE(error.find("loader-missing.yaml"), std::string::npos) << error;
    Assets::SetContentDir(old);
}

}  // namespace
}  // namespace bv
