// Level trigger scripts that turn things.
//   rotation  spins its object by (x, y, z) degrees every frame (per frame, not per second), for
//             `time` seconds when `ofatertime` is set, otherwise for as long as it is on
#pragma once
#include "platform/core/engine.h"

namespace bv {

class rotation : public Behaviour {
public:
    int x = 0, y = 2, z = 0;  // degrees per frame
    bool ofatertime = false;
    float time = 0;
    bool stop = false;

    void Start() override;
    void Update() override;

    void StopRotating();

    static void Reflect(ClassInfo<rotation>& c);
};

}  // namespace bv
