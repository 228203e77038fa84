// Level trigger scripts that start animations.
//   playanimation  plays "justwalk" on its own animator on the first frame
#pragma once
#include "platform/core/engine.h"

namespace bv {

class playanimation : public Behaviour {
public:
    void Start() override;

    static void Reflect(ClassInfo<playanimation>& c);
};

}  // namespace bv
