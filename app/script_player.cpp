/*
 * Plays a script's steps into the game's input, picking up each frame where the last one left off.
 * SampleInput runs from step to step until one has to wait, Play carries out a step by its kind,
 * and walks and gestures keep their progress in walker_ and gesture_. The counters frames_ and
 * seconds_ belong to the current step alone; frames_ at 0 marks its first call, where WalkTo and
 * Gesture set themselves up. A failure is final: later frames do nothing.
 */
#include "script_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/services/application.h"
#include "trace.h"

namespace bv {
namespace {

// Forgives rounding in the sum of frame times: sixty frames of 1/60 s may add up to a hair under 1
// and would cost a one-second wait an extra frame.
constexpr double kEpsilon = 1e-6;
// However short the frames, a wait ends after this many frames per second asked for.
constexpr double kMaxFramesPerSecond = 1000;

std::string Metres(float d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f m", d);
    return buf;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Script script, const Trace& trace) : script_(std::move(script)), trace_(trace) {}

std::string ScriptPlayer::Position() const {
    if (at_ >= script_.steps.size()) return script_.file + ": finished";
    return DescribeStep(script_, script_.steps[at_]);
}

// The false it returns is also Play's answer for an unfinished step, so at_ stays on the step that
// failed and Position still names it.
bool ScriptPlayer::Fail(const ScriptStep& step, const std::string& why) {
    state_ = State::Failed;
    failure_ = DescribeStep(script_, step) + ": " + why;
    StopWalking();
    return false;
}

void ScriptPlayer::StopWalking() {
    walker_.Stop(world());
    gesture_.Cancel(UI::Of(world()));
}

void ScriptPlayer::SampleInput() {
    if (state_ != State::Running) return;
    const Clock& clock = world().clock();
    // The frame that starts a step does not count toward it: `wait: 3 frames` begun in frame 10
    // ends in frame 13, and the next step starts in that same frame.
    if (started_) {
        ++frames_;
        seconds_ += clock.unscaledDeltaTime;
    }
    while (state_ == State::Running && at_ < script_.steps.size()) {
        const ScriptStep& step = script_.steps[at_];
        if (!started_) {
            started_ = true;
            frames_ = 0;
            seconds_ = 0;
        }
        if (!Play(step)) return;
        started_ = false;
        ++at_;
        // The picture shows the frame as it stands at the screenshot, and a click reaches its button
        // in this frame's UI pass: later steps wait for the next frame.
        const bool frameEnds = step.kind == ScriptStep::Kind::Screenshot || step.kind == ScriptStep::Kind::Click;
        if (frameEnds && at_ < script_.steps.size()) return;
    }
    if (state_ == State::Running) state_ = State::Done;
}

// Frames stand in for time when they bring little or none: `wait: 2` also ends once 2001 frames
// have passed. A step of 0 seconds is over on its first call.
bool ScriptPlayer::Waited(const ScriptStep& step) const {
    return seconds_ + kEpsilon >= step.seconds || frames_ > step.seconds * kMaxFramesPerSecond;
}

bool ScriptPlayer::Play(const ScriptStep& step) {
    InputState& in = Input::Of(world()).state();
    using K = ScriptStep::Kind;
    switch (step.kind) {
        case K::WaitSeconds: return Waited(step);
        case K::WaitFrames: return frames_ >= step.frames;
        case K::WaitUntil: {
            // Tested before the time, so a condition that comes true in the frame the timeout runs
            // out still passes.
            if (Holds(step.condition, world(), trace_)) return true;
            if (Waited(step)) {
                std::string why;
                Holds(step.condition, world(), trace_, &why);
                char secs[32];
                std::snprintf(secs, sizeof secs, "%g", step.seconds);
                Fail(step, std::string("still not true after ") + secs + " s: " + why);
            }
            return false;
        }
        case K::Expect: {
            std::string why;
            if (Holds(step.condition, world(), trace_, &why)) return true;
            return Fail(step, why);
        }
        case K::HoldAxis:
            in.SetAxis(step.name, step.value);
            // An axis is listed once however often its value changes, because a release takes out
            // one entry; a leftover would make a later release of that name look like an axis
            // still held.
            if (std::find(heldAxes_.begin(), heldAxes_.end(), step.name) == heldAxes_.end())
                heldAxes_.push_back(step.name);
            return true;
        case K::HoldButton: in.PressButton(step.name); return true;
        case K::HoldKey: in.PressKey(step.key); return true;
        case K::Release:
            // The step carries only a name: one in the held list is an axis and goes back to 0,
            // any other is taken for a button.
            if (auto it = std::find(heldAxes_.begin(), heldAxes_.end(), step.name); it != heldAxes_.end()) {
                in.SetAxis(step.name, 0);
                heldAxes_.erase(it);
            } else {
                in.ReleaseButton(step.name);
            }
            return true;
        case K::ReleaseKey: in.ReleaseKey(step.key); return true;
        case K::ReleaseAll:
            in.ReleaseAll();
            heldAxes_.clear();
            return true;
        case K::TapButton: in.TapButton(step.name); return true;
        case K::PressKey: in.TapKey(step.key); return true;
        case K::Click: {
            // Nothing is waited for: the object and its Button must be there in this frame, so a
            // script waits for them in an earlier step.
            GameObject* go = world().Find(step.name);
            if (!go) return Fail(step, "there is no object at " + step.name);
            Button* button = go->GetComponent<Button>();
            if (!button) return Fail(step, step.name + " has no Button");
            std::string why;
            if (!ClickAsPointer(UI::Of(world()), *button, why)) return Fail(step, why);
            return true;
        }
        case K::Drag:
        case K::HoldOn: return Gesture(step);
        case K::Pointer: {
            UI& ui = UI::Of(world());
            if (step.name == "down") ui.PointerDown(step.to.point);
            else if (step.name == "move") ui.PointerMove(step.to.point);
            else ui.PointerUp(step.to.point);
            return true;
        }
        case K::Look:
            // `to` holds a turn here, not a place on screen.
            in.AddAxisDelta("Mouse X", step.to.point.x);
            in.AddAxisDelta("Mouse Y", step.to.point.y);
            return true;
        case K::App: Application::SimulatePause(step.name == "background"); return true;
        case K::WalkTo: return WalkTo(step);
        case K::Screenshot:
            if (screenshot) screenshot(step.name);
            else LogWarning(DescribeStep(script_, step) + ": a headless run has no window to take a picture of; skipped");
            return true;
    }
    return true;
}

// Steers the character with the stick's axes (walker.h) until it is inside the target's trigger.
bool ScriptPlayer::WalkTo(const ScriptStep& step) {
    GameObject* target = world().Find(step.name);
    // Noted once, and only if active: a target that was off from the start must not pass for one
    // the character reached.
    if (frames_ == 0) walkTarget_ = target && target->activeInHierarchy() ? target : nullptr;
    // A volume that takes the character in and goes (destroyed or switched off) was reached.
    if (walkTarget_.WasSet() && (!walkTarget_ || !walkTarget_->activeInHierarchy())) {
        walkTarget_.Reset();
        StopWalking();
        return true;
    }
    // Comes after the test for a vanished target, or an object destroyed as the character touches
    // it would fail the walk as missing.
    if (!target) return Fail(step, "there is no object at " + step.name);
    GameObject* player = world().FindWithTag("Player");
    const char* timedOut = "did not get there in time: ";
    if (!player) {
        if (Waited(step)) Fail(step, std::string(timedOut) + "no active object is tagged Player");
        return false;
    }
    if (walker_.Toward(world(), *player, *target, step.within) == Walker::Step::Arrived) return true;
    if (Waited(step))
        return Fail(step, std::string(timedOut) + Metres(walker_.distance()) + " to go" +
                              (walker_.outsideTrigger() ? ", outside its trigger" : ""));
    return false;
}

// A drag or a held press: pressed on the step's first frame, moved and let go over its time.
bool ScriptPlayer::Gesture(const ScriptStep& step) {
    UI& ui = UI::Of(world());
    if (frames_ == 0) {
        auto spot = [&](const ScriptSpot& s, PointerSpot& out) {
            if (s.isPoint) return out = PointerSpot::At(s.point), true;
            GameObject* go = world().Find(s.path);
            if (!go) return Fail(step, "there is no object at " + s.path);
            return out = PointerSpot::On(*go), true;
        };
        PointerSpot from, to;
        if (!spot(step.from, from) || !spot(step.to, to)) return false;
        std::string why;
        if (!gesture_.Begin(ui, from, to, step.seconds, why)) return Fail(step, why);
        // The press takes this frame and Advance is first called in the next, so even a gesture of
        // 0 seconds spans two frames.
        return false;
    }
    switch (gesture_.Advance(ui, world().clock().unscaledDeltaTime)) {
        case PointerGesture::Step::Moving: return false;
        case PointerGesture::Step::Done: return true;
        case PointerGesture::Step::Lost: return Fail(step, step.to.path + " went away before the pointer got there");
    }
    return true;
}

}  // namespace bv
