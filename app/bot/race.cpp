// Races: the race button is pressed when it is offered, then the dog (sprinting by itself) is
// steered into the finish line. The finish line is only run for in a level with a race start: in a
// football level the same line is the goal, which the ball must reach.
#include "npc/race.h"
#include "walk_in.h"

namespace bv {
namespace {

class Race : public WalkInStrategy {
public:
    Race()
        : WalkInStrategy({"running for the finish line %s", "pressing the race button %s", "crossing %s"}) {}

protected:
    void Find(Bot& bot, std::vector<Task>& out) override {
        bool race = false;
        bot.Each<RaceStart>([&](GameObject&, RaceStart& r) {
            race = true;
            out.push_back({nullptr, {ObjectOf(r.RaceButton)}});
        });
        if (race) bot.Each<RaceResult>([&](GameObject& go, RaceResult&) { out.push_back({&go, {}}); });
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeRace() { return std::make_unique<Race>(); }

}  // namespace bv
