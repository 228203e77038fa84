// A step of the kitchen levels, where a family member makes breakfast: carry the bread basket, toast
// bread, crack and mix an egg, cook the omelette, pour juice or milk, run the juicer, or hide and show
// the cook under a screen fade. Like a checkpoint it waits switched off until the step before arms it;
// when the cook walks in it shows the action button (or acts at once without one), plays its little
// prop scene with fixed timings, switches the step's items, arms `NextCheckPoint` and goes.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator_controller.h"
#include "platform/media/render.h"

namespace bv {

class GameManager;

class Breakfast : public Behaviour {
public:
    Ref<GameManager> GM;
    int i = 0;
    Ref<GameObject> NextCheckPoint;
    Ref<GameObject> PlayerObject;  // the cook: its animator plays the step, child 0 carries the body mesh
    Ref<GameObject> PositionSeter;
    bool positionset = false;
    bool rotationset = false;
    std::vector<Ref<GameObject>> outlinedObject;
    std::vector<Ref<GameObject>> OnItems;
    std::vector<Ref<GameObject>> OffItems;
    Ref<Button> ActionButton;  // the prop scenes run only on steps that have one
    AssetRef<AnimationClip> ActionAnimation;
    bool CarryBasket = false;
    bool DropBasket = false;
    bool PickBread = false;
    bool DropBread = false;
    bool joyStickoff = false;
    bool singlePick = false;
    bool singleDrop = false;
    bool rightHandPick = false;
    bool leftHandPick = false;
    bool make = false;
    bool finish = false;
    bool toast = false;
    Ref<GameObject> toaster;
    bool eggMix = false;
    Ref<GameObject> egg;
    AssetRef<Material> eggMaterial;
    Ref<ParticleSystem> eggLiquid;
    Ref<GameObject> eggMixed;
    bool omelette = false;
    Ref<GameObject> bowl;
    AssetRef<Material> bowlMaterial;
    Ref<GameObject> omelete;
    Ref<GameObject> omeletePic;
    bool juice = false;
    Ref<GameObject> bottle;
    std::vector<AssetRef<Material>> bottleMaterial;
    Ref<ParticleSystem> juiceLiquid;
    Ref<GameObject> juiceMesh;
    bool milk = false;
    Ref<GameObject> milkBox;
    AssetRef<Material> milkBoxMaterial;
    Ref<ParticleSystem> milkLiquid;
    Ref<GameObject> milkMesh;
    bool juicer = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void ActionFun();
    void ObjectsChange();
    // Asked for after each item switch; nothing in the kitchen hides the controls, so it has nothing to do.
    void onjoystick();

    static void Reflect(ClassInfo<Breakfast>& c);

private:
    void PlayPropScenes();
    void SetCookBool(const char* name, bool value);
    void ShowCook(bool shown);
    Sequence Toast();
    Sequence EggMix();
    Sequence Omelette();
    Sequence Juice();
    Sequence Milk();
    Sequence Juicer();
    Sequence Make();
    Sequence Finish();
    Sequence ChainOn();

    Button::ListenerId listener_ = 0;
    bool acted_ = false;  // acts once: walking in again while it acts offers nothing (docs/behaviour-notes.md)
};

}  // namespace bv
