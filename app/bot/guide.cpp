// Following a guide: while the level's guide (`Patrolling_AI_Bot`) walks its waypoints, the
// character keeps within a few metres of it; the guide's own checkpoints move it on.
#include "bot.h"
#include "npc/patrol.h"
#include "strategy.h"

namespace bv {
namespace {

class Guide : public Strategy {
public:
    // How close the character keeps to the guide.
    static constexpr float kNear = 2.5f;

    bool Play(Bot& bot) override {
        GameObject* guide = nullptr;
        bot.Each<Patrolling_AI_Bot>([&](GameObject& go, Patrolling_AI_Bot&) { guide = guide ? guide : &go; });
        if (!guide) return false;
        if (bot.WalkToPoint(guide->transform().position(), kNear, "following the guide %s", guide) ==
            Walker::Step::Arrived)
            bot.Doing("following the guide %s", guide);
        return true;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeGuide() { return std::make_unique<Guide>(); }

}  // namespace bv
