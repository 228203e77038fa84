// Every saved-progress key the game reads and writes, and the per-mode facts that go with them.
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

// The front end's keys: screens, the dog shop, the daily reward and the settings.
inline constexpr const char* kSelectedPuppy = "selectedpuppy";
inline constexpr const char* kMusic = "music";
inline constexpr const char* kControls = "Controls";
inline constexpr const char* kMenuVisited = "loading";
inline constexpr const char* kTrainingVideos = "VideoCount";
inline constexpr const char* kAdventureVideos = "VideoCount2";
inline constexpr const char* kAllModesUnlocked = "UnlockAllModes";
inline constexpr const char* kAllLevelsUnlocked = "UnlockAllLevels";
inline constexpr const char* kEverythingUnlocked = "UnlockEveryThing";
inline constexpr const char* kRemoveAds = "RemoveAds";
inline constexpr const char* kAllDogsUnlocked = "storedogs";
inline constexpr const char* kShopVisited = "nopop";
inline constexpr const char* kRewardStep = "CollectedDay";
inline constexpr const char* kRewardDay = "NextDay";
inline constexpr const char* kRewardYear = "NextDayYear";  // the year "NextDay" counts in

// Level scripts and the video-unlock screen.
inline constexpr const char* kFootballScored = "Succeess";
inline constexpr const char* kCarTutorialShown = "car";
inline constexpr const char* kAllModesVideos = "ModesVideoConter";
inline constexpr const char* kAllDogsVideos = "PlayerVideoConter";
inline constexpr const char* kAllLevelsVideos = "TotalLevelsVideo";
inline constexpr const char* kRemoveAdsVideos = "TotalRemoveAdsVideo";
inline constexpr const char* kEverythingVideos = "EveryThingsVideo";
inline constexpr const char* k1000CoinsVideos = "Get1000Coin";
inline constexpr const char* k2000CoinsVideos = "Get2000Coin";
inline constexpr const char* kSecondModeUnlocked = "2ndmode";  // written with the unlock-all rewards, never read
inline constexpr const char* kLevelsUnlocked = "levelunlock";  // likewise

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
// "levelofmode1" ...: every level of the mode is unlocked.
inline std::string AllLevelsOfModeKey(int mode) { return "levelofmode" + std::to_string(mode + 1); }
// "Dog2", "Dog3", "Dog4": shop dog 1, 2, 3 is unlocked (dog 0 always is).
inline std::string DogUnlockedKey(int dog) { return "Dog" + std::to_string(dog + 1); }
// The analytics names, "Mode1LevelStart7" and "Mode1LevelEnd7".
inline std::string LevelStartEvent(int mode, int level) {
    return "Mode" + std::to_string(mode + 1) + "LevelStart" + std::to_string(level);
}
inline std::string LevelEndEvent(int mode, int level) {
    return "Mode" + std::to_string(mode + 1) + "LevelEnd" + std::to_string(level);
}

}  // namespace bv::keys
