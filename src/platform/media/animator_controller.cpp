/*
 * Builds, checks and loads the data behind animator controllers and clips. Code-built controllers
 * grow through Parameter, AddLayer, State, Transition and When, which turn names into indices at
 * once, so whatever a transition or condition refers to must be added first. Validate then walks
 * the finished data and stops at the first problem. The loaders at the end turn an asset name into
 * a file or a list entry under the content directory, and on failure return null with a message in
 * `error`.
 */
#include "platform/media/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/media/media_content.h"

namespace bv {

const char* AnimatorParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Exact, case-sensitive scan in which the first match wins. Conditions store the returned index,
// so reordering parameters later would make them test the wrong one.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // A bad layer index gives -1 here, whereas State and Transition throw: with two layers, layer
    // 2 or -1 simply finds nothing.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorController& AnimatorController::Parameter(std::string n, AnimatorParameterType type, float defaultValue) {
    parameters.push_back({std::move(n), type, defaultValue});
    return *this;
}

int AnimatorController::AddLayer(std::string n, float weight) {
    layers.push_back({});
    layers.back().name = std::move(n);
    layers.back().weight = weight;
    return static_cast<int>(layers.size()) - 1;
}

AnimatorState& AnimatorController::State(int layer, std::string n, float length, bool loop, float speed) {
    // at() throws std::out_of_range for a layer that does not exist; a negative index becomes a
    // huge size_t in the cast and throws too.
    auto& l = layers.at(static_cast<size_t>(layer));
    l.states.push_back({});
    AnimatorState& s = l.states.back();
    // Copied before the next line moves `n` away; in the other order the clip would get a
    // moved-from string.
    s.clip = n;
    s.name = std::move(n);
    s.length = length;
    s.loop = loop;
    s.speed = speed;
    return s;
}

AnimatorTransition& AnimatorController::Transition(int layer, std::string_view from, std::string_view to,
                                                   float duration) {
    auto& l = layers.at(static_cast<size_t>(layer));
    AnimatorTransition t;
    t.from = from == "any" ? AnimatorTransition::kAnyState : FindState(layer, from);
    // Resolved now, so the target must already be in the layer. An unknown name leaves -1, which
    // Validate refuses.
    t.to = FindState(layer, to);
    t.duration = duration;
    l.transitions.push_back(std::move(t));
    return l.transitions.back();
}

// Splits the text into name, operator and value, resolves the name, checks that the operator suits
// the parameter's type, and only then appends to `t`. On failure `t` is unchanged and the reason
// goes to `error` unless that is null.
bool AnimatorController::When(AnimatorTransition& t, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "condition \"" + std::string(text) + "\": " + why;
        return false;
    };
    auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    std::string_view s = trim(text);
    AnimatorCondition c;
    std::string_view name = s;
    std::string_view value;
    // Tried in table order; the first operator found anywhere in the text splits it. "Blend > 0.5"
    // matches ">" at offset 6 and gives "Blend" and "0.5". There is no ">=": "Blend >= 0.5" also
    // splits at ">", leaving "= 0.5", which is refused as a number below.
    static constexpr std::pair<const char*, ConditionMode> kOps[] = {
        {"==", ConditionMode::Equals}, {"!=", ConditionMode::NotEqual}, {">", ConditionMode::Greater},
        {"<", ConditionMode::Less}};
    bool comparison = false;
    for (auto [op, mode] : kOps) {
        if (size_t at = s.find(op); at != std::string_view::npos) {
            name = trim(s.substr(0, at));
            value = trim(s.substr(at + std::char_traits<char>::length(op)));
            c.mode = mode;
            comparison = true;
            break;
        }
    }
    // Without an operator the text is a bare name, optionally negated: "!walk" becomes IfNot on
    // "walk". With one, a leading "!" is not stripped, so "!count == 2" looks for a parameter
    // called "!count".
    if (!comparison) {
        if (!s.empty() && s.front() == '!') {
            c.mode = ConditionMode::IfNot;
            name = trim(s.substr(1));
        } else {
            c.mode = ConditionMode::If;
        }
    }
    c.parameter = FindParameter(name);
    if (c.parameter < 0) return fail("no parameter named \"" + std::string(name) + "\"");
    const AnimatorParameterType type = parameters[static_cast<size_t>(c.parameter)].type;
    if (comparison) {
        std::string v(value);
        char* end = nullptr;
        c.threshold = std::strtof(v.c_str(), &end);
        // strtof stops at the first character it cannot use, so leftovers, as in "2x", are
        // refused. Empty text needs its own test because `end` then already points at the
        // terminator. isfinite turns away "inf", "nan" and values too large for a float.
        if (v.empty() || *end != '\0' || !std::isfinite(c.threshold)) return fail("\"" + v + "\" is not a number");
        const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        if (!numeric) return fail(std::string("comparisons need a float or int parameter, \"") + std::string(name) +
                                  "\" is a " + AnimatorParameterTypeName(type));
        if ((c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual) && type != AnimatorParameterType::Int)
            return fail("== and != need an int parameter (floats compare with < and >)");
    } else if (c.mode == ConditionMode::If) {
        if (type != AnimatorParameterType::Bool && type != AnimatorParameterType::Trigger)
            return fail(std::string("\"") + std::string(name) + "\" is a " + AnimatorParameterTypeName(type) +
                        "; compare it with <, >, == or !=");
    } else if (type != AnimatorParameterType::Bool) {
        return fail("! needs a bool parameter");
    }
    t.conditions.push_back(c);
    return true;
}

