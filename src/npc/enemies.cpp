/*
 * Drives guards, grazing animals and hunters from distance checks made each frame. The guard and
 * the grazer steer a NavMeshAgent, while PlayerFind turns and moves its own transform without the
 * navigation mesh. For biting, PlayerFind keeps the clock, takes the wait from the
 * EnemyAttack_controller on the same object and calls its f_Attack when the time is up. Start
 * resolves the agents and, for the guard and the hunter, the character; without these their
 * updates return early.
 */
#include "npc/enemies.h"

#include "level/game_manager.h"
#include "npc/patrol.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics.h"
#include "player/player_active.h"
#include "player/player_health.h"

namespace bv {

namespace {
// Remaining path length below which a guard counts its waypoint as reached.
constexpr float kArrived = 0.5f;
constexpr float kTrot = 1.3f;  // the grazing animal's speed between points
// Lifts the start of the bite ray above the object's origin.
constexpr float kBiteHeight = 0.5f;
constexpr int kBiteLayer = 2;
}  // namespace

// ---- EnemyAI --------------------------------------------------------------------------------------

void EnemyAI::Reflect(ClassInfo<EnemyAI>& c) {
    c.Field("agent", &EnemyAI::agent)
        .Field("Anim", &EnemyAI::Anim)
        .Field("Player", &EnemyAI::Player)
        .Field("Speed", &EnemyAI::Speed)
        .Field("Stopingdistance", &EnemyAI::Stopingdistance)
        .Field("Sight_Range", &EnemyAI::Sight_Range)
        .Field("Sight_loss_range", &EnemyAI::Sight_loss_range)
        .Field("waypoints", &EnemyAI::waypoints)
        .Field("Target", &EnemyAI::Target)
        .Field("cylender_for_visuals", &EnemyAI::cylender_for_visuals)
        .Field("playercaught", &EnemyAI::playercaught)
        .Operation("Failed", &EnemyAI::Failed);
}
BV_REGISTER_COMPONENT(EnemyAI);

// The manager's character replaces the one set in the scene; without a GameManager the scene's
// reference stays. The agent's tuning is copied once here, so a later change to Speed does not
// reach the agent.
void EnemyAI::Start() {
    if (auto gm = GameManager::Instance) Player = gm->Player;
    agent = GetComponent<NavMeshAgent>();
    if (agent) {
        agent->speed = Speed;
        agent->acceleration = Speed;
        agent->stoppingDistance = Stopingdistance;
    }
    Anim = gameObject().GetComponentInChildren<Animator>();
}

// The choice is made afresh each frame from the distance alone, with no memory of an earlier
// chase. At exactly Sight_Range the guard chases.
void EnemyAI::Update() {
    if (!Player || !agent) return;
    const float d = Distance(transform().position(), Player->transform().position());
    if (d > Sight_Range) Patrol();
    else Chase(d);
}

void EnemyAI::Patrol() {
    if (waypoints.empty()) {
        // Nowhere to patrol: the guard stands.
        agent->ResetPath();
        if (Anim) Anim->SetBool("walk", false);
        return;
    }
    // Target can come from scene data, so it is clamped before indexing: with 3 waypoints, 7
    // becomes 2 and -1 becomes 0.
    Target = std::clamp(Target, 0, static_cast<int>(waypoints.size()) - 1);
    if (waypoints[Target]) agent->SetDestination(waypoints[Target]->transform().position());
    // The remaining distance counts as arrival only once no path is pending. With 3 waypoints, 2
    // is followed by (2 + 1) % 3 = 0, and the agent receives the new point on the next patrol
    // frame.
    if (!agent->pathPending() && agent->remainingDistance() < kArrived)
        Target = (Target + 1) % static_cast<int>(waypoints.size());
    // Target may just have advanced, so the flag is judged against the next waypoint, not the one
    // reached.
    if (waypoints[Target]) HeadFor(waypoints[Target]->transform().position());
}

// Heads for the character first, then replaces that destination with the current waypoint when `d`
// is at or beyond Sight_loss_range. This needs a Sight_loss_range no larger than Sight_Range: with
// 6 and 10, a character 8 away is in sight but the guard turns back, while with the defaults 4 and
// 2 the guard keeps after it. Without waypoints there is nowhere to return to, so the pursuit
// stands.
void EnemyAI::Chase(float d) {
    if (playercaught) Failed();
    agent->SetDestination(Player->transform().position());
    if (Anim) Anim->SetBool("walk", d > Stopingdistance);
    if (d < Sight_loss_range || waypoints.empty()) return;
    Target = std::clamp(Target, 0, static_cast<int>(waypoints.size()) - 1);
    if (!waypoints[Target]) return;
    const Vec3 back = waypoints[Target]->transform().position();
    agent->SetDestination(back);
    HeadFor(back);
}

// "walk" while the point is farther than the stopping distance.
void EnemyAI::HeadFor(const Vec3& point) {
    if (Anim) Anim->SetBool("walk", Distance(transform().position(), point) > Stopingdistance);
}

// Chase calls this on any frame that finds the flag set, so clearing it keeps one catch to one
// box.
void EnemyAI::Failed() {
    if (auto gm = GameManager::Instance) gm->ShowFailedBox();
    playercaught = false;
}

// ---- Enemy_patroling ------------------------------------------------------------------------------

void Enemy_patroling::Reflect(ClassInfo<Enemy_patroling>& c) {
    c.Field("points", &Enemy_patroling::points)
        .Field("destPoint", &Enemy_patroling::destPoint)
        .Field("agent", &Enemy_patroling::agent)
        .Field("playerDetectionDistance", &Enemy_patroling::playerDetectionDistance)
        .Field("animator", &Enemy_patroling::animator)
        .Field("playerInRange", &Enemy_patroling::playerInRange)
        .Operation("GotoNextPoint", &Enemy_patroling::GotoNextPoint);
}
BV_REGISTER_COMPONENT(Enemy_patroling);

void Enemy_patroling::Start() {
    agent = GetComponent<NavMeshAgent>();
    if (!agent) return;
    agent->SetEnabled(true);
    agent->autoBraking = false;
    GotoNextPoint();
}

// destPoint is the point for the next call, not the current destination. With three points and
// destPoint 0, successive calls head for 0, then 1, then set 2 and replace it with 0 at once,
// leaving destPoint at 1. A null entry leaves the previous destination in place while the index
// still moves on.
void Enemy_patroling::GotoNextPoint() {
    if (points.empty() || !agent) return;
    if (destPoint < 0 || destPoint >= static_cast<int>(points.size())) destPoint = 0;
    const int count = static_cast<int>(points.size());
    if (points[destPoint]) agent->SetDestination(points[destPoint]->transform().position());
    destPoint = (destPoint + 1) % count;
    // Wrapping round heads for the first point at once: the last point never stays the destination,
    // and with two points the animal only ever heads for the first (docs/behaviour-notes.md).
    if (destPoint == 0 && count >= 2) {
        if (points[0]) agent->SetDestination(points[0]->transform().position());
        destPoint = 1;
    }
}

// One distance serves two tests: how near the animal must be to its point before it reacts, and
// how near the character must be to send it off. playerInRange in effect records that the trot is
// already set. While grazing it is false, so each frame sets the trot and, with no character near,
// puts grazing back before the frame ends.
void Enemy_patroling::Update() {
    if (!agent || !agent->isActiveAndEnabled()) return;
    if (agent->pathPending() || agent->remainingDistance() >= playerDetectionDistance) return;
    if (!playerInRange) {
        SetGrazing(false);
        playerInRange = true;
    }
    auto roster = PlayerActive::Instance;
    GameObject* character = roster ? roster->activeplayer.get() : nullptr;
    if (character && Distance(character->transform().position(), transform().position()) <= playerDetectionDistance) {
        GotoNextPoint();
    } else {
        SetGrazing(true);
        playerInRange = false;
    }
}

// The caller must have checked `agent`; the animator is optional. Speed 0 holds the animal in
// place without clearing its path.
void Enemy_patroling::SetGrazing(bool grazing) {
    if (animator) {
        animator->SetBool("Run", !grazing);
        animator->SetBool("Eat", grazing);
    }
    agent->speed = grazing ? 0 : kTrot;
}

// ---- PlayerFind -----------------------------------------------------------------------------------

void PlayerFind::Reflect(ClassInfo<PlayerFind>& c) {
    c.Field("b_Animator", &PlayerFind::b_Animator)
        .Field("Player", &PlayerFind::Player)
        .Field("Players", &PlayerFind::Players)
        .Field("Target", &PlayerFind::Target)
        .Field("mainModel", &PlayerFind::mainModel)
        .Field("DetectDistance", &PlayerFind::DetectDistance)
        .Field("MoveSpeed", &PlayerFind::MoveSpeed)
        .Field("MaxDist", &PlayerFind::MaxDist)
        .Field("MinDist", &PlayerFind::MinDist)
        .Field("timer", &PlayerFind::timer)
        .Field("AnimSpped", &PlayerFind::AnimSpped);
}
BV_REGISTER_COMPONENT(PlayerFind);

void PlayerFind::Start() {
    Player = world().FindWithTag("Player");
    // Widens a detection range that is shorter than MaxDist: the defaults 0 and 10 give 12.
    if (DetectDistance < MaxDist) DetectDistance = MaxDist + 2;
}

void PlayerFind::Update() {
    if (!Player) return;
    const float d = Distance(transform().position(), Player->transform().position());
    if (b_Animator) WithAnimator(d);
    else WithClips(d);
}

void PlayerFind::WithAnimator(float d) {
    Animator* a = mainModel ? mainModel->GetComponent<Animator>() : nullptr;
    if (d >= DetectDistance && a) a->SetBool("walk", false);
    if (d > DetectDistance) return;
    // Turning must come before the step, because the step goes along the object's own forward
    // axis.
    transform().LookAt(Player->transform().position());
    if (d <= MinDist) return;
    transform().Translate(kForward * (MoveSpeed * time().deltaTime));
    if (!a) return;
    a->SetBool("walk", true);
    // Measured again after the step, because a frame that starts within MinDist returns before it
    // touches the flag. With MinDist 2, a step from 2.01 to 1.99 stops the walk here.
    if (Distance(transform().position(), Player->transform().position()) < MinDist) a->SetBool("walk", false);
}

void PlayerFind::WithClips(float d) {
    auto* clips = GetComponent<EnemyAnimations>();
    if (d >= DetectDistance && clips) clips->CrossFade(clips->idle);
    if (d > DetectDistance) return;
    transform().LookAt(Player->transform().position());
    if (d > MinDist) {
        transform().Translate(kForward * (MoveSpeed * time().deltaTime));
        if (!clips) return;
        clips->CrossFade(clips->run);
        // Doubles the playback speed of the run clip only; the state is found by the clip's name
        // and may be absent.
        if (AnimSpped && clips->mainModel && clips->run)
            if (auto* player = clips->mainModel->GetComponent<Animation>())
                if (AnimationState* s = player->state(clips->run.name())) s->speed = 2;
        return;
    }
    // In bite range.
    if (clips) clips->CrossFade(clips->idle);
    // The clock runs only in bite range and keeps its value when the character steps away. The
    // wait must be exceeded, not just met: with attackwait 1.5 and frames of 0.5 s, the bite comes
    // on the fourth frame, at 2.0.
    timer += time().deltaTime;
    auto* bite = GetComponent<EnemyAttack_controller>();
    if (!bite || timer <= bite->attackwait) return;
    if (clips) clips->CrossFade(clips->attack, kBiteLayer);
    timer = 0;
    bite->f_Attack();
}

// ---- EnemyAttack_controller -----------------------------------------------------------------------

void EnemyAttack_controller::Reflect(ClassInfo<EnemyAttack_controller>& c) {
    c.Field("hitRange", &EnemyAttack_controller::hitRange)
        .Field("b_animator", &EnemyAttack_controller::b_animator)
        .Field("AttackSound", &EnemyAttack_controller::AttackSound)
        .Field("attack", &EnemyAttack_controller::attack)
        .Field("attackwait", &EnemyAttack_controller::attackwait)
        .Field("attackDamage", &EnemyAttack_controller::attackDamage)
        .Field("mainModel", &EnemyAttack_controller::mainModel)
        .Operation("f_Attack", &EnemyAttack_controller::f_Attack)
        .Operation("f_AttackWait", &EnemyAttack_controller::f_AttackWait);
}
BV_REGISTER_COMPONENT(EnemyAttack_controller);

// The clip starts whether or not the ray finds a victim, but damage and sound need a hit tagged
// "Player" or "Ally". A tagged victim without a health component still triggers the sound.
void EnemyAttack_controller::f_Attack() {
    if (!b_animator)
        if (auto* clips = GetComponent<EnemyAnimations>()) clips->CrossFade(clips->attack);
    const Vec3 from = transform().position() + kUp * kBiteHeight;
    const auto hit = Physics::Raycast(from, transform().forward(), hitRange);
    if (!hit || !hit->gameObject) return;
    GameObject& victim = *hit->gameObject;
    if (!victim.CompareTag("Player") && !victim.CompareTag("Ally")) return;
    if (auto* health = victim.GetComponent<PlayerHealthBehaviour>()) health->TakeDamage(attackDamage);
    level::PlayOnce(gameObject(), AttackSound, 1);
}

void EnemyAttack_controller::f_AttackWait() { attack = false; }

}  // namespace bv
