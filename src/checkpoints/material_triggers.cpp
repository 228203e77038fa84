/*
 * Changes how objects look. transparent answers trigger callbacks by putting one of two materials
 * on its listed objects, while changematerials casts a ray each frame and outlines the prop it
 * hits. Do carries the outlined prop from one frame to the next, so its outline can be taken off
 * once the ray lands elsewhere.
 */
#include "checkpoints/material_triggers.h"

#include "checkpoints/script_steps.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace bv {

using checkpoints::SetComponentEnabled;

// ---- transparent ---------------------------------------------------------------------------------

void transparent::Reflect(ClassInfo<transparent>& c) {
    c.Field("transparnt", &transparent::transparnt)
        .Field("Transparent", &transparent::Transparent)
        .Field("Solid", &transparent::Solid)
        .Field("Objects", &transparent::Objects);
}
BV_REGISTER_COMPONENT(transparent);

void transparent::OnTriggerStay(Collider& other) {
    if (transparnt && other.gameObject().CompareTag("Player")) Dress(Transparent);
}

// Tests neither the tag nor transparnt, so any collider leaving brings Solid back; with transparnt
// set, a character still inside gets Transparent again at the next stay call.
void transparent::OnTriggerExit(Collider&) { Dress(Solid); }

void transparent::Dress(const AssetRef<Material>& look) {
    for (const Ref<GameObject>& o : Objects)
        if (o)
            if (auto* r = o->GetComponent<Renderer>()) r->SetMaterial(look);
}

// ---- changematerials -----------------------------------------------------------------------------

void changematerials::Reflect(ClassInfo<changematerials>& c) {
    c.Field("Do", &changematerials::Do).Field("allonj", &changematerials::allonj);
}
BV_REGISTER_COMPONENT(changematerials);

void changematerials::Update() {
    const auto hit = Physics::Raycast(transform().position(), transform().forward(),
                                      std::numeric_limits<float>::infinity(), GetComponent<Collider>());
    // A ray that meets nothing leaves the outline on; it comes off when the ray hits something
    // else.
    if (!hit) return;
    GameObject* seen = hit->gameObject;
    // Anything else takes the outline off the remembered prop, when one is left.
    if (!seen->CompareTag("DO")) {
        SetComponentEnabled<Outline>(Do, false);
        return;
    }
    // Straight from one prop to the next: the first one loses its outline (docs/behaviour-notes.md).
    if (Do != seen) SetComponentEnabled<Outline>(Do, false);
    Do = seen;
    SetComponentEnabled<Outline>(Do, true);
}

}  // namespace bv
