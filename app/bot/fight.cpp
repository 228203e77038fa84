// Fights: when an enemy (an object tagged "Enemy" with a live `Health_controller`) comes within
// reach of the character's attack, the character turns to face it and, standing, strikes ("Fire1")
// at the attack's pace; an enemy that is near, or one the level's counter still needs beaten, is
// walked up to. It keeps its health: against an enemy that bites from nearer than it strikes, it
// steps back out of the bite between strikes; against one that bites as far, it backs away once its
// health is low.
#include <algorithm>
#include <cmath>

#include "bot.h"
#include "checkpoints/task_game.h"
#include "npc/attacks.h"
#include "npc/enemies.h"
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
    // How far outside an enemy's bite the character keeps, and how long a strike takes to land (the
    // character stands still meanwhile, facing the enemy).
    static constexpr float kBiteMargin = 0.3f;
    static constexpr double kStrikeLands = 0.65;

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

        const auto* attack = player->GetComponent<AttackController>();
        const float reach = (attack ? static_cast<float>(attack->hitRange) : 1.0f) + 0.6f;
        const Vec3 to = enemy->transform().position() - at;
        const float d = std::hypot(to.x, to.z);
        // An enemy that bites only from nearer than the character strikes is fought from outside its
        // bite; one that bites as far is fought toe to toe until the character's health runs low.
        const float bite = BiteRange(*enemy);
        const bool outreach = bite > 0 && reach > bite + kBiteMargin;
        const auto* health = player->GetComponent<PlayerHealthBehaviour>();
        const bool low = health && health->MaxHealth > 0 && health->health < kLowHealth * health->MaxHealth;
        if (bot.now() - struck_ < kStrikeLands) {
            bot.Doing("striking the enemy %s", enemy);  // standing until the strike lands
            return true;
        }
        if ((outreach && d < bite + kBiteMargin) || (low && !outreach)) {
            bot.Steer(-to);
            bot.Doing("backing away from %s to keep health", enemy);
            return true;
        }
        if (d > reach) {
            bot.WalkToPoint(enemy->transform().position(), reach, "walking up to the enemy %s", enemy);
            return true;
        }
        // Turned away from it: the character faces where the view looks once it moves, so the view
        // turns toward the enemy while the stick steps at it; facing it, the character stands and
        // strikes at the attack's pace.
        const Vec3 facing = player->transform().forward();
        const float cos =
            (facing.x * to.x + facing.z * to.z) / std::max(1e-4f, std::hypot(facing.x, facing.z) * d);
        bot.Doing("striking the enemy %s", enemy);
        if (cos < kFacing) {
            bot.LookToward(to);
            bot.Steer(to);
            return true;
        }
        const double pace = attack ? std::max(0.7, static_cast<double>(attack->attackwait) + 0.1) : 0.7;
        if (bot.Strike(pace)) struck_ = bot.now();
        return true;
    }

private:
    // How near the enemy must be to bite the character: a biting walker bites once it has closed to
    // its `MinDist`; 0 for an enemy that does not bite.
    static float BiteRange(const GameObject& enemy) {
        const auto* walker = enemy.GetComponent<PlayerFind>();
        if (!walker || walker->b_Animator || !enemy.GetComponent<EnemyAttack_controller>()) return 0;
        return static_cast<float>(walker->MinDist);
    }
    static bool CounterWantsEnemies() {
        const Ref<Task_Game>& counter = Task_Game::Instance;
        return counter && counter->isActiveAndEnabled() && counter->value > 0;
    }

    double struck_ = -1;  // when the last strike was made
};

}  // namespace

std::unique_ptr<Strategy> MakeFight() { return std::make_unique<Fight>(); }

}  // namespace bv