void AnimatorController::SortEvents() {
    auto byTime = [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; };
    for (auto& l : layers)
        for (auto& s : l.states) std::stable_sort(s.events.begin(), s.events.end(), byTime);
}

bool AnimatorController::Validate(std::string& error) const {
    std::set<std::string_view> names;
    for (const auto& p : parameters) {
        if (p.name.empty()) return error = "a parameter has no name", false;
        if (!names.insert(p.name).second) return error = "parameter \"" + p.name + "\" is defined twice", false;
        if (p.type == AnimatorParameterType::Int && std::floor(p.defaultValue) != p.defaultValue)
            return error = "parameter \"" + p.name + "\": an int default must be a whole number", false;
    }
    if (layers.empty()) return error = "the controller has no layers", false;
    for (size_t li = 0; li < layers.size(); ++li) {
        const AnimatorLayer& l = layers[li];
        const std::string where = "layer \"" + l.name + "\"";
        if (l.states.empty()) return error = where + " has no states", false;
        // Written as a negated range so that NaN, which fails such comparisons, is refused too;
        // `weight < 0 || weight > 1` would let it through. Length, event times, duration and exit
        // time use the same form.
        if (!(l.weight >= 0 && l.weight <= 1)) return error = where + ": weight must be within 0..1", false;
        if (l.defaultState < 0 || l.defaultState >= static_cast<int>(l.states.size()))
            return error = where + ": the default state is not one of its states", false;
        std::set<std::string_view> stateNames;
        for (const auto& s : l.states) {
            const std::string sw = where + ", state \"" + s.name + "\"";
            if (s.name.empty()) return error = where + ": a state has no name", false;
            if (!stateNames.insert(s.name).second) return error = sw + " is defined twice", false;
            if (!(s.length > 0) || !std::isfinite(s.length)) return error = sw + ": length must be above 0", false;
            if (!std::isfinite(s.speed)) return error = sw + ": speed must be a number", false;
            for (const auto& e : s.events) {
                if (e.function.empty()) return error = sw + ": an event has no function", false;
                // Both ends are allowed: in a 1.5 s clip an event at 1.5 passes and one at 1.6
                // does not.
                if (!(e.time >= 0 && e.time <= s.length))
                    return error = sw + ": event \"" + e.function + "\" at " + std::to_string(e.time) +
                                   " s lies outside the clip (0.." + std::to_string(s.length) + " s)",
                           false;
            }
        }
        const int count = static_cast<int>(l.states.size());
        for (size_t ti = 0; ti < l.transitions.size(); ++ti) {
            const AnimatorTransition& t = l.transitions[ti];
            const std::string tw = where + ", transition " + std::to_string(ti + 1);
            if (t.from != AnimatorTransition::kAnyState && (t.from < 0 || t.from >= count))
                return error = tw + ": its source is not a state of the layer", false;
            if (t.to < 0 || t.to >= count) return error = tw + ": its target is not a state of the layer", false;
            if (t.conditions.empty() && !t.hasExitTime)
                return error = tw + ": needs a condition or an exit time", false;
            // Only a transition with an exit time and no condition gets this far. That is enough
            // when leaving one particular state, but not from any state.
            if (t.conditions.empty() && t.from == AnimatorTransition::kAnyState)
                return error = tw + ": a transition from any state needs a condition", false;
            if (!(t.duration >= 0)) return error = tw + ": duration must not be negative", false;
            if (t.hasExitTime && !(t.exitTime >= 0)) return error = tw + ": exit time must not be negative", false;
            // Only the index is checked here. Whether the mode fits the parameter's type is
            // settled in When, so conditions filled in by hand must get that right themselves.
            for (const auto& c : t.conditions)
                if (c.parameter < 0 || c.parameter >= static_cast<int>(parameters.size()))
                    return error = tw + ": a condition names no parameter", false;
        }
    }
    return true;
}

std::unique_ptr<AnimatorController> LoadAnimatorControllerFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseAnimatorController(text, path, error);
}

namespace {

std::unique_ptr<Asset> LoadController(std::string_view name, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(Assets::ContentDir()) / "animators" / (std::string(name) + ".yaml");
    if (!fs::exists(file)) {
        error = "animator controller \"" + std::string(name) + "\": no file " + file.string();
        return nullptr;
    }
    return LoadAnimatorControllerFile(file.string(), error);
}

std::unique_ptr<Asset> LoadClip(std::string_view name, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(Assets::ContentDir()) / "animators" / "clips.yaml";
    auto clip = std::make_unique<AnimationClip>();
    // False covers two cases: a message left by the lookup is kept, while an empty `error` is
    // taken to mean the name is not listed. Callers should therefore pass in an empty string.
    if (!FindClipDefinition(file.string(), name, *clip, error)) {
        if (error.empty()) error = "animation clip \"" + std::string(name) + "\" is not listed in " + file.string();
        return nullptr;
    }
    return clip;
}

// Initialising this constant runs both registrations for their side effect and then yields true;
// its value is not used.
[[maybe_unused]] const bool kLoaders = (Assets::RegisterLoader(AnimatorController::kAssetType, LoadController),
                                        Assets::RegisterLoader(AnimationClip::kAssetType, LoadClip), true);

}  // namespace
}  // namespace bv
