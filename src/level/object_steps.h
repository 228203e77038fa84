// Small steps the game takes on scene objects an editor may have left unset: showing and hiding
// them, their animator, switching a box collider, and a one-shot sound that obeys the "sounds" setting.
#pragma once
#include <string_view>
#include <vector>

#include "level/list_entry.h"
#include "platform/core/engine.h"
#include "platform/media/audio.h"

namespace bv {
class Animator;
}

namespace bv::level {

// Shows or hides the object a component sits on; unset references are skipped.
template <class C>
void SetShown(const Ref<C>& c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
inline void SetShown(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
// Shows or hides entry `index` of the list; a missing entry is warned and skipped.
template <class T>
void SetShownAt(const std::vector<Ref<T>>& list, int index, bool shown, std::string_view name) {
    if (const Ref<T>* entry = EntryAt(list, index, name)) SetShown(*entry, shown);
}

// The animator on the object, or null (unset or without one).
Animator* AnimatorOf(const Ref<GameObject>& object);

// Switches the object's box collider, when it has one.
void SetBoxCollider(GameObject& object, bool on);

// The "sounds" setting is 0 (sounds on).
bool SoundsOn();
// Plays the clip once through the object's audio source while sounds are on; an unset clip or an
// object without a source is skipped.
void PlayOnce(const GameObject& on, const AssetRef<AudioClip>& clip, float volume);

}  // namespace bv::level
