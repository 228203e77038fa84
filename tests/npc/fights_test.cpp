// Fights: the character's strike and what it breaks, the biting enemy, and the guard.
#include "checkpoints/task_game.h"
#include "npc/attacks.h"
#include "npc/enemies.h"
#include "npc/patrol.h"
#include "npc_fixture.h"
#include "platform/kits/input.h"
#include "platform/media/animation.h"
#include "platform/physics/rigidbody.h"
#include "player/player_health.h"

namespace bv::test {
namespace {

// Plays out strikes, bites and guard chases in short staged scenes and checks them against elapsed
// time. Arena gives a hero an AttackController and puts targets in front of it; Fire() presses the
// button, and Run() then lets the delayed strike land. Biter pairs PlayerFind, which moves the
// enemy, with EnemyAttack_controller, which sets the rate, damage and range of its bites on the
// victim's health. The guard tests need the baked yard instead, because EnemyAI steers through a
// navigation agent.
struct Arena : NpcWorld {
    GameObject* hero = nullptr;
    AttackController* attack = nullptr;

    void Build(float attackwait) {
        Start();
        hero = Make("hero");
        hero->AddComponent<CharacterController>()->radius = 0.4f;
        attack = hero->AddComponent<AttackController>();
        attack->attackwait = attackwait;
        attack->attackDamage = 10;
        attack->hitRange = 1;
    }
    // The box is 1 m deep, so at the default z of 1.3 its near face is 0.8 m from the hero at the
    // origin, inside the hitRange of 1. A target further off is for the projectile.
    GameObject* Target(const std::string& name, const std::string& tag, float z = 1.3f) {
        BoxCollider* box = Box(name, {0, 0.5f, z}, {1, 1, 1});
        box->gameObject().tag = tag;
        return &box->gameObject();
    }
    // The tap is followed by a frame so that the controller can read it; that frame counts towards
    // the strike's time.
    void Fire() {
        Input::TapButton("Fire1");
        Step();
    }
};

TEST(Strike, LandsAtPointSixWhateverTheCooldown) {
    struct Row {
        float attackwait;
        int health;  // after a second press 0.35 s after the first
    };
    // The second press comes at 0.35 s. A cooldown of 0.3 s has passed by then, so a second strike
    // lands at about 0.95 s and leaves 80; a cooldown of 1 s still holds, the press is ignored and
    // 90 remains.
    for (const Row r : {Row{0.3f, 80}, Row{1.0f, 90}}) {
        SCOPED_TRACE(r.attackwait);
        Arena w;
        w.Build(r.attackwait);
        auto* enemy = w.Target("wolf", "Enemy")->AddComponent<Health_controller>();
        w.Fire();
        EXPECT_TRUE(w.attack->attack);
        w.Run(0.35f);
        w.Fire();  // before the first strike has landed
        // Brings the clock to about 0.55 s, just short of the landing; the next 0.1 s crosses it.
        w.Run(0.2f);
        EXPECT_EQ(enemy->health, 100);  // not yet: a strike lands 0.6 s into its attack
        w.Run(0.1f);
        EXPECT_EQ(enemy->health, 90);
        w.Run(1.5f);
        EXPECT_EQ(enemy->health, r.health);
        EXPECT_FALSE(w.attack->attack);
    }
}

TEST(Strike, CratesAndDrumsBreakForTenEach) {
    Arena w;
    w.Build(0.1f);
    GameObject* tasks = w.Make("Tasks");
    // Kept off until QID has its entry, so Task_Game does not start with an empty list.
    tasks->SetActive(false);
    auto* counter = tasks->AddComponent<Task_Game>();
    counter->QID.resize(1);
    tasks->SetActive(true);
    // The hit sound is the fixture's clip, which is why the plays counted as "fixture_fail" at the
    // end stand for the two strikes.
    w.gm->hitsount = w.fail;
    // The spawn models: objects of the scene far away, copied where a target breaks.
    for (auto [field, name] : {std::pair{&w.gm->BrokenCrate, "broken_crate"}, std::pair{&w.gm->BrokenDrum, "broken_drum"},
                               std::pair{&w.gm->HitParticle, "hit_particle"}})
        field->object = w.Make(name, {100, 0, 100});
    // Counts only objects at the target's own position, so the models waiting at (100, 0, 100) are
    // left out. Crate and drum stand at the same point, so the hit particles there add up to 2.
    auto copies = [&](const std::string& name) { return CopiesOf(w.world, name, {0, 0.5f, 1.3f}); };
    GameObject* tutorial = w.Make("tutorial");
    w.attack->Tutorial = tutorial;
    Ref<GameObject> crate = w.Target("crate", "Crate");
    w.Fire();
    w.Run(0.7f);
    EXPECT_FALSE(crate);
    EXPECT_EQ(counter->temp, 10);
    EXPECT_EQ(copies("broken_crate"), 1);
    EXPECT_EQ(copies("hit_particle"), 1);
    EXPECT_FALSE(tutorial->activeSelf());
    Ref<GameObject> drum = w.Target("drum", "Drum");
    w.Fire();
    w.Run(0.7f);
    EXPECT_FALSE(drum);
    // The counter is a running total over both kinds of target: 10 after the crate, 20 after the
    // drum.
    EXPECT_EQ(counter->temp, 20);
    EXPECT_EQ(copies("broken_drum"), 1);
    EXPECT_EQ(copies("hit_particle"), 2);
    EXPECT_EQ(Audio::silent()->CountOf("fixture_fail"), 2);
}

TEST(Strike, SpecialAttackIsSilentWithSoundsOff) {
    // The stored value works the opposite way from what its name suggests: 0 plays the sound and 1
    // silences it. The second row expects no plays after the first counted one, so the count must
    // start afresh with each Arena.
    for (int sounds : {0, 1}) {
        Arena w;
        w.Set("sounds", sounds);
        w.Build(0.5f);
        w.hero->AddComponent<AudioSource>()->playOnAwake = false;
        w.attack->SpecialSound = w.fail;
        w.attack->SpecialAttack();
        EXPECT_TRUE(w.attack->attack);
        w.Run(1.25f);
        EXPECT_EQ(Audio::silent()->CountOf("fixture_fail"), sounds == 0 ? 1 : 0);
        // In both rows a delayed OnAttackButton is still pending at 1.25 s and no longer at 7.25
        // s, so the sound setting has no effect on it.
        EXPECT_TRUE(w.attack->IsInvoking(&AttackController::OnAttackButton));
        w.Run(6);
        EXPECT_FALSE(w.attack->IsInvoking(&AttackController::OnAttackButton));
    }
}

TEST(Strike, SpecialAttacksProjectileHurtsTheFirstEnemyAndGoes) {
    Arena w;
    w.Build(0.5f);
    // The model waits under a switched-off parent; its copies come out switched on.
    GameObject* models = w.Make("Models");
    models->SetActive(false);
    GameObject* bullet = w.Make("bullet_model", {100, 0, 100}, models);
    auto* flight = bullet->AddComponent<attack_Forward>();
    flight->MoveSpeed = 10;
    flight->Demage = 25;
    bullet->AddComponent<Rigidbody>()->isKinematic = true;
    auto* ball = bullet->AddComponent<SphereCollider>();
    ball->radius = 0.2f;
    // As a trigger the ball reports the contact without pushing the wolf.
    ball->isTrigger = true;
    w.attack->SpecialMele.object = bullet;
    GameObject* wolf = w.Target("wolf", "Enemy", 6);
    wolf->AddComponent<Rigidbody>()->isKinematic = true;  // enemies move
    auto* health = wolf->AddComponent<Health_controller>();
    health->HitEffect.object = w.Make("spark", {100, 0, 100});
    w.attack->SpecialAttack();
    w.Run(1.25f);
    GameObject* flying = nullptr;
    // The model has a parent and so is not a root; a root of the same name is the copy the attack
    // made.
    for (GameObject* root : w.world.RootObjects())
        if (root->name == "bullet_model" && root != bullet) flying = root;
    ASSERT_NE(flying, nullptr);
    // At a MoveSpeed of 10, half a metre is 0.05 s of flight, so the copy must have been released
    // only shortly before this moment.
    EXPECT_NEAR(glm::length(flying->transform().position() - w.hero->transform().position()), 0, 0.5f);
    // The projectile is destroyed on its hit, and a Ref can still be asked about it afterwards.
    Ref<GameObject> shot = flying;
    // Time for about 7 m of flight, while the wolf's near face is at z = 5.5; the hit takes 25
    // from 100.
    w.Run(0.7f);
    EXPECT_EQ(health->health, 75);
    EXPECT_FALSE(shot);
    EXPECT_EQ(CopiesOf(w.world, "spark", {0, 0.5f, 6}), 1);
}

struct Biter : NpcWorld {
    GameObject* enemy = nullptr;
    GameObject* victim = nullptr;
    PlayerFind* find = nullptr;

