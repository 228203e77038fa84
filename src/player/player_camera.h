// Placeholder for the follow camera: the roster it mirrors, its target and the framing fields that the
// level start and the character switch write. At creation it fills its animal slots from the chosen
// breed and takes the character named by "goto_player" as its target, which is why a scene creates
// it only after the level start has written that key. The follow camera work replaces this with the
// real orbit, wall push and glide.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class Player_Camera : public Behaviour {
public:
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> Players;  // the roster as objects, indexed like "goto_player"
    std::vector<Ref<GameObject>> dogs;     // one per breed, indexed by "selecteddog"
    std::vector<Ref<GameObject>> Puppies;  // one per breed, indexed by "selecteddog"
    float targetHeight = 1.2f;
    float distance = 4;
    float yMinLimit = -10;
    float yMaxLimit = 70;
    bool PositionSet = false;

    static Ref<Player_Camera> Instance;

    void Awake() override;

    static void Reflect(ClassInfo<Player_Camera>& c);
};

}  // namespace bv
