/*
 * Lets props react to the character's touch, or to "Fire1" pressed inside their trigger. A
 * callback first filters on the "Player" tag, then may push the prop, add to the task counter,
 * play a sound and remove the prop, at once or after a delay. Where a removed prop lingers for a
 * second or more, a flag keeps the reaction from running twice. The counter, the warnings and the
 * level controller are optional and skipped when absent. moveforward needs no trigger and acts in
 * Start.
 */
#include "checkpoints/physics_push_triggers.h"

#include "checkpoints/checkpoint_common.h"
#include "checkpoints/script_steps.h"
#include "checkpoints/task_game.h"
#include "frontend/warnings.h"
#include "level/game_manager.h"
#include "platform/kits/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/template.h"

namespace bv {

using checkpoints::Manager;

namespace {

// The impulse is in the prop's own axes, so the same vector sends a turned prop another way; a
// prop without a Rigidbody gets no push.
void Push(Component& prop, const Vec3& localImpulse) {
    if (auto* rb = prop.GetComponent<Rigidbody>()) rb->AddRelativeForce(localImpulse, ForceMode::Impulse);
}

void AddToCounter(int score) {
    if (Task_Game::Instance) Task_Game::Instance->RemainingScore(score);
}

// The hit sound of the breakable props, on the level controller's audio source.
void PlayHit() {
    if (GameManager* gm = Manager()) gm->Play(gm->hitsount, 0.5f);
}

// "Fire1" went down in this physics step while the character is inside.
bool FiredAt(Collider& other) { return other.gameObject().CompareTag("Player") && Input::GetButtonDown("Fire1"); }

}  // namespace

// ---- drop ----------------------------------------------------------------------------------------

void drop::Reflect(ClassInfo<drop>& c) {
    c.Field("destroy", &drop::destroy)
        .Field("instantiate", &drop::instantiate)
        .Field("force", &drop::force)
        .Field("cubes", &drop::cubes)
        .Field("sound", &drop::sound)
        .Field("time", &drop::time)
        .Field("boxcol", &drop::boxcol)
        .Operation("Break", &drop::Break)
        .Operation("BreakSound", &drop::BreakSound);
}
BV_REGISTER_COMPONENT(drop);

void drop::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Push(*this, kForward * force);
    // Either flag is enough to turn the box collider off. destroy does no more than that here; the
    // object itself is removed in Break.
    if (destroy || boxcol) level::SetBoxCollider(gameObject(), false);
    if (instantiate) Invoke(&drop::Break, 0.5f);
    if (sound) Invoke(&drop::BreakSound, time);
}

// Runs half a second after the touch, so the pieces take the position the prop has reached by now,
// not the one where it was hit. Their rotation is left as it was.
void drop::Break() {
    if (cubes) {
        cubes->SetActive(true);
        cubes->transform().SetPosition(transform().position());
    }
    world().Destroy(&gameObject());
}

void drop::BreakSound() {
    if (GameManager* gm = Manager()) gm->Play(gm->Breakthings);
}

// ---- kitchenitems --------------------------------------------------------------------------------

void kitchenitems::Reflect(ClassInfo<kitchenitems>& c) {
    c.Field("Forcepower", &kitchenitems::Forcepower)
        .Field("ScoreAdd", &kitchenitems::ScoreAdd)
        .Field("particles", &kitchenitems::particles);
}
BV_REGISTER_COMPONENT(kitchenitems);

void kitchenitems::OnTriggerEnter(Collider& other) {
    // The first entry only: walking in again before the item goes would count it twice
    // (docs/behaviour-notes.md).
    if (hit_ || !other.gameObject().CompareTag("Player")) return;
    hit_ = true;
    Push(*this, kForward * Forcepower);
    AddToCounter(ScoreAdd);
    if (particles) particles->SetActive(false);
    PlayHit();
    world().Destroy(&gameObject(), 1);
}

// ---- addforce_on_cones ---------------------------------------------------------------------------

