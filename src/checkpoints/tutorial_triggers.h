// Level trigger scripts that teach the controls.
//   TutorialEnable  inside its volume shows the run button (or starts the tutorial animation) and the
//                   guide picture; walking out hides them again
//   joysticktut     shows the stick hint hand on the first level of an installation
#pragma once
#include "platform/core/engine.h"

namespace bv {

class Animator;

class TutorialEnable : public Behaviour {
public:
    Ref<Animator> TutorialObject;
    Ref<GameObject> RunBtn, GUideImage;
    Ref<GameObject> player;  // the character inside

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(ClassInfo<TutorialEnable>& c);
};

class joysticktut : public Behaviour {
public:
    Ref<GameObject> player;

    void Start() override;

    static void Reflect(ClassInfo<joysticktut>& c);
};

}  // namespace bv
