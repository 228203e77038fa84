/*
 * Runs an animator controller's state machine, one current state per layer. Calls first go through
 * Bind, which sets up layers_ and values_ for the controller in use; the setters then write
 * parameters into values_, and Play and CrossFade switch states. Each frame Update steps the
 * layers through Advance, which fires clip events, moves the clip times and then tests the
 * transitions against values_. State changes go through Enter, which raises the layer's generation
 * so that a step in progress can tell it has been overtaken, and then informs the listeners.
 */
#include "platform/media/animator.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/media/clip_events.h"

namespace bv {

namespace {
// One list shared by all animators. As a function-local static it is built on first use, so it is
// ready even for a listener added during static initialisation.
std::vector<std::pair<int, Animator::StateListener>>& Listeners() {
    static std::vector<std::pair<int, Animator::StateListener>> v;
    return v;
}
int g_nextListener = 1;

// An address as text, for warning keys. Keys built from bound_ are shared by all animators on that
// controller; keys built from `this` are separate for each animator.
std::string Key(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }
}  // namespace

int Animator::AddStateListener(StateListener listener) {
    Listeners().emplace_back(g_nextListener, std::move(listener));
    return g_nextListener++;
}

void Animator::RemoveStateListener(int id) {
    std::erase_if(Listeners(), [id](const auto& p) { return p.first == id; });
}

void Animator::Reflect(ClassInfo<Animator>& c) {
    c.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("speed", &Animator::speed)
        .Operation("Play", &Animator::PlayState)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger)
        // After the game's own Update hooks, so a state set this frame advances this frame.
        .ExecutionOrder(10000);
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    LogOnce(LogLevel::Warning, "animator|" + key, text);
}

// Returns whether there is a controller, and starts afresh when the field points to another one.
// Since the field can be assigned directly, each entry point calls this before it touches layers_
// or values_.
bool Animator::Bind() const {
    const AnimatorController* c = runtimeAnimatorController.get();
    if (c == bound_) return c != nullptr;
    bound_ = c;
    // States and parameter values belong to the old controller, so they are lost on a swap.
    layers_.clear();
    values_.clear();
    if (!c) return false;
    layers_.resize(c->layers.size());
    for (size_t i = 0; i < c->layers.size(); ++i) {
        // The default state is set directly and not through Enter, so listeners are not told of
        // it.
        layers_[i].state = c->layers[i].defaultState;
        layers_[i].weight = c->layers[i].weight;
    }
    values_.reserve(c->parameters.size());
    // values_ has the same indices as the controller's parameters and stores every type as a
    // float: bools and triggers as 0 or 1, integers converted.
    for (const auto& p : c->parameters) values_.push_back(p.defaultValue);
    return true;
}

// Setting the controller already in use keeps its states and values, as Bind sees no change.
void Animator::SetController(AssetRef<AnimatorController> controller) {
    runtimeAnimatorController = controller;
    Bind();
}