void addforce_on_cones::Reflect(ClassInfo<addforce_on_cones>& c) {
    c.Enum<Direction>({{"Forward", Direction::Forward},
                       {"Backward", Direction::Backward},
                       {"Left", Direction::Left},
                       {"Right", Direction::Right}});
    c.Field("power", &addforce_on_cones::power).Field("Selected", &addforce_on_cones::Selected);
}
BV_REGISTER_COMPONENT(addforce_on_cones);

void addforce_on_cones::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // Indexed by the enum's value, so the order has to stay that of Direction: Left is 2 and picks
    // -kRight, the default Right is 3 and picks kRight. A new direction needs an entry here and in
    // Reflect.
    static constexpr Vec3 kDirections[] = {kForward, -kForward, -kRight, kRight};
    Push(*this, kDirections[static_cast<int>(Selected)] * power);
    level::SetBoxCollider(gameObject(), false);
    if (warnings::Instance) warnings::Instance->check();
}

// ---- crate ---------------------------------------------------------------------------------------

void crate::Reflect(ClassInfo<crate>& c) {
    c.Field("BrokenCrate", &crate::BrokenCrate).Field("wait", &crate::wait);
}
BV_REGISTER_COMPONENT(crate);

void crate::OnTriggerStay(Collider& other) {
    // A true wait means still armed. It is cleared before the effects, so the crate breaks once
    // even if further stay calls arrive.
    if (!wait || !FiredAt(other)) return;
    wait = false;
    PlayHit();
    AddToCounter(10);
    const Vec3 at = transform().position();
    const Quat turned = transform().rotation();
    Instantiate(BrokenCrate, at, turned);
    if (GameManager* gm = Manager()) Instantiate(gm->HitParticle, at, turned);
    world().Destroy(&gameObject());
}

// ---- Addpower ------------------------------------------------------------------------------------

void Addpower::Reflect(ClassInfo<Addpower>& c) {
    c.Field("wait", &Addpower::wait)
        .Field("ScoreRemanings", &Addpower::ScoreRemanings)
        .Field("ForcePower", &Addpower::ForcePower);
}
BV_REGISTER_COMPONENT(Addpower);

void Addpower::OnTriggerStay(Collider& other) {
    if (!wait || !FiredAt(other)) return;
    // Has to be cleared because the object stays for 3 s more, and another press in that time
    // would push and score again.
    wait = false;
    // Away from the character, in world axes, whatever the object's turn or the level's place
    // (docs/behaviour-notes.md).
    GameManager* gm = Manager();
    const Vec3 from = gm && gm->Player ? gm->Player->transform().position() : other.transform().position();
    const Vec3 away = transform().position() - from;
    // Normalising a near-zero vector would divide by almost nothing, so at 1e-4 or less no push is
    // given; score and removal still follow. Otherwise distance does not matter: away (3, 0, 4)
    // has length 5, becomes (0.6, 0, 0.8), and with ForcePower 10 gives the impulse (6, 0, 8).
    if (auto* rb = GetComponent<Rigidbody>(); rb && glm::length(away) > 1e-4f)
        rb->AddForce(glm::normalize(away) * ForcePower, ForceMode::Impulse);
    AddToCounter(10);
    world().Destroy(&gameObject(), 3);
}

// ---- Object_weight -------------------------------------------------------------------------------

void Object_weight::Reflect(ClassInfo<Object_weight>&) {}
BV_REGISTER_COMPONENT(Object_weight);

void Object_weight::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // Adds up with no upper limit: a mass of 2 is 5 after three entries.
    if (auto* rb = GetComponent<Rigidbody>()) rb->mass += 1;
}

// ---- moveforward ---------------------------------------------------------------------------------

void moveforward::Reflect(ClassInfo<moveforward>& c) {
    c.Field("rb", &moveforward::rb).Field("speed", &moveforward::speed);
}
BV_REGISTER_COMPONENT(moveforward);

void moveforward::Start() {
    // Replaces whatever the rb field held. The velocity is set once, from the heading at that
    // moment; this class does not steer the object afterwards.
    rb = GetComponent<Rigidbody>();
    if (rb) rb->SetVelocity(transform().forward() * speed);
}

}  // namespace bv
