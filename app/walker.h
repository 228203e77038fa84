// Walks the character tagged Player toward an object as a player on the stick would: the
// "Horizontal" and "Vertical" axes, relative to the main camera's heading (the world's axes when
// there is no camera), along the walkable mesh when the scene has one, else straight at it. The
// script player's "walk to" and the autoplay bot both steer with it.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

// Whether the axis of the character's capsule reaches into one of the target's active triggers: 1
// inside, 0 outside, -1 when the target has no trigger to be inside of. The axis, not the capsule's
// skin: a capsule that only touches a volume's edge may not be an overlap for the physics yet, and a
// walk that stops there would never set the volume off.
int InsideTrigger(const GameObject& target, const GameObject& player);

class Walker {
public:
    // Arrived: inside the target's trigger (or within `within` metres of a target without one).
    enum class Step { Arrived, Walking };
    // Sets the axes for this frame toward `target` and says whether the character is there.
    Step Toward(World& world, const GameObject& player, const GameObject& target, float within);
    // The same toward a point: arrived within `within` metres of it (flat).
    Step TowardPoint(World& world, const GameObject& player, Vec3 point, float within);
    // Holds the stick this frame in a flat world direction, as seen from the main camera.
    void Along(World& world, Vec3 heading);
    // Holds the two axes at these values this frame (the car's pedal and steering).
    void Hold(World& world, float horizontal, float vertical);
    // Lets go of the stick (once; nothing when it is not held).
    void Stop(World& world);
    bool walking() const { return walking_; }
    // Of the last Toward: the flat distance to the target and whether it has a trigger the
    // character is still outside of.
    float distance() const { return distance_; }
    bool outsideTrigger() const { return outsideTrigger_; }

private:
    Vec3 Heading(World& world, const Vec3& from, const Vec3& to, const Vec3& straight);

    bool walking_ = false;
    float distance_ = 0;
    bool outsideTrigger_ = false;
    std::vector<Vec3> path_;  // the walk's path on the mesh, kept to reuse its storage
};

}  // namespace bv
