// The animation starters: when each plays what, and the volumes that play on dogs and on Dad.
#include <vector>

#include "checkpoints/animation_triggers.h"
#include "trigger_world.h"

namespace bv::test {
namespace {

// Game times (from now) at which the animator entered `state`; it is put back to "other" each time,
// so a second play of the same state shows.
std::vector<double> Plays(TriggerWorld& w, Animator* a, const char* state, float seconds) {
    std::vector<double> at;
    // Taken before the first step, so a state entered during that step is reported at one frame,
    // not at 0.
    const double from = w.Now();
    for (int f = 0; f < seconds / kFrame; ++f) {
        w.Step();
        if (a->currentState() == state) {
            at.push_back(w.Now() - from);
            // Without this the state would be found again on the next frame, and one play would
            // count many times.
            a->Play("other");
        }
    }
    return at;
}

void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    // The counts must agree first: a missing or extra play fails here, and the loop below cannot
    // run past either list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectAt(got[i], want[i], "play " + std::to_string(i), 2);
}

// All the starters are set up switched off, then switched on and timed one after the other. Each
// gets its own 2.5 seconds, enough for the latest expected play at 1.5 and for an unwanted repeat
// to show.
TEST(AnimationStarters, EachPlaysAtItsTimesOnceSwitchedOn) {
    TriggerWorld w;
    struct Row {
        const char* name;
        const char* state;
        std::vector<double> times;  // from the frame it is switched on
    };
    auto add = [&](const char* name) {
        GameObject* go = w.Prop(name, false);
        TriggerWorld::Animated(go);
        return go;
    };
    GameObject* twice = add("pla");
    twice->AddComponent<pla>()->Animation_name = "wave";
    // This flag is the only difference between `twice` and `once`: with it "wave" is played at 0,
    // 0.6 and 1.1 seconds, without it just at 0.
    twice->GetComponent<pla>()->ScondTime = true;
    GameObject* once = add("plaOnce");
    once->AddComponent<pla>()->Animation_name = "wave";
    GameObject* just = add("playanimation");
    just->AddComponent<playanimation>();
    GameObject* model = add("Model");
    // The model is on from the beginning, since only the starter `later` is to be switched on.
    // `later` has no animator of its own and plays on the model's.
    model->SetActive(true);
    GameObject* later = w.Prop("playanimationaftertime", false);
    auto* after = later->AddComponent<playanimationaftertime>();
    after->Model = model;
    after->Animationname = "throw";
    after->time = 1.5f;
    const std::vector<std::pair<GameObject*, Row>> rows = {
        {twice, {"pla ScondTime", "wave", {0, 0.6, 1.1}}},
        {once, {"pla", "wave", {0}}},
        {just, {"playanimation", "justwalk", {0}}},
        {later, {"playanimationaftertime", "throw", {1.5}}},
    };
    w.Run(1);  // nothing plays while they are off
    for (auto& [go, row] : rows) {
        SCOPED_TRACE(row.name);
        go->SetActive(true);
        Animator* a = go == later ? model->GetComponent<Animator>() : go->GetComponent<Animator>();
        // Switching on plays in the same frame's first-frame pass, which Step runs.
        ExpectTimes(Plays(w, a, row.state, 2.5f), [&] {
            std::vector<double> t;
            for (double x : row.times) t.push_back(x + kFrame);
            return t;
        }());
    }
}

// The component gets no animator from the test. It has to find the one on its own object, which
// the last check confirms.
TEST(AnimationStarters, PlaySetsWalk) {
    TriggerWorld w;
    GameObject* go = w.Prop("Walker", false);
    Animator* a = TriggerWorld::Animated(go);
    go->AddComponent<play>();
    EXPECT_FALSE(a->GetBool("walk"));
    go->SetActive(true);
    w.Step();
    EXPECT_TRUE(a->GetBool("walk"));
    EXPECT_EQ(go->GetComponent<play>()->anim.get(), a);
}

// The expected course, in seconds: at 0.1 the ball appears in the hand and the throw starts, at
// 1.1 the hand is emptied and the other ball appears, and at 4.1 the clapping begins.
TEST(AnimationStarters, PlayanimThrowsTheBallThenClaps) {
    TriggerWorld w;
    GameObject* go = w.Prop("Thrower", false);
    TriggerWorld::Animated(go);
    auto* p = go->AddComponent<playanim>();
    p->Animation = "throw";
    p->ball_in_hand = w.Prop("InHand", false);
    p->orignl_ball = w.Prop("Ball", false);
    go->SetActive(true);
    Moments m(w, {{"in hand", [&] { return p->ball_in_hand->activeSelf(); }},
                  {"thrown", [&] { return w.State(go) == "throw"; }},
                  {"ball off", [&] { return p->orignl_ball->activeSelf() && !p->ball_in_hand->activeSelf(); }},
                  {"clap", [&] { return w.State(go) == "Clapping"; }}});
    m.Run(4.5f);
    ExpectAt(m["in hand"], 0.1, "ball in hand", 2);
    ExpectAt(m["thrown"], 0.1, "throw", 2);
    ExpectAt(m["ball off"], 1.1, "throw lands", 3);
    ExpectAt(m["clap"], 4.1, "clap", 4);
}

// The two runs differ in the state played: "Walk" normally, or the name given in
// `animation_name_foranother` when `foranotherlevel` is set. The movement is the same in both.
TEST(AnimationStarters, AnimationWalksForwardFromTwoSecondsInGameTime) {
    for (bool other : {false, true}) {
        SCOPED_TRACE(other);
        TriggerWorld w;
        GameObject* go = w.Prop("Walker", false);
        go->transform().SetEulerAngles({0, 90, 0});  // forward is +x
        TriggerWorld::Animated(go);
        auto* a = go->AddComponent<animation>();
        a->foranotherlevel = other;
        a->animation_name_foranother = "Crawl";
        go->SetActive(true);
        w.Run(1.9f);
        EXPECT_NEAR(go->transform().position().x, 0, 1e-4);
        EXPECT_EQ(w.State(go), "other");
        // The two runs make 2.1 seconds, just past the start at 2; the check before it, at 1.9, is
        // just short of it.
        w.Run(0.2f);
        EXPECT_EQ(w.State(go), other ? "Crawl" : "Walk");
        // Measured from here, so the little way walked since the start does not count.
        const float x = go->transform().position().x;
        w.world.SetTimeScale(0.5f);
        w.Run(2);  // one second of game time
        // The speed is 0.8 units per second of game time. At half time scale the 2 seconds run are
        // 1 game second, hence 0.8; a walk that ignored the scale would cover 1.6.
        EXPECT_NEAR(go->transform().position().x - x, 0.8f, 0.02f);
        EXPECT_NEAR(go->transform().position().z, 0, 1e-3);
    }
}

// Every case walks one animated object into a volume carrying either `idle` or `falldog`. Both
// must ignore other tags, and `falldog` must also do nothing while its `chk` is false.
TEST(DogVolumes, IdleAndFalldogActOnDogsOnlyAndFalldogOnce) {
    struct Case {
        bool fall;
        bool chk;
        const char* tag;
        const char* want;  // the walker's state after entering
    };
    for (Case c : {Case{false, false, "dogs", "idl"}, Case{false, false, "Player", "other"},
                   Case{true, true, "dogs", "death"}, Case{true, false, "dogs", "other"},
                   Case{true, true, "Car", "other"}}) {
        SCOPED_TRACE(std::string(c.fall ? "falldog " : "idle ") + c.tag + (c.chk ? " armed" : ""));
        TriggerWorld w;
        GameObject* volume = w.Volume("Dogs", {6, 0, 0}, true);
        if (c.fall) volume->AddComponent<falldog>()->chk = c.chk;
        else volume->AddComponent<idle>();
        // The bark is set to the click sound so that Clicks() counts it.
        w.gm->dogbark = w.click;
        GameObject* dog = w.Walker("Dog", c.tag);
        dog->GetComponent<Animator>()->Play("other");
        w.Walk(dog, {6, 0.5f, 0});
        EXPECT_EQ(w.State(dog), c.want);
        // True for just one case, the armed `falldog` with a dog; the rest of the loop body is for
        // that case.
        const bool falls = c.fall && c.chk && std::string(c.tag) == "dogs";
        EXPECT_EQ(w.Clicks(), falls ? 1 : 0) << "the falling dog barks";
        if (!falls) continue;
        // The volume disarms itself by clearing `chk`, which is what makes the second visit do
        // nothing.
        EXPECT_FALSE(volume->GetComponent<falldog>()->chk);
        // The dog has to leave before it can enter again, and its state is put back to "other" so
        // that a second fall would show.
        w.Walk(dog, {-30, 0, 0});
        dog->GetComponent<Animator>()->Play("other");
        w.Walk(dog, {6, 0.5f, 0});
        EXPECT_EQ(w.State(dog), "other") << "falls once";
    }
}

// The dog goes in first and must change nothing; the character then starts the sequence, with the
// dog still standing in the volume.
TEST(OnItems, DadTakesFoodTheBriefcaseSwapsAndTheLevelIsWon) {
    TriggerWorld w;
    auto* items = w.Checkpoint<onitems>("Table", {6, 0, 0});
    items->dad = w.Prop("Dad", true);
    TriggerWorld::Animated(items->dad.get());
    // The old briefcase starts on and the new one off, the reverse of what "swap" waits for, so
    // that condition cannot hold from the start.
    items->pehlywala_brief = w.Prop("OldBrief", true);
    items->briefcase = w.Prop("Briefcase", false);
    GameObject* dog = w.Walker("Dog", "dogs");
    w.Walk(dog, {6, 0.5f, 0});
    w.Step();
    EXPECT_EQ(w.State(items->dad.get()), "other") << "only the character";
    w.WalkInto(&items->gameObject());
    EXPECT_GE(w.Until([&] { return w.State(items->dad.get()) == "food"; }, 0.1f), 0) << "while it stays";
    // Taking the food also switches the table's box off.
    EXPECT_FALSE(TriggerWorld::BoxOn(&items->gameObject()));
    Moments m(w, {{"swap", [&] { return items->briefcase->activeSelf() && !items->pehlywala_brief->activeSelf(); }},
                  {"won", [&] { return w.Won(); }}});
    // The swap is due at 1.4 seconds and the win at 3, so 3.5 leaves half a second to spare.
    m.Run(3.5f);
    ExpectAt(m["swap"], 1.4, "briefcase", 2);
    ExpectAt(m["won"], 3, "level complete", 2);
}

}  // namespace
}  // namespace bv::test
