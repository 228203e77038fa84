/*
 * Drives one kitchen step from the cook walking in to the next step being armed. OnTriggerEnter
 * offers the button, or calls ActionFun at once when the step has none. ActionFun runs once, sets
 * the cook's animator and starts the timed sequences; the prop scenes and Finish lead to
 * ObjectsChange, which switches the item lists and starts ChainOn, and ChainOn arms NextCheckPoint
 * and destroys the step. What carries over from one step to another is left on the cook: the
 * Animator bools and whether the body mesh is shown.
 */
#include "activities/breakfast.h"

#include "level/game_manager.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "platform/scene/validate.h"

namespace bv {

namespace {
void SetOpen(const Ref<GameObject>& prop, const char* name, bool value) {
    if (!prop) return;
    if (auto* a = prop->GetComponent<Animator>()) a->SetBool(name, value);
}
// Switches the whole object that carries the effect; an unset effect is skipped.
void ShowEffect(const Ref<ParticleSystem>& effect, bool shown) {
    if (effect) effect->gameObject().SetActive(shown);
}
// Does not test `prop`, so callers check it first, as the bowl and milk blocks in PlayPropScenes
// do.
void Paint(const Ref<GameObject>& prop, const AssetRef<Material>& material) {
    if (auto* r = prop->GetComponent<Renderer>()) r->SetMaterial(material);
}
}  // namespace

void Breakfast::Reflect(ClassInfo<Breakfast>& c) {
    c.Checkpoint();
    // Mind the two spellings further down: `omelette` is the flag that chooses the scene,
    // `omelete` the object shown while it cooks.
    c.Field("GM", &Breakfast::GM)
        .Field("i", &Breakfast::i)
        .Field("NextCheckPoint", &Breakfast::NextCheckPoint)
        .Field("PlayerObject", &Breakfast::PlayerObject)
        .Field("PositionSeter", &Breakfast::PositionSeter)
        .Field("positionset", &Breakfast::positionset)
        .Field("rotationset", &Breakfast::rotationset)
        .Field("outlinedObject", &Breakfast::outlinedObject)
        .Field("OnItems", &Breakfast::OnItems)
        .Field("OffItems", &Breakfast::OffItems)
        .Field("ActionButton", &Breakfast::ActionButton)
        .Field("ActionAnimation", &Breakfast::ActionAnimation)
        .Field("CarryBasket", &Breakfast::CarryBasket)
        .Field("DropBasket", &Breakfast::DropBasket)
        .Field("PickBread", &Breakfast::PickBread)
        .Field("DropBread", &Breakfast::DropBread)
        .Field("joyStickoff", &Breakfast::joyStickoff)
        .Field("singlePick", &Breakfast::singlePick)
        .Field("singleDrop", &Breakfast::singleDrop)
        .Field("rightHandPick", &Breakfast::rightHandPick)
        .Field("leftHandPick", &Breakfast::leftHandPick)
        .Field("make", &Breakfast::make)
        .Field("finish", &Breakfast::finish)
        .Field("toast", &Breakfast::toast)
        .Field("toaster", &Breakfast::toaster)
        .Field("eggMix", &Breakfast::eggMix)
        .Field("egg", &Breakfast::egg)
        .Field("eggMaterial", &Breakfast::eggMaterial)
        .Field("eggLiquid", &Breakfast::eggLiquid)
        .Field("eggMixed", &Breakfast::eggMixed)
        .Field("omelette", &Breakfast::omelette)
        .Field("bowl", &Breakfast::bowl)
        .Field("bowlMaterial", &Breakfast::bowlMaterial)
        .Field("omelete", &Breakfast::omelete)
        .Field("omeletePic", &Breakfast::omeletePic)
        .Field("juice", &Breakfast::juice)
        .Field("bottle", &Breakfast::bottle)
        .Field("bottleMaterial", &Breakfast::bottleMaterial)
        .Field("juiceLiquid", &Breakfast::juiceLiquid)
        .Field("juiceMesh", &Breakfast::juiceMesh)
        .Field("milk", &Breakfast::milk)
        .Field("milkBox", &Breakfast::milkBox)
        .Field("milkBoxMaterial", &Breakfast::milkBoxMaterial)
        .Field("milkLiquid", &Breakfast::milkLiquid)
        .Field("milkMesh", &Breakfast::milkMesh)
        .Field("juicer", &Breakfast::juicer);
    c.Operation("ActionFun", &Breakfast::ActionFun)
        .Operation("ObjectsChange", &Breakfast::ObjectsChange)
        .Operation("onjoystick", &Breakfast::onjoystick);
}
BV_REGISTER_COMPONENT(Breakfast);

void Breakfast::Start() { GM = GameManager::Instance; }

// PlayerObject is recorded only on the button path. A step without a button works with whatever
// PlayerObject the scene gave it, so its position, animator and mesh changes need that field set.
void Breakfast::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player") && !acted_) {
        if (ActionButton) {
            ActionButton->gameObject().SetActive(true);
            PlayerObject = &other.gameObject();
            // One listener for the step's life: walking out and in again must not make a press act twice.
            if (!listener_) listener_ = ActionButton->AddListener([this] { ActionFun(); }, Ref<Object>(this));
        } else {
            ActionFun();
        }
    }
    // Stands outside the player test, so any collider that enters turns the outlines on. The
    // counter is the reflected member `i`, which is left at the size of the list.
    for (i = 0; i < static_cast<int>(outlinedObject.size()); ++i)
        if (outlinedObject[i])
            if (auto* outline = outlinedObject[i]->GetComponent<Outline>()) outline->SetEnabled(true);
}

