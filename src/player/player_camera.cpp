/*
 * Runs the follow camera and a separate circling showcase camera. For the follow camera, Update
 * turns drag input into yaw and pitch, and LateUpdate places the camera from them, but only while
 * PositionSet is true. MoveCamera starts a glide that resets those angles, eases the camera to a
 * pose object under the target, then sets PositionSet to hand over to the orbit and brings the HUD
 * back half a second later. A component check also reports large drawn boxes that the wall test
 * would ignore.
 */
#include "player/player_camera.h"

#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "platform/kits/input.h"
#include "platform/media/audio.h"
#include "platform/media/render.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/validate.h"
#include "player/roster_slots.h"

namespace bv {

namespace {
// Drag gain per reading; a fixed factor, not the frame time.
constexpr float kDragStep = 0.02f;
constexpr float kWallGap = 0.1f;
// These are child positions under each character, so reordering a character's children changes
// which objects the glide uses.
constexpr int kRestPose = 1;
constexpr int kAnimalStartPose = 2;

float Yaw(const GameObject& go) { return go.transform().eulerAngles().y; }

GameObject* PoseChild(const GameObject& target, int index, const char* what) {
    GameObject* pose = target.GetChild(static_cast<size_t>(index));
    if (!pose) LogWarning(target.name + " has no child " + std::to_string(index) + " (" + what + ")");
    return pose;
}
}  // namespace

Ref<Player_Camera> Player_Camera::Instance;

void Player_Camera::Reflect(ClassInfo<Player_Camera>& c) {
    c.Field("target", &Player_Camera::target)
        .Field("Players", &Player_Camera::Players)
        .Field("dogs", &Player_Camera::dogs)
        .Field("Puppies", &Player_Camera::Puppies)
        .Field("targetHeight", &Player_Camera::targetHeight)
        .Field("targetSide", &Player_Camera::targetSide)
        .Field("distance", &Player_Camera::distance)
        .Field("xSpeed", &Player_Camera::xSpeed)
        .Field("ySpeed", &Player_Camera::ySpeed)
        .Field("yMinLimit", &Player_Camera::yMinLimit)
        .Field("yMaxLimit", &Player_Camera::yMaxLimit)
        .Field("x", &Player_Camera::x)
        .Field("y", &Player_Camera::y)
        .Field("PositionSet", &Player_Camera::PositionSet)
        .Field("Pos", &Player_Camera::Pos)
        .Field("lerpDuration", &Player_Camera::lerpDuration)
        .Field("startPosition", &Player_Camera::startPosition)
        .Field("startrotation", &Player_Camera::startrotation)
        .Field("GM", &Player_Camera::GM)
        .Field("maxDistance", &Player_Camera::maxDistance)
        .Field("minDistance", &Player_Camera::minDistance)
        .Field("zoomRate", &Player_Camera::zoomRate)
        .Field("rotationDampening", &Player_Camera::rotationDampening)
        .Field("LevelRotation", &Player_Camera::LevelRotation)
        .Operation("MoveCamera", &Player_Camera::MoveCamera)
        .Operation("SetCameraPosition", &Player_Camera::SetCameraPosition);
}
BV_REGISTER_COMPONENT(Player_Camera);

// Only one turn is corrected: with limits -10 and 70, 365 becomes 5, while 800 becomes 440 and is
// clamped to 70.
float Player_Camera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void Player_Camera::Awake() {
    Instance = this;
    // The animal slots must be filled before the target is picked, since the saved index may point
    // at one of them.
    FillAnimalSlots(Players, dogs, "Player_Camera.dogs", Puppies, "Player_Camera.Puppies");
    target = SlotAt(Players, Prefs::GetInt(keys::kGotoPlayer), "Player_Camera.Players");
    GM = GameManager::Instance;
    // Starting from the target's own yaw puts the first orbit behind it.
    x = target ? Yaw(*target) : 0;
    y = 0;
    if (auto* body = GetComponent<Rigidbody>())
        body->constraints = body->constraints | RigidbodyConstraints::FreezeRotation;
}

// The camera stops in front of colliders tagged "Wall" only: a large solid box that is drawn, without
// the tag, is one the camera would go into (an unseen blocker hides nothing and needs no tag).
[[maybe_unused]] const int kUntaggedWallCheck = RegisterComponentCheck<BoxCollider>([](const BoxCollider& box, CheckReport& report) {
    const GameObject& go = box.gameObject();
    if (box.isTrigger || box.walkable || go.CompareTag("Wall") || go.GetComponentInParent<Rigidbody>() ||
        !go.GetComponent<Renderer>())
        return;
    // The absolute value keeps mirrored objects with negative scale measurable. Sizes are along
    // the box's own axes, so its rotation is not considered.
    const Vec3 extent = glm::abs(box.size * go.transform().lossyScale());
    // Reports need at least 2 across and 1 in height: a 3 x 0.5 x 3 box passes silently, a 1 x 3 x
    // 4 box is reported as 4 m.
    if (std::max(extent.x, extent.z) < 2 || extent.y < 1) return;
    report.Warning("", "a solid box of " + std::to_string(static_cast<int>(std::max(extent.x, extent.z))) +
                           " m without the \"Wall\" tag: the follow camera would go into it (tag the object \"Wall\")");
});

void Player_Camera::Update() {
    // With the default gain, a reading of 1 turns the yaw by 250 * 0.02 = 5 degrees. Input is
    // gathered even while PositionSet is false; the glide discards what came before it.
    x += Input::GetAxis("Mouse X") * xSpeed * kDragStep;
    y -= Input::GetAxis("Mouse Y") * ySpeed * kDragStep;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
}

void Player_Camera::LateUpdate() {
    if (!PositionSet || !target) return;
    Transform& cam = transform();
    Transform& t = target->transform();
    const Quat rotation = EulerToQuat({y, x, 0});
    cam.SetRotation(rotation);
    if (Input::GetAxis("Horizontal") != 0 || Input::GetAxis("Vertical") != 0) t.SetEulerAngles({0, x, 0});
    // With both angles 0 and the default settings, offset is (-0.15, 0, 1) and the camera lands at
    // the target plus (0.6, 1.2, -4).
    const Vec3 offset = rotation * Vec3(targetSide, 0, 1);
    const Vec3 orbit = t.position() - offset * distance + Vec3(0, targetHeight, 0);
    cam.SetPosition(orbit);
    const Vec3 look = t.position() + Vec3(-targetSide, targetHeight, 0);
    // The cast starts at the character, so a hit lies on its side of the wall, and the gap along
    // the normal keeps the camera off the surface. Only the returned hit is tested: if that
    // collider is untagged, the camera stays on the orbit.
    if (auto hit = Physics::Linecast(look, orbit); hit && hit->gameObject->CompareTag("Wall"))
        cam.SetPosition(hit->point + kWallGap * hit->normal);
}

// Glide dereferences the target without a test, so this check has to come first. If PositionSet
// were still true, LateUpdate would overwrite the glide's poses.
void Player_Camera::MoveCamera() {
    if (!target) {
        LogWarning("Player_Camera.MoveCamera: no target to glide back to");
        return;
    }
    StartSequence(Glide());
}

Sequence Player_Camera::Glide() {
    Pos = PoseChild(*target, kRestPose, "the camera's rest pose");
    const int who = Prefs::GetInt(keys::kGotoPlayer);
    Transform& cam = transform();
    startPosition = cam.position();
    startrotation = cam.rotation();
    // Humans glide from wherever the camera is now. For the animals the camera jumps to their
    // start pose first, or also starts from its current place if that child is absent.
    if (who != kHumanA && who != kHumanB)
        if (GameObject* from = PoseChild(*target, kAnimalStartPose, "the camera's start pose")) {
            startPosition = from->transform().position();
            startrotation = from->transform().rotation();
        }
    float elapsed = 0;
    // Set before the loop, so the orbit resumes behind the target, while drags made during the
    // glide still count.
    x = Yaw(*target);
    y = 0;
    // With lerpDuration 0.5 and 0.02 s frames, elapsed grows by 0.04, giving 13 steps and a last t
    // of 0.96; the orbit takes over from there. A duration of 0 skips the loop and so the
    // division. The rest pose is read anew each step, which follows a moving target.
    while (elapsed < lerpDuration) {
        const float t = elapsed / lerpDuration;
        if (Pos) {
            cam.SetPosition(Lerp(startPosition, Pos->transform().position(), t));
            cam.SetRotation(Nlerp(startrotation, Pos->transform().rotation(), t));
        }
        // Twice the frame time: the glide takes half of lerpDuration.
        elapsed += 2 * time().deltaTime;
        co_await NextFrame();
    }
    // The orbit restarts before the wait, so the player sees the settled view for half a second
    // before the HUD returns.
    PositionSet = true;
    co_await WaitSeconds(0.5f);
    SetCameraPosition();
}

void Player_Camera::SetCameraPosition() {
    // GM was copied in Awake and may have been unset then, hence the second look at the global
    // instance.
    GameManager* gm = GM ? GM.get() : GameManager::Instance.get();
    if (!gm) return;
    gm->ShowGameGUI();
    gm->ShowCanvas();
}

// ---- showcase camera -----------------------------------------------------------------------------

void Rotation_Cam::Reflect(ClassInfo<Rotation_Cam>& c) {
    c.Field("target", &Rotation_Cam::target).Field("point", &Rotation_Cam::point);
}
BV_REGISTER_COMPONENT(Rotation_Cam);

// Adjusts the height only in the family mode and for IDs 3 and 4; otherwise the scene's height
// stands.
void Rotation_Cam::Awake() {
    if (level::SoundsOn())
        if (auto* source = GetComponent<AudioSource>()) source->SetEnabled(true);
    auto gm = GameManager::Instance;
    if (!gm || gm->check_currunt_mode != keys::kFamily) return;
    Vec3 p = transform().position();
    if (gm->ID == 4) p.y = 1.2f;
    else if (gm->ID == 3) p.y = 2;
    transform().SetPosition(p);
}

void Rotation_Cam::Update() {
    // Turning about the vertical axis keeps the height chosen in Awake, and scaling by frame time
    // keeps the pace independent of frame rate.
    if (target) transform().RotateAround(target->transform().position(), kUp, 25 * time().deltaTime);
}

}  // namespace bv
