// Small camera components that take the view away from the follow camera and give it back.
//   CameraTempPos     parks the camera at a fixed pose each time it is enabled; CameraComeBack hands
//                     control back to the follow camera
//   CameraLerp        beside the follow camera: places the camera once at the orbit pose, with the
//                     wall check, and can hand the HUD back
//   cameraon          cuts to a scene view under a fade, maybe switching to the jogging controls
//   camera_on_script  cuts to a scene view under a fade, once
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class Player_Camera;

class CameraTempPos : public Behaviour {
public:
    Ref<GameObject> Pos;  // the parking pose
    Vec3 temp{0, 0, 0};   // the pose before parking (recorded, not restored)
    Quat tempRot = kIdentity;

    void OnEnable() override;

    void CameraComeBack();

    static void Reflect(ClassInfo<CameraTempPos>& c);

private:
    Sequence ComeBack();
};

class CameraLerp : public Behaviour {
public:
    Ref<GameObject> Pos;
    float lerpDuration = 0.5f;
    Ref<bv::Player_Camera> Player_Camera;  // whose orbit angles are used
    bool LerpComplete = false;             // set: the next frame places the camera once

    void Update() override;

    void SetCameraPosition();

    static void Reflect(ClassInfo<CameraLerp>& c);

private:
    void PlaceAtOrbit();
};

class cameraon : public Behaviour {
public:
    Ref<GameObject> Object;  // the scene camera (or scene) to show
    float time = 0;
    bool hideui = false;  // switch to the jogging controls
    Ref<GameObject> canvas_forjoging;
    Ref<GameObject> jogging_bar;
    Ref<GameObject> jogging_btn;
    Ref<GameObject> puppy;
    std::vector<Ref<GameObject>> ObjectOff;  // hidden 0.4 s in

    void Start() override;

    void Cam_on();

    static void Reflect(ClassInfo<cameraon>& c);

private:
    Sequence HideLater();
};

class camera_on_script : public Behaviour {
public:
    std::vector<Ref<GameObject>> onthings;  // shown 1 s after the fade starts
    bool onetime = true;

    void Start() override;

    void Fade();
    void on();

    static void Reflect(ClassInfo<camera_on_script>& c);
};

}  // namespace bv
