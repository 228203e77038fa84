// Animator controllers and animation clips as data.
//
// A controller is the state machine an Animator runs: named parameters (bool, float, int, trigger),
// layers with a weight, each holding named states (a clip, its length, loop flag and speed, and
// events that call an operation of the object's components at a clip time) and transitions that
// fire on parameter conditions or at an exit time. Controllers live in content/animators/NAME.yaml
// (the format is described in content/animators/README.md) or are built in code with the helpers
// below.
//
// An AnimationClip is a named clip for the legacy clip player (Animation): its length, loop flag and
// events; the clips are listed in content/animators/clips.yaml.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/reflect.h"

namespace bv {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType t);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1; ints: a whole number
};

// At `time` seconds into the clip, call the operation `function` (with `argument`) on every component
// of the animated object that offers it.
struct AnimationEvent {
    float time = 0;
    std::string function;
    Value argument;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // a state index of the layer, or any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;  // in loops of the source state (1 = its end)
    float duration = 0;  // cross-fade, seconds
};

struct AnimatorState {
    std::string name;
    std::string clip;  // the clip it shows; the state's name when not given
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;  // kept sorted by time
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetType = "animator";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

    // Building in code (tests, built-in controllers). States, transitions and parameters are
    // appended; the first state of a layer is its default. A returned reference lasts until the next
    // addition to the same layer. Run Validate on the result: the loader does, code may forget.
    AnimatorController& Parameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    int AddLayer(std::string name, float weight = 1);
    AnimatorState& State(int layer, std::string name, float length = 1, bool loop = false, float speed = 1);
    AnimatorTransition& Transition(int layer, std::string_view from, std::string_view to, float duration = 0);
    // A condition for `t` written as in the files: "walk", "!walk", "Blend > 0.5", "count == 2".
    bool When(AnimatorTransition& t, std::string_view condition, std::string* error = nullptr);
    void SortEvents();

    // Checks indices and values; a controller that fails is refused by the loader.
    bool Validate(std::string& error) const;
};

// Reads a controller from text in the content format; errors say "file:line:column: field: why".
std::unique_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& file,
                                                            std::string& error);
std::unique_ptr<AnimatorController> LoadAnimatorControllerFile(const std::string& path, std::string& error);

class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetType = "clip";

    float length = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
};

}  // namespace bv
