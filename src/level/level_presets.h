// The character each level is played with, by mode and level index: the level flow places it at the
// start of the level (GameManager::ChoosePreset), and validate checks a level's tasks against it.
#pragma once

namespace bv::level {

enum class Preset : char { HumanA = 'A', HumanB = 'B', Dog = 'D', PuppyA = 'P', PuppyB = 'Q' };

Preset PresetOf(int mode, int index);
// "HumanA", "HumanB", "Dog", "PuppyA", "PuppyB".
const char* PresetName(Preset p);
inline bool IsHuman(Preset p) { return p == Preset::HumanA || p == Preset::HumanB; }

// Whether the level flow shows touch button `button` (0..3) when the controls come on in this
// level: 0 and 3 everywhere, 1 or 2 in a few levels, 0 hidden in two (GameManager::ShowCanvas).
bool ButtonShown(int mode, int index, int button);

}  // namespace bv::level
