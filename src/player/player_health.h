// Hit points for the fights of the Adventure levels. PlayerHealthBehaviour sits on a playable or
// allied character: each hit plays the hurt sound, flashes the screen red and shortens the health
// bar; at zero the character leaves a body behind, the gameplay camera goes off and the level fails.
// Health_controller sits on an enemy or a breakable target, which at zero is replaced by its death
// body. DeathAnimSpeed plays an enemy's death clip slowly on its body, then removes it.
//
// Destruction takes effect at the end of the frame, so a second hit in the same frame still reaches
// a character at zero: a dead flag makes the death happen once.
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio_clip.h"

namespace bv {

class GameManager;

class PlayerHealthBehaviour : public Behaviour {
public:
    Ref<Image> hurt_image;  // full-screen hurt flash
    float health = 100;
    float MaxHealth = 100;
    Ref<Image> HealthBar;  // filled: health / MaxHealth
    Ref<Image> PlayerHealthBack;
    Original DeathBody;  // copied where the character dies
    Ref<GameManager> GM;
    AssetRef<AudioClip> HurtSound;

    // Called by the enemy attack on the character its ray hits.
    void TakeDamage(int damageAmount);
    bool dead() const { return dead_; }

    static void Reflect(ClassInfo<PlayerHealthBehaviour>& c);

private:
    bool dead_ = false;
};

class Health_controller : public Behaviour {
public:
    int health = 100;
    Original DeathBody;  // an enemy's is an object moved into place; any other target's is copied
    Ref<GameManager> GM;        // not read
    Ref<GameObject> Footprint;  // removed when an enemy dies
    Original HitEffect;  // copied where a hit lands
    AssetRef<AudioClip> HurtSound;
    bool Ememy = false;
    Ref<GameObject> AttackBtn;  // the player's attack button, hidden when this enemy dies

    // Called by the player's attack and projectile on what they hit.
    void TakeDamage(int damageAmount);
    bool dead() const { return dead_; }

    static void Reflect(ClassInfo<Health_controller>& c);

private:
    bool dead_ = false;
};

class DeathAnimSpeed : public Behaviour {
public:
    float destroytime = 0;

    void OnEnable() override;

    static void Reflect(ClassInfo<DeathAnimSpeed>& c);
};

}  // namespace bv
