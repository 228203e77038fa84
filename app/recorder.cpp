/*
 * Writes a session's input as script steps, gathered in one growing string until the end. The
 * observers set in Attach hand over input writes and pointer events, which count only while the
 * recorder is open, from the end of one frame to the next SampleInput. SampleInput closes the
 * frame: it adds the summed look turn and any change of the app's pause state, then moves the
 * frame counter on. Step puts the waits between steps, and Write adds the header with the replay
 * command and saves the file.
 */
#include "recorder.h"

#include <cstdio>
#include <fstream>

#include "platform/core/log.h"
#include "platform/services/application.h"

namespace bv {
namespace {

// Nine significant digits tell any two floats apart, so 0.1f is written as 0.100000001 and reads
// back as the same float.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The game's controls, as a script may name them (script.cpp checks the same list).
bool IsControl(std::string_view name) {
    for (const char* c : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Jump", "Fire1", "Sprint"})
        if (name == c) return true;
    return false;
}

}  // namespace

// Both observers keep a bare pointer to this recorder, so it must not move or die while they can
// still be called.
void InputRecorder::Attach(InputState& input, UI& ui) {
    input.SetWriteObserver([this](const InputWrite& w) { Written(w); });
    ui.SetPointerObserver([this](UI::PointerAction a, Vec2 at, int id) { Pointer(a, at, id); });
}

// The wait covers the frames since the last step: with written_ at 2 and frame_ at 5 it is "wait:
// 3 frames". Steps of one frame follow each other without a wait.
void InputRecorder::Step(const std::string& text) {
    if (frame_ > written_) steps_ += "- wait: " + std::to_string(frame_ - written_) + " frames\n";
    written_ = frame_;
    steps_ += "- " + text + "\n";
}

void InputRecorder::Written(const InputWrite& w) {
    if (!open_) return;  // the game's own writes inside a frame
    using K = InputWrite::Kind;
    if (w.kind == K::ReleaseAll) return Step("release: all");
    if (w.key != Key::None) {
        const std::string key = KeyName(w.key);
        if (w.kind == K::Tap) return Step("press: " + key);
        return Step(std::string(w.kind == K::Press ? "hold" : "release") + ": key " + key);
    }
    // Several mouse moves in one frame are summed and become a single look step in SampleInput.
    if (w.kind == K::AxisDelta && (w.name == "Mouse X" || w.name == "Mouse Y")) {
        (w.name == "Mouse X" ? look_.x : look_.y) += w.value;
        return;
    }
    // ParseScript refuses a whole script over one unknown control, so such a name is dropped with
    // a warning.
    if (!IsControl(w.name)) {
        LogWarning("--record: \"" + std::string(w.name) +
                   "\" is not one of the game's controls; not recorded");
        return;
    }
    const std::string name(w.name);
    switch (w.kind) {
        case K::Axis:
            return Step("hold: " + name + " " + Num(w.value));
        case K::Press:
            return Step("hold: " + name);
        case K::Release:
            return Step("release: " + name);
        case K::Tap:
            return Step("tap: " + name);
        default:
            return;
    }
}

void InputRecorder::Pointer(UI::PointerAction action, Vec2 at, int id) {
    if (!open_) return;
    // A pointer step has no room for an id, so only pointer 0 can be written.
    if (id != 0) {
        if (!warnedTouch_)
            LogWarning("--record: only the first pointer is recorded; a second touch is left out");
        warnedTouch_ = true;
        return;
    }
    const char* what = action == UI::PointerAction::Down   ? "down"
                       : action == UI::PointerAction::Move ? "move"
                                                           : "up";
    Step(std::string("pointer: ") + what + " " + Num(at.x) + " " + Num(at.y));
}

void InputRecorder::SampleInput() {
    // This comes before the counter moves, so the turn belongs to the frame now closing.
    if (look_.x != 0 || look_.y != 0) Step("look: " + Num(look_.x) + " " + Num(look_.y));
    look_ = Vec2(0, 0);
    if (Application::paused() != paused_) {
        paused_ = Application::paused();
        Step(paused_ ? "app: background" : "app: foreground");
    }
    open_ = false;
    ++frame_;
}

bool InputRecorder::Write(std::string& error) {
    std::string replay =
        "barkvale run --headless --dt " + Num(options_.dt) + " --seed " + std::to_string(options_.seed);
    if (options_.hasLevel)
        replay += " --mode " + std::to_string(options_.mode) + " --level " + std::to_string(options_.level);
    // The scene goes unsaid only when a level is given and the scene is "gameplay".
    if (!options_.hasLevel || options_.scene != "gameplay") replay += " --scene " + options_.scene;
    if (!options_.adsText.empty()) replay += " --ads " + options_.adsText;
    char when[24];
    if (options_.hasDate) {
        std::snprintf(when, sizeof when, " --date %04d-%02d-%02d", options_.year, options_.month,
                      options_.day);
        replay += when;
    }
    if (options_.hasTime) {
        std::snprintf(when, sizeof when, " --time %02d:%02d", options_.hour, options_.minute);
        replay += when;
    }
    replay += " --content " + options_.content + " --script " + options_.record;
    std::string text = "# The input of a session, recorded by barkvale " + options_.command +
                       " --record. To play it back:\n#   " + replay + "\n";
    if (!options_.save.empty())
        text += "# It started on the save " + options_.save +
                ": give the replay a copy of that save as it was.\n";
    text += steps_;
    if (frame_ > written_) text += "- wait: " + std::to_string(frame_ - written_) + " frames\n";
    // A script without steps does not load, so an empty session gets a wait of zero frames.
    if (steps_.empty() && frame_ == 0) text += "- wait: 0 frames\n";
    std::ofstream out(options_.record, std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also sees a write that fails late.
    out.close();
    if (!out) {
        error = options_.record + ": cannot write the recording";
        return false;
    }
    return true;
}

}  // namespace bv
