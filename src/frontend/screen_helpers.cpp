#include "frontend/screen_helpers.h"

#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"

namespace bv::frontend {

void PlayClick(Component& self, const AssetRef<AudioClip>& clip, float volume) {
    if (Prefs::GetInt(keys::kSounds) != 0 || !clip) return;
    auto* source = self.GetComponent<AudioSource>();
    if (!source) {
        source = self.gameObject().AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    source->PlayOneShot(clip, volume);
}

}  // namespace bv::frontend
