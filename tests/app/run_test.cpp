// The headless runner end to end: scripts driving a tiny scene, the trace it prints, the exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/program_run.h"
#include "commands.h"
#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_sim.h"
#include "platform/services/analytics.h"
#include "platform/services/application.h"
#include "platform/services/device_clock.h"
#include "support/test_support.h"

namespace bv {

// A checkpoint as the trace knows one: by the trait its class registers.
class Probe_Checkpoint : public Behaviour {
public:
    // The class has no fields or behaviour: calling Checkpoint() on its class information is all
    // that marks it.
    static void Reflect(ClassInfo<Probe_Checkpoint>& c) { c.Checkpoint(); }
};
BV_REGISTER_COMPONENT(Probe_Checkpoint);

// What the fixture's buttons do, and what the game saw of the script's input.
class AppProbe : public Behaviour {
public:
    Ref<GameObject> checkpoint;
    AssetRef<AudioClip> bark;
    // Counts of frames in which the game saw the input: the first two count frames where it went
    // down, the third frames where it was held.
    int jumpsDown = 0, spaceDown = 0, sprintFrames = 0;

    // Polls the input once a frame and copies the result into the save, because that is where a
    // script's `expect: pref` can read it. A counter rises by at most one in a frame, however many
    // presses fell into that frame.
    void Update() override {
        if (Input::GetButtonDown("Jump")) ++jumpsDown;
        if (Input::GetKeyDown(Key::Space)) ++spaceDown;
        if (Input::GetButton("Sprint")) ++sprintFrames;
        Save("Jumps", jumpsDown);
        Save("Spaces", spaceDown);
        Save("SprintFrames", sprintFrames);
        // The comparison is stored as 1 while either axis is off centre and as 0 once both are let
        // go.
        Save("Walking", Input::GetAxis("Vertical") != 0 || Input::GetAxis("Horizontal") != 0);
        // Gives the --until test an event at a known frame.
        if (time().frameCount == 30) LogInfo("frame 30");
    }
    // Written when it changes (and once at the start), as the game would.
    void Save(const std::string& key, int value) {
        // The HasKey check matters for zeros: a key that was never set reads as 0, so comparing
        // values alone would skip the first write of a 0.
        if (Prefs::HasKey(key) && Prefs::GetInt(key) == value) return;
        Prefs::SetInt(key, value);
    }
    // One click sets off one of each kind of event the trace test looks for: a pref, an analytics
    // event, a log line, an activation, a sound, an animator state, a time scale, a URL and a
    // banner. The coins go up by 10, so a fresh save holds 10 after one click. The checkpoint, the
    // sound source and the animator are optional, and a missing one is skipped.
    void Reward() {
        Prefs::SetInt("PlayerCoins", Prefs::GetInt("PlayerCoins") + 10);
        AnalyticsSink::LogEvent("Mode1LevelStart0");
        // The quotes in the text test how the trace escapes them: the JSON line must contain
        // \"good\".
        LogInfo("rewarded the \"good\" dog");
        if (checkpoint) checkpoint->SetActive(true);
        if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(bark);
        if (auto* animator = GetComponent<Animator>()) animator->Play("Happy");
        world().SetTimeScale(0.5f);
        Application::OpenURL("https://example.org/barkvale");
        // Kept in a member so that the banner outlives this call; a local one would be destroyed
        // on return, before the script gets to wait for its ad_shown event.
        banner_ = std::make_unique<BannerView>("fixture-banner", AdSize::Standard(), AdPosition::Bottom);
        banner_->LoadAd({});
    }
    void Continue() { world().RequestLoad("next"); }

    std::unique_ptr<BannerView> banner_;

