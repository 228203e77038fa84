/*
 * Takes hit points off characters, enemies and breakable targets and carries out their death at
 * zero. Both TakeDamage methods give the hit feedback, subtract the damage, and on a death set
 * dead_ before bringing in the body and destroying their object. The player's version also drives
 * the health bar and reports the failure to the level manager. DeathAnimSpeed starts when its
 * object is enabled, slowing the clip and scheduling its own removal.
 */
#include "player/player_health.h"

#include "level/game_manager.h"
#include "level/object_steps.h"
#include "platform/media/animation.h"
#include "platform/media/audio.h"
#include "platform/scene/template.h"

namespace bv {

namespace {
constexpr float kHurtFlash = 0.5f;

// The image reference is taken by value because it is used after the wait, when the caller has
// long returned.
Sequence HurtFlash(Ref<Image> image) {
    co_await WaitSeconds(kHurtFlash);
    level::SetShown(image, false);
}
}  // namespace

// ---- the player's side ---------------------------------------------------------------------------

void PlayerHealthBehaviour::Reflect(ClassInfo<PlayerHealthBehaviour>& c) {
    c.Field("hurt_image", &PlayerHealthBehaviour::hurt_image)
        .Field("health", &PlayerHealthBehaviour::health)
        .Field("MaxHealth", &PlayerHealthBehaviour::MaxHealth)
        .Field("HealthBar", &PlayerHealthBehaviour::HealthBar)
        .Field("PlayerHealthBack", &PlayerHealthBehaviour::PlayerHealthBack)
        .Field("DeathBody", &PlayerHealthBehaviour::DeathBody)
        .Field("GM", &PlayerHealthBehaviour::GM)
        .Field("HurtSound", &PlayerHealthBehaviour::HurtSound)
        .Operation("TakeDamage", &PlayerHealthBehaviour::TakeDamage);
}
BV_REGISTER_COMPONENT(PlayerHealthBehaviour);

void PlayerHealthBehaviour::TakeDamage(int damageAmount) {
    if (dead_) return;  // a second hit in the frame of the death
    level::PlayOnce(gameObject(), HurtSound, 1);
    health -= static_cast<float>(damageAmount);
    GameManager* gm = GM ? GM.get() : GameManager::Instance.get();
    level::SetShown(hurt_image, true);
    // A killing hit's flash must outlive the character it is started on: the level controller ends it.
    Component& flashOwner = health <= 0 && gm ? static_cast<Component&>(*gm) : *this;
    flashOwner.StartSequence(HurtFlash(hurt_image));
    level::SetShown(PlayerHealthBack, true);
    // With the defaults, a hit of 30 leaves 70 points and a fill of 0.7.
    if (HealthBar) HealthBar->SetFillAmount(health / MaxHealth);
    if (health > 0) return;
    dead_ = true;
    if (PlayerHealthBack && HealthBar) {
        // A hit larger than the remaining points makes the ratio negative, for example 10 - 30
        // gives -0.2, so the fill is put to exactly 0.
        HealthBar->SetFillAmount(0);
        level::SetShown(HealthBar, false);
    }
    const Transform& body = transform();
    Instantiate(DeathBody, body.position(), body.rotation());
    // Without a manager the character still dies, but the camera stays on and no failure box
    // appears.
    if (gm) {
        level::SetShown(gm->MainCamera, false);
        gm->ShowFailedBox();
    }
    world().Destroy(&gameObject());
}

// ---- enemies and breakable targets ---------------------------------------------------------------

void Health_controller::Reflect(ClassInfo<Health_controller>& c) {
    c.Field("health", &Health_controller::health)
        .Field("DeathBody", &Health_controller::DeathBody)
        .Field("GM", &Health_controller::GM)
        .Field("Footprint", &Health_controller::Footprint)
        .Field("HitEffect", &Health_controller::HitEffect)
        .Field("HurtSound", &Health_controller::HurtSound)
        .Field("Ememy", &Health_controller::Ememy)
        .Field("AttackBtn", &Health_controller::AttackBtn)
        .Operation("TakeDamage", &Health_controller::TakeDamage);
}
BV_REGISTER_COMPONENT(Health_controller);

void Health_controller::TakeDamage(int damageAmount) {
    if (dead_) return;  // a second hit in the frame of the death
    const Transform& here = transform();
    // The hit effect depends on the sound: a target with no HurtSound shows neither.
    if (HurtSound) {
        level::PlayOnce(gameObject(), HurtSound, 1);
        Instantiate(HitEffect, here.position(), here.rotation());
    }
    health -= damageAmount;
    if (health > 0) return;
    dead_ = true;
    if (Ememy) {
        level::SetShown(AttackBtn, false);
        if (GameObject* body = DeathBody.object.get()) {
            // The pose is copied before activation, so the body appears where the enemy stood and
            // its OnEnable code already finds it in place.
            body->transform().SetPose(here);
            body->SetActive(true);
        }
        if (Footprint) world().Destroy(Footprint.get());
    } else {
        Instantiate(DeathBody, here.position(), here.rotation());
    }
    world().Destroy(&gameObject());
}

// ---- the enemy's death body ----------------------------------------------------------------------

void DeathAnimSpeed::Reflect(ClassInfo<DeathAnimSpeed>& c) { c.Field("destroytime", &DeathAnimSpeed::destroytime); }
BV_REGISTER_COMPONENT(DeathAnimSpeed);

void DeathAnimSpeed::OnEnable() {
    // At 0.3 speed a one-second clip needs about 3.3 seconds, so destroytime has to allow for the
    // slowed length or the body goes before the clip ends.
    if (auto* clips = GetComponent<Animation>())
        if (AnimationState* s = clips->state("Scorpion_die")) s->speed = 0.3f;
    world().Destroy(&gameObject(), destroytime);
}

}  // namespace bv
