// Plays a script into the world as a service. Its input pass comes first in the frame (the session
// adds it before the Input service), so what a step holds or presses is seen by the game in the same
// frame, and a click reaches its button before the frame's first-frame and every-frame hooks. Steps
// run one after another within a frame until one has to wait (or takes a screenshot, which shows the
// frame as it stands at that step); waits count the run's real time, so a paused game still times out.
// Clicks, drags and held presses go through the pointer (pointer.h): what a player cannot reach
// with the mouse, a script cannot press either.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "pointer.h"
#include "script.h"
#include "walker.h"

namespace bv {

class Trace;

class ScriptPlayer : public Service {
public:
    const char* ProfileName() const override { return "script"; }
    ScriptPlayer(Script script, const Trace& trace);

    enum class State { Running, Done, Failed };
    State state() const { return state_; }
    // "FILE:LINE: step N (SOURCE): why", once the script has failed.
    const std::string& failure() const { return failure_; }
    // The step being played, for a run that ends before the script does.
    std::string Position() const;

    // Asks the window for a picture after this frame is drawn. Unset in headless runs, where the step
    // is skipped with a warning.
    std::function<void(const std::string& file)> screenshot;

    void SampleInput() override;

private:
    // Plays the current step; true when it is over and the next one may start in this frame.
    bool Play(const ScriptStep& step);
    bool Waited(const ScriptStep& step) const;
    bool WalkTo(const ScriptStep& step);
    bool Gesture(const ScriptStep& step);
    bool Fail(const ScriptStep& step, const std::string& why);  // always false
    void StopWalking();

    Script script_;
    const Trace& trace_;
    State state_ = State::Running;
    std::string failure_;
    size_t at_ = 0;
    bool started_ = false;     // the current step has begun
    int frames_ = 0;           // frames since the current step began
    double seconds_ = 0;       // real seconds since the current step began
    Walker walker_;
    Ref<GameObject> walkTarget_;  // what the current "walk to" set out for, while it is active
    std::vector<std::string> heldAxes_;
    PointerGesture gesture_;  // the current drag or held press
};

}  // namespace bv
