// The roster of the four playable characters (two humans, the chosen dog, its puppy) and the one the
// player controls now. At creation it puts the chosen breed's dog and puppy in slots 2 and 3; on its
// first frame, after the level start has written "goto_player", it shows only that character.
// Level scripts hand control to another character with SwitchCharacter.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class PlayerActive : public Behaviour {
public:
    std::vector<Ref<GameObject>> Player;  // indexed by "goto_player"; slots 2 and 3 set at creation
    Ref<GameObject> activeplayer;         // the character under control now
    std::vector<Ref<GameObject>> Dogs;     // one per breed, indexed by "selecteddog"
    std::vector<Ref<GameObject>> Puppies;  // one per breed, indexed by "selecteddog"

    static Ref<PlayerActive> Instance;

    void Awake() override;
    void Start() override;

    // Gives control to character n: writes "goto_player", shows it, makes it the active character,
    // points the follow camera at it and tells the level controller. The previous character stays
    // shown; the caller sets the camera framing and decides about the previous character's controls.
    void SwitchCharacter(int n);
    // The football goal's short form: the key and the active character only.
    void SwitchCharacterShort(int n);

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<PlayerActive>& c);
};

}  // namespace bv
