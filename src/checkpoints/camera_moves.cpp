/*
 * Cuts or places the camera and passes control between scripted views and the follow camera.
 * CameraTempPos and CameraLerp look for Player_Camera on their own object, and enabling or
 * disabling these components decides which of them drives the transform. cameraon and
 * camera_on_script start a fade on the level controller and switch the view one second later
 * through Invoke, so the cut comes after the fade has begun.
 */
#include "checkpoints/camera_moves.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "platform/physics/physics.h"
#include "player/player_camera.h"

namespace bv {

using checkpoints::Manager;
using level::SetShown;

// ---- CameraTempPos -------------------------------------------------------------------------------

void CameraTempPos::Reflect(ClassInfo<CameraTempPos>& c) {
    c.Field("Pos", &CameraTempPos::Pos)
        .Field("temp", &CameraTempPos::temp)
        .Field("tempRot", &CameraTempPos::tempRot)
        .Operation("CameraComeBack", &CameraTempPos::CameraComeBack);
}
BV_REGISTER_COMPONENT(CameraTempPos);

// The pose is recorded before the move because SetPose overwrites it. Another enable records again
// and replaces the earlier temp and tempRot.
void CameraTempPos::OnEnable() {
    temp = transform().position();
    tempRot = transform().rotation();
    if (Pos) transform().SetPose(Pos->transform());
}

void CameraTempPos::CameraComeBack() { StartSequence(ComeBack()); }

// The switch happens a frame after CameraComeBack. Disabling this component at the end is what
// lets a later enable run OnEnable and park the camera again.
Sequence CameraTempPos::ComeBack() {
    co_await NextFrame();
    if (auto* follow = GetComponent<Player_Camera>()) follow->SetEnabled(true);
    if (auto* lerp = GetComponent<CameraLerp>()) lerp->SetEnabled(false);
    SetEnabled(false);
}

// ---- CameraLerp ----------------------------------------------------------------------------------

void CameraLerp::Reflect(ClassInfo<CameraLerp>& c) {
    c.Field("Pos", &CameraLerp::Pos)
        .Field("lerpDuration", &CameraLerp::lerpDuration)
        .Field("Player_Camera", &CameraLerp::Player_Camera)
        .Field("LerpComplete", &CameraLerp::LerpComplete)
        .Operation("SetCameraPosition", &CameraLerp::SetCameraPosition);
}
BV_REGISTER_COMPONENT(CameraLerp);

void CameraLerp::Update() {
    if (LerpComplete) PlaceAtOrbit();
}

void CameraLerp::PlaceAtOrbit() {
    // Cleared before the checks below, so a request that finds no camera or target is dropped, not
    // retried on the next frame.
    LerpComplete = false;
    // Distance, height, side offset and target come from the follow camera on this object when
    // there is one. The angles come from the Player_Camera field in either case, so that field
    // must be set even when the first lookup succeeds.
    auto* follow = GetComponent<bv::Player_Camera>();
    if (!follow) follow = Player_Camera.get();
    if (!follow || !Player_Camera || !follow->target) return;
    const Quat q = EulerToQuat({Player_Camera->y, Player_Camera->x, 0});
    transform().SetRotation(q);
    // v points forward along the orbit, so subtracting it puts the camera behind the target. With
    // both angles 0, targetSide 0, distance 5 and targetHeight 2, a target at the origin gives (0,
    // 2, -5).
    const Vec3 v = q * Vec3(follow->targetSide, 0, 1);
    const Vec3 target = follow->target->transform().position();
    transform().SetPosition(target - v * follow->distance + Vec3(0, follow->targetHeight, 0));
    // A hit tagged Wall between the target and the camera pulls the camera to the hit point, 0.1
    // out along the normal so it does not sit in the surface. A hit with another tag leaves the
    // orbit position.
    const Vec3 from(target.x - follow->targetSide, target.y + follow->targetHeight, target.z);
    if (auto hit = Physics::Linecast(from, transform().position()))
        if (hit->gameObject && hit->gameObject->CompareTag("Wall")) transform().SetPosition(hit->point + 0.1f * hit->normal);
}

// Leaves the camera where it is: it stops this component's updates and brings the HUD back.
void CameraLerp::SetCameraPosition() {
    SetEnabled(false);
    if (GameManager* gm = Manager()) {
        gm->ShowGameGUI();
        gm->ShowCanvas();
    }
}

// ---- cameraon ------------------------------------------------------------------------------------

void cameraon::Reflect(ClassInfo<cameraon>& c) {
    c.Field("Object", &cameraon::Object)
        .Field("time", &cameraon::time)
        .Field("hideui", &cameraon::hideui)
        .Field("canvas_forjoging", &cameraon::canvas_forjoging)
        .Field("jogging_bar", &cameraon::jogging_bar)
        .Field("jogging_btn", &cameraon::jogging_btn)
        .Field("puppy", &cameraon::puppy)
        .Field("ObjectOff", &cameraon::ObjectOff)
        .Operation("Cam_on", &cameraon::Cam_on);
}
BV_REGISTER_COMPONENT(cameraon);

// Both delays count from the fade: ObjectOff is hidden at 0.4 s and the new view shows at 1 s.
void cameraon::Start() {
    if (GameManager* gm = Manager()) gm->ImageFade();
    StartSequence(HideLater());
    Invoke(&cameraon::Cam_on, 1);
}

Sequence cameraon::HideLater() {
    co_await WaitSeconds(0.4f);
    SetActive(ObjectOff, false);
}

void cameraon::Cam_on() {
    SetShown(Object, true);
    if (!hideui) return;
    if (GameManager* gm = Manager()) gm->HideCanvas();
    for (const Ref<GameObject>* o : {&canvas_forjoging, &jogging_bar, &jogging_btn, &puppy}) SetShown(*o, true);
}

// ---- camera_on_script ----------------------------------------------------------------------------

void camera_on_script::Reflect(ClassInfo<camera_on_script>& c) {
    c.Field("onthings", &camera_on_script::onthings)
        .Field("onetime", &camera_on_script::onetime)
        .Operation("Fade", &camera_on_script::Fade)
        .Operation("on", &camera_on_script::on);
}
BV_REGISTER_COMPONENT(camera_on_script);

void camera_on_script::Start() { Fade(); }

void camera_on_script::Fade() {
    if (!onetime) return;
    if (GameManager* gm = Manager()) gm->ImageFade();
    Invoke(&camera_on_script::on, 1);
    // Once cleared, further calls to Fade do nothing until the field is set again.
    onetime = false;
}

void camera_on_script::on() {
    GameManager* gm = Manager();
    // Without a level controller nothing is switched, so onthings are not shown either.
    if (!gm) return;
    SetShown(gm->Maincam, false);
    SetActive(onthings, true);
    gm->ShowControlButton(0, false);
    gm->ShowControlButton(3, false);
}

}  // namespace bv
