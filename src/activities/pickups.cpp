/*
 * Runs a bone fetch, a trail of collectables and a line of footprints. In the fetch two trigger
 * volumes take turns: the thrower's volume starts Pickbone, pickthis offers the throw, the bone's
 * own volume handles the catch, and the thrower's volume then sees the dog again and wins. The
 * steps are joined by timers and by `Item`, `lerp`, `timepassed` and `chk`, so each step must
 * leave these ready for the next. The trail pick-ups form a chain through `Next`, and the
 * footprints are one sequence that ends when its walker arrives.
 */
#include "activities/pickups.h"

#include <string>

#include "activities/level_links.h"
#include "level/game_manager.h"
#include "level/object_steps.h"
#include "platform/core/copy.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "npc/nav_moves.h"
#include "npc/patrol.h"
#include "player/roster_slots.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/template.h"

namespace bv {

Ref<bonethrower> bonethrower::Instance;

void bonethrower::Reflect(ClassInfo<bonethrower>& c) {
    c.Field("rb", &bonethrower::rb)
        .Field("force", &bonethrower::force)
        .Field("btn", &bonethrower::btn)
        .Field("start_pos", &bonethrower::start_pos)
        .Field("start_rot", &bonethrower::start_rot)
        .Field("PLayer_model", &bonethrower::PLayer_model)
        .Field("puppies", &bonethrower::puppies)
        .Field("selected_pupppy", &bonethrower::selected_pupppy)
        .Field("bones_in_mouth", &bonethrower::bones_in_mouth)
        .Field("bone", &bonethrower::bone)
        .Field("bonethrow", &bonethrower::bonethrow)
        .Field("dogbark", &bonethrower::dogbark)
        .Field("picksound", &bonethrower::picksound)
        .Field("lerp", &bonethrower::lerp)
        .Field("Item", &bonethrower::Item)
        .Field("endpoint", &bonethrower::endpoint)
        .Field("startp", &bonethrower::startp)
        .Field("startr", &bonethrower::startr)
        .Field("totaltime", &bonethrower::totaltime)
        .Field("timepassed", &bonethrower::timepassed)
        .Field("chk", &bonethrower::chk)
        .Operation("Pickbone", &bonethrower::Pickbone)
        .Operation("pickthis", &bonethrower::pickthis)
        .Operation("Throw", &bonethrower::Throw)
        .Operation("manage_patrol", &bonethrower::manage_patrol)
        .Operation("respawn", &bonethrower::respawn);
}
BV_REGISTER_COMPONENT(bonethrower);

namespace {
// The animator of a dog's child 0, its model.
Animator* ModelAnimator(const Ref<GameObject>& dog) {
    GameObject* model = dog ? dog->GetChild(0) : nullptr;
    return model ? model->GetComponent<Animator>() : nullptr;
}
void SetWalking(const Ref<GameObject>& dog, bool walking) {
    if (Animator* a = ModelAnimator(dog)) a->SetBool("walk", walking);
}
}  // namespace

// The pose is recorded before any throw, because respawn puts the bone back exactly here.
void bonethrower::Start() {
    Instance = this;
    selected_pupppy = SlotAt(puppies, Prefs::GetInt(keys::kSelectedDog), "bonethrower.puppies");
    rb = GetComponent<Rigidbody>();
    start_pos = transform().position();
    start_rot = transform().rotation();
}

// Moves Item from the recorded start pose to the endpoint. The endpoint is read again each frame,
// so a moving hand or mouth is followed. With totaltime 0.6 and timepassed 0.3, t is 0.5 and Item
// is halfway; the clamp makes the last step land on the endpoint even when the frame overshoots.
void bonethrower::Update() {
    if (!lerp || timepassed >= totaltime || !Item || !endpoint) return;
    timepassed += time().deltaTime;
    const float t = Clamp01(timepassed / totaltime);
    const Transform& to = endpoint->transform();
    Item->transform().SetPosition(startp + (to.position() - startp) * t);
    Item->transform().SetRotation(Nlerp(startr, to.rotation(), t));
}

// Item becomes a child of its target at once, so it goes on moving with the hand or mouth after
// the glide has stopped updating it.
void bonethrower::GlideTo(const Ref<GameObject>& to) {
    endpoint = to;
    if (Item) Item->SetParent(to.get());
}

// Starts the glide into the thrower's hand. The start pose is taken before GlideTo changes the
// parent, and pickthis is due after the same totaltime as the glide, so a change to that field
// keeps both in step.
void bonethrower::Pickbone() {
    lerp = false;
    timepassed = 0;
    if (Item) {
        startp = Item->transform().position();
        startr = Item->transform().rotation();
    }
    GlideTo(bone);
    lerp = true;
    if (Animator* a = level::AnimatorOf(PLayer_model)) a->SetBool("holdsinglwarm", true);
    Invoke(&bonethrower::pickthis, totaltime);
}

// Swaps the gliding Item for the bone shown in the hand, offers the throw button and sets chk,
// which arms the catch in OnTriggerEnter. Clearing lerp keeps Update off Item until then.
void bonethrower::pickthis() {
    level::SetShown(Item, false);
    level::SetShown(btn, true);
    if (GameObject* inHand = gameObject().GetChild(0)) inHand->SetActive(true);
    if (auto gm = GameManager::Instance) gm->Play(picksound);
    lerp = false;
    chk = true;
    timepassed = 0;
}

void bonethrower::Throw() {
    if (auto gm = GameManager::Instance) gm->Play(bonethrow);
    if (rb) {
        // The freeze and the missing gravity that respawn leaves behind are lifted before the
        // impulse, since a body frozen on all axes would not fly.
        rb->constraints = RigidbodyConstraints::None;
        rb->useGravity = true;
        rb->AddForce(transform().forward() * force, ForceMode::Impulse);
    }
    level::SetShown(btn, false);
    if (Animator* a = level::AnimatorOf(PLayer_model)) a->SetBool("holdsinglwarm", false);
    manage_patrol(true);
}

void bonethrower::manage_patrol(bool check) { StartSequence(PatrolLater(check)); }

// The dog sets off 1 s after the throw. Route and walk animation are switched together, so the
// model does not slide or walk on the spot.
Sequence bonethrower::PatrolLater(bool on) {
    co_await WaitSeconds(1);
    if (selected_pupppy)
        if (auto* route = selected_pupppy->GetComponent<Patrol>()) route->SetEnabled(on);
    SetWalking(selected_pupppy, on);
}

void bonethrower::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("dogs")) return;
    if (chk) {
        // The catch: the carried bone takes the flying one's place and glides into the mouth.
        if (GameObject* inHand = gameObject().GetChild(0)) inHand->SetActive(false);
        if (Item) {
            // Item takes over the flying bone's pose before it is shown, so the glide to the mouth
            // begins where the catch happened.
            Item->transform().SetPose(transform());
            startp = Item->transform().position();
            startr = Item->transform().rotation();
            Item->SetActive(true);
        }
        GlideTo(SlotAt(bones_in_mouth, Prefs::GetInt(keys::kSelectedDog), "bonethrower.bones_in_mouth"));
        chk = false;
    }
    timepassed = 0;
    lerp = true;
    // The 1 s is longer than the default 0.6 s glide, so the bone goes back to its start after
    // Item has reached the mouth.
    Invoke(&bonethrower::respawn, 1);
}

