// The names the front end loads its scenes by (content/scenes/NAME.yaml).
#pragma once

namespace bv::scenes {

inline constexpr const char* kSplash = "splash";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kShop = "Shop";  // the dog shop and the video-unlock screen
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kLoading = "Loading";

}  // namespace bv::scenes
