// Every kind of mistake in a scene file gives one error line naming file, line, column and field,
// and the scene does not load: nothing of it is left in the world and none of its hooks run.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/scene_loader.h"
#include "platform/scene/validate.h"
#include "scene_classes.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// Feeds faulty scene files to the validator and the loader and checks the errors that come back.
// Each test writes YAML into the fixture's temporary folder, where scene lookups point while the
// test runs, and asks ValidateScene for the error list. Cases() holds one mistake per row, and the
// table test also tries to load each row into one shared world to show that nothing stays behind.
// The other tests check include cycles, template chains, several errors in one file and errors
// inside a template. Those that write templates must first point the template lookup at the same
// folder.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One mistake and the single error it must give; line, column and path are compared exactly. The
// path is a bare pointer, so a path that is built at run time needs storage that outlives the
// table.
struct ErrorCase {
    const char* what;
    std::string yaml;
    int line, column;
    const char* path;
    const char* message;  // a part of the message
};

std::string Nested(int depth) {
    std::string s = "objects:\n";
    std::string indent = "  ";
    for (int i = 0; i < depth; ++i) {
        s += indent + "- name: n" + std::to_string(i) + "\n" + indent + "  children:\n";
        indent += "    ";
    }
    return s + indent + "- name: leaf\n";
}

// Each level holds ten of the level before: a few lines that spell ten million objects.
std::string AliasBomb() {
    // An object of level i counts itself and ten of level i - 1: 1, 11, 111, up to 11111111 for
    // l7. The text stays short because the children are aliases, so only a count made while
    // expanding them can stop it.
    std::string s = "objects:\n  - &l0 {name: a}\n";
    for (int i = 1; i < 8; ++i) {
        std::string prev = "*l" + std::to_string(i - 1);
        s += "  - &l" + std::to_string(i) + " {name: b" + std::to_string(i) + ", children: [";
        for (int k = 0; k < 10; ++k) s += (k ? ", " : "") + prev;
        s += "]}\n";
    }
    return s;
}

// The innermost list the loader still reads: the children of the 128th object.
const std::string& DeepPath() {
    // Static, so that the c_str() pointer stored in an ErrorCase is still valid after Cases()
    // returns.
    static const std::string path = [] {
        std::string p = "objects";
        for (int i = 0; i < 128; ++i) p += "/n" + std::to_string(i);
        return p + "/children";
    }();
    return path;
}

const std::string A = "objects:\n  - name: A\n    components:\n      Probe: ";

