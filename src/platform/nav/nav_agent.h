// A navigation agent: walks its object over the navigation mesh toward a destination, steering
// around other agents, and drives the object's position (and, unless told not to, its heading).
//
// pathPending is true from SetDestination until the path is known (the next navigation update), and
// while it is, remainingDistance is the straight-line distance to the destination, so
// "!pathPending && remainingDistance < d" never mistakes a fresh destination for an arrival.
// The agent stops once the remaining distance along the path is within stoppingDistance (a huge value
// halts it where it is). With autoBraking it slows down before the end; without, it arrives at speed.
// Disabling the agent forgets its path; enabling it again places it where its object is now, so
// disable, move, enable is a teleport. Moving the object by hand while enabled is one too.
// Its colliders count as a moving body for trigger volumes.
#pragma once
#include "platform/physics/collider.h"

namespace bv {

class Navigation;

class NavMeshAgent : public MovingBody {
public:
    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;
    float stoppingDistance = 0;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2;
    float baseOffset = 0;  // the object stands this high above the mesh
    bool updateRotation = true;
    bool obstacleAvoidance = true;

    void OnEnable() override;
    void OnDisable() override;

    // False when the destination is nowhere near the mesh.
    bool SetDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    bool pathPending() const;
    float remainingDistance() const;
    bool hasPath() const;
    void ResetPath();

    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }
    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }

    // Moves the agent (and its object) at once; its destination, if any, is planned again from there.
    bool Warp(const Vec3& position);
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    Vec3 velocity() const;

    static void Reflect(ClassInfo<NavMeshAgent>& c);

private:
    friend class Navigation;
    Navigation* nav_ = nullptr;
    int slot_ = -1;
    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool warnedOffMesh_ = false;
    Vec3 destination_{0, 0, 0};
    Vec3 placed_{0, 0, 0};  // where the agent last put its object (on the mesh, without the offset)
    float appliedSpeed_ = -1;
    float appliedAccel_ = -1;
    float appliedRadius_ = -1;
    float appliedHeight_ = -1;
    bool appliedAvoidance_ = true;
};

}  // namespace bv
