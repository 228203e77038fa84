/*
 * Small null-tolerant helpers through which the activities reach the level controller: where the
 * controller or the wanted piece is missing, the call does nothing.
 */
#include "activities/level_links.h"

#include "level/progress_keys.h"
#include "platform/media/animator.h"
#include "platform/media/render.h"
#include "platform/prefs/prefs.h"
#include "player/player_camera.h"

namespace bv::act {

void ClickSound() {
    if (auto gm = GameManager::Instance) gm->Play(gm->picksound_, 1.0f);
}

void SetMapShown(bool shown) {
    if (auto gm = GameManager::Instance; gm && gm->Map) gm->Map->SetBool("mapshow", shown);
}

void SetJoystickShown(bool shown) {
    if (auto gm = GameManager::Instance) level::SetShown(gm->Joystick, shown);
}

Player_Camera* FollowCamera() {
    // A main camera without a Player_Camera falls through to the shared instance, which may itself
    // be null, so callers test the result.
    if (auto gm = GameManager::Instance; gm && gm->MainCamera)
        if (auto* cam = gm->MainCamera->GetComponent<Player_Camera>()) return cam;
    return Player_Camera::Instance.get();
}

}  // namespace bv::act
