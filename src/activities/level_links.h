// What the football, pick-up, store and care activities reach in the level around them: the level
// controller's sounds, map and HUD pieces, the follow camera, and small list and animator helpers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "level/game_manager.h"
#include "platform/core/engine.h"

namespace bv {

class Animator;
class Player_Camera;

namespace act {

// Plays the clip once at full volume on the level controller's object while "sounds" is 0.
void PlaySound(const AssetRef<AudioClip>& clip);
// The level controller's `picksound_`, as the stores and stations click.
void ClickSound();
// The level map's animator bool "mapshow".
void SetMapShown(bool shown);
// The level's joystick object, shown or hidden.
void SetJoystickShown(bool shown);
// The follow camera: the one on the level controller's main camera, else the class-wide one.
Player_Camera* FollowCamera();
// The animator on the object, or null (unset or without one).
Animator* AnimatorOf(const Ref<GameObject>& object);
// Entry `index` of a list, or an unset reference with a warning naming `what`.
template <class T>
Ref<T> At(const std::vector<Ref<T>>& list, int index, std::string_view what) {
    if (index >= 0 && index < static_cast<int>(list.size())) return list[index];
    LogWarning(std::string(what) + ": no entry " + std::to_string(index) + " (the list holds " +
               std::to_string(list.size()) + ")");
    return {};
}

}  // namespace act
}  // namespace bv