// Returns the bone to the pose saved in Start and freezes it there until the next Throw. With a
// rigid body the move goes through the body, otherwise straight through the transform.
void bonethrower::respawn() {
    if (rb) {
        rb->constraints = RigidbodyConstraints::FreezeAll;
        rb->useGravity = false;
        rb->SetPosition(start_pos);
        rb->SetRotation(start_rot);
    } else {
        transform().SetPositionAndRotation(start_pos, start_rot);
    }
    if (auto gm = GameManager::Instance) gm->Play(dogbark);
}

// ---- the thrower's volume ---------------------------------------------------------------------------

void detect_dog_bonepicker::Reflect(ClassInfo<detect_dog_bonepicker>& c) {
    c.Field("dog", &detect_dog_bonepicker::dog)
        .Field("onetime", &detect_dog_bonepicker::onetime)
        .Field("success", &detect_dog_bonepicker::success)
        .Operation("HandOver", &detect_dog_bonepicker::HandOver)
        .Operation("BroughtBack", &detect_dog_bonepicker::BroughtBack);
}
BV_REGISTER_COMPONENT(detect_dog_bonepicker);

void detect_dog_bonepicker::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("dogs")) return;
    dog = &other.gameObject();
    if (onetime) {
        Invoke(&detect_dog_bonepicker::HandOver, 1.5f);
    } else if (success) {
        // Cleared at entry rather than in BroughtBack, so a dog that steps out and in again during
        // the 1.5 s cannot win twice.
        success = false;
        Invoke(&detect_dog_bonepicker::BroughtBack, 1.5f);
    }
}

