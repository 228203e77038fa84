// The general task step most levels are built from. It waits, switched off, until the step before it
// switches it on; when the character walks into its volume it acts at once or shows an action button.
// Its action turns the character, plays an animation, can carry an item into the character's hold
// and switches props at set moments; then it arms the next checkpoint, or, as the level's last task,
// runs the level-won sequence. It destroys itself shortly after acting.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator_controller.h"
#include "platform/media/audio_clip.h"

namespace bv {

class Smart_Checkpoint : public Behaviour {
public:
    // The level's last task is done; the HUD stays hidden from then on. Cleared by each first frame.
    static bool success_cond;

    bool joystick_off = false;  // the item sequence ends after the prop switch
    bool RunCat = false;
    Ref<GameObject> NextParticle;  // the next step; none: the level's last task
    Ref<GameObject> Player;        // the character that walked in
    Ref<GameObject> mainModel;     // its model; from its input controller when empty
    std::vector<Ref<GameObject>> OnItems;
    std::vector<Ref<GameObject>> OffItems;
    float onoffTime = 0.6f;  // delay of the prop switch
    Ref<GameObject> lookAt;
    bool rotation = false;  // face `obj` when the task starts
    Ref<GameObject> obj;
    AssetRef<AnimationClip> ActionAnim;  // the state of that name is played
    Ref<Button> ActionButton;            // child 0 the tutorial pointer, child 1 the tutorial text
    Ref<Canvas> PlayerCanvas;
    AssetRef<AudioClip> ActiionSound;
    bool two_diff_anim = false;  // play `animation_name` instead
    std::string animation_name;
    bool holdwalk = false;
    bool NeedLerp = false;  // carry `Item` into `Endp` over `TotalTime`
    bool Startlerp = false;
    Ref<GameObject> Item;
    Vec3 Startp{0, 0, 0};
    Ref<GameObject> Endp;
    Quat StartR = kIdentity;
    float TotalTime = 0;
    float TimePassed = 0;
    bool Dogs = false;  // Endp from EndPoints["selecteddog"]
    std::vector<Ref<GameObject>> EndPoints;
    bool ActiveInHerarky = false;  // Item: the last active entry of `items`
    std::vector<Ref<GameObject>> items;
    bool tutorial = false;  // freeze time until the button is pressed
    std::string info;
    Ref<GameObject> tut_fade;
    bool Leftpick = false;
    bool showGUI = false;  // show the HUD again when chaining
    std::vector<Ref<GameObject>> OnStartEnable;
    std::vector<Ref<GameObject>> OnStartDisable;
    std::vector<Ref<GameObject>> OnEndEnable;
    std::vector<Ref<GameObject>> OnEndDisable;
    bool lerp = false;            // no turn toward the next step, no camera glide
    bool ChangePosition = false;  // with `rotation`: also stand on `obj`

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void CheckPointTask();

    static void ResetForTests() { success_cond = false; }
    static void Reflect(ClassInfo<Smart_Checkpoint>& c);

private:
    void StartCarry();
    Sequence ItemChange();

    Button::ListenerId listener_ = 0;
    // The task has run: a walk back through the step before it is gone does nothing
    // (docs/behaviour-notes.md).
    bool acted_ = false;
};

}  // namespace bv
