// Volumes that change how the character carries things.
//   holdwak         walking in sets the model's "holdwalk" pose bool; with `collider_off` the volume
//                   shuts once anything has left it
//   holdsinglearm   the same for the one-armed carry, "holdsinglwarm"
//   offboxcollider  on the first frame: shut in level 6, elsewhere arms the `holdwak` beside it
#pragma once
#include "platform/core/engine.h"

namespace bv {

class holdwak : public Behaviour {
public:
    bool holdwalk = false;
    bool collider_off = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(ClassInfo<holdwak>& c);
};

class holdsinglearm : public Behaviour {
public:
    bool holdsiglewalk = false;
    bool collider_off = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(ClassInfo<holdsinglearm>& c);
};

class offboxcollider : public Behaviour {
public:
    void Start() override;

    static void Reflect(ClassInfo<offboxcollider>& c);
};

}  // namespace bv