void detect_dog_bonepicker::StopDog() { SetWalking(dog, false); }

// The walk animation stops before the bone is handed over. onetime is cleared here, after the
// delay, so entries from now on go to the winning branch.
void detect_dog_bonepicker::HandOver() {
    StopDog();
    if (bonethrower::Instance) bonethrower::Instance->Pickbone();
    onetime = false;
}

void detect_dog_bonepicker::BroughtBack() {
    StopDog();
    WinLevel();
}

// ---- trail pick-ups ---------------------------------------------------------------------------------

void collect_bones::Reflect(ClassInfo<collect_bones>& c) {
    c.Field("Next", &collect_bones::Next).Field("onetime", &collect_bones::onetime);
}
BV_REGISTER_COMPONENT(collect_bones);
void collect_coins::Reflect(ClassInfo<collect_coins>& c) {
    c.Field("Next", &collect_coins::Next).Field("onetime", &collect_coins::onetime);
}
BV_REGISTER_COMPONENT(collect_coins);

// Counts the pick-up, plays its effect at the player's place and moves the trail on. Without a
// level controller it returns before changing anything, so the pick-up stays. With the counter at
// 2, the next bone or coin makes it 3 and writes "3" to the text of its own kind.
void TrailPickup::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    auto gm = GameManager::Instance;
    if (!gm) return;
    // Bones and coins count on the one counter.
    ++gm->add;
    if (const Ref<Text>& counter = coins() ? gm->cointext : gm->bonetext) counter->text = std::to_string(gm->add);
    const Transform& at = other.gameObject().transform();
    if (const Original& effect = coins() ? gm->COinsModel : gm->BoneModel) Instantiate(effect, at.position(), at.rotation());
    // The chain advances once per pick-up: a further touch before the object is gone neither opens
    // Next nor wins the level again.
    if (!onetime) return;
    onetime = false;
    if (Next) Next->SetActive(true);
    else WinLevel();
    world().Destroy(&gameObject());
}

// ---- footprints -------------------------------------------------------------------------------------

void FootPrint_Instan::Reflect(ClassInfo<FootPrint_Instan>& c) {
    c.Field("NavObj", &FootPrint_Instan::NavObj)
        .Field("FootPrint", &FootPrint_Instan::FootPrint)
        .Field("heightAdjustment", &FootPrint_Instan::heightAdjustment)
        .Field("distence", &FootPrint_Instan::distence)
        .Field("agent", &FootPrint_Instan::agent)
        .Field("MeshAgent", &FootPrint_Instan::MeshAgent)
        .Field("clone", &FootPrint_Instan::clone)
        .Field("GM", &FootPrint_Instan::GM)
        .Field("distance", &FootPrint_Instan::distance);
}
BV_REGISTER_COMPONENT(FootPrint_Instan);

void FootPrint_Instan::Start() {
    GM = GameManager::Instance;
    if (NavObj) {
        agent = NavObj->GetComponent<NavMeshMove>();
        MeshAgent = NavObj->GetComponent<NavMeshAgent>();
    }
    StartSequence(LayPrints());
}

Sequence FootPrint_Instan::LayPrints() {
    // The player is read after this wait, not in Start, so one that is set during the first frames
    // is still found.
    co_await WaitSeconds(0.1f);
    if (!NavObj || !agent) {
        LogWarning("FootPrint_Instan on '" + gameObject().name + "': NavObj has no NavMeshMove to lay prints behind");
        co_return;
    }
    // The walker is placed on the player before its movement is switched on, so the way it shows
    // begins there.
    if (GM && GM->Player) NavObj->transform().SetPosition(GM->Player->transform().position());
    agent->SetEnabled(true);
    if (MeshAgent) MeshAgent->SetEnabled(true);
    co_await WaitSeconds(0.5f);
    while (true) {
        if (FootPrint) {
            const Transform& walker = NavObj->transform();
            // Prints are children of this object and not of the walker, so they remain when the
            // walker is destroyed at the end.
            clone = Instantiate(*FootPrint, walker.position() + Vec3(0, heightAdjustment, 0), walker.rotation(),
                                &gameObject());
            clone->SetActive(true);
        }
        co_await WaitSeconds(distence);
        // The distance is tested after a print and a wait, so at least one round runs however near
        // the goal is. The agent sits on NavObj, so testing it also covers a walker that vanished
        // during the wait.
        if (!agent || agent->distance <= agent->StoppingDistance) break;
    }
    world().Destroy(NavObj.get());
}

}  // namespace bv
