// The hit counter of the cone course: each hit costs one of `Warnings` allowed hits, shown as
// "Hits: " and what is left; the last one loses the level.
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class warnings : public Behaviour {
public:
    int Warnings = 0;     // hits allowed
    int count = 0;        // hits taken before the current one
    Ref<GameObject> warning_image;
    Ref<Text> showwarnings;
    int deduct_warn = 0;  // hits left

    static Ref<warnings> Instance;

    void Awake() override;
    void check();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<warnings>& c);

private:
    void ShowLeft();
};

}  // namespace bv