// A row may cause only one error, since the test asks for exactly one. Some rows also refer to
// something the mistake took away, such as an object from a missing include, and expect no second
// error for it. The position is that of the wrong part: the key for an unknown or repeated field,
// the value for a bad type or a reference that finds nothing.
std::vector<ErrorCase> Cases() {
    // In the row with 5000 brackets the first is in column 10, so column 521 is the 512th. The
    // top-level map is a level too, which makes that bracket level 513, the first past the limit.
    return {
        {"malformed YAML", "objects:\n  - name: A\n    position: [1, 2\n", 4, 1, "document",
         "malformed YAML"},
        {"unknown component type", "objects:\n  - name: A\n    components:\n      Probee: {}\n", 4, 7,
         "objects/A/Probee", "unknown component type \"Probee\""},
        {"unknown field", A + "{cuont: 1}\n", 4, 15, "objects/A/Probe.cuont", "Probe has no field \"cuont\""},
        {"field given twice", A + "{count: 1, count: 2}\n", 4, 25, "objects/A/Probe.count", "given twice"},
        {"wrong value type deep in records",
         A + "\n        Total_Modes:\n          - {}\n          - {}\n          - LevelScore: [1, abc]\n", 8,
         29, "objects/A/Probe.Total_Modes[2].LevelScore[1]", "expected int, got \"abc\""},
        {"short vector", A + "{offset: [1, 2]}\n", 4, 23, "objects/A/Probe.offset",
         "expected [x, y, z], got a list of 2"},
        {"unknown enum name", A + "{mood: Grumpy}\n", 4, 21, "objects/A/Probe.mood",
         "one of Calm Happy Angry, got \"Grumpy\""},
        {"not a bool", A + "{flag: maybe}\n", 4, 21, "objects/A/Probe.flag", "expected true or false"},
        {"unknown record field", A + "{Total_Modes: [{Levles: []}]}\n", 4, 30,
         "objects/A/Probe.Total_Modes[0].Levles", "it has Levels, Instruction, LevelScore"},
        {"reference to nothing", A + "{target: Nowhere/Ball}\n", 4, 23, "objects/A/Probe.target",
         "no object at \"Nowhere/Ball\""},
        {"reference to a missing child", A + "{target: A/C}\n    children: [{name: B}]\n", 4, 23,
         "objects/A/Probe.target", "\"A\" has no child \"C\""},
        {"reference to a duplicate path",
         A + "{items: [A/Twin]}\n    children: [{name: Twin}, {name: Twin}]\n", 4, 23,
         "objects/A/Probe.items[0]", "\"A/Twin\" names 2 objects"},
        {"component reference to an object without one", A + "{listener: A}\n", 4, 25,
         "objects/A/Probe.listener", "\"A\" has no Listener component"},
        {"component reference of the wrong type", A + "{listener: {path: A, type: Probe}}\n", 4, 35,
         "objects/A/Probe.listener", "Probe is not a Listener"},
        {"call to an unknown operation", A + "{onTap: {object: A, component: Probe, call: Jump}}\n", 4, 58,
         "objects/A/Probe.onTap", "Probe has no operation \"Jump\""},
        {"argument to an operation without one",
         A + "{onTap: {object: A, component: Probe, call: Bark, arg: 1}}\n", 4, 64,
         "objects/A/Probe.onTap.arg", "Probe.Bark takes no argument"},
        {"call to a component the object lacks",
         A + "{onDone: [{object: A, component: Listener, call: Take, arg: 2}]}\n", 4, 24,
         "objects/A/Probe.onDone[0]", "\"A\" has no Listener component"},
        {"asset that does not exist", A + "{icon: cat}\n", 4, 21, "objects/A/Probe.icon",
         "no test-icon asset named \"cat\""},
        {"unknown key on an object", "objects:\n  - name: A\n    compnents: {}\n", 3, 5, "objects/A",
         "unknown key \"compnents\""},
        {"object without a name", "objects:\n  - name: A\n    children:\n      - tag: Player\n", 4, 9,
         "objects/A/children[0]", "needs a name"},
        {"missing include (what it held is not reported missing too)",
         "include: [nope]\nobjects:\n  - name: B\n    components: {Probe: {target: HUD}}\n", 1, 11,
         "include[0]", "no scene file \"nope\""},
        {"missing include under an object",
         "objects:\n  - name: L\n    children: [{include: nope}]\n  - name: B\n    components: {Probe: "
         "{target: L/00}}\n",
         3, 26, "objects/L/children[0].include", "no scene file \"nope\""},
        {"unknown template", "objects:\n  - template: Dgo\n", 2, 15, "objects/Dgo", "no template \"Dgo\""},
        {"reference into a template that failed (reported once)",
         "objects:\n  - template: Dgo\n    name: Rex\n  - name: B\n    components: {Probe: {target: "
         "Rex/Collar, listener: Rex}}\n",
         2, 15, "objects/Rex", "no template \"Dgo\""},
        {"override of a child the template lacks",
         "objects:\n  - template: Dog\n    overrides:\n      Colar: {tag: x}\n", 4, 7,
         "objects/Dog/overrides/Colar", "no object \"Colar\" in the template"},
        {"objects nested too deep", Nested(140), 258, 515, DeepPath().c_str(), "nested deeper than 128"},
        {"YAML nested too deep", "objects: " + std::string(5000, '['), 1, 521, "document",
         "nested deeper than 512 levels"},
        {"aliases that multiply", AliasBomb(), 2, 5, "document", "too large: more than 100000 objects"},
        {"a second YAML document", "objects:\n  - name: A\n---\nobjects: []\n", 3, 1, "document",
         "a second YAML document"},
        {"a top-level key given twice", "objects:\n  - name: A\nobjects:\n  - name: B\n", 3, 1, "document",
         "key \"objects\" is given twice"},
        {"one component class twice in a map", A + "{}\n      Probe: {count: 1}\n", 5, 7, "objects/A/Probe",
         "component Probe is given twice"},
        {"invalid UTF-8", "objects:\n  - name: A\xff\n", 2, 12, "document", "invalid UTF-8 (byte 0xFF)"},
    };
}

