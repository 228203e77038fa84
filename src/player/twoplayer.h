// Places the chosen breed's second, passive animal for levels with two animals: shown at its pose with
// its controls switched off so it stands still. It also keeps `map1` hidden every frame.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class twoplayer : public Behaviour {
public:
    std::vector<Ref<GameObject>> totalplayer;  // one animal per breed, indexed by "selecteddog"
    Ref<GameObject> secndplayer;               // the one placed (read by the football components)
    Ref<GameObject> sec_position;              // its pose
    Ref<GameObject> map1;                      // kept hidden

    static Ref<twoplayer> Instance;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<twoplayer>& c);
};

}  // namespace bv