void Breakfast::OnTriggerExit(Collider& other) {
    // The cook leaving hides the button; anything else leaving does not (docs/behaviour-notes.md).
    if (ActionButton && other.gameObject().CompareTag("Player")) ActionButton->gameObject().SetActive(false);
}

// Three ways on: with a button the prop scenes run and `finish` is not looked at; without one,
// `finish` brings the cook back under a fade; with neither, the next step is armed at once. A
// button step needs ActionAnimation or a prop scene, because nothing else here leads it to
// ObjectsChange.
void Breakfast::ActionFun() {
    if (acted_) return;
    acted_ = true;
    for (size_t k = 0; k < gameObject().childCount(); ++k) gameObject().GetChild(k)->SetActive(false);
    if (auto* marker = GetComponent<MinimapMarker>()) marker->isActive = false;
    if (ActionButton) {
        ActionButton->gameObject().SetActive(false);
        // ObjectsChange comes 1 s after the press and ChainOn destroys the step 1 s later, so a
        // step with an animation lasts about 2 s whatever prop scene it also starts.
        if (ActionAnimation) {
            if (PlayerObject)
                if (auto* a = PlayerObject->GetComponent<Animator>()) a->Play(ActionAnimation.name());
            Invoke(&Breakfast::ObjectsChange, 1);
        }
        PlayPropScenes();
    } else if (finish) {
        StartSequence(Finish());
    } else {
        // This path skips ObjectsChange, so OnItems and OffItems are not switched and there is no
        // one-second wait.
        if (NextCheckPoint) NextCheckPoint->SetActive(true);
        world().Destroy(&gameObject());  // at the end of the frame: the rest below still runs
    }
    // The two flags act separately: with only `rotationset` the cook turns on the spot.
    if (PositionSeter && PlayerObject) {
        if (positionset) PlayerObject->transform().SetPosition(PositionSeter->transform().position());
        if (rotationset) PlayerObject->transform().SetRotation(PositionSeter->transform().rotation());
    }
    // PickBread and DropBread are raised here and lowered again in ObjectsChange, so each lasts
    // only as long as the step's action.
    if (CarryBasket) {
        if (PickBread) SetCookBool("PickBread", true);
        if (DropBread) SetCookBool("DropBread", true);
    } else if (DropBasket && DropBread) {
        SetCookBool("DropBread", true);
    }
    // Unlike the bread bools, these stay set on the cook's Animator after this step is gone; a
    // later step with `singleDrop` and the same hand flag clears them.
    if (singlePick) {
        if (rightHandPick) SetCookBool("righthandpick", true);
        if (leftHandPick) SetCookBool("lefthandpick", true);
    }
    if (singleDrop) {
        if (rightHandPick) SetCookBool("righthandpick", false);
        if (leftHandPick) SetCookBool("lefthandpick", false);
    }
    if (make) StartSequence(Make());
}