// The lookup folder and the hook counter are shared by all tests in the program, so both are set
// again for each one.
class SceneErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixtureFiles(dir.path());
        Probe::awakes = 0;
    }
    // Runs before the members are destroyed, so lookups no longer point into dir when it goes
    // away.
    void TearDown() override { UseFixtureFiles(); }
    TempDir dir;
    LogCapture log;
};

TEST_F(SceneErrorsTest, EachMistakeGivesOneExactErrorAndNothingLoads) {
    World world;
    SceneLoader& loader = SceneLoader::Of(world);
    // One world and one loader serve all rows, so anything a failed load left behind would carry
    // over into the next row.
    for (const ErrorCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.File("case.yaml");
        Write(file, c.yaml);
        const std::vector<SceneError> errors = ValidateScene(file);
        // ASSERT, because errors[0] is read next. A mismatch ends the whole test, with the row
        // named by the trace.
        ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
        const SceneError& e = errors[0];
        EXPECT_EQ(e.file, file);
        EXPECT_EQ(e.line, c.line) << e.ToString();
        EXPECT_EQ(e.column, c.column) << e.ToString();
        EXPECT_EQ(e.path, c.path) << e.ToString();
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();

        // Counted before the load, so objects created before the mistake was found and not removed
        // again would show as a difference.
        const size_t objects = world.objectCount();
        EXPECT_FALSE(loader.LoadNow(file));
        // Still one after many failed loads: the list holds the errors of the latest load and does
        // not grow from row to row.
        EXPECT_EQ(loader.errors().size(), 1u);
        EXPECT_EQ(world.objectCount(), objects);
        // A failed load must not change the active scene, which keeps the name it had in the new
        // world.
        EXPECT_EQ(world.activeScene().name(), "untitled");
    }
    // The counter is reset only in SetUp, so one check here covers every row.
    EXPECT_EQ(Probe::awakes, 0);
}

TEST_F(SceneErrorsTest, IncludeCyclesAreNamedWhereTheyClose) {
    Write(dir.File("main.yaml"), "include: [loop_a]\n");
    Write(dir.File("loop_a.yaml"), "objects:\n  - name: A\n  - include: loop_b\n");
    Write(dir.File("loop_b.yaml"), "objects:\n  - include: loop_a\n");
    const auto errors = ValidateScene("main");
    ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
    EXPECT_EQ(errors[0].file, dir.File("loop_b.yaml"));
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_NE(
        errors[0].message.find("include cycle: " + dir.File("main.yaml") + " -> " + dir.File("loop_a.yaml") +
                               " -> " + dir.File("loop_b.yaml") + " -> " + dir.File("loop_a.yaml")),
        std::string::npos)
        << errors[0].ToString();
}

