// The desktop player under Xvfb with Mesa's software renderer: a window on a tiny scene, a picture
// taken after a few frames, and a look at it. CTest runs this as `app_screenshot`, which names the
// program to start; elsewhere, and without Xvfb, the check is skipped with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>

#include <sys/wait.h>

#include <fstream>

#include "png.h"
#include "prefs/prefs_test_files.h"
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

// Runs the desktop player under Xvfb on the screenshot scene with `args`; its exit status.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::getenv("BV_BARKVALE");
        fixtures_ = std::getenv("BV_FIXTURES");
        if (!program_ || !fixtures_)
            GTEST_SKIP() << "run through CTest (test app_screenshot), which names the barkvale program";
        if (!OnPath("xvfb-run") || !OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is missing: install the xvfb package (tools/deps.sh --ci) to run the screenshot check";
    }
    int Play(const std::string& args) {
        const std::string command =
            std::string("timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ") +
            "SDL_AUDIODRIVER=dummy XDG_STATE_HOME=" + dir_.path() + " " + program_ + " play --content " + fixtures_ +
            "/app --scene screenshot --save " + dir_.File("prefs.db") + " " + args + " > " + dir_.File("log.txt") +
            " 2>&1";
        // xvfb-run -a picks a free display by looking; another run starting at the same moment may take
        // it first, and then Xvfb does not start: try again.
        for (int attempt = 0;; ++attempt) {
            const int status = std::system(command.c_str());
            const bool noServer = test::ReadBytes(dir_.File("log.txt")).find("xvfb-run: error") != std::string::npos;
            if (!noServer || attempt == 3) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    RgbaImage Read(const std::string& file) {
        RgbaImage img;
        std::string error;
        EXPECT_TRUE(ReadImage(file, img, error)) << error;
        return img;
    }
    static bool Red(const uint8_t* p) { return p[0] > 230 && p[1] < 30 && p[2] < 30; }

    const char* program_ = nullptr;
    const char* fixtures_ = nullptr;
    test::TempDir dir_;
};

TEST_F(Window, ShowsTheSceneAndItsUi) {
    const std::string shot = dir_.File("shot.png");
    ASSERT_EQ(Play("--frames 5 --screenshot " + shot), 0) << test::ReadBytes(dir_.File("log.txt"));
    RgbaImage img = Read(shot);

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
    for (auto [x, y] : {std::pair{100, 100}, {55, 55}, {145, 145}}) EXPECT_TRUE(Red(img.at(x, y))) << x << "," << y;
    const uint8_t* sky = img.at(30, 30);
    EXPECT_GT(sky[2], sky[0]) << "the sky, left of the square, is blue";
    // The lawn below the horizon is green: the 3D view was drawn too.
    const uint8_t* lawn = img.at(640, 500);
    EXPECT_GT(lawn[1], lawn[0]);
    EXPECT_GT(lawn[1], lawn[2]);
}

// A 640x480 window shows the UI laid out for 1280x720 at half size, all of it, and the red square
// anchored to the top-left corner stays by it. F1's window is in the very frame F1 was pressed in.
TEST_F(Window, ASmallWindowShowsTheWholeUiAndF1OpensInItsFrame) {
    const std::string script = dir_.File("f1.yaml");
    std::ofstream(script) << "- wait: 3 frames\n- press: F1\n- screenshot: " << dir_.File("f1.png") << "\n";
    ASSERT_EQ(Play("--size 640x480 --script " + script), 0) << test::ReadBytes(dir_.File("log.txt"));
    RgbaImage img = Read(dir_.File("f1.png"));
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    // The square, 50 pixels wide now, centred 50 pixels from the left and from the top.
    for (auto [x, y] : {std::pair{50, 50}, {28, 28}, {72, 72}}) EXPECT_TRUE(Red(img.at(x, y))) << x << "," << y;
    EXPECT_FALSE(Red(img.at(100, 100))) << "the square is not at its 1280x720 size";
    // The help window's dark background over the lawn in the bottom-right corner.
    const uint8_t* help = img.at(600, 440);
    EXPECT_LT(help[0] + help[1] + help[2], 150) << int(help[0]) << "," << int(help[1]) << "," << int(help[2]);
}

// A screenshot step never replaces a file that is not a picture.
TEST_F(Window, AScreenshotStepLeavesOtherFilesAlone) {
    const std::string notes = dir_.File("notes.png");
    std::ofstream(notes) << "my notes";
    const std::string script = dir_.File("shot.yaml");
    std::ofstream(script) << "- wait: 2 frames\n- screenshot: " << notes << "\n";
    EXPECT_EQ(Play("--script " + script), 2);
    EXPECT_EQ(test::ReadBytes(notes), "my notes");
    EXPECT_NE(test::ReadBytes(dir_.File("log.txt")).find(notes + " exists and is not a PNG image; it is left as it is"),
              std::string::npos)
        << test::ReadBytes(dir_.File("log.txt"));
}

// `run` without --headless is `play`; without a display it says which word was missing.
TEST_F(Window, RunWithoutADisplayAsksForHeadless) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + program_ +
                                " run --frames 1 --content " + fixtures_ + "/app --scene screenshot --save " +
                                dir_.File("prefs.db") + " > " + dir_.File("log.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_NE(test::ReadBytes(dir_.File("log.txt")).find("barkvale run: no display to open a window on (DISPLAY and "
                                                         "WAYLAND_DISPLAY are unset); add --headless"),
              std::string::npos)
        << test::ReadBytes(dir_.File("log.txt"));
}

}  // namespace
}  // namespace bv
