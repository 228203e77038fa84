// Small steps every front-end screen repeats: the click sound that obeys the "sounds" setting, and
// showing and hiding what may be unset.
#pragma once
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/media/audio.h"

namespace bv::frontend {

using level::SetShown;

// Plays the clip once through the object's audio source (one is added on first use) while "sounds"
// is 0.
void PlayClick(Component& self, const AssetRef<AudioClip>& clip, float volume);

}  // namespace bv::frontend
