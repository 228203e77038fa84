// The chosen dog and puppy in a level's cut-scenes and on its puppy model.
//   selecteddogforcutscenes  shows the chosen breed's cut-scene dog; the level flow and level scripts
//                            take that dog from `Instance`
//   selectedpupyforcytscene  keeps the chosen puppy shown, every frame
//   puppytexturechange       puts the chosen puppy's skin on its skinned mesh
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/render.h"

namespace bv {

class selecteddogforcutscenes : public Behaviour {
public:
    std::vector<Ref<GameObject>> dogs;  // one per dog, by "selecteddog"

    static Ref<selecteddogforcutscenes> Instance;

    void Awake() override;
    void Start() override;
    // The cut-scene dog of the chosen breed, or null when the list has none for it.
    GameObject* ChosenDog() const;

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<selecteddogforcutscenes>& c);
};

class selectedpupyforcytscene : public Behaviour {
public:
    std::vector<Ref<GameObject>> pupies;  // one per puppy, by "selectedpuppy"

    static Ref<selectedpupyforcytscene> Instance;

    void Start() override;
    void Update() override;
    GameObject* ChosenPuppy() const;

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<selectedpupyforcytscene>& c);
};

class puppytexturechange : public Behaviour {
public:
    std::vector<AssetRef<Texture>> Textures;  // one skin per puppy, by "selectedpuppy"

    void Start() override;

    static void Reflect(ClassInfo<puppytexturechange>& c);
};

}  // namespace bv
