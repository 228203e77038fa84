// What the checkpoint kinds share: the level controller they report to, the animator of a model, the
// item carry into a hand or mouth, and handing the view back to the follow camera.
#pragma once
#include <string_view>

#include "platform/core/engine.h"

namespace bv {

class Animator;
class GameManager;

namespace checkpoints {

// The level controller of the scene, or null.
GameManager* Manager();

// Plays the state on the object's animator; an unset object or one without an animator is skipped.
void PlayState(const Ref<GameObject>& model, std::string_view state);
// Writes an animator bool on the object's animator, when it has one.
void SetAnimatorBool(const Ref<GameObject>& model, std::string_view name, bool value);
// The model of a character, from its input controller (null when it has none).
Ref<GameObject> InputModel(const GameObject& character);
// The model of a character, from its animation driver (null when it has none).
Ref<GameObject> AnimationModel(const GameObject& character);

// Turns the character to the heading of `toward`'s rotation, with no pitch or roll.
void FaceHeadingOf(GameObject& character, const GameObject& toward);
// The follow camera on the level's main camera glides back behind the character, when that camera
// is active and enabled.
void GlideFollowCamera(GameManager& gm);

// The drive is over: the car's driver shows again and the car's camera and HUD go.
void LeaveCarView();

// Sets the "mapshow" bool of the level's minimap.
void ShowMinimap(bool shown);

// An item carried over time into an end pose that may move (a hand, a mouth).
struct ItemCarry {
    // Makes the item a child of `end`, keeping its world pose, and records where it starts.
    static void Begin(GameObject& item, GameObject& end, Vec3& startPosition, Quat& startRotation);
    // One frame: position linear and rotation nlerp toward the live end pose, at TimePassed / TotalTime.
    static void Step(GameObject& item, const GameObject& end, const Vec3& startPosition,
                     const Quat& startRotation, float& timePassed, float totalTime, float dt);
};

}  // namespace checkpoints
}  // namespace bv
