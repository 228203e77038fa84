// The command line of a run, in a window (`barkvale play`) or headless (`barkvale run --headless`).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "condition.h"

namespace bv {

struct RunOptions {
    bool headless = false;
    std::string scene = "splash";
    float dt = 1.0f / 60.0f;
    bool fixedDt = false;  // headless runs always step by dt; the window only when --dt is given
    int frames = 0;        // 0: not given
    bool hasUntil = false;
    Condition until;
    std::string save, script, trace, screenshot, content;
    bool hasSeed = false;
    uint32_t seed = 0;
    // The device clock for the run (--date, --time): it starts at that local moment and moves with
    // the frames; unset, the device clock is the system's.
    bool hasDate = false, hasTime = false;
    int year = 0, month = 0, day = 0, hour = 12, minute = 0;
    // The window.
    int width = 1280, height = 720;
    bool fullscreen = false;
};

// A run with --until and no --frames gives up after this many frames.
inline constexpr int kUntilFrameLimit = 36000;
// A headless run with nothing to end it plays this many frames.
inline constexpr int kDefaultHeadlessFrames = 600;

// Reads the words after `play` or `run`. `run` without --headless is the same as `play`. On a bad
// command line returns false with one message naming the argument.
bool ParseRunOptions(const std::vector<std::string>& args, bool fromRun, RunOptions& out, std::string& error);

inline constexpr const char* kUsage =
    "usage: barkvale [play] [--scene NAME] [--save FILE] [--script FILE] [--trace FILE|-] [--frames N]\n"
    "                [--until CONDITION] [--dt SECONDS] [--seed N] [--screenshot FILE.png]\n"
    "                [--date YYYY-MM-DD] [--time HH:MM] [--size WxH] [--fullscreen] [--content DIR]\n"
    "                                                                 the game in a window\n"
    "       barkvale run --headless [--scene NAME] [--save FILE] [--script FILE] [--trace FILE|-]\n"
    "                [--frames N] [--until CONDITION] [--dt SECONDS] [--seed N] [--date YYYY-MM-DD]\n"
    "                [--time HH:MM] [--content DIR]\n"
    "                                                                 the game without a window\n"
    "       barkvale components                   every component class with its fields and operations\n"
    "       barkvale validate [SCENE|FILE ...]    checks scene files without running them\n"
    "       barkvale prefs [--save FILE] [--reset] [--set KEY=VALUE]...   shows or edits a save\n";

}  // namespace bv
