// Hit points: the player's health bar, hurt flash and death, the enemy's and the breakable target's
// death body, and the enemy body's slow death clip. A death happens once, even for two hits in a frame.
#include <string>
#include <vector>

#include "platform/media/animation.h"
#include "player/player_health.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Counts inactive roots too, so a hidden template is included: a body named like its template
// gives 2. Objects already marked for destruction are left out, even if the world still lists
// them.
int RootsNamed(const LevelWorld& w, const std::string& name) {
    int n = 0;
    for (GameObject* root : w.world.RootObjects())
        if (root->name == name && !root->isDestroying()) ++n;
    return n;
}

// Family level 0's character with a health bar, its background, a hurt flash and a death body.
struct Fight {
    Fight() {
        w.Start();
        body = w.gm->Player.get();
        // Keeps the source from playing by itself, since the tests count sounds.
        body->AddComponent<AudioSource>()->playOnAwake = false;
        health = body->AddComponent<PlayerHealthBehaviour>();
        auto image = [&](const char* name) { return w.world.CreateObject(name)->AddComponent<Image>(); };
        health->HealthBar = image("HealthBar");
        health->PlayerHealthBack = image("HealthBack");
        // The background and the flash start hidden, so seeing them later is the work of a hit.
        health->PlayerHealthBack->gameObject().SetActive(false);
        health->hurt_image = image("Hurt");
        health->hurt_image->gameObject().SetActive(false);
        // Kept apart from health, because the component is destroyed with the character while the
        // tests still read the bar after the death.
        bar = health->HealthBar.get();
        model = w.world.CreateObject("PlayerBody");
        model->SetActive(false);
        health->DeathBody.object = model;
        health->GM = w.gm;
        // The hurt sound is the fixture's click, so Clicks() gives the number of audible hits.
        health->HurtSound = w.click;
        // Switched on here so that the death has a visible camera to hide.
        w.Obj("MainCamera")->SetActive(true);
    }
    LevelWorld w;
    GameObject* body = nullptr;
    PlayerHealthBehaviour* health = nullptr;  // gone with the character
    Image* bar = nullptr;
    GameObject* model = nullptr;
};

// The character starts with 100 points and the bar shows the share left: two hits of 30 leave 0.4.
// Two hits of 60 would leave -20, which shows as 0.
TEST(PlayerHealth, BarAndDeath) {
    struct Case {
        std::vector<int> hits;
        bool withBack;
        float fill;
        bool dead;
        int sounds = 0;
    };
    const Case cases[] = {
        {{30, 30}, true, 0.4f, false},
        {{100}, true, 0, true},  // exactly the remaining health: 0 counts as dead
        {{60, 60}, true, 0, true},
        {{60, 60}, false, 0, true},  // no background: the bar stays, clamped at empty
        {{30, 30}, true, 0.4f, false, 1},  // sounds off: hurt, but silent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits.size()) + " hits" + (c.withBack ? "" : " without a background") +
                     (c.sounds ? " with sounds off" : ""));
        Fight f;
        f.w.Set("sounds", c.sounds);
        if (!c.withBack) f.health->PlayerHealthBack = nullptr;
        // The step runs after each hit. A killing hit has to be the last of its case, since the
        // step then removes the character and health points to nothing usable.
        for (int hit : c.hits) f.health->TakeDamage(hit), f.w.Step();
        EXPECT_FLOAT_EQ(f.bar->fillAmount(), c.fill);
        EXPECT_EQ(f.w.Clicks(), c.sounds ? 0 : static_cast<int>(c.hits.size()));  // the hurt sound, every hit
        // The hidden template is one root with this name; a death adds a copy of it.
        EXPECT_EQ(RootsNamed(f.w, "PlayerBody"), c.dead ? 2 : 1);
        EXPECT_EQ(f.w.Shown("HealthBar"), !(c.dead && c.withBack));
        // The background appears with the first damage, not with the death, so it is expected in
        // the surviving cases as well.
        EXPECT_EQ(f.w.Shown("HealthBack"), c.withBack);
        EXPECT_EQ(f.w.world.Find("Characters/HumanA") == nullptr, c.dead);
        EXPECT_EQ(f.w.Shown("MainCamera"), !c.dead);
    }
}

TEST(PlayerHealth, DeathLeavesABodyHidesTheCameraAndFailsOnceEvenForTwoHitsInAFrame) {
    Fight f;
    f.body->transform().SetPositionAndRotation({3, 0, 4}, EulerToQuat({0, 45, 0}));
    // No step separates the two hits. The character is removed only in the next frame, so the
    // second call still reaches a living component that has already died once.
    f.health->TakeDamage(100);
    f.health->TakeDamage(100);
    EXPECT_FALSE(f.w.Shown("MainCamera"));
    f.w.Step();
    EXPECT_EQ(RootsNamed(f.w, "PlayerBody"), 2);
    std::vector<GameObject*> bodies;
    for (GameObject* root : f.w.world.RootObjects())
        if (root->name == "PlayerBody" && root != f.model) bodies.push_back(root);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(glm::distance(bodies[0]->transform().position(), Vec3(3, 0, 4)), 0, 1e-4f);
    EXPECT_EQ(f.w.Clicks(), 1);  // the second hit never landed
    EXPECT_EQ(f.w.world.Find("Characters/HumanA"), nullptr);
    EXPECT_TRUE(f.w.Shown("Hurt"));
    f.w.Run(0.5f);
    EXPECT_FALSE(f.w.Shown("Hurt"));  // the killing hit's flash ends too
    // The failed box is due about 2 s after the death. One frame plus 1.9 s is still too early,
    // and 0.2 s more brings it up.
    f.w.Run(1.4f);
    EXPECT_FALSE(f.w.Shown("HUD/FailedBox"));
    f.w.Run(0.2f);
    EXPECT_TRUE(f.w.Shown("HUD/FailedBox"));
    // One fail sound shows that the second hit did not start a second failure.
    EXPECT_EQ(Audio::silent()->CountOf("fixture_fail"), 1);
}

