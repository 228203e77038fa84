// Fights: when an enemy (an object tagged "Enemy" with a live `Health_controller`) comes within
// reach of the character's attack, the character turns to face it and, standing, strikes ("Fire1")
// at the attack's pace; an enemy that is near, or one the level's counter still needs beaten, is
// walked up to. While the character's health is low it backs away from the nearest enemy.
#include <algorithm>
#include <cmath>

#include "bot.h"
#include "checkpoints/task_game.h"
#include "npc/attacks.h"
#include "player/player_health.h"
#include "strategy.h"

namespace bv {
namespace {

class Fight : public Strategy {
public:
    // An enemy this near is fought; one farther only when the level's counter needs enemies.
    static constexpr float kEngage = 8;
    // Below this share of its health the character backs away.
    static constexpr float kLowHealth = 0.3f;
    // Facing an enemy: within about 25 degrees of it.
    static constexpr float kFacing = 0.9f;

    bool Play(Bot& bot) override {
        GameObject* player = bot.player();
        if (!player) return false;
        const Vec3 at = player->transform().position();
        GameObject* enemy = nullptr;
        float best = 0;
        bot.Each<Health_controller>([&](GameObject& go, Health_controller& h) {
            if (!go.CompareTag("Enemy") || h.dead()) return;
            const float d = glm::length(go.transform().position() - at);
            if (!enemy || d < best) enemy = &go, best = d;
        });
        if (!enemy || (best > kEngage && !CounterWantsEnemies())) return false;

        if (const auto* health = player->GetComponent<PlayerHealthBehaviour>();
            health && health->MaxHealth > 0 && health->health < kLowHealth * health->MaxHealth) {
            bot.Steer(at - enemy->transform().position());
            bot.Doing("backing away from %s to keep health", enemy);
            return true;
        }
        const auto* attack = player->GetComponent<AttackController>();
        const float reach = (attack ? static_cast<float>(attack->hitRange) : 1.0f) + 0.6f;
        if (bot.WalkToPoint(enemy->transform().position(), reach, "walking up to the enemy %s", enemy) ==
            Walker::Step::Walking)
            return true;
        // Facing it, the character stands and strikes at the attack's pace.
        const Vec3 to = enemy->transform().position() - at;
        const Vec3 facing = player->transform().forward();
        const float cos = (facing.x * to.x + facing.z * to.z) /
                          std::max(1e-4f, std::hypot(facing.x, facing.z) * std::hypot(to.x, to.z));
        // The character faces where the view looks once it moves: turn the view toward the enemy and
        // step at it.
        if (cos < kFacing) bot.LookToward(to), bot.Steer(to);
        bot.Doing("striking the enemy %s", enemy);
        const double pace = attack ? std::max(0.7, static_cast<double>(attack->attackwait) + 0.1) : 0.7;
        bot.Strike(pace);
        return true;
    }

private:
    static bool CounterWantsEnemies() {
        const Ref<Task_Game>& counter = Task_Game::Instance;
        return counter && counter->isActiveAndEnabled() && counter->value > 0;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeFight() { return std::make_unique<Fight>(); }

}  // namespace bv
