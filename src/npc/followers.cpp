/*
 * Keeps companions near a character by reading its position each frame and switching movement and
 * animation at MinDist. follow hands the walking to a navigation agent, while PlayerFollow moves
 * its own transform and teleports when too far behind. Both change their own DetectDistance while
 * running, so the configured value is only a starting one. object_patrol_off acts on a
 * PlayerFollow from outside, in its own Start.
 */
#include "npc/followers.h"

#include "level/object_steps.h"
#include "level/progress_keys.h"
#include "npc/patrol.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

namespace {
constexpr float kKeepFollowing = 20;  // metres, once a companion has started
constexpr float kCatchUpStep = 50;    // metres added to the range at each catch-up jump
// Along the world axes, not relative to where the character faces; the landing spot is sqrt(4 +
// 16), about 4.5 m, away.
const Vec3 kCatchUpOffset{2, 0, 4};
constexpr float kGiveUp = 30;         // object_patrol_off's stop distance
}  // namespace

using level::AnimatorOf;

// ---- follow ---------------------------------------------------------------------------------------

void follow::Reflect(ClassInfo<follow>& c) {
    c.Field("b_Animator", &follow::b_Animator)
        .Field("total_Player", &follow::total_Player)
        .Field("Player", &follow::Player)
        .Field("follow_human", &follow::follow_human)
        .Field("mainModel", &follow::mainModel)
        .Field("MoveSpeed", &follow::MoveSpeed)
        .Field("MinDist", &follow::MinDist)
        .Field("DetectDistance", &follow::DetectDistance)
        .Field("agent", &follow::agent);
}
BV_REGISTER_COMPONENT(follow);

// follow_human takes precedence over the saved dog choice, and either way a Player set beforehand
// is overwritten.
void follow::Start() {
    Player = follow_human ? follow_human
                          : SlotAt(total_Player, Prefs::GetInt(keys::kSelectedDog), "follow.total_Player");
    agent = GetComponent<NavMeshAgent>();
}

void follow::Update() {
    if (!Player) return;
    const Vec3 target = Player->transform().position();
    const float d = Distance(transform().position(), target);
    if (d > DetectDistance) return;
    // From the first contact on the range is 20, whatever it was. With DetectDistance 5 a
    // companion starts at 4 m, still follows at 15, and at 25 gets no new destination until the
    // gap is back to 20.
    DetectDistance = kKeepFollowing;
    SetRun(true);
    transform().LookAt(target);
    if (d >= MinDist) {
        if (agent) agent->SetDestination(target);
        SetRun(true);
    } else if (b_Animator) {
        // Inside MinDist the last destination stays in place, so the stopping distance is what
        // keeps the agent from walking on to it.
        if (agent) agent->stoppingDistance = MinDist;
        SetRun(false);
    }
}

void follow::SetRun(bool on) {
    if (!b_Animator) return;
    if (Animator* a = AnimatorOf(mainModel)) a->SetBool("run", on);
}

// ---- PlayerFollow ---------------------------------------------------------------------------------

void PlayerFollow::Reflect(ClassInfo<PlayerFollow>& c) {
    c.Field("b_Animator", &PlayerFollow::b_Animator)
        .Field("Player", &PlayerFollow::Player)
        .Field("mainModel", &PlayerFollow::mainModel)
        .Field("MoveSpeed", &PlayerFollow::MoveSpeed)
        .Field("MinDist", &PlayerFollow::MinDist)
        .Field("DetectDistance", &PlayerFollow::DetectDistance)
        .Field("walk", &PlayerFollow::walk)
        .Field("animation_onstop", &PlayerFollow::animation_onstop)
        .Field("success", &PlayerFollow::success)
        .Field("success_manager", &PlayerFollow::success_manager)
        .Field("onstop_anim_name", &PlayerFollow::onstop_anim_name);
}
BV_REGISTER_COMPONENT(PlayerFollow);

void PlayerFollow::Update() {
    if (!Player) return;
    const Vec3 target = Player->transform().position();
    // From a range of 10, a gap of 12 causes a jump and sets 60, so the next jump needs a gap of
    // at least 60. With the default 0 the first frame always jumps.
    if (Distance(transform().position(), target) >= DetectDistance) {
        // Left far behind: jump next to the character, once per step of the range.
        DetectDistance += kCatchUpStep;
        transform().SetPosition(target + kCatchUpOffset);
    }
    const Vec3 here = transform().position();
    const float d = Distance(here, target);
    if (d > DetectDistance) return;
    auto* clips = GetComponent<EnemyAnimations>();
    SetMoving(true);
    if (!b_Animator && clips) clips->CrossFade(clips->idle);
    transform().LookAt(target);
    if (d >= MinDist) {
        // Only x and z approach, so the companion keeps its own height, but d still counts height:
        // with MinDist 2, a character 3 m straight above keeps it in the moving state on the spot.
        const Vec3 level{target.x, here.y, target.z};
        transform().SetPosition(MoveTowards(here, level, MoveSpeed * time().deltaTime));
        if (b_Animator) {
            SetMoving(true);
            if (Animator* a = AnimatorOf(mainModel)) a->SetBool("swiming", false);
        } else if (clips) {
            clips->Play(clips->run);
        }
    } else if (!b_Animator) {
        if (clips) clips->CrossFade(clips->idle);
    } else {
        SetMoving(false);
        if (animation_onstop) ArriveOnce();
    }
}

void PlayerFollow::SetMoving(bool on) {
    if (!b_Animator) return;
    if (Animator* a = AnimatorOf(mainModel)) a->SetBool(walk ? "walk" : "run", on);
}

// Runs once, as clearing animation_onstop blocks further calls from Update. The new tag makes
// mainModel pass tests for "Player", such as the one in EnemyAttack_controller::f_Attack.
void PlayerFollow::ArriveOnce() {
    if (Animator* a = AnimatorOf(mainModel)) a->Play(onstop_anim_name);
    if (mainModel) mainModel->tag = "Player";
    if (success) {
        if (success_manager) success_manager->SetActive(true);
        success = false;
    }
    animation_onstop = false;
}

// ---- object_patrol_off ----------------------------------------------------------------------------

void object_patrol_off::Reflect(ClassInfo<object_patrol_off>& c) { c.Field("agent", &object_patrol_off::agent); }
BV_REGISTER_COMPONENT(object_patrol_off);

void object_patrol_off::Start() {
    if (!agent) return;
    if (auto* companion = agent->GetComponent<PlayerFollow>()) {
        // If the component is enabled again with this value, it walks only while the gap is 30 or
        // more.
        companion->MinDist = kGiveUp;
        companion->SetEnabled(false);
    }
}

}  // namespace bv
