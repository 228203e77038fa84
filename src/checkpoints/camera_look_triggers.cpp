/*
 * Adjusts how cameras and objects turn: a trigger changes the follow camera's pitch limits, and
 * three independent scripts aim at a target, spin in place or circle a point on each frame.
 */
#include "checkpoints/camera_look_triggers.h"

#include "level/progress_keys.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "player/player_camera.h"

namespace bv {

// ---- changercameraangle --------------------------------------------------------------------------

void changercameraangle::Reflect(ClassInfo<changercameraangle>& c) {
    c.Field("Camera", &changercameraangle::Camera);
}
BV_REGISTER_COMPONENT(changercameraangle);

void changercameraangle::OnTriggerEnter(Collider& other) {
    // Equal limits leave the pitch no range, which holds the camera at 30 while the player is
    // inside.
    if (other.gameObject().CompareTag("Player")) SetPitchLimits(30, 30);
}

// Puts back the fixed range 15 to 20, not the limits the camera had before entry.
void changercameraangle::OnTriggerExit(Collider&) { SetPitchLimits(15, 20); }

void changercameraangle::SetPitchLimits(float low, float high) {
    if (!Camera) return;
    if (auto* follow = Camera->GetComponent<Player_Camera>()) {
        follow->yMinLimit = low;
        follow->yMaxLimit = high;
    }
}

// ---- lookat --------------------------------------------------------------------------------------

void lookat::Reflect(ClassInfo<lookat>& c) {
    c.Field("ifplayer", &lookat::ifplayer)
        .Field("Players", &lookat::Players)
        .Field("Object", &lookat::Object)
        .Field("Player", &lookat::Player);
}
BV_REGISTER_COMPONENT(lookat);

void lookat::Awake() {
    if (!ifplayer) return;
    const int dog = Prefs::GetInt(keys::kSelectedDog);
    // A saved index that is negative or past the end of the list leaves Player as the scene set
    // it; with three entries, only 0 to 2 select one.
    if (dog >= 0 && static_cast<size_t>(dog) < Players.size()) Player = Players[static_cast<size_t>(dog)];
}

void lookat::Update() {
    // Object wins over Player when both are set. The position is read again on each frame, so a
    // moving target is followed.
    if (Object) transform().LookAt(Object->transform().position());
    else if (ifplayer && Player) transform().LookAt(Player->transform().position());
}

// ---- rotation ------------------------------------------------------------------------------------

void rotation::Reflect(ClassInfo<rotation>& c) {
    c.Field("x", &rotation::x)
        .Field("y", &rotation::y)
        .Field("z", &rotation::z)
        .Field("ofatertime", &rotation::ofatertime)
        .Field("time", &rotation::time)
        .Field("stop", &rotation::stop)
        .Operation("StopRotating", &rotation::StopRotating);
}
BV_REGISTER_COMPONENT(rotation);

void rotation::Start() {
    if (ofatertime) Invoke(&rotation::StopRotating, time);
}

void rotation::Update() {
    // The angles are added once per frame without time scaling, so a `y` of 2 adds up to 120 a
    // second at 60 frames per second.
    if (!stop) transform().Rotate(Vec3(x, y, z));
}

void rotation::StopRotating() { stop = true; }

// ---- rotatefailed --------------------------------------------------------------------------------

void rotatefailed::Reflect(ClassInfo<rotatefailed>& c) {
    c.Field("target", &rotatefailed::target).Field("point", &rotatefailed::point);
}
BV_REGISTER_COMPONENT(rotatefailed);

void rotatefailed::Update() {
    if (!target) return;
    // Refreshed before each step so that the circle moves along with the target. The step itself
    // is scaled by time: a 0.02 s frame turns by 0.5.
    point = target->transform().position();
    transform().RotateAround(point, kUp, 25 * time().deltaTime);
}

}  // namespace bv