// Turns a name into an index into values_, or -1 after a warning, which callers must check. `op`
// is the name of the calling method, for the warning text.
int Animator::Param(std::string_view name, AnimatorParameterType type, const char* op) const {
    if (!Bind()) {
        WarnOnce("none|" + Key(this), "Animator on '" + gameObject().name + "' has no controller; " + op + "(\"" +
                                          std::string(name) + "\") does nothing");
        return -1;
    }
    const int p = bound_->FindParameter(name);
    if (p < 0) {
        WarnOnce(Key(bound_) + "|param|" + std::string(name),
                 "animator controller \"" + bound_->name + "\" (on '" + gameObject().name + "') has no parameter \"" +
                     std::string(name) + "\"");
        return -1;
    }
    const AnimatorParameterType actual = bound_->parameters[static_cast<size_t>(p)].type;
    // The type must match exactly; SetFloat on an integer parameter changes nothing. The key
    // includes `op`, so the setter and the getter are reported separately.
    if (actual != type) {
        WarnOnce(Key(bound_) + "|type|" + std::string(name) + "|" + op,
                 "animator controller \"" + bound_->name + "\": " + op + "(\"" + std::string(name) +
                     "\") on a " + AnimatorParameterTypeName(actual) + " parameter does nothing");
        return -1;
    }
    return p;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int p = Param(name, AnimatorParameterType::Bool, "SetBool"); p >= 0) values_[static_cast<size_t>(p)] = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int p = Param(name, AnimatorParameterType::Float, "SetFloat"); p >= 0) values_[static_cast<size_t>(p)] = value;
}
// Stored as a float, which is exact up to 16777216 either way; 16777217 would come back as
// 16777216.
void Animator::SetInteger(std::string_view name, int value) {
    if (int p = Param(name, AnimatorParameterType::Int, "SetInteger"); p >= 0)
        values_[static_cast<size_t>(p)] = static_cast<float>(value);
}
// Stays set until a transition that tests it fires or ResetTrigger clears it. Setting it twice
// before that counts once.
void Animator::SetTrigger(std::string_view name) {
    if (int p = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); p >= 0) values_[static_cast<size_t>(p)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int p = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); p >= 0) values_[static_cast<size_t>(p)] = 0;
}
bool Animator::GetBool(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Bool, "GetBool");
    return p >= 0 && values_[static_cast<size_t>(p)] != 0;
}
float Animator::GetFloat(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Float, "GetFloat");
    return p >= 0 ? values_[static_cast<size_t>(p)] : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Int, "GetInteger");
    return p >= 0 ? static_cast<int>(values_[static_cast<size_t>(p)]) : 0;
}
// Unlike the getters this gives no warning, so it suits a check before a call.
bool Animator::HasParameter(std::string_view name) const { return Bind() && bound_->FindParameter(name) >= 0; }

int Animator::layerCount() const { return Bind() ? static_cast<int>(layers_.size()) : 0; }

void Animator::SetLayerWeight(int layer, float weight) {
    // layerCount binds the controller and is 0 without one, so this test also ensures that bound_
    // and layers_ can be used below.
    if (layer < 0 || layer >= layerCount()) {
        WarnOnce(Key(bound_) + "|layer|" + std::to_string(layer),
                 "Animator on '" + gameObject().name + "': no layer " + std::to_string(layer) + " to weight");
        return;
    }
    layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

// The view points into the controller's own state name, so it is valid no longer than that data.
std::string_view Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const int s = layers_[static_cast<size_t>(layer)].state;
    return bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].name;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].from >= 0;
}

float Animator::normalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    const LayerRun& l = layers_[static_cast<size_t>(layer)];
    const AnimatorState& s = bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(l.state)];
    return static_cast<float>(l.loops) + l.time / s.length;
}

// Returns the layer that has the state and puts the state's index in stateIndex. On -1 a warning
// was given and stateIndex must not be used.
int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex, const char* op) const {
    if (!Bind()) {
        WarnOnce("none|" + Key(this), "Animator on '" + gameObject().name + "' has no controller; " + op + "(\"" +
                                          std::string(state) + "\") does nothing");
        return -1;
    }
    const int n = static_cast<int>(layers_.size());
    if (layer >= n || layer < -1) {
        WarnOnce(Key(bound_) + "|layer|" + std::to_string(layer),
                 "animator controller \"" + bound_->name + "\" (on '" + gameObject().name + "') has no layer " +
                     std::to_string(layer));
        return -1;
    }
    // Layer -1 searches all layers and the first match wins; any other value tries that layer
    // alone. With 3 layers, -1 tries 0, 1, 2, and 1 tries just 1.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? n : layer + 1); ++l) {
        stateIndex = bound_->FindState(l, state);
        if (stateIndex >= 0) return l;
    }
    WarnOnce(Key(bound_) + "|state|" + std::string(state),
             "animator controller \"" + bound_->name + "\" (on '" + gameObject().name + "') has no state \"" +
                 std::string(state) + "\"");
    return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s, "Play");
    if (l < 0) return;
    const LayerRun& run = layers_[static_cast<size_t>(l)];
    // Asking for the state already running, with no start time given, lets it run on, so calling
    // this every frame does not restart it. During a cross-fade the call goes through: it ends the
    // fade and starts the state from 0.
    if (normalizedTime == kKeepTime && run.state == s && run.from < 0) return;
    Enter(l, s, normalizedTime == kKeepTime ? 0.0f : normalizedTime, 0);
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s, "CrossFade");
    if (l < 0) return;
    const LayerRun& run = layers_[static_cast<size_t>(l)];
    if (normalizedTime == kKeepTime && run.state == s && run.from < 0) return;
    // A negative duration becomes 0, which makes Enter switch at once.
    Enter(l, s, normalizedTime == kKeepTime ? 0.0f : normalizedTime, std::max(0.0f, duration));
}