    // These names are the link to the scene file: the two fields are filled in from it, and the
    // two operations can be called by its buttons.
    static void Reflect(ClassInfo<AppProbe>& c) {
        c.Field("checkpoint", &AppProbe::checkpoint)
            .Field("bark", &AppProbe::bark)
            .Operation("Reward", &AppProbe::Reward)
            .Operation("Continue", &AppProbe::Continue);
    }
};

// Walks its object by the "Horizontal" and "Vertical" axes at 4 m/s: a stand-in for the character.
class AxisWalker : public Behaviour {
public:
    // Uses the unscaled frame time, so a changed time scale does not alter the walking speed. A
    // full axis moves the object 4/60, about 0.067 m, in a frame of 1/60 s. With both axes full it
    // goes faster, as the direction is not normalised.
    void Update() override {
        const float dt = time().unscaledDeltaTime;
        transform().localPosition += Vec3(Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical")) * 4.0f * dt;
    }
};
// Notes in the store when its object strays into the gap of the maze scene (x < 6.5, z > 3.5).
class CornerWatch : public Behaviour {
public:
    // Starts from 0, so a value left in a reused save cannot decide the check.
    void Start() override { Prefs::SetInt("CutCorner", 0); }
    void Update() override {
        const Vec3 p = transform().position();
        // Once set, the mark stays for the rest of the scene: a single frame inside the gap is
        // enough to fail the test, even if the walker ends at the goal.
        if (p.x < 6.5f && p.z > 3.5f) Prefs::SetInt("CutCorner", 1);
    }
};
// Saves the device clock's local day of the year and minute of the day, as a daily reward reads them.
class ClockProbe : public Behaviour {
public:
    // Written in each frame, so after a run the save holds the clock as the last frame saw it.
    // 07:05 is stored as 7 * 60 + 5 = 425.
    void Update() override {
        const LocalDateTime now = DeviceClock::LocalNow();
        Prefs::SetInt("Day", now.dayOfYear);
        Prefs::SetInt("Minute", now.hour * 60 + now.minute);
    }
};
BV_REGISTER_COMPONENT(AppProbe);
BV_REGISTER_COMPONENT(ClockProbe);
BV_REGISTER_COMPONENT(AxisWalker);
BV_REGISTER_COMPONENT(CornerWatch);

namespace {

using Result = test::ProgramResult;

std::string Fixtures() { return test::FixturesDir(); }

class Runner : public ::testing::Test {
protected:
    // Runs barkvale with `args`, after writing `script` (if any) to a file passed as --script.
    Result Run(std::vector<std::string> args, const std::string& script = {}) {
        // Each script of a test goes to the same s.yaml, replacing the one before it; the messages
        // expected below name that file.
        if (!script.empty()) {
            std::ofstream(dir_.File("s.yaml")) << script;
            args.insert(args.end(), {"--script", dir_.File("s.yaml")});
        }
        return test::RunProgram(args);
    }
    // Unlike the plain yard run of the program tests, this one names a save file, so the runs of
    // one test share their prefs and the test can read them afterwards.
    std::vector<std::string> Headless(std::vector<std::string> more) {
        std::vector<std::string> args = {"run", "--headless", "--content", content_, "--scene", "yard", "--save", save_};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Answers -1 for a missing key, which tells "never written" from a stored 0. It opens the save
    // file itself, so it sees what the run left on disk.
    int Saved(const std::string& key) { return PrefStore::Open(save_)->GetInt(key, -1); }

    test::LogCapture log_;
    test::TempDir dir_;
    std::string save_ = dir_.File("prefs.db");
    // The scenes, sound and animator of tests/fixtures/app.
    std::string content_ = Fixtures() + "/app";
};

TEST_F(Runner, ScriptedClickIsTracedAndExpectationsPass) {
    // The script ends in the scene "next", so the run also has to survive a scene change. `--trace
    // -` sends the trace to the output, where the checks below read it.
    const Result r = Run(Headless({"--trace", "-"}),
                         "- wait: 2 frames\n"
                         "- click: Canvas/Reward\n"
                         "- expect: pref PlayerCoins == 10\n"
                         "- wait until: active Level/Checkpoint1\n"
                         "- expect: count click Canvas/Reward == 1\n"
                         "- expect: event analytics Mode1LevelStart0\n"
                         "- expect: event log \"good\"\n"
                         "- expect: count sound fixture_bark == 1\n"
                         "- expect: event animator_state Happy\n"
                         "- expect: text Canvas/Coins contains \"Coins\"\n"
                         "- expect: event url https://example.org/barkvale\n"
                         "- wait until: event ad_shown banner\n"
                         "- click: Canvas/Continue\n"
                         "- wait until: scene next\n"
                         "  timeout: 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Saved("PlayerCoins"), 10);

    // Every line is one JSON object that starts with the frame, the game time and the kind.
    const std::vector<std::string> lines = r.lines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) {
        EXPECT_TRUE(l.starts_with("{\"frame\":") && l.ends_with("}")) << l;
        EXPECT_NE(l.find(",\"time\":"), std::string::npos) << l;
        EXPECT_NE(l.find(",\"kind\":\""), std::string::npos) << l;
    }
    // Looks for the fragment within one line, so all the fields in a fragment belong to the same
    // event.
    auto has = [&](const std::string& fragment) {
        for (const std::string& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(R"({"frame":0,"time":0,"kind":"scene_loaded","scene":"yard"})")) << r.out;
    // The click happens at the start of frame 3, before any hook of that frame.
    EXPECT_TRUE(has(R"("frame":3,"time":0.05,"kind":"click","object":"Canvas/Reward"})")) << r.out;
    EXPECT_TRUE(has(R"("kind":"pref","key":"PlayerCoins","value":10})"));
    EXPECT_TRUE(has(R"("kind":"analytics","name":"Mode1LevelStart0"})"));
    EXPECT_TRUE(has(R"("kind":"log","level":"info","text":"rewarded the \"good\" dog"})"));
    EXPECT_TRUE(has(R"("kind":"sound","clip":"fixture_bark","source":"Probe","volume":1})"));
    EXPECT_TRUE(has(R"("kind":"animator_state","object":"Probe","state":"Happy","layer":0})"));
    // The checkpoint wakes in the very frame of the click: frame 3, at 3/60 = 0.05 s.
    EXPECT_TRUE(has(R"("frame":3,"time":0.05,"kind":"activated","object":"Level/Checkpoint1"})")) << r.out;
    EXPECT_TRUE(has(R"("kind":"time_scale","scale":0.5})"));
    EXPECT_TRUE(has(R"("kind":"url","url":"https://example.org/barkvale"})"));
    EXPECT_TRUE(has(R"("kind":"ad_shown","format":"banner","unit":"fixture-banner"})")) << r.out;
    EXPECT_TRUE(has(R"("kind":"scene_loaded","scene":"next"})"));
    EXPECT_FALSE(has(R"("kind":"deactivated")")) << "objects that go with their scene are not deactivated";
}

// A screenshot shows the frame as it stands at its step: the steps after it wait for the next frame
// (headless runs skip the picture itself, and keep the timing).
TEST_F(Runner, StepsAfterAScreenshotComeInTheNextFrame) {
    // After waiting 2 frames a click would come in frame 3, as in the test above. The screenshot
    // in between puts it off to frame 4, at 4/60 s, which the trace rounds to 0.0667.
    const Result r = Run(Headless({"--trace", "-"}), "- wait: 2 frames\n- screenshot: s.png\n- click: Canvas/Reward\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"({"frame":4,"time":0.0667,"kind":"click","object":"Canvas/Reward"})"), std::string::npos)
        << r.out;
}

TEST_F(Runner, HeldInputReachesTheGameInTheSameFrame) {
    // The numbers test the timing frame by frame. One tap must give one Jump. Two presses of Space
    // in a row must give 2, which is possible only if they reach two separate frames, since the
    // probe counts at most one a frame. Holding Sprint for 3 frames must give exactly 3: a hold
    // that began a frame late or was let go a frame late would give 2 or 4. Half an axis is
    // already enough for Walking, and releasing it brings it back to 0.
    const Result r = Run(Headless({}),
                         "- tap: Jump\n"
                         "- press: Space\n"
                         "- press: Space\n"
                         "- hold: Sprint\n"
                         "- wait: 3 frames\n"
                         "- release: Sprint\n"
                         "- wait: 1 frame\n"
                         "- expect: pref Jumps == 1\n"
                         "- expect: pref Spaces == 2\n"
                         "- expect: pref SprintFrames == 3\n"
                         "- hold: Vertical 0.5\n"
                         "- wait: 1 frame\n"
                         "- expect: pref Walking == 1\n"
                         "- release: Vertical\n"
                         "- wait: 1 frame\n"
                         "- expect: pref Walking == 0\n");
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(Runner, FailuresExitOneWithTheStepAndTheReason) {
    struct Case {
        std::string script;
        std::string message;
    };
    // The order matters, because the cases share one save file: the first needs PlayerCoins unset,
    // and the second click on Reward would leave 10 there. The second case fails because 10 is not
    // greater than 10. In the last, 0.25 s at 4 m/s covers 1 m, which leaves 499 of 500 m.
    const std::vector<Case> cases = {
        {"- wait: 1 frame\n- expect: pref PlayerCoins == 10\n", "s.yaml:2: step 2 (expect: pref PlayerCoins == 10): PlayerCoins is not set"},
        {"- click: Canvas/Reward\n- expect: pref PlayerCoins > 10\n", "(expect: pref PlayerCoins > 10): PlayerCoins is 10"},
        {"- wait until: active Level/Checkpoint1\n  timeout: 0.5\n",
         "s.yaml:1: step 1 (wait until: active Level/Checkpoint1): still not true after 0.5 s: Level/Checkpoint1 is inactive"},
        {"- click: Canvas/Locked\n", "(click: Canvas/Locked): Canvas/Locked is not interactable"},
        {"- click: Canvas/Hidden\n", "(click: Canvas/Hidden): Canvas/Hidden is inactive"},
        {"- click: Canvas/Picture\n", "Canvas/Picture has no Button"},
        {"- click: Canvas/Nothing\n", "there is no object at Canvas/Nothing"},
        {"- expect: 'text Canvas/Coins == \"Coins: 5\"'\n", "the text of Canvas/Coins is \"Coins: 0\""},
        {"- expect: count click >= 1\n", "0 click events so far"},
        {"- expect: scene Menu\n", "the scene is \"yard\""},
        {"- walk to: Level/Far\n  timeout: 0.25\n", "(walk to: Level/Far): did not get there in time: 499.00 m to go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Result r = Run(Headless({}), c.script);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Runner, KeysNeverSetReadAsZeroAndUnsetTellsThemApart) {
    // That step 5 is the one reported also proves that the first four passed: a missing key
    // compares as 0, and `unset` accepts it. After the reward the same key check must fail and
    // name the value.
    const Result r = Run(Headless({}),
                         "- expect: pref Never == 0\n"
                         "- expect: pref Never < 1\n"
                         "- expect: unset Never\n"
                         "- click: Canvas/Reward\n"
                         "- expect: unset PlayerCoins\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("s.yaml:5: step 5 (expect: unset PlayerCoins): PlayerCoins is set, to 10"), std::string::npos)
        << r.err;
}

TEST_F(Runner, WalkToStopsInsideTheTriggerOrWithinReach) {
    // Two ways to arrive: the first walk gives no distance and ends in the trigger of the bowl,
    // the second counts as done within 0.5 m of the post.
    const Result r = Run(Headless({"--trace", dir_.File("t.jsonl")}),
                         "- walk to: Level/Bowl\n"
                         "  timeout: 5\n"
                         "- walk to: Level/Post\n"
                         "  within: 0.5\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Unscripted, the walker stays where the last walk left it: the axes are let go.
    const Result after = Run(Headless({}),
                             "- walk to: Level/Bowl\n"
                             "- wait: 2 frames\n"
                             "- expect: pref Walking == 0\n");
    EXPECT_EQ(after.code, 0) << after.err;
}

TEST_F(Runner, WalkToFollowsTheWalkableMeshAroundACorner) {
    // The last step is the real check. CornerWatch sets CutCorner to 1 if the walker enters the
    // gap, so reaching the goal in a straight line across it would still fail.
    const Result r = Run({"run", "--headless", "--content", content_, "--scene", "maze", "--save", save_},
                         "- walk to: Goal\n"
                         "  within: 0.5\n"
                         "  timeout: 15\n"
                         "- expect: pref CutCorner == 0\n");
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(Runner, UntilEndsTheRunOrFailsAfterItsLimit) {
    // The log line of frame 30 ends the run, so the last line of the trace must belong to that
    // same frame.
    Result r = Run(Headless({"--until", "event log \"frame 30\"", "--trace", "-"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.lines().back().find("\"frame\":30,"), std::string::npos) << r.lines().back();

    // Together with --until, --frames is a limit: reaching it with the condition still false is a
    // failure with exit code 1.
    r = Run(Headless({"--until", "active Level/Checkpoint1", "--frames", "20"}));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--until \"active Level/Checkpoint1\" still not true after 20 frames: Level/Checkpoint1 is inactive"),
              std::string::npos)
        << r.err;

    // A wait without a unit is in seconds: 1 s takes about 60 frames of 1/60 s, so 3 frames cannot
    // be enough.
    r = Run(Headless({"--frames", "3"}), "- wait: 1\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("s.yaml:1: step 1 (wait: 1): the script had not finished after 3 frames"), std::string::npos)
        << r.err;
}

TEST_F(Runner, ProfileNamesTheCostsOfEveryFrameAndWritesThemWhenAsked) {
    // The report goes to the error output, and the file named after --profile gets the figures of
    // each frame.
    Result r = Run(Headless({"--frames", "40", "--profile", dir_.File("p.tsv")}));
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* line : {"profile of 40 frames", "the whole frame", "AppProbe.Update", "physics"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in\n" << r.err;
    std::ifstream file(dir_.File("p.tsv"));
    std::string header, row;
    std::getline(file, header);
    // rfind with position 0 tests the start of the line. The columns after these two are named
    // after what was timed, and the header is read before the count, so the 40 rows are one for
    // each frame.
    EXPECT_EQ(header.rfind("frame\tframe_us\t", 0), 0u) << header;
    EXPECT_NE(header.find("AppProbe.Update"), std::string::npos) << header;
    int rows = 0;
    while (std::getline(file, row)) ++rows;
    EXPECT_EQ(rows, 40);

    // Without --profile nothing is timed; with it and no file, only the report.
    r = Run(Headless({"--frames", "5"}));
    EXPECT_EQ(r.err.find("profile of"), std::string::npos) << r.err;
    // The file is optional: an option that follows --profile must not be taken for its name.
    r = Run(Headless({"--profile", "--frames", "5"}));
    EXPECT_NE(r.err.find("profile of 5 frames"), std::string::npos) << r.err;
    // A profile that cannot be written makes the run answer 2, like other files that cannot be
    // written.
    r = Run(Headless({"--frames", "5", "--profile", dir_.File("no/such/dir/p.tsv")}));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("p.tsv: cannot write the profile"), std::string::npos) << r.err;
}

TEST_F(Runner, DateAndTimeSetTheDeviceClockWhichMovesWithTheFrames) {
    // Runs the clock scene with `more` added at the end; the save is shared, so each check reads
    // the values of the run just before it.
    auto clockRun = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"run", "--headless", "--content", content_, "--scene", "clock", "--save", save_};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    };
    // A minute (180 frames of 1/3 s) past 23:59 on a leap day is the next day.
    Result r = clockRun({"--date", "2024-02-29", "--time", "23:59", "--dt", "0.33333", "--frames", "182"});
    ASSERT_EQ(r.code, 0) << r.err;
    // 1 March of a leap year: 31 days of January, 29 of February and one more make 61.
    EXPECT_EQ(Saved("Day"), 61);
    EXPECT_EQ(Saved("Minute"), 0);
    r = clockRun({"--date", "2023-12-31", "--frames", "1"});  // noon unless --time says otherwise
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Saved("Day"), 365);
    EXPECT_EQ(Saved("Minute"), 12 * 60);
    r = clockRun({"--time", "07:05", "--frames", "1"});  // today
    ASSERT_EQ(r.code, 0) << r.err;
    // Only the minute is checked, because the day is the one on which the test runs.
    EXPECT_EQ(Saved("Minute"), 7 * 60 + 5);
    // The tests run the program inside their own process, so a clock left frozen would carry over
    // into whatever runs next.
    EXPECT_FALSE(DeviceClock::frozen()) << "the clock is the system's again after the run";
}

TEST_F(Runner, BadArgumentsAndFilesExitTwoWithOneMessage) {
    // The bracket is never closed, so the parser notices it only at the end of the text, which is
    // why the message points to 2:1.
    std::ofstream(dir_.File("broken.yaml")) << "- wait: [1\n";
    // Opening a pipe for reading waits until someone writes to it, and nobody does here, so the
    // scene file's type has to be checked before it is opened or the test would hang.
    ASSERT_EQ(mkfifo(dir_.File("pipe.yaml").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_.File("folder.yaml"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is only a part of the expected output, enough to tell which rule refused the
    // arguments. The dates cover a day that does not exist (2023 is no leap year), a wrong format
    // and years past the end of the range. The case under /proc relies on Linux refusing new
    // directories there. The bare `play` case expects a build without a window, while the wrong
    // options of `play` must be reported before that.
    const std::vector<Case> cases = {
        {Headless({"--frames", "0"}), "--frames takes a positive whole number, not \"0\""},
        {Headless({"--frames"}), "--frames needs a value"},
        {Headless({"--frames", "5", "--frames", "6"}), "--frames is given more than once"},
        {Headless({"--bogus"}), "unknown option \"--bogus\""},
        {Headless({"extra"}), "unexpected argument \"extra\""},
        {Headless({"--dt", "0"}), "--dt takes a frame time"},
        {Headless({"--seed", "-1"}), "--seed takes a whole number"},
        {Headless({"--date", "2023-02-29"}), "--date takes a day as YYYY-MM-DD from 1970-01-01 to 2199-12-31, such as 2024-03-01, not \"2023-02-29\""},
        {Headless({"--date", "1.3.2024"}), "--date takes a day as YYYY-MM-DD"},
        {Headless({"--date", "2262-04-12"}), "--date takes a day as YYYY-MM-DD from 1970-01-01 to 2199-12-31"},
        {Headless({"--date", "3000-06-15"}), "not \"3000-06-15\""},
        {Headless({"--time", "24:00"}), "--time takes a time of day as HH:MM, from 00:00 to 23:59"},
        {Headless({"--time", "7:5"}), "--time takes a time of day as HH:MM"},
        {Headless({"--until", "pref X ~ 3"}), "--until: \"~\" is not a comparison"},
        {Headless({"--screenshot", "a.png", "--frames", "3"}), "--screenshot needs a window"},
        {Headless({"--size", "800x600"}), "--size is for the window"},
        {{"play", "--size", "10x10"}, "--size 10x10 is out of range: each side is 64 to 16384 pixels"},
        {{"play", "--size", "800by600"}, "--size takes WIDTHxHEIGHT in pixels"},
        {{"--version", "extra"}, "--version takes no arguments, not \"extra\""},
        {Headless({"--script", dir_.File("missing.yaml")}), "missing.yaml: cannot read the script"},
        {Headless({"--script", dir_.File("broken.yaml")}), "broken.yaml:2:1: did not find expected ',' or ']'"},
        {Headless({"--script", "/dev/zero"}), "/dev/zero: is a device, not a script file"},
        {Headless({"--script", dir_.File("folder.yaml")}), "folder.yaml: is a directory, not a script file"},
        {{"run", "--headless", "--content", content_, "--scene", dir_.File("pipe.yaml")}, "pipe.yaml is a named pipe, not a scene file"},
        {Headless({"--trace", dir_.File("no/such/dir/t.jsonl")}), "t.jsonl: cannot write the trace"},
        {{"run", "--headless", "--content", dir_.File("nowhere")}, "nowhere: no such content folder"},
        {{"run", "--headless", "--content", content_, "--scene", "attic", "--save", save_}, "attic.yaml:1:1: scene: no such file"},
        {{"run", "--headless", "--save", "/proc/barkvale/prefs.db"}, "cannot save to /proc/barkvale/prefs.db: cannot create directory /proc/barkvale"},
        {{"play", "--headless"}, "--headless belongs to \"barkvale run\""},
        {{"play", "--screenshot", "shot.jpg"}, "--screenshot writes a PNG file"},
        {{"play", "--screenshot", "shot.png"}, "--screenshot needs --frames N"},
        {{"play"}, "this build has no window"},
        {{"components", "x"}, "no component class named \"x\""},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // Names the command line of the case in a failure, since the checks themselves are the
        // same for each.
        SCOPED_TRACE(joined);
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Runner, ToolsAreReachable) {
    // `prefs --set` prints the stored value back, so one run checks both the write and the output.
    Result r = Run({"prefs", "--save", save_, "--set", "PlayerCoins=7"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "PlayerCoins=7\n");
    r = Run({"components"});
    EXPECT_EQ(r.code, 0);
    // Without class names the whole registry is listed, so a class registered by this test file
    // has to be in it.
    EXPECT_NE(r.out.find("AppProbe"), std::string::npos);
    r = Run({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("run --headless"), std::string::npos);
}

}  // namespace
}  // namespace bv
