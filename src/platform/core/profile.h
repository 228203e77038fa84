// Where a frame's time goes, for designers (`barkvale run --profile`, the F3 overlay): the frame's
// phases (every-frame, late and physics-step hooks by component class, first-frame hooks, delayed
// calls, sequences, each service's steps: input, physics, navigation, UI, drawing, ...) timed while
// profiling is on. Off, the world holds no profile and reads no clock: each probe tests one pointer.
//
// A phase's time is summed over the frame and kept per frame, so the report gives each phase's mean,
// 99th percentile and worst frame. Hooks are timed in runs of one class: the clock is read when the
// dispatch list moves on to another class, not around every call.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

class FrameProfile {
public:
    // Ticks of the processor's time-stamp counter where there is one (a few cycles to read, where the
    // system clock takes tens of nanoseconds), else of the steady clock; turned into seconds by
    // comparing both over the whole recording.
    using Ticks = uint64_t;
    static Ticks Now();

    FrameProfile();

    struct Phase {
        std::string name;
        Ticks frame = 0;            // in the frame being recorded
        std::vector<float> frames;  // seconds per recorded frame, in order
        double total = 0, worst = 0;  // seconds
    };

    // The phase of this name, added the first time it is asked for.
    int Slot(std::string_view name);
    void Add(int slot, Ticks ticks) { phases_[static_cast<size_t>(slot)].frame += ticks; }

    // Closes the frame: every phase's sum is kept and the whole frame's time with them.
    void EndFrame(Ticks frameTicks);

    const std::vector<Phase>& phases() const { return phases_; }
    const std::vector<float>& frameTimes() const { return frameTimes_; }
    size_t frames() const { return frameTimes_.size(); }
    // The phases by mean cost, most costly first, at most `count` of them.
    std::vector<const Phase*> Top(size_t count) const;
    // Seconds of the phase's `q` quantile frame (0.99: the 99th percentile).
    static double Quantile(const std::vector<float>& frames, double q);
    // The closing report: frames recorded, the frame's mean, p99 and worst, then the top phases.
    std::string Report(size_t top = 12) const;
    // One line per frame: the frame number, its time, then each phase's time (microseconds), with a
    // header line naming the phases (tab-separated, for a spreadsheet or a plot).
    std::string Table() const;

private:
    double SecondsPerTick();
    std::vector<Phase> phases_;
    std::vector<float> frameTimes_;
    Ticks startTicks_;
    std::chrono::steady_clock::time_point startTime_;
    double secondsPerTick_ = 0;
};

}  // namespace bv
