// `barkvale validate` checks for the NPC and path components: per-breed lists must have an entry for
// every breed, and an intro path that plays by itself must be able to end.
#include <string>

#include "npc/followers.h"
#include "npc/path_follower.h"
#include "npc/race.h"
#include "npc/thief.h"
#include "platform/scene/validate.h"

namespace bv {

namespace {
constexpr size_t kBreeds = 4;

void CheckBreedList(const std::vector<Ref<GameObject>>& list, const char* field, CheckReport& report) {
    if (list.size() == kBreeds) return;
    report.Error(field, "holds " + std::to_string(list.size()) + " entries; it is read by \"selecteddog\" and "
                        "needs one per breed (4)");
}

template <class T>
int CheckRunner(const char* cls) {
    return RegisterComponentCheck(cls, [](const Component& c, CheckReport& report) {
        CheckBreedList(static_cast<const T&>(c).totalplayer, "totalplayer", report);
    });
}

[[maybe_unused]] const int kTheifRunCheck = CheckRunner<TheifRun>("TheifRun");
[[maybe_unused]] const int kRunCheck = CheckRunner<Run>("Run");

[[maybe_unused]] const int kFollowCheck = RegisterComponentCheck("follow", [](const Component& c, CheckReport& report) {
    const auto& f = static_cast<const follow&>(c);
    if (!f.follow_human) CheckBreedList(f.total_Player, "total_Player", report);
});

[[maybe_unused]] const int kRaceCheck = RegisterComponentCheck("RaceStart", [](const Component& c, CheckReport& report) {
    CheckBreedList(static_cast<const RaceStart&>(c).Player, "Player", report);
});

[[maybe_unused]] const int kPathCheck = RegisterComponentCheck("myPath", [](const Component& c, CheckReport& report) {
    const auto& path = static_cast<const myPath&>(c);
    // An empty list ends at once; one open point is a segment that never completes.
    if (path.playOnAwake && !path.looped && path.points.size() == 1)
        report.Error("points", "warning: an open path that plays on its own needs two points to end; "
                               "with one it never ends");
});
}  // namespace

}  // namespace bv
