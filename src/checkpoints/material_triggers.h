// Level trigger scripts that change how things look.
//   transparent      walls between the character and the camera turn see-through while the
//                    character is in the room, and solid again when anything walks out
//   changematerials  outlines the "DO" prop its object points at, and takes the outline off when it
//                    points at something else
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/render.h"

namespace bv {

class transparent : public Behaviour {
public:
    bool transparnt = false;
    AssetRef<Material> Transparent, Solid;
    std::vector<Ref<GameObject>> Objects;

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(ClassInfo<transparent>& c);

private:
    void Dress(const AssetRef<Material>& look);
};

class changematerials : public Behaviour {
public:
    Ref<GameObject> Do;                      // the prop outlined last
    std::vector<Ref<GameObject>> allonj;     // not read

    void Update() override;

    static void Reflect(ClassInfo<changematerials>& c);
};

}  // namespace bv
