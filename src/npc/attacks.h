// The character's own fighting: a strike on "Fire1" that lands 0.6 s into the attack and breaks
// crates and drums or hurts an enemy, and the special attack that throws a projectile.
//   AttackController  on the character
//   attack_Forward    the projectile: flies ahead, hurts the first "Enemy" it meets, then goes
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio_clip.h"

namespace bv {

class Animator;

class AttackController : public Behaviour {
public:
    bool b_Animator = false;
    int hitRange = 1;
    int specialRange = 1, specialDamage = 0;  // not read
    bool attack = false;
    float attackwait = 0;
    int attackDamage = 0;
    Original SpecialMele;
    Ref<GameObject> Tutorial;
    AssetRef<AudioClip> Attacksound, SpecialSound;
    Ref<Animator> FireAnimator;
    Ref<Image> HandImage;

    void Update() override;

    void Attack();
    void AttackWait();
    void AttackHitWait();
    void SpecialAttack();
    void MeleeBullet();
    // Scheduled 7 s after a special attack; it changes nothing.
    void OnAttackButton();

    static void Reflect(ClassInfo<AttackController>& c);

private:
    void Strike();
    void Break(GameObject& target);
};

class attack_Forward : public Behaviour {
public:
    float MoveSpeed = 0;
    float WaitBeforeDestroy = 1;
    int Demage = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<attack_Forward>& c);
};

}  // namespace bv
