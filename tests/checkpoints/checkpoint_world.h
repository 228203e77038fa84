// The level-flow fixture with what checkpoint tests add to it: trigger volumes in the playing level's
// branch, the character walking into and out of them, action buttons with their tutorial children,
// and models whose animators know the states the checkpoints play.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/level_fixture.h"

namespace bv::test {

class CheckpointWorld : public LevelWorld {
public:
    // Family level 0 is played by HumanA, standing at the origin.
    CheckpointWorld() {
        Start();
        hero = gm->Player.get();
        hero->AddComponent<AudioSource>()->playOnAwake = false;
        heroModel = hero->Find("Model");
        heroModel->GetComponent<Animator>()->runtimeAnimatorController = Controller("checkpoint_hero");
        hero->GetComponent<PlayerAnimationC>()->mainModel = heroModel;
    }

    // A box volume of 2 m in the level's branch, switched off unless asked.
    GameObject* Volume(const std::string& name, Vec3 at, bool active = false) {
        GameObject* go = world.CreateObject(name, Branch(0, 0));
        go->transform().SetPosition(at + Vec3(0, 1, 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        if (!active) go->SetActive(false);
        return go;
    }
    template <class T>
    T* Checkpoint(const std::string& name, Vec3 at, bool active = true) {
        GameObject* go = Volume(name, at, true);
        T* c = go->AddComponent<T>();
        if (!active) go->SetActive(false);
        return c;
    }
    GameObject* Prop(const std::string& name, bool active) {
        GameObject* go = world.CreateObject(name, Branch(0, 0));
        go->SetActive(active);
        return go;
    }

    // Teleports the character (or any moving body) and steps until the physics has seen it.
    void Walk(GameObject* who, Vec3 to) {
        who->transform().SetPosition(to);
        Step();
    }
    void WalkInto(GameObject* volume) { Walk(hero, volume->transform().position() - Vec3(0, 1, 0)); }
    void WalkAway() { Walk(hero, {50, 0, 50}); }

    // An on-screen button, hidden, with the tutorial pointer (child 0) and text (child 1).
    Button* ActionButton(const std::string& name) {
        GameObject* go = world.CreateObject(name, world.Find("HUD"));
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        world.CreateObject("Pointer", go)->SetActive(false);
        world.CreateObject("Label", go)->AddComponent<Text>();
        go->SetActive(false);
        return b;
    }

    // An animator controller with the given states (and the bools the checkpoints write).
    static const AnimatorController* Controller(const std::string& name,
                                                std::initializer_list<const char*> states = kStates) {
        auto c = std::make_unique<AnimatorController>();
        c->name = name;
        for (const char* p : {"holdwalk", "holdsinglwarm", "talking", "Idle", "mapshow"})
            c->Parameter(p, AnimatorParameterType::Bool);
        const int layer = c->AddLayer("Base");
        for (const char* s : states) c->State(layer, s);
        return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
    }
    static const AnimationClip* Clip(const std::string& name) {
        auto clip = std::make_unique<AnimationClip>();
        clip->name = name;
        return static_cast<const AnimationClip*>(Assets::Add(AnimationClip::kAssetType, std::move(clip)));
    }
    static constexpr std::initializer_list<const char*> kStates = {"idle", "pick", "other", "talk", "PickRightHand"};

    std::string State(GameObject* model) const { return std::string(model->GetComponent<Animator>()->currentState()); }
    bool Bool(GameObject* model, const char* name) const { return model->GetComponent<Animator>()->GetBool(name); }
    double Now() const { return world.clock().time; }
    // Steps until the condition holds (at most `limit` seconds) and returns the game time it took.
    template <class F>
    double Until(F condition, float limit = 20) {
        const double from = Now();
        for (int frames = 0; !condition() && frames < limit / kFrame; ++frames) Step();
        return condition() ? Now() - from : -1;
    }
    float TimeScale() const { return world.clock().timeScale; }

    GameObject* hero = nullptr;
    GameObject* heroModel = nullptr;
};

}  // namespace bv::test

namespace bv::test {

// First game times (from the moment it is made) at which each of a few conditions held, over a run.
class Moments {
public:
    Moments(CheckpointWorld& w, std::vector<std::pair<std::string, std::function<bool()>>> conditions)
        : w_(w), conditions_(std::move(conditions)), at_(conditions_.size(), -1), from_(w.Now()) {
        Look();
    }
    void Run(float seconds) {
        for (int f = 0; f < seconds / kFrame; ++f) {
            w_.Step();
            Look();
        }
    }
    // -1 when it never held.
    double operator[](const std::string& name) const {
        for (size_t i = 0; i < conditions_.size(); ++i)
            if (conditions_[i].first == name) return at_[i];
        ADD_FAILURE() << "no condition " << name;
        return -2;
    }

private:
    void Look() {
        for (size_t i = 0; i < conditions_.size(); ++i)
            if (at_[i] < 0 && conditions_[i].second()) at_[i] = w_.Now() - from_;
    }
    CheckpointWorld& w_;
    std::vector<std::pair<std::string, std::function<bool()>>> conditions_;
    std::vector<double> at_;
    double from_;
};

// Expects the moment within one frame per delay on the way (each may land a frame late), or never (-1).
inline void ExpectAt(double got, double want, const std::string& what, int delays = 1) {
    if (want < 0) EXPECT_LT(got, 0) << what << " happened at " << got;
    else EXPECT_NEAR(got, want, kFrame * 1.01 * delays) << what;
}

}  // namespace bv::test
