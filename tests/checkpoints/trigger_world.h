// The checkpoint fixture with what the small level scripts need besides: walkers of any tag that
// move into volumes, and models whose animators know every state and bool the scripts use.
#pragma once
#include <string>

#include "checkpoint_world.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {

class TriggerWorld : public CheckpointWorld {
public:
    // A kinematic body with a small box, its own animator, standing far from everything.
    GameObject* Walker(const std::string& name, const std::string& tag) {
        GameObject* go = world.CreateObject(name, Branch(0, 0));
        go->tag = tag;
        go->transform().SetPosition({-40, 0, -40});
        go->AddComponent<Rigidbody>()->isKinematic = true;
        go->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        Animated(go);
        return go;
    }
    // Gives the object an animator with the scripts' states and bools.
    static Animator* Animated(GameObject* go) {
        auto* a = go->GetComponent<Animator>();
        if (!a) a = go->AddComponent<Animator>();
        a->runtimeAnimatorController = Scripts();
        return a;
    }
    static const AnimatorController* Scripts() {
        static const AnimatorController* c = [] {
            auto ctl = std::make_unique<AnimatorController>();
            ctl->name = "trigger_scripts";
            for (const char* p : {"holdwalk", "holdsinglwarm", "walk", "run", "mapshow"})
                ctl->Parameter(p, AnimatorParameterType::Bool);
            const int layer = ctl->AddLayer("Base");
            for (const char* s : {"other", "wave", "throw", "Clapping", "Walk", "Crawl", "idl", "death", "sit", "food",
                                  "justwalk", "clap", "PickRightHand"})
                ctl->State(layer, s);
            return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(ctl)));
        }();
        return c;
    }
    // The box volume's collider is on.
    static bool BoxOn(GameObject* volume) {
        auto* box = volume->GetComponent<BoxCollider>();
        return box && box->enabled();
    }
    bool Won() const { return gm->levelWon(); }
};

}  // namespace bv::test