TEST(PlayerHealth, EachHurtFlashEndsHalfASecondAfterItsHit) {
    Fight f;
    f.health->TakeDamage(10);
    EXPECT_TRUE(f.w.Shown("Hurt"));
    f.w.Run(0.3f);
    f.health->TakeDamage(10);
    f.w.Run(0.25f);
    EXPECT_FALSE(f.w.Shown("Hurt"));  // the first hit's flash is over
    f.health->TakeDamage(10);  // shown again, until the second hit's flash ends at 0.8 s
    f.w.Run(0.2f);
    EXPECT_TRUE(f.w.Shown("Hurt"));
    f.w.Run(0.1f);
    EXPECT_FALSE(f.w.Shown("Hurt"));
}

TEST(EnemyHealth, HitsAndDeathOfEnemiesAndTargets) {
    struct Case {
        const char* name;
        bool enemy;
        bool hurtSound;
        int hitEffects;  // after 60 and 60
        int sounds = 0;
    };
    const Case cases[] = {
        {"enemy", true, true, 2},
        {"target", false, true, 2},
        {"silent enemy", true, false, 0},
        {"enemy with sounds off", true, true, 2, 1},  // the hit effects without the sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w;
        w.Start();
        w.Set("sounds", c.sounds);
        GameObject* foe = w.world.CreateObject("Scorpion");
        foe->transform().SetPositionAndRotation({5, 0, 5}, EulerToQuat({0, 90, 0}));
        foe->AddComponent<AudioSource>()->playOnAwake = false;
        auto* hp = foe->AddComponent<Health_controller>();
        hp->Ememy = c.enemy;
        // Without a hurt sound the hit effect is missing too, which the silent enemy expects with
        // 0 effects. Turning the sounds off in the settings silences the hit but keeps its effect.
        if (c.hurtSound) hp->HurtSound = w.click;
        GameObject* effect = w.world.CreateObject("Spark");
        effect->SetActive(false);
        hp->HitEffect.object = effect;
        GameObject* body = w.world.CreateObject("DeadScorpion");
        body->SetActive(false);
        hp->DeathBody.object = body;
        hp->Footprint = w.world.CreateObject("Trail");
        hp->AttackBtn = w.world.CreateObject("AttackBtn");

        hp->TakeDamage(60);
        w.Step();
        EXPECT_TRUE(w.world.Find("Scorpion"));
        // Both calls come before the step, while the component still exists; the step removes it,
        // so hp must not be used after that.
        hp->TakeDamage(40);  // exactly 0 left: dead
        hp->TakeDamage(60);  // the same frame: no second death
        w.Step();
        EXPECT_EQ(w.world.Find("Scorpion"), nullptr);
        // One is taken off for the hidden template, which is a root of the same name.
        EXPECT_EQ(RootsNamed(w, "Spark") - 1, c.hitEffects);
        EXPECT_EQ(w.Clicks(), c.hurtSound && !c.sounds ? 2 : 0);
        // An enemy and a target differ only after the death. The enemy uses up its placed body and
        // also clears its trail and the attack button, while the target leaves the original hidden
        // and touches neither.
        if (c.enemy) {
            EXPECT_EQ(RootsNamed(w, "DeadScorpion"), 1);  // the pre-placed body, moved and shown
            EXPECT_TRUE(body->activeSelf());
            EXPECT_NEAR(glm::distance(body->transform().position(), Vec3(5, 0, 5)), 0, 1e-4f);
            EXPECT_EQ(w.world.Find("Trail"), nullptr);
            EXPECT_FALSE(w.Shown("AttackBtn"));
        } else {
            EXPECT_EQ(RootsNamed(w, "DeadScorpion"), 2);  // a copy
            EXPECT_FALSE(body->activeSelf());
            EXPECT_TRUE(w.world.Find("Trail"));
            EXPECT_TRUE(w.Shown("AttackBtn"));
        }
    }
}

TEST(DeathAnimSpeed, SlowsTheDeathClipAndRemovesTheBody) {
    LevelWorld w;
    w.Start();
    GameObject* body = w.world.CreateObject("DeadScorpion");
    // Inactive while it is put together, so that the clip and destroytime are in place when
    // activation starts the component.
    body->SetActive(false);
    auto clip = std::make_unique<AnimationClip>();
    clip->name = "Scorpion_die";
    auto* clips = body->AddComponent<Animation>();
    clips->AddClip(static_cast<const AnimationClip*>(Assets::Add(AnimationClip::kAssetType, std::move(clip))));
    body->AddComponent<DeathAnimSpeed>()->destroytime = 3;
    body->SetActive(true);
    // Checked without a step, so the slower speed has to be set during the activation itself.
    EXPECT_FLOAT_EQ(clips->state("Scorpion_die")->speed, 0.3f);
    // With destroytime 3 the body must still be there at 2.9 s and be gone by 3.1 s.
    w.Run(2.9f);
    EXPECT_TRUE(w.world.Find("DeadScorpion"));
    w.Run(0.2f);
    EXPECT_EQ(w.world.Find("DeadScorpion"), nullptr);
}

}  // namespace
}  // namespace bv::test
