/*
 * Keeps one playback state per named clip and moves its time and weight forward each frame. The
 * `clip` and `clips` fields are turned into states on demand by EnsureStates, which runs before
 * the warning lookups and before Play. Play and CrossFade both lead to Begin, which sets up the
 * layer's states, and Update then fires events, blends weights and moves time. Begin raises a
 * state's generation, which is how Update notices that an event handler restarted the state it was
 * working on.
 */
#include "platform/media/animation.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/media/clip_events.h"

namespace bv {

// Calls the operation on every component of the object that has it, not just the first. `received`
// is set before the guarded call, so an operation that fails still counts as found.
void CallClipEvent(Component& self, const AnimationEvent& event, std::string_view clip) {
    GameObject& go = self.gameObject();
    bool received = false;
    // By index: a handler may add components to the object.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        const Operation* op = c->classInfo().FindOperation(event.function);
        if (!op) continue;
        received = true;
        self.world().Guard(*c, op->name.c_str(), [&] { op->call(*c, event.argument); });
    }
    if (!received) {
        // The key holds the clip and function but not the object, so many objects sharing a clip
        // do not each repeat the warning.
        LogOnce(LogLevel::Warning, "animation event|" + std::string(clip) + "|" + event.function,
                "animation event \"" + event.function + "\" of \"" + std::string(clip) + "\" on '" + go.name +
                    "': no component of the object has that operation");
    }
}

// Play is bound through PlayClip, which takes a name and returns nothing. Stop is overloaded, so
// the cast selects the form without arguments.
void Animation::Reflect(ClassInfo<Animation>& c) {
    c.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Operation("Play", &Animation::PlayClip)
        .Operation("Stop", static_cast<void (Animation::*)()>(&Animation::Stop))
        .ExecutionOrder(10000);
}

// The number of clips is the change test, with one added for the default clip. Three entries make
// 4; adding a fourth makes 5 and runs the pass again. The total is at least 1, so the first call
// does the work.
void Animation::EnsureStates() {
    const size_t total = clips.size() + 1;
    if (seen_ == total) return;
    auto add = [this](const AssetRef<AnimationClip>& c) {
        // The first clip under a name wins, so a default clip that is also listed in `clips` gets
        // one state.
        if (c && !Find(c->name)) AddClip(c);
    };
    add(clip);
    for (const auto& c : clips) add(c);
    seen_ = total;
}

void Animation::AddClip(AssetRef<AnimationClip> c, std::string name) {
    if (!c) return;
    if (name.empty()) name = c->name;
    if (AnimationState* s = Find(name)) {
        // Adding under an existing name swaps the clip but keeps the state's speed, layer, time
        // and weight.
        s->clip = c;
        return;
    }
    AnimationState s;
    s.name = std::move(name);
    s.clip = c;
    // Growing the vector may move the states, so a pointer obtained from `state()` should not be
    // kept across AddClip.
    states_.push_back(std::move(s));
}

size_t Animation::clipCount() {
    EnsureStates();
    return states_.size();
}

