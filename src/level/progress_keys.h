// The saved-progress keys the level flow reads and writes, and the per-mode facts that go with them.
#pragma once
#include <string>

namespace bv::keys {

inline constexpr const char* kSavedMode = "Saved_Mode";
inline constexpr const char* kTutorialDone = "tutroilValue";
inline constexpr const char* kCoins = "PlayerCoins";
inline constexpr const char* kGotoPlayer = "goto_player";
inline constexpr const char* kSelectedDog = "selecteddog";
inline constexpr const char* kSounds = "sounds";
inline constexpr const char* kJoystickHint = "joy";  // 1 once the stick hint was shown
inline constexpr const char* kRated = "Rated";
inline constexpr const char* kTrainingUnlocked = "Newmode";
inline constexpr const char* kAdventureUnlocked = "AdventureMode";
inline constexpr const char* kRewardScore = "rewardscore";

inline constexpr int kFamily = 0;
inline constexpr int kTraining = 1;
inline constexpr int kAdventure = 2;

inline bool IsMode(int mode) { return mode >= kFamily && mode <= kAdventure; }
// Levels in the mode: 20, 20, 15.
inline int LevelCount(int mode) { return mode == kAdventure ? 15 : 20; }
// "M1", "M2", "M3": the level the gameplay scene loads next.
inline std::string NextLevelKey(int mode) { return "M" + std::to_string(mode + 1); }
// "SavedLevel_M1" ...: the highest level unlocked.
inline std::string UnlockedLevelKey(int mode) { return "SavedLevel_M" + std::to_string(mode + 1); }
// The analytics names, "Mode1LevelStart7" and "Mode1LevelEnd7".
inline std::string LevelStartEvent(int mode, int level) {
    return "Mode" + std::to_string(mode + 1) + "LevelStart" + std::to_string(level);
}
inline std::string LevelEndEvent(int mode, int level) {
    return "Mode" + std::to_string(mode + 1) + "LevelEnd" + std::to_string(level);
}

}  // namespace bv::keys
