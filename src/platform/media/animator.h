// Animator: runs an AnimatorController on its object. Game code plays states by name, cross-fades,
// writes parameters and layer weights; the controller's transitions and clip events run each frame
// after the game's own Update hooks. Names the controller does not define log one warning each and
// change nothing. The current state of every layer and every parameter value can be read back (tests,
// the trace); listeners hear every state entered.
//
// The animator keeps its state and parameters while disabled (it simply stops advancing). Swapping
// the controller starts the new one from its default states with default parameter values.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/media/animator_controller.h"

namespace bv {

class Animator : public Behaviour {
public:
    AssetRef<AnimatorController> runtimeAnimatorController;
    float speed = 1;

    // Puts the layer (or the first layer holding the state, for -1) in `state` at once. When the layer
    // already plays that state it carries on unless a normalised start time (0 = the beginning) is given.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from the current state into `state` over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = kKeepTime);

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    int layerCount() const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    void SetController(AssetRef<AnimatorController> controller);
    const AnimatorController* controller() const { return runtimeAnimatorController.get(); }

    // The state the layer is in, or, during a cross-fade, the one it is fading into ("" when none).
    std::string_view currentState(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return currentState(layer) == state; }
    bool IsInTransition(int layer = 0) const;
    // Loops of the current state played so far (1.0 = one full length).
    float normalizedTime(int layer = 0) const;

    void Update() override;

    // Play(state) for bindings and animation events.
    void PlayState(std::string_view state) { Play(state); }

    static void Reflect(ClassInfo<Animator>& c);

    // Hears every state an animator enters (Play, CrossFade, transitions); for the trace and tests.
    using StateListener = std::function<void(const Animator&, int layer, std::string_view state)>;
    static int AddStateListener(StateListener listener);
    static void RemoveStateListener(int id);

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

private:
    struct LayerRun {
        int state = -1;
        float time = 0;  // seconds into the current loop of the state, at its own speed
        int loops = 0;   // whole loops played
        int from = -1;   // state being faded out, or -1
        float fromTime = 0;
        float fade = 0, fadeElapsed = 0;
        float weight = 1;
        uint32_t generation = 0;  // bumps on every state change; stops stale event loops
    };

    bool Bind() const;  // (re)builds the run state when the controller changed; false without one
    int Param(std::string_view name, AnimatorParameterType type, const char* op) const;
    int ResolveLayer(std::string_view state, int layer, int& stateIndex, const char* op) const;
    void Enter(int layer, int state, float normalizedTime, float fade);
    void Advance(int layer, float dt);
    bool FireEvents(int layer, int state, float from, float to, uint32_t generation);
    bool Holds(const AnimatorCondition& c) const;
    void WarnOnce(const std::string& key, const std::string& text) const;

    mutable const AnimatorController* bound_ = nullptr;
    mutable std::vector<LayerRun> layers_;
    mutable std::vector<float> values_;  // per controller parameter
};

}  // namespace bv
