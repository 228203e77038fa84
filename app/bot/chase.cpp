// Chases: a thief or an animal that flees along its route (`TheifRun`, `Run`) only runs on while the
// character is near, so the character runs after it and keeps close until the level is won.
#include "bot.h"
#include "npc/thief.h"
#include "strategy.h"

namespace bv {
namespace {

class Chase : public Strategy {
public:
    // How close the character keeps to the runner.
    static constexpr float kNear = 1.5f;

    bool Play(Bot& bot) override {
        GameObject* runner = nullptr;
        bot.Each<TheifRun>([&](GameObject& go, TheifRun&) { runner = runner ? runner : &go; });
        bot.Each<Run>([&](GameObject& go, Run&) { runner = runner ? runner : &go; });
        if (!runner) return false;
        bot.HoldButton("Sprint");
        if (bot.WalkToPoint(runner->transform().position(), kNear, "chasing %s", runner) ==
            Walker::Step::Arrived)
            bot.Doing("chasing %s", runner);
        return true;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeChase() { return std::make_unique<Chase>(); }

}  // namespace bv
