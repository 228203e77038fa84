// What the football, pick-up, store and care activities reach in the level around them: the level
// controller's click sound, map and HUD pieces, and the follow camera.
#pragma once
#include "level/game_manager.h"
#include "platform/core/engine.h"

namespace bv {

class Player_Camera;

namespace act {

// The level controller's `picksound_`, as the stores and stations click.
void ClickSound();
// The level map's animator bool "mapshow".
void SetMapShown(bool shown);
// The level's joystick object, shown or hidden.
void SetJoystickShown(bool shown);
// The follow camera: the one on the level controller's main camera, else the class-wide one.
Player_Camera* FollowCamera();

}  // namespace act
}  // namespace bv
