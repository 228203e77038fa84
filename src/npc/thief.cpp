/*
 * Moves a runner along waypoints while the player's chosen character is near, and adds the trigger
 * and scripted motions around that chase. Each frame FleeingRunner looks up the waypoint at
 * `index`, compares distances, and then steers the agent, holds it or leaves it alone.
 * change_wp_index finds its runner through Run::Instance, set in Awake, and raising `index` there
 * is what releases a waiting runner. TheifLerp and ThefiAfriad share no state with the runners.
 */
#include "npc/thief.h"

#include "level/object_steps.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

namespace {
constexpr float kHalt = 100;  // a stopping distance that holds the runner where it is
constexpr float kFinalDetectRange = 50;
}  // namespace

// ---- TheifRun and Run -----------------------------------------------------------------------------

template <class T>
void FleeingRunner::ReflectFields(ClassInfo<T>& c) {
    // Registers the shared members against the concrete class, so both runners expose the same
    // field names.
    c.Field("agent", &FleeingRunner::agent)
        .Field("Main_Model", &FleeingRunner::Main_Model)
        .Field("player_detectrange", &FleeingRunner::player_detectrange)
        .Field("Min_Distance", &FleeingRunner::Min_Distance)
        .Field("move_speed", &FleeingRunner::move_speed)
        .Field("Target", &FleeingRunner::Target)
        .Field("waypoints", &FleeingRunner::waypoints)
        .Field("player", &FleeingRunner::player)
        .Field("totalplayer", &FleeingRunner::totalplayer)
        .Field("finle_runnning", &FleeingRunner::finle_runnning)
        .Field("index", &FleeingRunner::index);
}

Ref<TheifRun> TheifRun::Instance;
Ref<Run> Run::Instance;

void TheifRun::Reflect(ClassInfo<TheifRun>& c) { ReflectFields(c); }
void Run::Reflect(ClassInfo<Run>& c) { ReflectFields(c); }
BV_REGISTER_COMPONENT(TheifRun);
BV_REGISTER_COMPONENT(Run);

// With several instances in a scene, the last one to wake holds the slot.
void TheifRun::Awake() { Instance = this; }
void Run::Awake() { Instance = this; }

// Null comes from an index outside the list or from an empty entry, and makes Update leave the
// agent as it is.
GameObject* FleeingRunner::Waypoint() const {
    return index >= 0 && index < static_cast<int>(waypoints.size()) ? waypoints[index].get() : nullptr;
}

void FleeingRunner::Start() {
    player = SlotAt(totalplayer, Prefs::GetInt(keys::kSelectedDog), className() + ".totalplayer");
    Target = Waypoint();
    agent = GetComponent<NavMeshAgent>();
    if (agent) agent->speed = move_speed;
}

void FleeingRunner::Update() {
    Target = Waypoint();
    if (!player || !agent) return;
    const Vec3 here = transform().position();
    // The test includes the limit: with a range of 10, a player exactly 10 away already holds the
    // runner. The destination is kept, and only the stopping distance changes.
    if (Distance(here, player->transform().position()) >= player_detectrange) {
        SetFlags(false);
        agent->stoppingDistance = kHalt;
        return;
    }
    if (!Target) return;
    const Vec3 goal = Target->transform().position();
    // The runner waits at each waypoint until the route is advanced.
    if (Distance(here, goal) < Min_Distance) return;
    // Undoes kHalt from frames in which the player was too far away; without this the runner would
    // stay held.
    agent->stoppingDistance = Min_Distance;
    agent->SetDestination(goal);
    transform().LookAt(goal);
    SetFlags(true);
}

void FleeingRunner::SetFlags(bool running) {
    Animator* a = Main_Model ? Main_Model->GetComponent<Animator>() : nullptr;
    if (!a) return;
    a->SetBool("run", running);
    if (showsIdle_) a->SetBool("Idle", !running);
}

// ---- change_wp_index ------------------------------------------------------------------------------

void change_wp_index::Reflect(ClassInfo<change_wp_index>&) {}
BV_REGISTER_COMPONENT(change_wp_index);

void change_wp_index::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("cat")) return;
    Run* run = Run::Instance.get();
    if (!run) return;
    // With 4 waypoints and `index` starting at 0, three crossings raise it to 3, and the fourth
    // finds 3 + 1 == 4 and wins the level.
    if (run->index + 1 != static_cast<int>(run->waypoints.size())) {
        ++run->index;
        return;
    }
    // From here the entering runner flees whenever the player is nearer than this range, whatever
    // range it was given at first.
    if (auto* runner = other.gameObject().GetComponent<Run>()) runner->player_detectrange = kFinalDetectRange;
    // The final run ends on `finle_runnning` instead of the route's last point.
    if (run->finle_runnning && !run->waypoints.empty()) run->waypoints.back() = run->finle_runnning;
    WinLevel();
    // With the box off, the runner cannot enter again and win the level twice.
    level::SetBoxCollider(gameObject(), false);
}

// ---- TheifLerp ------------------------------------------------------------------------------------

void TheifLerp::Reflect(ClassInfo<TheifLerp>& c) {
    c.Field("targetTransforms", &TheifLerp::targetTransforms)
        .Field("Transforms", &TheifLerp::Transforms)
        .Field("lerpSpeed", &TheifLerp::lerpSpeed);
}
BV_REGISTER_COMPONENT(TheifLerp);

void TheifLerp::Start() { StartSequence(GlideThrough()); }

Sequence TheifLerp::GlideThrough() {
    for (size_t i = 0; i < targetTransforms.size(); ++i) {
        float elapsed = 0;
        // A `lerpSpeed` of 0 skips the loop, so the division by it is never reached.
        while (elapsed < lerpSpeed) {
            const float t = elapsed / lerpSpeed;
            if (GameObject* target = targetTransforms[i].get()) {
                // Each step starts from the current position with a growing `t`, so the glide is
                // not linear. With `lerpSpeed` 1 and frames of 0.25 s, `t` is 0, 0.25, 0.5 and
                // 0.75, and the distance left is 1, 0.75, 0.375 and about 0.09 of the whole. `t`
                // never reaches 1, and shorter frames end closer to the target.
                transform().SetPosition(Lerp(transform().position(), target->transform().position(), t));
                transform().SetRotation(Nlerp(transform().rotation(), target->transform().rotation(), t));
            }
            elapsed += time().deltaTime;
            co_await NextFrame();
        }
        // The next glide therefore starts from this position, while the rotation carries over from
        // the last one.
        if (Transforms) transform().SetPosition(Transforms->transform().position());
    }
}

// ---- ThefiAfriad ----------------------------------------------------------------------------------

void ThefiAfriad::Reflect(ClassInfo<ThefiAfriad>& c) {
    c.Field("mainModel", &ThefiAfriad::mainModel).Field("Anim", &ThefiAfriad::Anim);
}
BV_REGISTER_COMPONENT(ThefiAfriad);

void ThefiAfriad::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || !mainModel) return;
    // Without a clip the model still turns to the player.
    if (auto* a = mainModel->GetComponent<Animator>(); a && Anim) a->Play(Anim.name());
    mainModel->transform().LookAt(other.gameObject().transform().position());
}

}  // namespace bv
