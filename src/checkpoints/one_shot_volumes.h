// Volumes and markers that act once.
//   tutorialon  a tutorial volume that goes when the character walks in
//   destroy     any prop that goes when the character walks in
//   on_this     switches `onthis` on with its own first frame
#pragma once
#include "platform/core/engine.h"

namespace bv {

class tutorialon : public Behaviour {
public:
    int number = 0;  // not read

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<tutorialon>& c);
};

class destroy : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<destroy>& c);
};

class on_this : public Behaviour {
public:
    Ref<GameObject> onthis;

    void Start() override;

    static void Reflect(ClassInfo<on_this>& c);
};

}  // namespace bv
