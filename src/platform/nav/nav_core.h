// The navigation layer under the agent component: bakes a walkable mesh from triangle soup and moves
// agents over it as a crowd (paths, steering, avoidance). Only our own types appear here; the
// navigation library stays in the .cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bv::nav {

// World-space triangles. Walkable triangles can be stood on (if not too steep); the others only
// block (walls, house sides, furniture).
struct BakeInput {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<uint8_t> walkable;  // one per triangle
};

struct BakeSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float regionMinSize = 8;
    float regionMergeSize = 20;
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;
    float detailSampleMaxError = 1;
};

// Content hash of bake input and settings: equal hashes bake equal meshes.
uint64_t HashBake(const BakeInput& input, const BakeSettings& settings);

// A baked mesh; immutable, shared by every crowd that walks on it.
class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    int polygonCount() const;
    uint64_t hash() const { return hash_; }
    // The serialised tile, for the on-disk cache.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // A mesh from serialised bytes; null when they are not a mesh of ours.
    static std::shared_ptr<NavMeshData> FromBytes(std::vector<uint8_t> bytes, uint64_t hash);

private:
    friend std::shared_ptr<NavMeshData> Bake(const BakeInput&, const BakeSettings&, std::string*);
    friend class Crowd;
    NavMeshData() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> bytes_;
    uint64_t hash_ = 0;
};

// Null with the reason in `error` when nothing walkable came out.
std::shared_ptr<NavMeshData> Bake(const BakeInput& input, const BakeSettings& settings, std::string* error);

struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxSpeed = 3.5f;
    float maxAcceleration = 8.0f;
    bool avoidance = true;
};

enum class TargetState { None, Pending, Valid, Failed };

// Agents on one mesh. Move requests are answered during Update (path pending until then).
class Crowd {
public:
    explicit Crowd(std::shared_ptr<const NavMeshData> mesh, int maxAgents = 128);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    const std::shared_ptr<const NavMeshData>& mesh() const { return mesh_; }
    // The closest point on the mesh within `reach` metres (horizontally; a little more vertically).
    bool NearestPoint(const Vec3& p, Vec3& out, float reach = 2.0f) const;
    // The corners of the shortest walkable path from one point to another, both ends included (to the
    // nearest reachable point when the goal cannot be reached). False when either end is off the mesh.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    // -1 when the position is not near the mesh or the crowd is full.
    int Add(const Vec3& position, const AgentParams& params);
    void Remove(int agent);
    void SetParams(int agent, const AgentParams& params);
    bool RequestMove(int agent, const Vec3& target);
    void ResetMove(int agent);
    // Brings the agent to a stop at once (velocity zero).
    void Halt(int agent);

    void Update(float dt);

    Vec3 Position(int agent) const;
    Vec3 Velocity(int agent) const;
    TargetState targetState(int agent) const;
    bool partial(int agent) const;
    Vec3 target(int agent) const;
    // Along the current path to its end; 0 without a path.
    float RemainingDistance(int agent) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const NavMeshData> mesh_;
};

}  // namespace bv::nav