void Animator::Enter(int layer, int state, float normalizedTime, float fade) {
    LayerRun& l = layers_[static_cast<size_t>(layer)];
    const AnimatorLayer& def = bound_->layers[static_cast<size_t>(layer)];
    // A fade needs two different states; fading into the current one just restarts it. If a fade
    // is already running, its outgoing state is dropped and the current state becomes the one to
    // fade from.
    if (fade > 0 && l.state != state) {
        l.from = l.state;
        l.fromTime = l.time;
        l.fade = fade;
        l.fadeElapsed = 0;
    } else {
        l.from = -1;
    }
    l.state = state;
    const float len = def.states[static_cast<size_t>(state)].length;
    const float start = std::max(0.0f, normalizedTime);
    // Splits the start into loops and time: 2.25 in a 4 s state gives 2 loops and 1 s. Negative
    // starts count as 0.
    l.loops = static_cast<int>(start);
    l.time = (start - static_cast<float>(l.loops)) * len;
    // Raised before the listeners run. An Advance that is firing events for this layer sees the
    // new number and leaves the new state alone.
    ++l.generation;
    const std::string& name = def.states[static_cast<size_t>(state)].name;
    auto& ls = Listeners();
    // Goes by index and reads the size each time, since a listener may change the list while it is
    // walked.
    for (size_t i = 0; i < ls.size(); ++i) {
        auto fn = ls[i].second;  // a listener may remove itself
        Guarded([&] { fn(*this, layer, name); }, [] { return std::string("an animator state listener"); });
    }
}

bool Animator::FireEvents(int layer, int state, float from, float to, uint32_t generation) {
    const AnimatorState& s = bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    const AnimatorController* c = bound_;
    auto stillSame = [&] {
        // The controller is compared first: after a swap layers_ may be shorter, and the index
        // could be out of range.
        return bound_ == c && layers_[static_cast<size_t>(layer)].generation == generation && isActiveAndEnabled();
    };
    return FireClipEvents(*this, s.events, s.length, s.loop, from, to, s.name, stillSame);
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const float v = values_[static_cast<size_t>(c.parameter)];
    switch (c.mode) {
        // Bools and triggers are stored as 0 or 1, so If and IfNot just test for zero and ignore
        // the threshold.
        case ConditionMode::If: return v != 0;
        case ConditionMode::IfNot: return v == 0;
        case ConditionMode::Greater: return v > c.threshold;
        case ConditionMode::Less: return v < c.threshold;
        case ConditionMode::Equals: return v == c.threshold;
        case ConditionMode::NotEqual: return v != c.threshold;
    }
    return false;
}

