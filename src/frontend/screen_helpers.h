// Small steps every front-end screen repeats: the click sound that obeys the "sounds" setting, the ad
// controller's operations when there is one, and showing and hiding what may be unset.
#pragma once
#include <utility>

#include "ads/ad_load.h"
#include "ads/ad_manager.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/media/audio.h"

namespace bv::frontend {

using level::SetShown;

// Plays the clip once through the object's audio source (one is added on first use) while "sounds"
// is 0.
void PlayClick(Component& self, const AssetRef<AudioClip>& clip, float volume);

// Runs an operation of the persistent ad controller; without one (a scene started on its own) nothing.
inline void Ad(void (AdManager::*op)()) {
    if (AdManager* ads = AdManager::instance.get()) (ads->*op)();
}

}  // namespace bv::frontend