// Templates whose root is a copy of the next one: a long chain, a long cycle and a short cycle each
// end in one error at the scene's use of the first, and nothing loads.
TEST_F(SceneErrorsTest, DeepOrCyclicTemplateChainsAreErrorsNotCrashes) {
    World world;
    SceneLoader& loader = SceneLoader::Of(world);
    // SetUp gave this folder to scene lookups; template lookups need it as well, because the loop
    // below writes its chains here.
    SceneFiles::SetTemplatesDir(dir.path());
    struct Chain {
        const char* prefix;
        int length;
        bool closes;  // the last template uses the first again
        const char* message;
    };
    // Ring does close, but only after 3000 steps, so the limit of 32 is met first and the message
    // is the same as for Chain. Loop closes after 3 and is reported as a cycle.
    for (const Chain& c : {Chain{"Chain", 3000, false, "templates nested deeper than 32"},
                           Chain{"Ring", 3000, true, "templates nested deeper than 32"},
                           Chain{"Loop", 3, true, "template cycle: Loop0 -> Loop1 -> Loop2 -> Loop0"}}) {
        SCOPED_TRACE(c.prefix);
        for (int i = 0; i < c.length; ++i) {
            // For Loop, template 0 uses 1, 1 uses 2, and 2 uses 0 because the chain closes. The
            // last file of Chain gets an empty string here and becomes a plain object.
            const std::string next = i + 1 < c.length ? std::to_string(i + 1) : c.closes ? "0" : "";
            Write(dir.File(c.prefix + std::to_string(i) + ".yaml"),
                  next.empty() ? "objects:\n  - name: Leaf\n"
                               : "objects:\n  - template: " + std::string(c.prefix) + next + "\n");
        }
        const std::string scene = dir.File(std::string("uses_") + c.prefix + ".yaml");
        Write(scene, "objects:\n  - template: " + std::string(c.prefix) + "0\n");
        const auto errors = ValidateScene(scene);
        // The number of errors is left open; only the last one is tied to the scene's own line.
        // The ASSERT protects the back() calls below.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(JoinErrors(errors).find(c.message), std::string::npos) << JoinErrors(errors);
        EXPECT_EQ(errors.back().file, scene);
        EXPECT_EQ(errors.back().line, 2);
        EXPECT_FALSE(loader.LoadNow(scene));
    }
}

TEST_F(SceneErrorsTest, EveryErrorOfAFileIsReportedNotOnlyTheFirst) {
    Write(dir.File("many.yaml"),
          A + "{count: x, speed: y, target: Nope}\n  - name: B\n    components: {Nope: {}}\n");
    const auto errors = ValidateScene(dir.File("many.yaml"));
    ASSERT_EQ(errors.size(), 4u) << JoinErrors(errors);
    EXPECT_EQ(errors[0].path, "objects/A/Probe.count");
    EXPECT_EQ(errors[1].path, "objects/A/Probe.speed");
    EXPECT_EQ(errors[2].path, "objects/A/Probe.target");  // linked although the component has errors
    EXPECT_EQ(errors[3].path, "objects/B/Nope");
}

TEST_F(SceneErrorsTest, ErrorsInsideATemplateNameTheTemplateFileAndWhereItIsUsed) {
    UseFixtureFiles(dir.path());
    SceneFiles::SetTemplatesDir(dir.path());
    Write(dir.File("BadDog.yaml"),
          "objects:\n  - name: BadDog\n    components:\n      Probe: {count: lots}\n");
    Write(dir.File("uses.yaml"), "objects:\n  - template: BadDog\n    name: Rex\n");
    const auto errors = ValidateScene(dir.File("uses.yaml"));
    // One mistake gives two errors: the first points into the template file, the second at the
    // object that uses it. That object has its own name, so the second path says Rex and not
    // BadDog.
    ASSERT_EQ(errors.size(), 2u) << JoinErrors(errors);
    EXPECT_EQ(errors[0].ToString(),
              dir.File("BadDog.yaml") + ":4:22: objects/BadDog/Probe.count: expected int, got \"lots\"");
    EXPECT_EQ(errors[1].file, dir.File("uses.yaml"));
    EXPECT_EQ(errors[1].path, "objects/Rex");
    EXPECT_EQ(errors[1].line, 2);
}

}  // namespace
}  // namespace bv::test