// A plain lookup that leaves EnsureStates alone, since EnsureStates itself calls it while adding
// clips.
AnimationState* Animation::Find(std::string_view name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

AnimationState* Animation::FindOrWarn(std::string_view name) {
    EnsureStates();
    if (AnimationState* s = Find(name)) return s;
    LogOnce(LogLevel::Warning, "animation clip|" + gameObject().Path() + "|" + std::string(name),
            "Animation on '" + gameObject().name + "' has no clip \"" + std::string(name) + "\"");
    return nullptr;
}

AnimationState* Animation::state(std::string_view name) { return FindOrWarn(name); }

// Starts `s` and retires the other enabled states on its layer; other layers are untouched. With
// no fade the change is immediate, otherwise only targets and rates are set and Update does the
// blending.
void Animation::Begin(AnimationState& s, float fade) {
    for (auto& o : states_) {
        if (&o == &s || o.layer != s.layer || !o.enabled) continue;
        if (fade > 0) {
            o.target = 0;
            // The rate covers a full 0 to 1 range. With a fade of 0.25 it is 4 per second, so a
            // state at weight 0.5 is gone after 0.125 seconds.
            o.rate = 1.0f / fade;
        } else {
            o.enabled = false;
            o.weight = 0;
            o.time = 0;
        }
    }
    // A state already playing keeps its time and weight, so cross-fading to it continues from
    // where it is.
    if (!s.enabled) {
        s.time = 0;
        s.weight = fade > 0 ? 0.0f : 1.0f;
    }
    s.enabled = true;
    s.target = 1;
    s.rate = fade > 0 ? 1.0f / fade : 0.0f;
    if (fade <= 0) s.weight = 1;
    ++s.generation;
}

bool Animation::Play() {
    EnsureStates();
    if (!clip) {
        // Without a default clip the first state is played; with no states at all the result is
        // false.
        if (!states_.empty()) return Play(states_.front().name);
        return false;
    }
    return Play(clip->name);
}

bool Animation::Play(std::string_view name) {
    AnimationState* s = FindOrWarn(name);
    if (!s) return false;
    s->enabled = false;  // Play always restarts
    Begin(*s, 0);
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    if (AnimationState* s = FindOrWarn(name)) Begin(*s, std::max(0.0f, fadeLength));
}

void Animation::Stop() {
    for (auto& s : states_) {
        s.enabled = false;
        s.weight = 0;
        s.time = 0;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = FindOrWarn(name)) {
        s->enabled = false;
        s->weight = 0;
        s->time = 0;
    }
}

// An unknown name is simply not playing, with no warning. States not yet made from the fields also
// give false.
bool Animation::IsPlaying(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return s.enabled;
    return false;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

void Animation::OnEnable() {
    // States keep their time while the component is disabled, so one still enabled resumes here
    // instead of restarting.
    if (playAutomatically && !isPlaying()) Play();
}

void Animation::Update() {
    const float dt = time().deltaTime;
    if (dt == 0) return;
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = states_[i];
        if (!s.enabled || !s.clip) continue;
        const AnimationClip& c = *s.clip.get();
        // Event handlers may call Play or AddClip on this component, so the generation and the
        // state count are noted before any event fires.
        const uint32_t generation = s.generation;
        const float from = s.time, to = from + dt * s.speed;
        const size_t count = states_.size();
        // The count is compared first: if states were added, the vector may have moved.
        auto same = [&] { return states_.size() == count && states_[i].generation == generation && isActiveAndEnabled(); };
        if (!FireClipEvents(*this, c.events, c.length, c.loop, from, to, s.name, same)) {
            // After a change in count `s` may dangle, so the whole step ends. If only this state
            // was restarted, it is left as Begin set it and the others still advance.
            if (!isActiveAndEnabled() || states_.size() != count) return;
            continue;
        }
        if (s.rate > 0) {
            // min and max stop exactly on the target, which makes the equality test below
            // reliable. From 0.9 towards 1 at 4 per second, a 0.05 second step gives 1.1, held to
            // 1.
            s.weight = s.weight < s.target ? std::min(s.target, s.weight + s.rate * dt)
                                           : std::max(s.target, s.weight - s.rate * dt);
            if (s.weight == s.target) s.rate = 0;
        }
        // A state that has faded out completely is switched off and rewound, so its next start
        // begins at 0.
        if (s.target == 0 && s.weight == 0) {
            s.enabled = false;
            s.time = 0;
            continue;
        }
        if (c.loop) {
            // The remainder carries over the wrap: in a clip of length 2, reaching 2.3 continues
            // at 0.3. Negative times are held at 0.
            s.time = c.length > 0 ? std::fmod(std::max(0.0f, to), c.length) : 0.0f;
        } else if (to >= c.length) {
            s.enabled = false;  // a clip that plays once stops at its end and rewinds
            s.time = 0;
            s.weight = 0;
        } else {
            s.time = std::max(0.0f, to);
        }
    }
}

BV_REGISTER_COMPONENT(Animation);

}  // namespace bv
