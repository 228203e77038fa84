// Scene files built to hurt: aliases and includes that multiply, and names that reach outside the
// content folder. Each gives a bounded list of errors naming the place, and reads nothing it should not.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validate.h"
#include "scene_classes.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// The temporary stream flushes and closes before the function returns, so a caller can validate
// the file at once. Binary mode keeps the bytes as given.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives each test an empty content folder of its own, while templates such as Dog still come from
// the fixtures. The folder setting is static and outlives the test, so TearDown must point it back
// before the temporary directory is gone.
class SceneBadInputTest : public ::testing::Test {
protected:
    void SetUp() override { UseFixtureFiles(dir.path()); }
    void TearDown() override { UseFixtureFiles(); }
    std::vector<SceneError> Validate(const std::string& yaml) {
        Write(dir.File("case.yaml"), yaml);
        return ValidateScene(dir.File("case.yaml"));
    }
    TempDir dir;
    LogCapture log;
};

TEST_F(SceneBadInputTest, ErrorsAreCappedAndEveryCopyIsCharged) {
    // Each ~ is a YAML null standing where a child object is expected, so this text alone yields a
    // thousand errors.
    std::string nulls;
    for (int i = 0; i < 1000; ++i) nulls += "~, ";
    // An object that holds itself twice beside a thousand bad children, and a bad value copied
    // a million times by aliases.
    std::string copies = "objects:\n  - &l0 {name: a, components: {Probe: {count: x}}}\n";
    // Each level lists the one before ten times, so level 6 alone spells 10^6 copies of l0 with
    // its bad count. The text itself stays at seven short entries.
    for (int i = 1; i < 7; ++i) {
        copies += "  - &l" + std::to_string(i) + " {name: b, children: [";
        for (int k = 0; k < 10; ++k) copies += (k ? ", *l" : "*l") + std::to_string(i - 1);
        copies += "]}\n";
    }
    for (const std::string& yaml : {"objects:\n  - &a {name: D, children: [" + nulls + "*a, *a]}\n", copies}) {
        const auto errors = Validate(yaml);
        // The list holds at most kMaxErrors real errors plus one closing entry, which is placed at
        // the document and only counts the rest.
        ASSERT_EQ(errors.size(), scene::kMaxErrors + 1) << JoinErrors(errors);
        EXPECT_EQ(errors.back().path, "document");
        const std::string& more = errors.back().message;
        ASSERT_TRUE(more.starts_with("and ") && more.ends_with(" more errors")) << errors.back().ToString();
        // Errors are charged like values: the count stops with the budget.
        EXPECT_LE(std::stoul(more.substr(4)), scene::kMaxValues) << more;
    }
}

TEST_F(SceneBadInputTest, AFileIncludedTwiceIsCompiledOnceAndEachCopyIsItsOwn) {
    Write(dir.File("part.yaml"), "objects:\n  - template: Dog\n    name: Rex\n");
    Write(dir.File("bad.yaml"), "objects:\n  - name: Bad\n    components: {Probe: {count: lots}}\n");
    Write(dir.File("main.yaml"),
          "objects:\n  - name: A\n    children: [{include: part}]\n  - name: B\n    children: [{include: part}]\n");
    World world;
    ASSERT_TRUE(SceneLoader::Of(world).LoadNow("main")) << JoinErrors(SceneLoader::Of(world).errors());
    // Both copies come from one part.yaml, yet each Rex must target the Collar below itself. A
    // link shared between copies would send one of them to the other's child.
    for (const char* at : {"A", "B"}) {
        SCOPED_TRACE(at);
        GameObject* rex = world.Find(std::string(at) + "/Rex");
        ASSERT_TRUE(rex);
        EXPECT_EQ(rex->GetComponent<Probe>()->target.get(), world.Find(std::string(at) + "/Rex/Collar"));
    }

    // bad.yaml is pulled in three times, twice at the top level and once as an object, but its
    // mistake is reported once, against the file that contains it.
    Write(dir.File("twice.yaml"), "include: [bad, bad]\nobjects:\n  - include: bad\n");
    const auto errors = ValidateScene("twice");
    ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
    EXPECT_EQ(errors[0].file, dir.File("bad.yaml"));

    // x0 includes x1 ten times, x1 includes x2 ten times, ...: 10^12 objects in 13 small files.
    for (int i = 0; i < 12; ++i) {
        std::string text = "objects:\n";
        for (int k = 0; k < 10; ++k) text += "  - include: x" + std::to_string(i + 1) + "\n";
        Write(dir.File("x" + std::to_string(i) + ".yaml"), text);
    }
    Write(dir.File("x12.yaml"), "objects:\n  - name: leaf\n");
    const auto fanned = ValidateScene("x0");
    ASSERT_EQ(fanned.size(), 1u) << JoinErrors(fanned);
    EXPECT_NE(fanned[0].message.find("too large: more than 100000 objects"), std::string::npos);
}

