/*
 * Plays a component's click sound, giving its object an audio source the first time one is needed
 * and none is there.
 */
#include "frontend/screen_helpers.h"

#include "level/object_steps.h"

namespace bv::frontend {

void PlayClick(Component& self, const AssetRef<AudioClip>& clip, float volume) {
    if (!clip || !level::SoundsOn()) return;
    auto* source = self.GetComponent<AudioSource>();
    if (!source) {
        source = self.gameObject().AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    source->PlayOneShot(clip, volume);
}

}  // namespace bv::frontend
