/*
 * Runs the character's melee strike and its thrown special attack on timers. A press of "Fire1"
 * plays the animation and sound at once, and the blow is tested by a sphere cast 0.6 s later.
 * SpecialAttack spawns SpecialMele after 1.2 s, and attack_Forward is the flight and hit of such a
 * projectile. Both attacks raise the `attack` flag, which blocks "Fire1" until AttackWait clears
 * it.
 */
#include "npc/attacks.h"

#include "checkpoints/task_game.h"
#include "level/game_manager.h"
#include "platform/kits/input.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/scene/template.h"
#include "player/player_control.h"
#include "player/player_health.h"

namespace bv {

namespace {
// Seconds from the start of the attack to the hit test, matched by hand to the animation: changing
// the clip's speed does not move it.
constexpr float kStrikeLands = 0.6f;
constexpr float kStrikeHeight = 0.3f;
constexpr float kBulletAfter = 1.2f;
constexpr float kAttackButtonAfter = 7;
constexpr int kStrikeLayer = 1;
constexpr int kBreakScore = 10;

}  // namespace

// ---- AttackController -----------------------------------------------------------------------------

void AttackController::Reflect(ClassInfo<AttackController>& c) {
    c.Field("b_Animator", &AttackController::b_Animator)
        .Field("hitRange", &AttackController::hitRange)
        .Field("specialRange", &AttackController::specialRange)
        .Field("specialDamage", &AttackController::specialDamage)
        .Field("attack", &AttackController::attack)
        .Field("attackwait", &AttackController::attackwait)
        .Field("attackDamage", &AttackController::attackDamage)
        .Field("SpecialMele", &AttackController::SpecialMele)
        .Field("Tutorial", &AttackController::Tutorial)
        .Field("Attacksound", &AttackController::Attacksound)
        .Field("SpecialSound", &AttackController::SpecialSound)
        .Field("FireAnimator", &AttackController::FireAnimator)
        .Field("HandImage", &AttackController::HandImage)
        .Operation("Attack", &AttackController::Attack)
        .Operation("AttackWait", &AttackController::AttackWait)
        .Operation("AttackHitWait", &AttackController::AttackHitWait)
        .Operation("SpecialAttack", &AttackController::SpecialAttack)
        .Operation("MeleeBullet", &AttackController::MeleeBullet)
        .Operation("OnAttackButton", &AttackController::OnAttackButton);
}
BV_REGISTER_COMPONENT(AttackController);

void AttackController::Update() {
    if (attack || !Input::GetButtonDown("Fire1")) return;
    Strike();
    level::PlayOnce(gameObject(), Attacksound, 1);
    Attack();
}

// Shows the strike and deals no damage. With b_Animator the model's Animator plays its "Attack"
// state and the fire hint goes away; otherwise the clip named by PlayerAnimationC plays through
// the Animation component.
void AttackController::Strike() {
    auto* body = GetComponent<PlayerAnimationC>();
    // The animated model may be a separate object; without one the character's own object is used.
    GameObject* model = body && body->mainModel ? body->mainModel.get() : &gameObject();
    if (b_Animator) {
        if (auto* a = model->GetComponent<Animator>()) a->Play("Attack");
        if (FireAnimator) FireAnimator->SetEnabled(false);
        level::SetShown(HandImage, false);
        return;
    }
    auto* clips = model->GetComponent<Animation>();
    // Leaving here skips just the animation: Update still calls Attack, so the blow lands without
    // a visible strike.
    if (!clips || !body || !body->attack) return;
    if (AnimationState* s = clips->state(body->attack.name())) s->layer = kStrikeLayer;
    clips->Play(body->attack.name());
}

// Starts two independent timers. With attackwait at 1, the blow lands at 0.6 s and the next press
// counts from 1 s. An attackwait below 0.6 lets a new strike begin before the last one has landed.
void AttackController::Attack() {
    attack = true;
    Invoke(&AttackController::AttackWait, attackwait);
    Invoke(&AttackController::AttackHitWait, kStrikeLands);
}

void AttackController::AttackWait() { attack = false; }

// Position and facing are read when the blow lands, not when the button was pressed, so turning
// during the first 0.6 s turns the blow too.
void AttackController::AttackHitWait() {
    auto* capsule = GetComponent<CharacterController>();
    const float radius = capsule ? capsule->radius : 0.5f;
    const Vec3 from = transform().position() + kUp * kStrikeHeight;
    // Sweeps a sphere as wide as the character's capsule forward from 0.3 above its position, over
    // hitRange units. One hit is returned, so a strike affects at most one object.
    const auto hit = Physics::SphereCast(from, radius, transform().forward(), static_cast<float>(hitRange));
    if (!hit || !hit->gameObject) return;
    // Whatever object was hit closes the tutorial hint, even one that takes no damage.
    level::SetShown(Tutorial, false);
    GameObject& target = *hit->gameObject;
    if (target.CompareTag("Enemy")) {
        if (auto* health = target.GetComponent<Health_controller>()) health->TakeDamage(attackDamage);
    } else if (target.CompareTag("Crate") || target.CompareTag("Drum")) {
        Break(target);
    }
}

// Expects a target tagged "Crate" or "Drum": the tag test below treats whatever is not a crate as
// a drum. Without a GameManager the debris and sound are left out, and without a Task_Game the 10
// points, but the object is removed in each case.
void AttackController::Break(GameObject& target) {
    auto gm = GameManager::Instance;
    const Transform& at = target.transform();
    if (gm) {
        Instantiate(target.CompareTag("Crate") ? gm->BrokenCrate : gm->BrokenDrum, at.position(), at.rotation());
        Instantiate(gm->HitParticle, at.position(), at.rotation());
    }
    if (gm) gm->Play(gm->hitsount, 0.5f);
    if (auto tasks = Task_Game::Instance) tasks->RemainingScore(kBreakScore);
    // Comes last because `at` refers to the target's own transform, which the debris above is
    // placed by.
    world().Destroy(&target);
}

// Shares the flag and AttackWait with the normal strike. The projectile leaves at 1.2 s whatever
// attackwait is, so a shorter attackwait allows a "Fire1" strike before it appears.
void AttackController::SpecialAttack() {
    attack = true;
    Invoke(&AttackController::AttackWait, attackwait);
    Invoke(&AttackController::MeleeBullet, kBulletAfter);
    Invoke(&AttackController::OnAttackButton, kAttackButtonAfter);
}

void AttackController::MeleeBullet() {
    level::PlayOnce(gameObject(), SpecialSound, 1);
    // Uses the character's pose at this moment, so the projectile flies the way the character
    // faces now, not when the attack began.
    Instantiate(SpecialMele, transform().position(), transform().rotation());
}

void AttackController::OnAttackButton() {}

// ---- attack_Forward -------------------------------------------------------------------------------

void attack_Forward::Reflect(ClassInfo<attack_Forward>& c) {
    c.Field("MoveSpeed", &attack_Forward::MoveSpeed)
        .Field("WaitBeforeDestroy", &attack_Forward::WaitBeforeDestroy)
        .Field("Demage", &attack_Forward::Demage);
}
BV_REGISTER_COMPONENT(attack_Forward);

// Limits the flight: a projectile that meets no enemy is removed after WaitBeforeDestroy seconds.
// With the default of 1 and a MoveSpeed of 10 it covers about 10 units.
void attack_Forward::Start() { world().Destroy(&gameObject(), WaitBeforeDestroy); }

// Scaling by the frame time keeps the speed the same at different frame rates: MoveSpeed 10 over a
// 0.02 s frame moves 0.2 units.
void attack_Forward::Update() { transform().Translate(kForward * (MoveSpeed * time().deltaTime)); }

void attack_Forward::OnTriggerEnter(Collider& other) {
    // Other objects do not stop the projectile; it carries on through their triggers.
    if (!other.gameObject().CompareTag("Enemy")) return;
    GameObject& enemy = other.gameObject();
    if (auto* health = enemy.GetComponent<Health_controller>()) {
        health->TakeDamage(Demage);
        Instantiate(health->HitEffect, enemy.transform().position(), enemy.transform().rotation());
    }
    // Outside the health check, so an enemy without a Health_controller still uses up the
    // projectile.
    world().Destroy(&gameObject());
}

}  // namespace bv
