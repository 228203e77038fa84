/*
 * Small steps the checkpoint kinds share for models, cameras, the minimap and carried items. No
 * state is kept here: the level and the car are reached through their instances, and a carry lives
 * in variables the caller owns, which Begin fills and Step then takes frame by frame.
 */
#include "checkpoints/checkpoint_common.h"

#include "level/game_manager.h"
#include "npc/car.h"
#include "platform/media/animator.h"
#include "player/player_camera.h"
#include "player/player_control.h"

namespace bv::checkpoints {

GameManager* Manager() { return GameManager::Instance.get(); }

void PlayState(const Ref<GameObject>& model, std::string_view state) {
    if (Animator* a = level::AnimatorOf(model)) a->Play(state);
}

void SetAnimatorBool(const Ref<GameObject>& model, std::string_view name, bool value) {
    if (Animator* a = level::AnimatorOf(model)) a->SetBool(name, value);
}

Ref<GameObject> InputModel(const GameObject& character) {
    auto* input = character.GetComponent<PlayerInputControllerC>();
    return input ? input->mainModel : Ref<GameObject>();
}

Ref<GameObject> AnimationModel(const GameObject& character) {
    auto* anim = character.GetComponent<PlayerAnimationC>();
    return anim ? anim->mainModel : Ref<GameObject>();
}

void FaceHeadingOf(GameObject& character, const GameObject& toward) {
    // Only the yaw is copied: angles of (20, 90, 5) on `toward` turn the character to (0, 90, 0).
    const float yaw = toward.transform().eulerAngles().y;
    character.transform().SetEulerAngles({0, yaw, 0});
}

void GlideFollowCamera(GameManager& gm) {
    if (!gm.MainCamera || !gm.MainCamera->isActiveAndEnabled()) return;
    auto* follow = gm.MainCamera->GetComponent<Player_Camera>();
    if (!follow) return;
    follow->PositionSet = false;
    follow->MoveCamera();
}

void LeaveCarView() {
    auto car = car_enter_exit::Instance;
    if (!car) return;
    // The driver is found as child 0, so the order of the car's children matters.
    if (GameObject* driver = car->gameObject().GetChild(0)) driver->SetActive(true);
    if (car->carCam) car->carCam->SetActive(false);
    if (car->carcanvas) car->carcanvas->SetActive(false);
}

void ShowMinimap(bool shown) {
    GameManager* gm = Manager();
    if (gm && gm->Map) gm->Map->SetBool("mapshow", shown);
}

void ItemCarry::Begin(GameObject& item, GameObject& end, Vec3& startPosition, Quat& startRotation) {
    // The world pose survives the change of parent, so the start pose recorded next is in world
    // space, as Step expects.
    item.SetParent(&end, true);
    startPosition = item.transform().position();
    startRotation = item.transform().rotation();
}

void ItemCarry::Step(GameObject& item, const GameObject& end, const Vec3& startPosition,
                     const Quat& startRotation, float& timePassed, float totalTime, float dt) {
    timePassed += dt;
    // At 0.5 s of 2 s, t is 0.25; past 2 s it stays 1 and the item rests on the end pose.
    // totalTime must be above 0, and timePassed must start at 0 for a full carry.
    const float t = Clamp01(timePassed / totalTime);
    item.transform().SetPosition(startPosition + (end.transform().position() - startPosition) * t);
    item.transform().SetRotation(Nlerp(startRotation, end.transform().rotation(), t));
}

}  // namespace bv::checkpoints
