// Counters of N items (the level's `Task_Game`): while the level's record has a score or bones to
// reach, the bot goes after the nearest thing that counts: a kitchen item is walked into; a crate or
// a force pad is walked into and struck there ("Fire1"); an object tagged "Crate" or "Drum" is walked
// up to and struck; a bone of the record is walked into. The enemies of a record are the fight's.
#include "bot.h"
#include "checkpoints/physics_push_triggers.h"
#include "checkpoints/task_game.h"
#include "level/game_manager.h"
#include "strategy.h"

namespace bv {
namespace {

class Counters : public Strategy {
public:
    // Struck again while the item is still there, and how near a tagged target must be to strike.
    static constexpr double kStrikeAgain = 0.7;
    static constexpr float kReach = 1.2f;

    bool Play(Bot& bot) override {
        Task_Game* counter = nullptr;
        bot.Each<Task_Game>([&](GameObject&, Task_Game& t) { counter = &t; });
        if (!counter && Task_Game::Instance && Task_Game::Instance->isActiveAndEnabled())
            counter = Task_Game::Instance.get();
        if (!counter) return false;
        targets_.clear();
        bot.Each<kitchenitems>([&](GameObject& go, kitchenitems&) {
            targets_.push_back({&go, false, true});
        });
        bot.Each<crate>([&](GameObject& go, crate&) { targets_.push_back({&go, true, true}); });
        bot.Each<Addpower>([&](GameObject& go, Addpower&) { targets_.push_back({&go, true, true}); });
        auto tagged = [&](auto& self, GameObject& go) -> void {
            if (!go.activeInHierarchy()) return;
            if (go.CompareTag("Crate") || go.CompareTag("Drum")) targets_.push_back({&go, true, false});
            for (GameObject* child : go.children()) self(self, *child);
        };
        if (bot.branch()) tagged(tagged, *bot.branch());
        const int level = bot.gm().ID;
        if (level >= 0 && static_cast<size_t>(level) < counter->QID.size())
            for (const Ref<GameObject>& bone : counter->QID[static_cast<size_t>(level)].Bones)
                if (bone && bone->activeInHierarchy() && !bot.Entered(*bone))
                    targets_.push_back({bone.get(), false, true});
        const Target* next = Nearest(bot);
        if (!next) return false;
        if (!next->walkIn) {
            if (bot.WalkToPoint(next->go->transform().position(), kReach, "walking up to %s to strike it",
                                next->go) == Walker::Step::Walking)
                return true;
            return Strike(bot, *next->go);
        }
        if (bot.WalkTo(*next->go, 0.8f, "walking to %s, which counts toward the level's target") ==
            Walker::Step::Walking)
            return true;
        if (next->strike) return Strike(bot, *next->go);
        bot.MarkEntered(*next->go);
        bot.Doing("waiting for %s to count", next->go);
        return true;
    }

private:
    struct Target {
        GameObject* go;
        bool strike;  // struck with "Fire1" once there
        bool walkIn;  // walked into (its trigger), else up to
    };
    const Target* Nearest(Bot& bot) const {
        const Target* best = nullptr;
        float bestD = 0;
        for (const Target& t : targets_) {
            const float d =
                bot.player()
                    ? glm::length(t.go->transform().position() - bot.player()->transform().position())
                    : 0;
            if (!best || d < bestD) best = &t, bestD = d;
        }
        return best;
    }
    bool Strike(Bot& bot, GameObject& target) {
        bot.Doing("striking %s", &target);
        bot.Strike(kStrikeAgain);
        return true;
    }

    std::vector<Target> targets_;  // this frame's, kept for its storage
};

}  // namespace

std::unique_ptr<Strategy> MakeCounters() { return std::make_unique<Counters>(); }

}  // namespace bv
