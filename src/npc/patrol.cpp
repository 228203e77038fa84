/*
 * Moves walkers along lists of points and lets triggers and timers switch them on and off. Patrol
 * runs by itself, taking a new point whenever its agent is nearly there, while Patrolling_AI_Bot
 * stays with one waypoint until Advance is called from outside. The trigger components do no
 * walking of their own: they enable or disable the walking components and set the matching
 * animation. EnemyAnimations stands apart and plays clips by name on a model.
 */
#include "npc/patrol.h"

#include "checkpoints/animation_triggers.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "player/roster_slots.h"

namespace bv {

namespace {
constexpr float kArrived = 0.5f;  // metres left at which a patrol takes its next point

void SetAnimatorBool(GameObject* go, const char* name, bool value) {
    if (!go) return;
    if (auto* a = CharacterAnimator(go)) a->SetBool(name, value);
}
}  // namespace

// Switching Patrol off only stops it from choosing further points; the agent is not touched here.
// destPoint keeps its value meanwhile, so the loop goes on from where it was.
void SetPatrolEnabled(GameObject* walker, bool on) {
    if (!walker) return;
    if (auto* p = walker->GetComponent<Patrol>()) p->SetEnabled(on);
}

// ---- Patrol ---------------------------------------------------------------------------------------

void Patrol::Reflect(ClassInfo<Patrol>& c) {
    c.Field("points", &Patrol::points)
        .Field("destPoint", &Patrol::destPoint)
        .Field("agent", &Patrol::agent)
        .Operation("GotoNextPoint", &Patrol::GotoNextPoint);
}
BV_REGISTER_COMPONENT(Patrol);

void Patrol::Start() {
    agent = GetComponent<NavMeshAgent>();
    if (!agent) return;
    agent->SetEnabled(true);
    // With braking on, the agent would slow down at each point instead of walking through.
    agent->autoBraking = false;
    GotoNextPoint();
}

// destPoint is the point to take next, not the one being walked to. With 3 points the calls send
// the agent to 0, 1, 2 and 0 again.
void Patrol::GotoNextPoint() {
    if (points.empty() || !agent) return;
    // The index can be set in scene data, so one outside the list starts over at 0.
    if (destPoint < 0 || destPoint >= static_cast<int>(points.size())) destPoint = 0;
    // An unset entry gives no new destination but is still counted, so the next Update near the
    // old goal moves on to the entry after it.
    if (const auto& point = points[destPoint]) agent->SetDestination(point->transform().position());
    destPoint = (destPoint + 1) % static_cast<int>(points.size());
}

void Patrol::Update() {
    if (!agent || !agent->isActiveAndEnabled()) return;
    // While a path is still being computed the remaining distance says nothing about the new goal;
    // without the first test points could be skipped.
    if (!agent->pathPending() && agent->remainingDistance() < kArrived) GotoNextPoint();
}

// ---- Patrolling_AI_Bot ----------------------------------------------------------------------------

Ref<Patrolling_AI_Bot> Patrolling_AI_Bot::instance;

void Patrolling_AI_Bot::Reflect(ClassInfo<Patrolling_AI_Bot>& c) {
    c.Field("agent", &Patrolling_AI_Bot::agent)
        .Field("Anim", &Patrolling_AI_Bot::Anim)
        .Field("walk_speed", &Patrolling_AI_Bot::walk_speed)
        .Field("stoping_distance", &Patrolling_AI_Bot::stoping_distance)
        .Field("wp_no", &Patrolling_AI_Bot::wp_no)
        .Field("waypoints", &Patrolling_AI_Bot::waypoints)
        .Field("Target", &Patrolling_AI_Bot::Target)
        .Operation("Advance", &Patrolling_AI_Bot::Advance);
}
BV_REGISTER_COMPONENT(Patrolling_AI_Bot);

// The last bot to wake is the one found through `instance`.
void Patrolling_AI_Bot::Awake() { instance = this; }

void Patrolling_AI_Bot::Start() {
    agent = GetComponent<NavMeshAgent>();
    if (agent) {
        agent->acceleration = walk_speed;
        // The same distance stops the agent here and clears the walk animation in Update, so the
        // two end at about the same place.
        agent->stoppingDistance = stoping_distance;
    }
    Anim = CharacterAnimator(&gameObject());
    if (Anim) Anim->SetBool("walk", true);
    if (!waypoints.empty()) Target = waypoints[0];
}

// The goal is sent again each frame, so a call to Advance or a waypoint that moves takes effect at
// the next Update. An unset waypoint leaves the agent and the animation as they were.
void Patrolling_AI_Bot::Update() {
    if (wp_no < 0 || wp_no >= static_cast<int>(waypoints.size()) || !waypoints[wp_no]) return;
    const Vec3 goal = waypoints[wp_no]->transform().position();
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(goal);
    // With a stoping_distance of 1.5 the bot shows walking at 4 m from the waypoint and stops
    // showing it at 1.2 m.
    if (Anim) Anim->SetBool("walk", Distance(transform().position(), goal) > stoping_distance);
}

// With 3 waypoints the number goes 0, 1, 2 and then stays at 2; with an empty list it does not
// change.
void Patrolling_AI_Bot::Advance() {
    if (wp_no + 1 < static_cast<int>(waypoints.size())) ++wp_no;
}

// ---- EnemyAnimations ------------------------------------------------------------------------------

void EnemyAnimations::Reflect(ClassInfo<EnemyAnimations>& c) {
    c.Field("mainModel", &EnemyAnimations::mainModel)
        .Field("idle", &EnemyAnimations::idle)
        .Field("walk", &EnemyAnimations::walk)
        .Field("run", &EnemyAnimations::run)
        .Field("jump", &EnemyAnimations::jump)
        .Field("die", &EnemyAnimations::die)
        .Field("attack", &EnemyAnimations::attack);
}
BV_REGISTER_COMPONENT(EnemyAnimations);

namespace {
// Gives null when the model or the clip is unset or the model has no clip player, so callers need
// a single test.
Animation* ClipPlayer(const Ref<GameObject>& model, const AssetRef<AnimationClip>& clip) {
    return model && clip ? model->GetComponent<Animation>() : nullptr;
}
}  // namespace

void EnemyAnimations::CrossFade(const AssetRef<AnimationClip>& clip, int layer) const {
    Animation* clips = ClipPlayer(mainModel, clip);
    if (!clips) return;
    // The layer is set before the fade starts so that the fade uses it. Layer 0 means "leave it":
    // a layer given by an earlier call stays on the clip's state.
    if (layer != 0)
        if (AnimationState* s = clips->state(clip.name())) s->layer = layer;
    clips->CrossFade(clip.name());
}

void EnemyAnimations::Play(const AssetRef<AnimationClip>& clip) const {
    if (Animation* clips = ClipPlayer(mainModel, clip)) clips->Play(clip.name());
}

// ---- patroloff ------------------------------------------------------------------------------------

void patroloff::Reflect(ClassInfo<patroloff>& c) {
    c.Field("pharma", &patroloff::pharma)
        .Operation("Idle", &patroloff::Idle)
        .Operation("patrolon", &patroloff::patrolon);
}
BV_REGISTER_COMPONENT(patroloff);

// Both delays count from the entry, so the patrol is off for 4 s and the standing pose lasts from
// 2 s to 4 s. `pharma` is kept because the two delayed calls need to know who came in.
void patroloff::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("pharma")) return;
    SetPatrolEnabled(&other.gameObject(), false);
    pharma = &other.gameObject();
    Invoke(&patroloff::Idle, 2);
    Invoke(&patroloff::patrolon, 4);
}

