// The desktop player under Xvfb with Mesa's software renderer: a window on a tiny scene, a picture
// taken after a few frames, and a look at it. CTest runs this as `app_screenshot`, which names the
// program to start; elsewhere, and without Xvfb, the check is skipped with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>

#include "png.h"
#include "support/test_support.h"

namespace bv {
namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

TEST(Screenshot, WindowShowsTheSceneAndItsUi) {
    const char* program = std::getenv("BV_BARKVALE");
    const char* fixtures = std::getenv("BV_FIXTURES");
    if (!program || !fixtures) GTEST_SKIP() << "run through CTest (test app_screenshot), which names the barkvale program";
    if (!OnPath("xvfb-run") || !OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is missing: install the xvfb package (tools/deps.sh --ci) to run the screenshot check";

    test::TempDir dir;
    const std::string shot = dir.File("shot.png");
    const std::string command = std::string("timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ") +
                                "SDL_AUDIODRIVER=dummy " + program + " play --content " + fixtures +
                                "/app --scene screenshot --frames 5 --save " + dir.File("prefs.db") + " --screenshot " +
                                shot + " > " + dir.File("log.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << command;

    RgbaImage img;
    std::string error;
    ASSERT_TRUE(ReadImage(shot, img, error)) << error;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // Not blank: the sky, the lawn, the props and the UI make many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const uint8_t* p = img.at(x, y);
            colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 50u);

    // The red square of the canvas sits 50..150 pixels from the left and from the top.
    for (auto [x, y] : {std::pair{100, 100}, {55, 55}, {145, 145}}) {
        const uint8_t* p = img.at(x, y);
        EXPECT_GT(p[0], 230) << x << "," << y;
        EXPECT_LT(p[1], 30) << x << "," << y;
        EXPECT_LT(p[2], 30) << x << "," << y;
    }
    const uint8_t* sky = img.at(30, 30);
    EXPECT_GT(sky[2], sky[0]) << "the sky, left of the square, is blue";
    // The lawn below the horizon is green: the 3D view was drawn too.
    const uint8_t* lawn = img.at(640, 500);
    EXPECT_GT(lawn[1], lawn[0]);
    EXPECT_GT(lawn[1], lawn[2]);
}

}  // namespace
}  // namespace bv
