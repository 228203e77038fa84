/*
 * Turns raw clock ticks into per-frame timings and formats them as text. Probes look up a phase by
 * name and add ticks to it; closing the frame converts those sums to seconds, appends them to the
 * histories and clears them for the next frame. The report and the table only read these
 * histories, so ticks added since the last closed frame don't show in either. Both rely on each
 * phase having exactly one entry per recorded frame.
 */
#include "profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define BV_HAS_TSC 1
#endif

namespace bv {

FrameProfile::Ticks FrameProfile::Now() {
#ifdef BV_HAS_TSC
    return __rdtsc();
#else
    return static_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

FrameProfile::FrameProfile() : startTicks_(Now()), startTime_(std::chrono::steady_clock::now()) {}

// The counter's rate, from the ticks and the steady clock's time since the recording began; settled
// once the recording is a few frames long (a rate taken over a fraction of a millisecond is rough).
double FrameProfile::SecondsPerTick() {
    if (secondsPerTick_ > 0) return secondsPerTick_;
#ifdef BV_HAS_TSC
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime_).count();
    const double ticks = static_cast<double>(Now() - startTicks_);
    const double rate = ticks > 0 ? seconds / ticks : 0;
    // Until 50 ms have passed the rate is worked out afresh on each call; frames already converted
    // with an early rate are not converted again.
    if (seconds > 0.05) secondsPerTick_ = rate;
    return rate;
#else
    return secondsPerTick_ = std::chrono::duration<double>(std::chrono::steady_clock::duration(1)).count();
#endif
}

// Phases are never removed or reordered, so a returned index stays good for the life of the
// profile.
int FrameProfile::Slot(std::string_view name) {
    for (size_t i = 0; i < phases_.size(); ++i)
        if (phases_[i].name == name) return static_cast<int>(i);
    Phase p;
    p.name = std::string(name);
    p.frames.assign(frameTimes_.size(), 0.0f);  // a phase met late cost nothing before
    phases_.push_back(std::move(p));
    return static_cast<int>(phases_.size() - 1);
}

void FrameProfile::EndFrame(Ticks frameTicks) {
    const double perTick = SecondsPerTick();
    frameTimes_.push_back(static_cast<float>(double(frameTicks) * perTick));
    for (Phase& p : phases_) {
        const double seconds = double(p.frame) * perTick;
        p.frames.push_back(static_cast<float>(seconds));
        p.total += seconds;
        p.worst = std::max(p.worst, seconds);
        p.frame = 0;
    }
}

std::vector<const FrameProfile::Phase*> FrameProfile::Top(size_t count) const {
    std::vector<const Phase*> top;
    for (const Phase& p : phases_) top.push_back(&p);
    // Every phase is averaged over the same number of frames, so ordering by total is ordering by
    // mean; ties keep the order in which phases were first met. The pointers lead into phases_, so
    // adding a phase can invalidate them.
    std::stable_sort(top.begin(), top.end(), [](const Phase* a, const Phase* b) { return a->total > b->total; });
    if (top.size() > count) top.resize(count);
    return top;
}

double FrameProfile::Quantile(const std::vector<float>& frames, double q) {
    if (frames.empty()) return 0;
    std::vector<float> sorted = frames;
    // Nearest rank, rounded up: for 150 frames and q = 0.99, 148.5 becomes rank 149, index 148,
    // leaving one frame ranked above it.
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(q * double(sorted.size()))) - 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(at), sorted.end());
    return sorted[at];
}

namespace {
std::string Micro(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10.1f", seconds * 1e6);
    return buf;
}
}  // namespace

std::string FrameProfile::Report(size_t top) const {
    // With no frames recorded, dividing by 1 makes the report print zeros.
    const double n = frameTimes_.empty() ? 1.0 : double(frameTimes_.size());
    double all = 0, worst = 0;
    for (float f : frameTimes_) {
        all += f;
        worst = std::max(worst, double(f));
    }
    std::string out = "profile of " + std::to_string(frameTimes_.size()) + " frames (microseconds per frame)\n";
    out += "      mean       p99     worst  phase\n";
    out += Micro(all / n) + Micro(Quantile(frameTimes_, 0.99)) + Micro(worst) + "  the whole frame\n";
    for (const Phase* p : Top(top))
        out += Micro(p->total / n) + Micro(Quantile(p->frames, 0.99)) + Micro(p->worst) + "  " + p->name + "\n";
    return out;
}

std::string FrameProfile::Table() const {
    std::string out = "frame\tframe_us";
    for (const Phase& p : phases_) out += "\t" + p.name;
    out += "\n";
    char buf[32];
    for (size_t f = 0; f < frameTimes_.size(); ++f) {
        out += std::to_string(f + 1);
        std::snprintf(buf, sizeof buf, "\t%.2f", frameTimes_[f] * 1e6);
        out += buf;
        for (const Phase& p : phases_) {
            // Safe to index by f because Slot pads late phases with zeros.
            std::snprintf(buf, sizeof buf, "\t%.2f", p.frames[f] * 1e6);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

}  // namespace bv