void patroloff::Idle() {
    if (!pharma) return;
    if (auto* a = CharacterAnimator(pharma.get())) a->Play("stop");
    if (auto* walk = pharma->GetComponent<playanimation>()) walk->SetEnabled(false);
}

// Undoes Idle and the entry: the walking component and animation come back first, then the patrol.
// `pharma` is tested again because the object may be gone by the time the delay is over.
void patroloff::patrolon() {
    if (!pharma) return;
    if (auto* walk = pharma->GetComponent<playanimation>()) walk->SetEnabled(true);
    if (auto* a = CharacterAnimator(pharma.get())) a->Play("justwalk");
    SetPatrolEnabled(pharma.get(), true);
}

// ---- patrolon -------------------------------------------------------------------------------------

void patrolon::Reflect(ClassInfo<patrolon>& c) { c.Field("girl", &patrolon::girl); }
BV_REGISTER_COMPONENT(patrolon);

// The volume stays active, so each entry of the character sets the same two switches again, which
// changes nothing once she walks.
void patrolon::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !girl) return;
    SetPatrolEnabled(girl.get(), true);
    SetAnimatorBool(girl.get(), "walk", true);
}

// ---- patrolEnble ----------------------------------------------------------------------------------

void patrolEnble::Reflect(ClassInfo<patrolEnble>& c) {
    c.Field("Time", &patrolEnble::Time)
        .Field("Theif", &patrolEnble::Theif)
        .Operation("TheifEnable", &patrolEnble::TheifEnable);
}
BV_REGISTER_COMPONENT(patrolEnble);

void patrolEnble::Start() { Invoke(&patrolEnble::TheifEnable, Time); }

// The bot's Update sends a destination only to an enabled agent, so the thief sets off once both
// components are on. The bot itself drives only the "walk" flag and leaves "run" as set here.
void patrolEnble::TheifEnable() {
    if (!Theif) return;
    if (auto* bot = Theif->GetComponent<Patrolling_AI_Bot>()) bot->SetEnabled(true);
    SetAnimatorBool(Theif.get(), "run", true);
    if (auto* a = Theif->GetComponent<NavMeshAgent>()) a->SetEnabled(true);
}

// ---- pharmapatrolon -------------------------------------------------------------------------------

Ref<pharmapatrolon> pharmapatrolon::instance;

void pharmapatrolon::Reflect(ClassInfo<pharmapatrolon>& c) {
    c.Field("Pharmasist", &pharmapatrolon::Pharmasist);
}
BV_REGISTER_COMPONENT(pharmapatrolon);

void pharmapatrolon::Awake() { instance = this; }

// Turns on the same two components that patroloff switches off, but sets no animator state itself.
void pharmapatrolon::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !Pharmasist) return;
    SetPatrolEnabled(Pharmasist.get(), true);
    if (auto* walk = Pharmasist->GetComponent<playanimation>()) walk->SetEnabled(true);
}

}  // namespace bv
