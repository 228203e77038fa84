// Scripts: the input of a scripted run, written by people who test levels and report bugs. A script
// is a YAML list of steps, run one after another, each a map with one action:
//
//   - wait: 1.5                 seconds (real time of the run: a paused game still waits)
//   - wait: 30 frames
//   - wait until: scene Menu    a condition (condition.h), checked every frame...
//     timeout: 20               ...for at most this many seconds (default 10); then the run fails
//   - hold: Vertical 1          an axis at a value, kept until released
//   - hold: Sprint              a button, kept until released
//   - hold: key W               a keyboard key
//   - release: Sprint           a button, an axis (back to 0) or `key NAME`; `release: all` lets go of all
//   - tap: Jump                 a button pressed for one frame
//   - press: Space              a key pressed for one frame
//   - click: Canvas/Menu/Play   a UI button, clicked at its centre as the mouse does: it must be
//                               active, interactable and the topmost thing the pointer hits there
//   - drag: Sponge to Dog/Spot  a press at the first end that moves to the second and lets go there;
//     over: 1.5                 each end an object (its centre) or a screen point "640 360"; seconds
//                               (default 0.5)
//   - hold on: HUD/Gas          a press held on an object or a screen point...
//     for: 2                    ...this many seconds (default 1), then let go
//   - pointer: down 640 360     the pointer pressed, moved or let go at a screen point, this frame
//                               (what `play --record` writes for the mouse and touches)
//   - look: 0.12 -0.03          this frame's turn of the look axes (Mouse X, Mouse Y), as a mouse
//                               drag on the scene gives it
//   - app: background           the game goes to the background (the window minimised), or
//                               `app: foreground` comes back (the app-open ad may show)
//   - walk to: Level/Door       steers the character tagged Player toward the object until it is
//     timeout: 30               inside the object's trigger (or `within` metres of it, default 1)
//   - expect: pref PlayerCoins == 100    a condition that must hold now, else the run fails
//   - screenshot: shot.png      the window's image as the frame stands at this step (desktop only;
//                               a .png name, never replacing a file that is not a PNG)
//
// Errors, when reading and when running, name the file, the line and the step.
#pragma once
#include <string>
#include <vector>

#include "condition.h"
#include "platform/core/math.h"
#include "platform/kits/input_state.h"

namespace bv {

// A place for the pointer: an object's centre on screen, or a screen point in pixels.
struct ScriptSpot {
    std::string path;
    bool isPoint = false;
    Vec2 point{0, 0};
};

struct ScriptStep {
    enum class Kind {
        WaitSeconds, WaitFrames, WaitUntil, HoldAxis, HoldButton, HoldKey, Release, ReleaseKey, ReleaseAll,
        TapButton, PressKey, Click, Drag, HoldOn, Pointer, Look, WalkTo, Expect, App, Screenshot
    };
    Kind kind = Kind::WaitSeconds;
    int line = 0;        // 1-based line of the step in its file
    int index = 0;       // 1-based place in the script
    std::string source;  // "wait until: scene Menu", for messages
    double seconds = 0;  // waits, timeouts
    int frames = 0;
    std::string name;    // axis, button, object path or file
    float value = 0;     // axis value
    Key key = Key::None;
    float within = 1;    // walk to: arrival distance when the target has no trigger
    ScriptSpot from, to;  // drag, hold on
    Condition condition;
};

struct Script {
    std::string file;
    std::vector<ScriptStep> steps;
};

// Longest wait or timeout a step may ask for, in seconds.
inline constexpr double kMaxScriptWait = 3600;
inline constexpr double kDefaultUntilTimeout = 10;
inline constexpr double kDefaultWalkTimeout = 30;
inline constexpr double kDefaultDragSeconds = 0.5;
inline constexpr double kDefaultHoldSeconds = 1;

// Reads a script from YAML text; `file` names it in errors ("FILE:LINE: step N: why").
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error);
bool LoadScript(const std::string& path, Script& out, std::string& error);

// Reads a whole text file of at most `limit` bytes: a regular file (its size checked before reading)
// or a pipe (read up to the limit). Devices, folders and sockets are refused unread; errors name the
// path and `what` ("script").
bool ReadTextFile(const std::string& path, const std::string& what, size_t limit, std::string& text,
                  std::string& error);

// "FILE:LINE: step N (SOURCE)", the prefix of every message about a step.
std::string DescribeStep(const Script& script, const ScriptStep& step);

}  // namespace bv