TEST_F(SceneBadInputTest, NamesOfContentStayInsideTheContentFolder) {
    TempDir outside;
    Write(outside.File("secret.yaml"), "objects:\n  - name: Secret\n");
    std::filesystem::create_symlink(outside.File("secret.yaml"), dir.File("link.yaml"));
    // Opening a pipe for reading waits for a writer, and none ever comes here, so the loader has
    // to refuse it by file type before opening it or the test would hang.
    ASSERT_EQ(mkfifo(dir.File("pipe.yaml").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.yaml"));
    Write(dir.File("big.yaml"), "");
    // Grows the empty file to one byte over the limit without writing that much text from the
    // test.
    std::filesystem::resize_file(dir.File("big.yaml"), scene::kMaxFileBytes + 1);

    struct Case {
        std::string yaml;
        int line, column;
        const char* path;
        const char* message;
    };
    const std::string probe = "objects:\n  - name: A\n    components:\n      Probe: ";
    // The doubled backslash leaves \0 for YAML to turn into a NUL, where a C path call would end
    // the name early. An object without a name goes by its template's name in the error path,
    // which is why one path contains the dots.
    const Case cases[] = {
        {"include: [\"../../../../../../etc/passwd\\0\"]\n", 1, 11, "include[0]", "contains a NUL byte"},
        {"include: [../../../../../../etc/passwd]\n", 1, 11, "include[0]", "leads outside the content folder"},
        {"include: [/etc/passwd]\n", 1, 11, "include[0]", "is an absolute path"},
        {"objects:\n  - include: ../outside\n", 2, 14, "objects[0].include", "leads outside"},
        {"objects:\n  - template: ../../../../etc/passwd\n", 2, 15, "objects/../../../../etc/passwd",
         "leads outside"},
        {probe + "{icon: \"/dev/zero\\0\"}\n", 4, 21, "objects/A/Probe.icon", "contains a NUL byte"},
        {probe + "{spawn: \"/dev/stdin\\0\"}\n", 4, 22, "objects/A/Probe.spawn", "contains a NUL byte"},
        {probe + "{spawn: ../Dog}\n", 4, 22, "objects/A/Probe.spawn", "leads outside"},
        {"include: [link]\n", 1, 11, "include[0]", "outside its content folder"},
        {"include: [pipe]\n", 1, 11, "include[0]", "not a regular file"},
        {"include: [folder]\n", 1, 11, "include[0]", "not a regular file"},
        {"include: [big]\n", 1, 11, "include[0]", "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        const auto errors = Validate(c.yaml);
        ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
        EXPECT_EQ(errors[0].line, c.line) << errors[0].ToString();
        EXPECT_EQ(errors[0].column, c.column) << errors[0].ToString();
        EXPECT_EQ(errors[0].path, c.path) << errors[0].ToString();
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
        // Secret stands only in the file outside the folder, so finding it in a message would show
        // that the file had been read and quoted.
        EXPECT_EQ(errors[0].message.find("Secret"), std::string::npos);
    }
}

}  // namespace
}  // namespace bv::test
