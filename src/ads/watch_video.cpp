#include "ads/watch_video.h"

#include "platform/services/main_thread.h"

namespace bv {

namespace {
struct State {
    WatchVideo::Outcome outcome = WatchVideo::Outcome::Watched;
    WatchVideo::Callback watched;
    int requests = 0;
    unsigned generation = 0;  // a reset drops rewards still on their way
};
State& S() {
    static State s;
    return s;
}
}  // namespace

BV_REGISTER_COMPONENT(WatchVideo);

void WatchVideo::WatchRewardedVideo(Callback watched, Callback notWatched) {
    State& s = S();
    ++s.requests;
    if (s.outcome == Outcome::NotAvailable) {
        if (notWatched) notWatched();
        return;
    }
    s.watched = std::move(watched);
    if (s.outcome == Outcome::ClosedEarly) return;
    // The reward arrives on a later frame and runs whichever pair is stored by then.
    const unsigned gen = s.generation;
    MainThread::Post([gen] {
        State& now = S();
        if (now.generation != gen || !now.watched) return;
        Callback run = std::move(now.watched);
        now.watched = nullptr;
        run();
    });
}

void WatchVideo::SetSimulatedOutcome(Outcome outcome) { S().outcome = outcome; }
int WatchVideo::requests() { return S().requests; }

void WatchVideo::ResetForTests() {
    State& s = S();
    s.outcome = Outcome::Watched;
    s.watched = nullptr;
    s.requests = 0;
    ++s.generation;
}

}  // namespace bv
