#include "level/object_steps.h"

#include "level/progress_keys.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"

namespace bv::level {

Animator* AnimatorOf(const Ref<GameObject>& object) { return object ? object->GetComponent<Animator>() : nullptr; }

void SetBoxCollider(GameObject& object, bool on) {
    if (auto* box = object.GetComponent<BoxCollider>()) box->SetEnabled(on);
}

// Every one-shot sound a level plays goes by the sounds switch, hurt and attack sounds too
// (docs/behaviour-notes.md).
bool SoundsOn() { return Prefs::GetInt(keys::kSounds) == 0; }

void PlayOnce(const GameObject& on, const AssetRef<AudioClip>& clip, float volume) {
    // The setting is read on each call, so switching sounds off mutes the next clip but does not
    // stop one already playing.
    if (!clip || !SoundsOn()) return;
    if (auto* source = on.GetComponent<AudioSource>()) source->PlayOneShot(clip, volume);
}

}  // namespace bv::level
