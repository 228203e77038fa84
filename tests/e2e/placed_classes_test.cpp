// The component classes the shipped scenes place (templates and level files included), checked
// against tests/e2e/placed_classes.txt: every class listed there must be placed somewhere. Whoever
// places a class in the game's content adds its line, so a class dropped later is noticed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/assets.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

std::set<std::string> PlacedClasses(std::string& errors) {
    Assets::SetContentDir((kRoot / "content").string());
    std::set<std::string> placed;
    for (const auto& e : fs::directory_iterator(SceneFiles::ScenesDir())) {
        if (e.path().extension() != ".yaml") continue;
        scene::Compiler compiler;
        std::vector<SceneError> found;
        std::vector<scene::ObjDef> roots = compiler.Compile(e.path().string(), found);
        const scene::Linked linked = scene::Link(roots, false, found, compiler.rootsIncomplete());
        errors += JoinErrors(found);
        for (const scene::FlatObj& f : linked.objects)
            for (const scene::CompDef& c : f.def->components) placed.insert(c.cls->name);
    }
    return placed;
}

TEST(PlacedClasses, EveryListedClassIsPlacedInTheShippedScenes) {
    std::string errors;
    const std::set<std::string> placed = PlacedClasses(errors);
    EXPECT_EQ(errors, "");
    std::ifstream list(kRoot / "tests" / "e2e" / "placed_classes.txt");
    ASSERT_TRUE(list) << "tests/e2e/placed_classes.txt";
    std::string line, missing;
    std::set<std::string> listed;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        listed.insert(line);
        if (!placed.count(line)) missing += " " + line;
    }
    std::string unlisted;
    for (const std::string& c : placed)
        if (!listed.count(c)) unlisted += " " + c;
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(missing, "") << "listed in placed_classes.txt but placed in no shipped scene; placed and not "
                              "listed yet:" << unlisted;
}

}  // namespace
}  // namespace bv
