// The gameplay camera. It orbits the active character at a set height and distance; dragging on the
// screen turns it, and while the stick is off centre it turns the character to its own heading, which
// is what makes steering camera-relative. Walls tagged "Wall" push it in so they never hide the
// character. Level scripts take the camera for close-ups and hand it back through the glide
// MoveCamera, which brings it back behind the character before the orbit resumes.
//
// It takes its target at creation from "goto_player", so the gameplay scene keeps it switched off
// until the level start has chosen the character.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class GameManager;

class Player_Camera : public Behaviour {
public:
    Ref<GameObject> target;                // the character followed
    std::vector<Ref<GameObject>> Players;  // the roster as objects, indexed like "goto_player"
    std::vector<Ref<GameObject>> dogs;     // one per breed, indexed by "selecteddog"
    std::vector<Ref<GameObject>> Puppies;  // one per breed, indexed by "selecteddog"
    float targetHeight = 1.2f;             // look point above the target's origin
    float targetSide = -0.15f;             // sideways offset of the line of sight
    float distance = 4;
    float xSpeed = 250;                    // yaw gain for "Mouse X"
    float ySpeed = 120;                    // pitch gain for "Mouse Y"
    float yMinLimit = -10;
    float yMaxLimit = 70;
    float x = 0;                           // yaw, degrees
    float y = 0;                           // pitch, degrees
    bool PositionSet = false;              // the orbit is running; else others place the camera
    Ref<GameObject> Pos;                   // the glide's rest pose: the target's child 1
    float lerpDuration = 0.5f;             // the glide takes half of this (see MoveCamera)
    Vec3 startPosition{0, 0, 0};
    Quat startrotation = kIdentity;
    Ref<GameManager> GM;
    float maxDistance = 6, minDistance = 1, zoomRate = 80, rotationDampening = 3;  // not read
    Vec3 LevelRotation{0, 0, 0};                                                   // not read

    static Ref<Player_Camera> Instance;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Starts the glide back behind the target; callers clear PositionSet first.
    void MoveCamera();
    // Brings the HUD and the touch controls back.
    void SetCameraPosition();
    // Wraps once into -360..360, then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<Player_Camera>& c);

private:
    Sequence Glide();
};

// A showcase camera that circles its target on its own.
class Rotation_Cam : public Behaviour {
public:
    Ref<GameObject> target;
    Vec3 point{0, 0, 0};  // not read

    void Awake() override;
    void Update() override;

    static void Reflect(ClassInfo<Rotation_Cam>& c);
};

}  // namespace bv
