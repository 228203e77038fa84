#include "script_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/media/render.h"
#include "platform/nav/nav_core.h"
#include "platform/nav/navmesh.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "trace.h"

namespace bv {
namespace {

constexpr double kEpsilon = 1e-6;
// However short the frames, a wait ends after this many frames per second asked for.
constexpr double kMaxFramesPerSecond = 1000;

std::string Metres(float d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f m", d);
    return buf;
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// Whether a point lies in the shape of a trigger, grown by `margin` on every side.
bool Inside(const phys::ShapeDesc& s, const Vec3& local, float margin) {
    const Vec3 q = glm::inverse(s.rotation) * (local - s.center);
    switch (s.kind) {
        case phys::ShapeKind::Box: {
            const Vec3 e = s.halfExtents + Vec3(margin);
            return std::fabs(q.x) <= e.x && std::fabs(q.y) <= e.y && std::fabs(q.z) <= e.z;
        }
        case phys::ShapeKind::Sphere: return glm::length(q) <= s.radius + margin;
        case phys::ShapeKind::Capsule: {
            const float half = std::max(0.0f, s.height * 0.5f - s.radius);
            Vec3 onAxis(0);
            onAxis[s.axis] = std::clamp(q[s.axis], -half, half);
            return glm::length(q - onAxis) <= s.radius + margin;
        }
        case phys::ShapeKind::Mesh: return false;  // a mesh has no inside
    }
    return false;
}

// Whether the character's capsule (sampled along its axis) touches one of the target's triggers.
// Returns -1 when the target has no trigger to be inside of.
int InsideTrigger(const GameObject& target, const GameObject& player) {
    float radius = 0, half = 0;
    Vec3 centre = player.transform().position();
    if (const auto* cc = player.GetComponent<CharacterController>()) {
        const Vec3 scale = player.transform().lossyScale();
        radius = cc->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        half = std::max(0.0f, cc->height * std::fabs(scale.y) * 0.5f - radius);
        centre = player.transform().TransformPoint(cc->center);
    }
    int found = -1;
    auto visit = [&](auto& self, const GameObject& go) -> bool {
        if (!go.activeInHierarchy()) return false;
        for (const auto& comp : go.components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || !c->isTrigger || !c->enabled()) continue;
            found = 0;
            const Transform& t = c->transform();
            const phys::ShapeDesc shape = c->Shape(t.lossyScale());
            const Quat inv = glm::inverse(t.rotation());
            for (int i = 0; i <= 4; ++i) {
                const Vec3 p = centre + Vec3(0, half * (static_cast<float>(i) / 2.0f - 1.0f), 0);
                if (Inside(shape, inv * (p - t.position()), radius)) return true;
            }
        }
        for (const GameObject* child : go.children())
            if (self(self, *child)) return true;
        return false;
    };
    if (visit(visit, target)) return 1;
    return found;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Script script, const Trace& trace) : script_(std::move(script)), trace_(trace) {}

std::string ScriptPlayer::Position() const {
    if (at_ >= script_.steps.size()) return script_.file + ": finished";
    return DescribeStep(script_, script_.steps[at_]);
}

bool ScriptPlayer::Fail(const ScriptStep& step, const std::string& why) {
    state_ = State::Failed;
    failure_ = DescribeStep(script_, step) + ": " + why;
    StopWalking();
    return false;
}

void ScriptPlayer::StopWalking() {
    if (!walking_) return;
    walking_ = false;
    InputState& in = Input::Of(world()).state();
    in.SetAxis("Horizontal", 0);
    in.SetAxis("Vertical", 0);
}

void ScriptPlayer::SampleInput() {
    if (state_ != State::Running) return;
    const Clock& clock = world().clock();
    if (started_) {
        ++frames_;
        seconds_ += clock.unscaledDeltaTime;
    }
    while (state_ == State::Running && at_ < script_.steps.size()) {
        const ScriptStep& step = script_.steps[at_];
        if (!started_) {
            started_ = true;
            frames_ = 0;
            seconds_ = 0;
        }
        if (!Play(step)) return;
        started_ = false;
        ++at_;
        // The picture shows the frame as it stands at the screenshot: later steps wait for the next.
        if (step.kind == ScriptStep::Kind::Screenshot && at_ < script_.steps.size()) return;
    }
    if (state_ == State::Running) state_ = State::Done;
}

bool ScriptPlayer::Waited(const ScriptStep& step) const {
    return seconds_ + kEpsilon >= step.seconds || frames_ > step.seconds * kMaxFramesPerSecond;
}

bool ScriptPlayer::Play(const ScriptStep& step) {
    InputState& in = Input::Of(world()).state();
    using K = ScriptStep::Kind;
    switch (step.kind) {
        case K::WaitSeconds: return Waited(step);
        case K::WaitFrames: return frames_ >= step.frames;
        case K::WaitUntil: {
            if (Holds(step.condition, world(), trace_)) return true;
            if (Waited(step)) {
                std::string why;
                Holds(step.condition, world(), trace_, &why);
                char secs[32];
                std::snprintf(secs, sizeof secs, "%g", step.seconds);
                Fail(step, std::string("still not true after ") + secs + " s: " + why);
            }
            return false;
        }
        case K::Expect: {
            std::string why;
            if (Holds(step.condition, world(), trace_, &why)) return true;
            return Fail(step, why);
        }
        case K::HoldAxis:
            in.SetAxis(step.name, step.value);
            if (std::find(heldAxes_.begin(), heldAxes_.end(), step.name) == heldAxes_.end())
                heldAxes_.push_back(step.name);
            return true;
        case K::HoldButton: in.PressButton(step.name); return true;
        case K::HoldKey: in.PressKey(step.key); return true;
        case K::Release:
            if (auto it = std::find(heldAxes_.begin(), heldAxes_.end(), step.name); it != heldAxes_.end()) {
                in.SetAxis(step.name, 0);
                heldAxes_.erase(it);
            } else {
                in.ReleaseButton(step.name);
            }
            return true;
        case K::ReleaseKey: in.ReleaseKey(step.key); return true;
        case K::ReleaseAll:
            in.ReleaseAll();
            heldAxes_.clear();
            return true;
        case K::TapButton: in.TapButton(step.name); return true;
        case K::PressKey: in.TapKey(step.key); return true;
        case K::Click: {
            GameObject* go = world().Find(step.name);
            if (!go) return Fail(step, "there is no object at " + step.name);
            Button* button = go->GetComponent<Button>();
            if (!button) return Fail(step, step.name + " has no Button");
            if (!go->activeInHierarchy()) return Fail(step, step.name + " is inactive");
            if (!button->IsInteractable()) {
                const char* why = !button->interactable ? " is not interactable"
                                  : !button->enabled()   ? "'s Button is disabled"
                                                         : " is under a canvas group that is not interactable";
                return Fail(step, step.name + why);
            }
            button->Click();
            return true;
        }
        case K::WalkTo: return WalkTo(step);
        case K::Screenshot:
            if (screenshot) screenshot(step.name);
            else LogWarning(DescribeStep(script_, step) + ": a headless run has no window to take a picture of; skipped");
            return true;
    }
    return true;
}

// Steers with the "Horizontal" and "Vertical" axes, as a player on the stick would, relative to the
// main camera's heading (the world's axes when there is no camera): along the walkable mesh toward the
// target when the scene has one, else straight at it.
// The flat direction to walk in: toward the next corner of the mesh path, or `straight` without one.
Vec3 ScriptPlayer::Heading(const Vec3& from, const Vec3& to, const Vec3& straight) {
    Navigation* nav = world().GetService<Navigation>();
    if (!nav || !nav->hasMesh() || !nav->crowd()->FindPath(from, to, path_)) return straight;
    for (size_t i = 1; i < path_.size(); ++i) {
        const Vec3 d = Flat(path_[i] - from);
        if (glm::length(d) > 0.3f) return d;  // a corner already reached does not count
    }
    return straight;
}

bool ScriptPlayer::WalkTo(const ScriptStep& step) {
    GameObject* target = world().Find(step.name);
    if (!target) return Fail(step, "there is no object at " + step.name);
    GameObject* player = world().FindWithTag("Player");
    const char* timedOut = "did not get there in time: ";
    if (!player) {
        if (Waited(step)) Fail(step, std::string(timedOut) + "no active object is tagged Player");
        return false;
    }
    const Vec3 to = Flat(target->transform().position() - player->transform().position());
    const float distance = glm::length(to);
    const int inside = InsideTrigger(*target, *player);
    if (inside == 1 || (inside == -1 && distance <= step.within)) {
        StopWalking();
        return true;
    }
    if (Waited(step)) {
        return Fail(step, std::string(timedOut) + Metres(distance) + " to go" +
                              (inside == 0 ? ", outside its trigger" : ""));
    }
    const Vec3 heading = Heading(player->transform().position(), target->transform().position(), to);
    Vec3 forward = kForward, right = kRight;
    if (const Camera* cam = Camera::main()) {
        const Vec3 f = Flat(cam->transform().forward());
        if (glm::length(f) > 1e-3f) {
            forward = glm::normalize(f);
            right = Vec3(forward.z, 0, -forward.x);
        }
    }
    float h = 0, v = 0;
    const float length = glm::length(heading);
    if (length > 1e-4f) {
        h = glm::dot(heading, right) / length;
        v = glm::dot(heading, forward) / length;
        const float m = std::max(std::fabs(h), std::fabs(v));
        h /= m;
        v /= m;
    }
    InputState& in = Input::Of(world()).state();
    in.SetAxis("Horizontal", h);
    in.SetAxis("Vertical", v);
    walking_ = true;
    return false;
}

}  // namespace bv