// Each scene needs both its flag and its prop, except the juicer, which has no prop; a flag whose
// prop is unset starts nothing. The blocks are not exclusive, and every scene started calls
// ObjectsChange by itself.
void Breakfast::PlayPropScenes() {
    if (toast && toaster) {
        SetOpen(toaster, "breadin", true);
        StartSequence(Toast());
    }
    if (eggMix && egg) {
        // The egg's first two children are its halves, each with its own skinned mesh; a missing
        // one is skipped.
        for (size_t k : {0u, 1u})
            if (GameObject* half = egg->GetChild(k))
                if (auto* mesh = half->GetComponent<SkinnedMeshRenderer>()) mesh->SetMaterial(eggMaterial);
        SetOpen(egg, "open", true);
        // EggMix and Omelette use the same eggLiquid: it is shown before the sequence starts and
        // hidden inside it.
        ShowEffect(eggLiquid, true);
        StartSequence(EggMix());
    }
    if (omelette && bowl) {
        Paint(bowl, bowlMaterial);
        if (GameObject* inside = bowl->GetChild(0)) inside->SetActive(true);
        SetOpen(bowl, "open", true);
        ShowEffect(eggLiquid, true);
        StartSequence(Omelette());
    }
    if (juice && bottle) {
        // The position in bottleMaterial is the material slot: two entries repaint slots 0 and 1,
        // and an empty list changes nothing.
        if (auto* r = bottle->GetComponent<Renderer>())
            for (size_t k = 0; k < bottleMaterial.size(); ++k) r->SetMaterial(k, bottleMaterial[k]);
        SetOpen(bottle, "open", true);
        ShowEffect(juiceLiquid, true);
        StartSequence(Juice());
    }
    // The liquid is not shown here as in the other pouring scenes; Milk turns it on 0.3 s later,
    // once the box has begun to open.
    if (milk && milkBox) {
        Paint(milkBox, milkBoxMaterial);
        SetOpen(milkBox, "open", true);
        StartSequence(Milk());
    }
    if (juicer) StartSequence(Juicer());
}

// Ends the action: items are switched and the bread bools lowered, then ChainOn takes over. With
// both basket flags set, DropBasket comes last and CarryBasket ends up false.
void Breakfast::ObjectsChange() {
    SetActive(OnItems, true);
    SetActive(OffItems, false);
    if (CarryBasket) {
        SetCookBool("CarryBasket", true);
        if (PickBread) SetCookBool("PickBread", false);
        if (DropBread) SetCookBool("DropBread", false);
    }
    if (DropBasket) {
        if (DropBread) SetCookBool("DropBread", false);
        SetCookBool("CarryBasket", false);
    }
    if (!joyStickoff) Invoke(&Breakfast::onjoystick, 1);
    StartSequence(ChainOn());
}

void Breakfast::onjoystick() {}

// Arms the next step before asking for this one's destruction, so the chain is handed on by an
// object that still exists.
Sequence Breakfast::ChainOn() {
    co_await WaitSeconds(1);
    if (NextCheckPoint) NextCheckPoint->SetActive(true);
    world().Destroy(&gameObject());
}

void Breakfast::SetCookBool(const char* name, bool value) {
    if (!PlayerObject) return;
    if (auto* a = PlayerObject->GetComponent<Animator>()) a->SetBool(name, value);
}

