// The checkpoint tests' world with what the football, pick-up, store and care tests add: texts and
// buttons on the HUD, objects with an animator that knows a few states, and a shortcut to coins.
#pragma once
#include <initializer_list>
#include <string>

#include "checkpoints/checkpoint_world.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {

class ActivityWorld : public CheckpointWorld {
public:
    Text* HudText(const std::string& name, GameObject* parent = nullptr) {
        return world.CreateObject(name, parent ? parent : world.Find("HUD"))->AddComponent<Text>();
    }
    Button* HudButton(const std::string& name, bool active = true) {
        Button* b = ActionButton(name);
        b->gameObject().SetActive(active);
        return b;
    }
    // An object in the level with an animator of the given states and bools.
    GameObject* Animated(const std::string& name, std::initializer_list<const char*> states,
                         std::initializer_list<const char*> bools = {}) {
        GameObject* go = Prop(name, true);
        auto c = std::make_unique<AnimatorController>();
        c->name = "activity_" + name;
        for (const char* p : bools) c->Parameter(p, AnimatorParameterType::Bool);
        const int layer = c->AddLayer("Base");
        c->State(layer, "idle");
        for (const char* s : states) c->State(layer, s);
        go->AddComponent<Animator>()->runtimeAnimatorController =
            static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
        return go;
    }
    // Something that walks into volumes: a capsule with the tag, far away from everything.
    GameObject* Visitor(const std::string& name, const std::string& tag) {
        GameObject* go = Prop(name, true);
        go->tag = tag;
        go->transform().SetPosition({-40, 0, -40});
        go->AddComponent<CharacterController>()->center = {0, 1, 0};
        return go;
    }
    void Away(GameObject* who) { Walk(who, {-40, 0, -40}); }
    void Into(GameObject* who, Component* volume) { Walk(who, volume->transform().position() - Vec3(0, 1, 0)); }
    Animator* AnimatorOn(GameObject* go) const { return go->GetComponent<Animator>(); }
    int Coins() const { return Get("PlayerCoins"); }
};

}  // namespace bv::test
