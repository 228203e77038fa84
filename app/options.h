// The command line of a run, in a window (`barkvale play`) or headless (`barkvale run --headless`).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ads_option.h"
#include "condition.h"

namespace bv {

struct RunOptions {
    std::string command = "play";  // "play" or "run", for messages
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
    // --mode M --level L: the run opens that level at once (the gameplay scene unless --scene says
    // otherwise), written to the save as the level to play next.
    bool hasLevel = false;
    int mode = 0, level = 0;
    // --ads: the simulated ad network's and consent step's behaviour (ads_option.h).
    bool hasAds = false;
    AdsOption ads;
    std::string adsText;  // as given, for a recording's replay line
    // --record FILE: the session's input is written there as a script (recorder.h); the run then
    // plays at a fixed frame time and with a seed, so the script replays it.
    std::string record;
    // The device clock for the run (--date, --time): it starts at that local moment and moves with
    // the frames; unset, the device clock is the system's.
    bool hasDate = false, hasTime = false;
    int year = 0, month = 0, day = 0, hour = 12, minute = 0;
    // The window.
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool showTriggers = false;  // trigger volumes drawn without the F3 overlay
    bool stay = false;          // the window stays open after the script's end
    bool watch = false;         // the running scene loads again when one of its files changes
    // --profile [FILE]: each frame's phases timed; the top costs printed at exit, and every frame's
    // figures written to FILE when one is named.
    bool profile = false;
    std::string profileFile;
};

// A run with --until and no --frames gives up after this many frames.
inline constexpr int kUntilFrameLimit = 36000;
// A headless run with nothing to end it plays this many frames.
inline constexpr int kDefaultHeadlessFrames = 600;
// The shortest frame time --dt takes, in seconds.
inline constexpr double kMinDt = 1e-6;

// Reads the words after `play` or `run`. `run` without --headless is the same as `play`. On a bad
// command line returns false with one message naming the argument.
bool ParseRunOptions(const std::vector<std::string>& args, bool fromRun, RunOptions& out, std::string& error);

}  // namespace bv
