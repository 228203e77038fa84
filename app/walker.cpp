/*
 * Walks the player by holding the Horizontal and Vertical input axes; the player's position is
 * only read here. Each call of Toward or TowardPoint measures the flat distance, then either stops
 * on arrival or asks Heading for a direction, which Along turns into axis values relative to the
 * camera. The values are set once per call, so the caller repeats the call to correct the course,
 * and calls Stop to give up early. walking_ records that Hold has set the axes.
 */
#include "walker.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/input.h"
#include "platform/media/render.h"
#include "platform/nav/nav_core.h"
#include "platform/nav/navmesh.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"

namespace bv {
namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// Whether a point lies in the shape of a trigger.
bool Inside(const phys::ShapeDesc& s, const Vec3& local) {
    // Moves the point into the shape's own frame, where its centre is the origin and its axes are
    // straight, so the tests below need no rotation.
    const Vec3 q = glm::inverse(s.rotation) * (local - s.center);
    switch (s.kind) {
        case phys::ShapeKind::Box: {
            const Vec3 e = s.halfExtents;
            return std::fabs(q.x) <= e.x && std::fabs(q.y) <= e.y && std::fabs(q.z) <= e.z;
        }
        case phys::ShapeKind::Sphere: return glm::length(q) <= s.radius;
        case phys::ShapeKind::Capsule: {
            // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A capsule no
            // taller than its diameter gives 0 and is tested as a sphere.
            const float half = std::max(0.0f, s.height * 0.5f - s.radius);
            Vec3 onAxis(0);
            onAxis[s.axis] = std::clamp(q[s.axis], -half, half);
            return glm::length(q - onAxis) <= s.radius;
        }
        case phys::ShapeKind::Mesh: return false;  // a mesh has no inside
    }
    return false;
}

}  // namespace

// Returns 1 when the player is in a trigger of the target or its descendants, 0 when there are
// triggers but the player is in none, and -1 when there is no active, enabled trigger to be in.
int InsideTrigger(const GameObject& target, const GameObject& player) {
    float half = 0;
    Vec3 centre = player.transform().position();
    if (const auto* cc = player.GetComponent<CharacterController>()) {
        const Vec3 scale = player.transform().lossyScale();
        const float radius = cc->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        half = std::max(0.0f, cc->height * std::fabs(scale.y) * 0.5f - radius);
        centre = player.transform().TransformPoint(cc->center);
    }
    int found = -1;
    auto visit = [&](auto& self, const GameObject& go) -> bool {
        // An inactive object hides its whole subtree, so an inactive target gives -1.
        if (!go.activeInHierarchy()) return false;
        for (const auto& comp : go.components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || !c->isTrigger || !c->enabled()) continue;
            found = 0;
            const Transform& t = c->transform();
            // The scale goes into the shape, so only position and rotation are undone on the
            // point.
            const phys::ShapeDesc shape = c->Shape(t.lossyScale());
            const Quat inv = glm::inverse(t.rotation());
            // Tests five points along the controller's axis, from -half to +half: with half 0.5
            // they lie at -0.5, -0.25, 0, 0.25 and 0.5 from the centre. Without a controller all
            // five coincide.
            for (int i = 0; i <= 4; ++i) {
                const Vec3 p = centre + Vec3(0, half * (static_cast<float>(i) / 2.0f - 1.0f), 0);
                if (Inside(shape, inv * (p - t.position()))) return true;
            }
        }
        for (const GameObject* child : go.children())
            if (self(self, *child)) return true;
        return false;
    };
    if (visit(visit, target)) return 1;
    return found;
}

void Walker::Stop(World& world) {
    // Axes that this walker didn't set are left alone.
    if (!walking_) return;
    walking_ = false;
    InputState& in = Input::Of(world).state();
    in.SetAxis("Horizontal", 0);
    in.SetAxis("Vertical", 0);
}

// The flat direction to walk in: toward the next corner of the mesh path, or `straight` without one.
Vec3 Walker::Heading(World& world, const Vec3& from, const Vec3& to, const Vec3& straight) {
    Navigation* nav = world.GetService<Navigation>();
    // No navigation service, no mesh or no path all fall back to the straight line.
    if (!nav || !nav->hasMesh() || !nav->crowd()->FindPath(from, to, path_)) return straight;
    for (size_t i = 1; i < path_.size(); ++i) {
        const Vec3 d = Flat(path_[i] - from);
        if (glm::length(d) > 0.3f) return d;  // a corner already reached does not count
    }
    return straight;
}

Walker::Step Walker::Toward(World& world, const GameObject& player, const GameObject& target, float within) {
    const Vec3 from = player.transform().position();
    const Vec3 to = Flat(target.transform().position() - from);
    distance_ = glm::length(to);
    const int inside = InsideTrigger(target, player);
    outsideTrigger_ = inside == 0;
    // The distance counts only for a target without triggers. With one, the player keeps walking
    // even within range until it is inside.
    if (inside == 1 || (inside == -1 && distance_ <= within)) {
        Stop(world);
        return Step::Arrived;
    }
    Along(world, Heading(world, from, target.transform().position(), to));
    return Step::Walking;
}

Walker::Step Walker::TowardPoint(World& world, const GameObject& player, Vec3 point, float within) {
    const Vec3 from = player.transform().position();
    const Vec3 to = Flat(point - from);
    distance_ = glm::length(to);
    outsideTrigger_ = false;
    if (distance_ <= within) {
        Stop(world);
        return Step::Arrived;
    }
    Along(world, Heading(world, from, point, to));
    return Step::Walking;
}

void Walker::Along(World& world, Vec3 heading) {
    Vec3 forward = kForward, right = kRight;
    if (const Camera* cam = Camera::main()) {
        const Vec3 f = Flat(cam->transform().forward());
        // A camera looking straight up or down has no flat direction, so the world axes stay in
        // use.
        if (glm::length(f) > 1e-3f) {
            forward = glm::normalize(f);
            right = Vec3(forward.z, 0, -forward.x);
        }
    }
    heading = Flat(heading);
    float h = 0, v = 0;
    const float length = glm::length(heading);
    if (length > 1e-4f) {
        h = glm::dot(heading, right) / length;
        v = glm::dot(heading, forward) / length;
        // Scales the larger axis to full deflection and keeps the direction: 0.6 and 0.8 become
        // 0.75 and 1. The division can't be by zero, as a unit direction has at least one part of
        // about 0.7.
        const float m = std::max(std::fabs(h), std::fabs(v));
        h /= m;
        v /= m;
    }
    Hold(world, h, v);
}

void Walker::Hold(World& world, float horizontal, float vertical) {
    InputState& in = Input::Of(world).state();
    in.SetAxis("Horizontal", horizontal);
    in.SetAxis("Vertical", vertical);
    walking_ = true;
}

}  // namespace bv
