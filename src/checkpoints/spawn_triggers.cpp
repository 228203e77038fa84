/*
 * Two kinds of small scene scripts. Three wait for a collider, check its tag and copy a template
 * into the world at the pose of the box or of whatever entered. The other three set a timer with
 * Invoke as they wake or start, and switch scene objects when it runs out. They share no state;
 * the hit sound, the coin template and the pick-up sound come from the level's GameManager, which
 * is fetched at the moment of use.
 */
#include "checkpoints/spawn_triggers.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "platform/media/audio.h"
#include "platform/physics/collider.h"
#include "platform/scene/template.h"

namespace bv {

using checkpoints::Manager;

// ---- DestoruBox ----------------------------------------------------------------------------------

void DestoruBox::Reflect(ClassInfo<DestoruBox>& c) { c.Field("Prefb", &DestoruBox::Prefb); }
BV_REGISTER_COMPONENT(DestoruBox);

void DestoruBox::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // The copy takes the box's own pose, so it has to be made while the box still stands.
    Instantiate(Prefb, transform().position(), transform().rotation());
    // Straight on the character's source: this one sounds even with the sounds switched off.
    GameManager* gm = Manager();
    // A missing source, manager or clip costs only the sound; the box breaks either way.
    if (auto* source = other.GetComponent<AudioSource>(); source && gm && gm->hitsount)
        source->PlayOneShot(gm->hitsount, 1);
    world().Destroy(&gameObject());
}

// ---- instantiate ---------------------------------------------------------------------------------

void instantiate::Reflect(ClassInfo<instantiate>& c) { c.Field("cubes", &instantiate::cubes); }
BV_REGISTER_COMPONENT(instantiate);

// The copy takes the pose of the prop that entered, not of this trigger. The trigger stays in
// place, so each further "DO" entry makes another copy.
void instantiate::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("DO")) return;
    Instantiate(cubes, other.transform().position(), other.transform().rotation());
}

// ---- picksound -----------------------------------------------------------------------------------

void picksound::Reflect(ClassInfo<picksound>&) {}
BV_REGISTER_COMPONENT(picksound);

void picksound::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    GameManager* gm = Manager();
    // The coin template and the sound both belong to the manager, so without one there is nothing
    // to do.
    if (!gm) return;
    Instantiate(gm->COinsModel, other.transform().position(), other.transform().rotation());
    gm->Play(gm->picksound_, 1);
}

// ---- DestroyItSelf -------------------------------------------------------------------------------

void DestroyItSelf::Reflect(ClassInfo<DestroyItSelf>& c) {
    c.Field("Time", &DestroyItSelf::Time)
        .Field("NewOnObject", &DestroyItSelf::NewOnObject)
        .Operation("Expire", &DestroyItSelf::Expire);
}
BV_REGISTER_COMPONENT(DestroyItSelf);

void DestroyItSelf::Awake() { Invoke(&DestroyItSelf::Expire, Time); }

void DestroyItSelf::Expire() {
    if (NewOnObject) NewOnObject->SetActive(true);
    world().Destroy(&gameObject());
}

// ---- produce_dog ---------------------------------------------------------------------------------

void produce_dog::Reflect(ClassInfo<produce_dog>& c) {
    c.Field("Doghouse_door", &produce_dog::Doghouse_door)
        .Field("selecteddog", &produce_dog::selecteddog)
        .Field("selectedpuppy", &produce_dog::selectedpuppy)
        .Operation("PuppyOut", &produce_dog::PuppyOut)
        .Operation("DogOut", &produce_dog::DogOut);
}
BV_REGISTER_COMPONENT(produce_dog);

// Both delays count from this Start and neither waits for the other: the dog follows the puppy by
// 6.1 - 2.1 = 4 s. Changing one number does not move the other.
void produce_dog::Start() {
    Invoke(&produce_dog::PuppyOut, 2.1f);
    Invoke(&produce_dog::DogOut, 6.1f);
}

void produce_dog::PuppyOut() {
    if (selectedpuppy) selectedpuppy->SetActive(true);
}

void produce_dog::DogOut() {
    if (selecteddog) selecteddog->SetActive(true);
}

// ---- waitforcutscene -----------------------------------------------------------------------------

void waitforcutscene::Reflect(ClassInfo<waitforcutscene>& c) {
    c.Field("onobjects", &waitforcutscene::onobjects)
        .Field("offobjects", &waitforcutscene::offobjects)
        .Field("time", &waitforcutscene::time)
        .Operation("Switch", &waitforcutscene::Switch);
}
BV_REGISTER_COMPONENT(waitforcutscene);

void waitforcutscene::Start() { Invoke(&waitforcutscene::Switch, time); }

// The off list is handled last, so an object in both lists ends switched off.
void waitforcutscene::Switch() {
    SetActive(onobjects, true);
    SetActive(offobjects, false);
}

}  // namespace bv