    void Build(float distance) {
        Start();
        victim = Make("victim", {0, 0, 0});
        victim->tag = "Player";
        victim->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
        victim->AddComponent<PlayerHealthBehaviour>();
        enemy = Make("dogcatcher", {0, 0, distance});
        find = enemy->AddComponent<PlayerFind>();
        find->MoveSpeed = 2;
        auto* bite = enemy->AddComponent<EnemyAttack_controller>();
        bite->attackwait = 0.5f;
        bite->attackDamage = 10;
        bite->hitRange = 2;
        bite->b_animator = true;
        Step();
        // Set after the first frame, so it replaces whatever PlayerFind may have taken as its
        // target by then.
        find->Player = victim;
    }
};

TEST(Biting, ReactsFromTwelveMetresWithTheDefaults) {
    // One distance on each side of the default 12 m. The enemy counts as moving only if it came
    // more than 0.1 m closer.
    for (const auto& [distance, moves] : {std::pair{11.9f, true}, std::pair{12.1f, false}}) {
        SCOPED_TRACE(distance);
        Biter w;
        w.Build(distance);
        EXPECT_EQ(w.find->DetectDistance, 12);
        w.Step(5);
        EXPECT_EQ(w.enemy->transform().position().z < distance - 0.1f, moves);
    }
}

TEST(Biting, BitesAtTheControllersRateInBiteRange) {
    Biter w;
    w.Build(1.5f);
    auto* health = w.victim->GetComponent<PlayerHealthBehaviour>();
    // The first bite comes after a full attackwait of 0.5 s, not at once: still 100 at 0.45 s, 90
    // at 0.55 s and 80 at 1.05 s.
    w.Run(0.45f);
    EXPECT_FLOAT_EQ(health->health, 100);
    w.Run(0.1f);
    EXPECT_FLOAT_EQ(health->health, 90);
    w.Run(0.5f);
    EXPECT_FLOAT_EQ(health->health, 80);
    // The test never sets MinDist; it has to agree with the controller's hitRange of 2, or the
    // enemy would stop at a distance other than the one it bites from.
    EXPECT_EQ(w.find->MinDist, 2);
    EXPECT_NEAR(w.enemy->transform().position().z, 1.5f, 1e-4f);  // in bite range it stands
}

// In sight but past its sight-loss range, the guard heads back to its waypoint; closer, it chases.
TEST(Guard, PastItsSightLossRangeItHeadsBackToItsWaypoint) {
    NpcWorld w;
    w.StartOnYard();
    GameObject* character = w.gm->Player.get();
    ASSERT_NE(character, nullptr);
    // About 8.6 m from the guard: inside the Sight_Range of 10 but beyond the Sight_loss_range of
    // 4.
    character->transform().SetPosition({5, 0, 7});
    GameObject* guard = w.Walker("guard", {0, 0, 0}, NpcController("npc"));
    auto* ai = guard->AddComponent<EnemyAI>();
    ai->Sight_Range = 10;
    ai->Sight_loss_range = 4;
    ai->waypoints = w.Markers("wp", {{5, 0, 0}});
    w.Step(2);
    EXPECT_LT(Flat(ai->agent->destination(), {5, 0, 0}), 0.1f);
    // Measured from where the guard stands now, since it has already set off; 2 m is within both
    // ranges.
    character->transform().SetPosition(guard->transform().position() + Vec3(0, 0, 2));
    w.Step();
    EXPECT_LT(Flat(ai->agent->destination(), character->transform().position()), 0.1f);
}

TEST(Guard, OneWaypointIsKeptAndNoneLeavesItStandingButChasing) {
    for (int waypoints : {1, 0}) {
        SCOPED_TRACE(waypoints);
        NpcWorld w;
        w.StartOnYard();
        GameObject* character = w.gm->Player.get();
        ASSERT_NE(character, nullptr);
        // At least 25 m from both resting places, so the guard, which sees 3 m, is left
        // undisturbed for the first part.
        character->transform().SetPosition({20, 0, 20});
        GameObject* guard = w.Walker("guard", {0, 0, 0}, NpcController("npc"));
        auto* ai = guard->AddComponent<EnemyAI>();
        ai->Speed = 3;
        ai->Sight_Range = 3;
        ai->Sight_loss_range = 6;
        if (waypoints) ai->waypoints = w.Markers("wp", {{5, 0, 0}});
        // Enough for the 5 m walk: with speed and acceleration both 3, it takes about 2.7 s
        // including braking.
        w.Run(4);
        const Vec3 rest = waypoints ? Vec3(5, 0, 0) : Vec3(0, 0, 0);
        EXPECT_LT(Flat(guard->transform().position(), rest), 0.6f);
        // Target indexes the waypoints, so with one of them or none it must stay at 0 and not run
        // past the list.
        EXPECT_EQ(ai->Target, 0);
        // Walker() gave the agent speed 4 and acceleration 40; EnemyAI overwrites both with its
        // own Speed.
        EXPECT_FLOAT_EQ(ai->agent->speed, 3);
        EXPECT_FLOAT_EQ(ai->agent->acceleration, 3);
        // The character walks up: the guard goes for it.
        character->transform().SetPosition(rest + Vec3(0, 0, 2.5f));
        // From rest at acceleration 3 the guard covers about 1.5 m in this second, cutting the gap
        // from 2.5 m to about 1 m.
        w.Run(1);
        EXPECT_LT(Flat(guard->transform().position(), character->transform().position()), 1.6f);
        EXPECT_FALSE(w.Shown("HUD/FailedBox"));  // nothing sets playercaught
    }
}

}  // namespace
}  // namespace bv::test
