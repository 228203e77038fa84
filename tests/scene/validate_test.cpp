// `barkvale validate`: every error of every scene, one per line; component checks; exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/scene_loader.h"
#include "platform/scene/validate.h"
#include "scene_classes.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// Creates the parent directories first, so a path such as parts/level.yaml works in an empty
// directory. The temporary stream closes before the function returns, so the tool reads a complete
// file.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

class ValidateTest : public ::testing::Test {
protected:
    void SetUp() override { UseFixtureFiles(dir.path()); }
    // Runs before the members are destroyed, so the file root has left the temporary directory by
    // the time that is removed.
    void TearDown() override { UseFixtureFiles(); }
    // Empties both streams first, so the text checked after a call comes from that run alone.
    // Returns the tool's exit code: 0 for no errors, 1 for errors in a scene, 2 for an option it
    // does not know.
    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        return RunValidateTool(args, out, err);
    }
    TempDir dir;
    LogCapture log;
    std::ostringstream out, err;
};

TEST_F(ValidateTest, CleanFixturesPassAndBadOnesListEveryErrorOnItsOwnLine) {
    // SetUp chose the temporary directory, so the shared fixtures have to be selected again before
    // they can be named.
    UseFixtureFiles();
    EXPECT_EQ(Run({"all_kinds", "templates", "includes"}), 0) << out.str();
    EXPECT_EQ(out.str(), "");

    Write(dir.File("bad.yaml"),
          "objects:\n  - name: A\n    components:\n      Probe: {count: x, target: B}\n");
    EXPECT_EQ(Run({dir.File("bad.yaml"), "all_kinds"}), 1);
    const std::string shown = dir.File("bad.yaml");
    EXPECT_EQ(out.str(), shown + ":4:22: objects/A/Probe.count: expected int, got \"x\"\n" + shown +
                             ":4:33: objects/A/Probe.target: no object at \"B\"\n");
    EXPECT_EQ(Run({"--frobnicate"}), 2);
}

TEST_F(ValidateTest, WithoutArgumentsEverySceneAndEveryFragmentNoSceneIncludes) {
    Write(dir.File("main.yaml"),
          "objects:\n  - name: Root\n  - name: Levels\n    children: [{include: parts/level}]\n");
    // Valid only inside main.yaml, which has Root: it must not be checked on its own.
    Write(dir.File("parts/level.yaml"), "objects:\n  - name: L\n    components: {Probe: {target: Root}}\n");
    // No scene includes this fragment, so it is checked by itself, and its error is the only one
    // expected.
    Write(dir.File("parts/orphan.yaml"), "objects:\n  - name: O\n    components: {Probe: {count: x}}\n");
    EXPECT_EQ(Run({}), 1);
    EXPECT_EQ(out.str(),
              dir.File("parts/orphan.yaml") + ":3:33: objects/O/Probe.count: expected int, got \"x\"\n");
}

TEST_F(ValidateTest, ComponentChecksReportAtTheFieldTheyName) {
    Probe::awakes = 0;
    // A check of the kind "these two fields go together".
    const int check = RegisterComponentCheck<Probe>([](const Probe& p, CheckReport& report) {
        if (p.count > 0 && p.label.empty()) report.Error("count", "a count needs a label");
        if (p.count > 100) report.Warning("count", "is more than anyone will see");
    });
    Write(dir.File("paired.yaml"),
          "objects:\n  - name: Good\n    components: {Probe: {count: 1, label: one}}\n"
          "  - name: Bad\n    components:\n      Probe:\n        count: 2\n");
    EXPECT_EQ(Run({dir.File("paired.yaml")}), 1);
    EXPECT_EQ(out.str(), dir.File("paired.yaml") + ":7:16: objects/Bad/Probe.count: a count needs a label\n");
    EXPECT_EQ(Probe::awakes, 0);  // checked, never run
    // A warning is printed but does not fail the file.
    Write(dir.File("big.yaml"), "objects:\n  - name: Big\n    components: {Probe: {count: 101, label: many}}\n");
    out.str("");
    EXPECT_EQ(Run({dir.File("big.yaml")}), 0);
    EXPECT_EQ(out.str(), dir.File("big.yaml") + ":3:33: objects/Big/Probe.count: warning: is more than anyone will see\n");
    // The check is not tied to this fixture, so it would go on applying to later tests in the
    // process. With it gone, the same paired.yaml passes.
    RemoveComponentCheck(check);
    EXPECT_EQ(Run({dir.File("paired.yaml")}), 0);
}

}  // namespace
}  // namespace bv::test