// Only the mesh is disabled; the cook's object stays active, so its Animator can still be driven.
void Breakfast::ShowCook(bool shown) {
    if (!PlayerObject) return;
    GameObject* body = PlayerObject->GetChild(0);
    auto* mesh = body ? body->GetComponent<SkinnedMeshRenderer>() : nullptr;
    // A playable cook's child 0 is its success camera: its body mesh is then the first one it carries
    // (docs/behaviour-notes.md).
    if (!mesh) mesh = PlayerObject->GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (mesh) mesh->SetEnabled(shown);
}

// Counted from the press: bread out at 5.5 s, items switched at 6.5 s, next step armed at 7.5 s.
Sequence Breakfast::Toast() {
    co_await WaitSeconds(1);
    co_await WaitSeconds(4.5f);
    SetOpen(toaster, "breadin", false);
    SetOpen(toaster, "breadout", true);
    Invoke(&Breakfast::ObjectsChange, 1);
}

Sequence Breakfast::EggMix() {
    co_await WaitSeconds(2);
    ShowEffect(eggLiquid, false);
    if (eggMixed) eggMixed->SetActive(true);
    Invoke(&Breakfast::ObjectsChange, 1);
}

// The liquid gives way to `omelete` at 1 s, omeletePic replaces that at 6 s, the items switch at 7
// s and the next step is armed at 8 s.
Sequence Breakfast::Omelette() {
    co_await WaitSeconds(1);
    ShowEffect(eggLiquid, false);
    if (omelete) omelete->SetActive(true);
    co_await WaitSeconds(0.5f);
    co_await WaitSeconds(4.5f);
    if (omeletePic) omeletePic->SetActive(true);
    if (omelete) omelete->SetActive(false);
    Invoke(&Breakfast::ObjectsChange, 1);
}

// The pour ends at 1.2 s, the bottle goes at 1.7 s and the items switch at 2.7 s.
Sequence Breakfast::Juice() {
    co_await WaitSeconds(1.2f);
    ShowEffect(juiceLiquid, false);
    if (juiceMesh) juiceMesh->SetActive(true);
    co_await WaitSeconds(0.5f);
    level::SetShown(bottle, false);
    Invoke(&Breakfast::ObjectsChange, 1);
}

Sequence Breakfast::Milk() {
    co_await WaitSeconds(0.3f);
    ShowEffect(milkLiquid, true);
    co_await WaitSeconds(1);
    ShowEffect(milkLiquid, false);  // unset is skipped here too, so the step still ends
    if (milkMesh) milkMesh->SetActive(true);
    co_await WaitSeconds(0.5f);
    level::SetShown(milkBox, false);
    // Called directly rather than through Invoke, so the items switch at 1.8 s, in the same moment
    // as the box disappears.
    ObjectsChange();
}

Sequence Breakfast::Juicer() {
    co_await WaitSeconds(1);
    co_await WaitSeconds(2.5f);
    Invoke(&Breakfast::ObjectsChange, 1);
}

// Hides the cook 1 s into the fade and does not call ObjectsChange, so it never ends the step
// itself.
Sequence Breakfast::Make() {
    if (!GM) GM = GameManager::Instance;  // entered before its first frame
    if (GM) GM->ImageFade();
    co_await WaitSeconds(1);
    ShowCook(false);
}

// Counterpart of Make, normally on a later step. It runs only without a button, where
// OnTriggerEnter records no cook, so PlayerObject must come from the scene for the mesh to return.
Sequence Breakfast::Finish() {
    if (!GM) GM = GameManager::Instance;
    if (GM) GM->ImageFade();
    co_await WaitSeconds(1);
    ShowCook(true);
    ObjectsChange();
}

namespace {
// The constant exists so that the check is registered during static initialisation. At run time an
// unset NextCheckPoint is merely skipped, which would leave the level with no armed step.
[[maybe_unused]] const int kBreakfastCheck = RegisterComponentCheck<Breakfast>([](const Breakfast& step, CheckReport& report) {
    if (!step.NextCheckPoint) report.Error("NextCheckPoint", "must be set: a breakfast step never ends a level");
});
}  // namespace

}  // namespace bv
