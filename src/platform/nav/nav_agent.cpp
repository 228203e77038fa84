/*
 * Answers an agent's movement calls by passing them to the crowd held by its world's Navigation,
 * which OnEnable joins and OnDisable leaves. Every call has to work at three stages: not
 * registered, registered but without a place in a crowd, and placed. A destination given at the
 * middle stage is only remembered, and then counts as pending.
 */
#include "platform/nav/nav_agent.h"

#include <limits>

#include "platform/core/log.h"
#include "platform/nav/navmesh.h"

namespace bv {

void NavMeshAgent::OnEnable() {
    MovingBody::OnEnable();
    Navigation::Of(world()).Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->Unregister(*this);
    hasDestination_ = false;
    MovingBody::OnDisable();
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    destination_ = target;
    if (!nav_ || slot_ < 0) return false;
    if (!nav_->crowd_ || crowdIndex_ < 0) {
        // No mesh yet (or not on it yet): the path is asked for as soon as the agent is placed.
        hasDestination_ = true;
        return true;
    }
    if (!nav_->crowd_->RequestMove(crowdIndex_, target)) {
        LogWarning("navigation: destination of '" + gameObject().name + "' is not near the navigation mesh");
        return false;
    }
    hasDestination_ = true;
    return true;
}

bool NavMeshAgent::pathPending() const {
    if (!hasDestination_) return false;
    if (!nav_ || !nav_->crowd_ || crowdIndex_ < 0) return true;
    return nav_->crowd_->targetState(crowdIndex_) == nav::TargetState::Pending;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    // Once this test is passed, nav_, its crowd and crowdIndex_ are known to be usable, since
    // pathPending reports true when one is missing; the switch below relies on that.
    if (pathPending()) return glm::length(destination_ - transform().position());
    switch (nav_->crowd_->targetState(crowdIndex_)) {
        case nav::TargetState::Valid: return nav_->crowd_->RemainingDistance(crowdIndex_);
        // Infinity keeps a "remainingDistance < d" test from taking a failed path for an arrival.
        case nav::TargetState::Failed: return std::numeric_limits<float>::infinity();
        default: return 0;
    }
}

bool NavMeshAgent::hasPath() const {
    return hasDestination_ && nav_ && nav_->crowd_ && crowdIndex_ >= 0 &&
           nav_->crowd_->targetState(crowdIndex_) == nav::TargetState::Valid;
}

void NavMeshAgent::ResetPath() {
    // Cleared even without a crowd, so a destination still waiting for the mesh is dropped too.
    hasDestination_ = false;
    if (nav_ && nav_->crowd_ && crowdIndex_ >= 0) nav_->crowd_->ResetMove(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    // The object moves before any check, so it has moved even when Warp returns false.
    transform().SetPosition(position + Vec3(0, baseOffset, 0));
    if (!nav_ || slot_ < 0) return false;
    nav_->Place(*this);
    if (crowdIndex_ < 0) return false;
    // Stand exactly where the mesh put it.
    const Vec3 on = nav_->crowd_->Position(crowdIndex_);
    // With baseOffset 0.5 and a mesh point at height 2, the object ends at height 2.5.
    transform().SetPosition(on + Vec3(0, baseOffset, 0));
    return true;
}

Vec3 NavMeshAgent::velocity() const {
    return nav_ && nav_->crowd_ && crowdIndex_ >= 0 ? nav_->crowd_->Velocity(crowdIndex_) : Vec3(0);
}

void NavMeshAgent::Reflect(ClassInfo<NavMeshAgent>& c) {
    c.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)
        .Operation("Stop", &NavMeshAgent::Stop)
        .Operation("Resume", &NavMeshAgent::Resume)
        .Operation("ResetPath", &NavMeshAgent::ResetPath);
}

BV_REGISTER_COMPONENT(NavMeshAgent);

}  // namespace bv