// One step of a layer: events of the current state, the outgoing state of a fade, the new time,
// then transitions. The order matters, as events need the old time and exit times need the new
// one.
void Animator::Advance(int layer, float dt) {
    const AnimatorLayer& def = bound_->layers[static_cast<size_t>(layer)];
    LayerRun& l = layers_[static_cast<size_t>(layer)];
    const uint32_t generation = l.generation;
    const AnimatorState& s = def.states[static_cast<size_t>(l.state)];
    // Kept from before the move, so that the exit-time test below can tell what this step passed.
    const float prevNorm = static_cast<float>(l.loops) + l.time / s.length;
    const float from = l.time;
    const float to = from + dt * s.speed;
    // Events fire just when time moves forward. False means a handler changed the state, the
    // controller or the activity, and writing the old state's time into `l` would spoil the new
    // one.
    if (to > from && !FireEvents(layer, l.state, from, to, generation)) return;

    // The layer may have been touched by an event handler only through Play and friends, which bump
    // the generation and end this step above, so `l` still describes the same state here.
    if (l.from >= 0) {
        // The outgoing state keeps playing and firing its events until the fade ends.
        const AnimatorState& f = def.states[static_cast<size_t>(l.from)];
        const float ff = l.fromTime, ft = ff + dt * f.speed;
        if (ft > ff && !FireEvents(layer, l.from, ff, ft, generation)) return;
        // A looping state wraps around, while another holds at its end.
        l.fromTime = f.loop ? std::fmod(ft, f.length) : std::min(ft, f.length);
        l.fadeElapsed += dt;
        // With a fade of 0.25 s and steps of 0.1 s the fade ends in the third step, at 0.3 s.
        // Transitions are then tested in that same step.
        if (l.fadeElapsed >= l.fade) l.from = -1;
    }

    if (s.loop) {
        // Counts the ends passed: 1.5 s plus 0.75 s in a 2 s state gives 1 wrap and 0.25 s left.
        // Floor also suits negative speed: -0.5 s gives -1 wrap and 1.5 s.
        const float wraps = std::floor(to / s.length);
        l.loops += static_cast<int>(wraps);
        l.time = to - wraps * s.length;
    } else {
        // The state stays current at its end until a transition or a call replaces it.
        l.time = std::clamp(to, 0.0f, s.length);
    }
    const float norm = static_cast<float>(l.loops) + l.time / s.length;

    if (l.from >= 0) return;  // transitions wait for a cross-fade to finish
    for (int pass = 0; pass < 2; ++pass) {
        // Transitions from any state first, then those of the current state, each in file order.
        for (const AnimatorTransition& t : def.transitions) {
            const bool any = t.from == AnimatorTransition::kAnyState;
            if (any != (pass == 0)) continue;
            // An any-state transition to the current state is skipped; otherwise it would restart
            // that state in every step while its conditions hold.
            if (any ? t.to == l.state : t.from != l.state) continue;
            if (t.hasExitTime) {
                // In a looping state an exit time below 1 counts once per loop, in the step that
                // passes it. With 0.75, going from 1.7 to 1.8 takes the floor from 0 to 1 and
                // fires, and going on to 1.9 does not. Otherwise it is a plain threshold that
                // stays reached.
                const bool reached = s.loop && t.exitTime < 1
                                         ? std::floor(norm - t.exitTime) > std::floor(prevNorm - t.exitTime)
                                         : norm >= t.exitTime;
                if (!reached) continue;
            }
            // With no conditions this is true, so such a transition depends on its exit time
            // alone, if it has one.
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [this](const auto& c) { return Holds(c); }))
                continue;
            // Triggers are used up by the transition that fires and not by one that fails. Layers
            // stepped later in the same Update already see them as 0.
            for (const AnimatorCondition& c : t.conditions)
                if (bound_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
                    values_[static_cast<size_t>(c.parameter)] = 0;
            // The new state starts at 0; time run past the exit point is not carried over. One
            // transition at most fires per layer and step.
            Enter(layer, t.to, 0, t.duration);
            return;
        }
    }
}

void Animator::Update() {
    if (!Bind()) return;
    // The animator's speed scales clip times and fade durations alike; a state's own speed is
    // applied in Advance to its clip time only.
    const float dt = time().deltaTime * speed;
    if (dt == 0) return;  // paused: nothing advances and no transition fires
    // Kept for comparison, because an event handler may swap the controller and so rebuild layers_
    // in the middle of the loop.
    const AnimatorController* c = bound_;
    for (size_t i = 0; i < layers_.size(); ++i) {
        Advance(static_cast<int>(i), dt);
        if (bound_ != c || !isActiveAndEnabled()) return;  // an event swapped the controller or stopped us
    }
}

BV_REGISTER_COMPONENT(Animator);

}  // namespace bv
