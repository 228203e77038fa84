// `barkvale validate` checks for the NPC and path components: per-breed lists must have an entry for
// every breed, and an intro path that plays by itself must be able to end.
#include "npc/followers.h"
#include "npc/path_follower.h"
#include "npc/race.h"
#include "npc/thief.h"
#include "platform/scene/validate.h"

namespace bv {

namespace {

template <class T>
int CheckRunner() {
    return RegisterComponentCheck<T>([](const T& runner, CheckReport& report) {
        report.BreedList("totalplayer", runner.totalplayer.size());
    });
}

[[maybe_unused]] const int kTheifRunCheck = CheckRunner<TheifRun>();
[[maybe_unused]] const int kRunCheck = CheckRunner<Run>();

[[maybe_unused]] const int kFollowCheck = RegisterComponentCheck<follow>([](const follow& f, CheckReport& report) {
    if (!f.follow_human) report.BreedList("total_Player", f.total_Player.size());
});

[[maybe_unused]] const int kRaceCheck = RegisterComponentCheck<RaceStart>([](const RaceStart& race, CheckReport& report) {
    report.BreedList("Player", race.Player.size());
});

[[maybe_unused]] const int kPathCheck = RegisterComponentCheck<myPath>([](const myPath& path, CheckReport& report) {
    // An empty list ends at once; one open point is a segment that never completes.
    if (path.playOnAwake && !path.looped && path.points.size() == 1)
        report.Warning("points", "an open path that plays on its own needs two points to end; with one it never ends");
});
}  // namespace

}  // namespace bv
