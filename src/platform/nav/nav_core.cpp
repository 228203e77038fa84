/*
 * Bakes level triangles into a one-tile Detour navigation mesh with Recast, and moves agents over
 * such a mesh with Detour's crowd. Bake ends by serialising its result and loading it through
 * FromBytes, so a fresh bake and stored bytes become a NavMeshData by the same path. A Crowd then
 * shares that data and adds a query of its own for nearest points, paths and distances. The two
 * halves agree through the walk flag: Bake sets it on walkable polygons, and the Crowd's filter
 * accepts only polygons that carry it.
 */
#include "platform/nav/nav_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

namespace bv::nav {

namespace {

constexpr unsigned short kWalkFlag = 1;
// Caps both the corners of a straight path and, in FindPath, the polygons of the route.
constexpr int kMaxStraight = 256;
// The crowd is initialised for agents up to this radius, so ToDetour must clamp to the same value.
constexpr float kMaxAgentRadius = 2.0f;

// Xors each byte in and then multiplies, as FNV-1a does. The running hash goes in and comes out,
// so chained calls act as one hash over several arrays; an empty array leaves it unchanged.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}


// Owners for Recast's intermediate results, freed with Recast's own functions.
struct BakeScratch {
    // Each pointer stays null until its stage allocates it, so an early return from Bake frees
    // just what exists; Recast's free functions accept null.
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~BakeScratch() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Returns false so that it can stand in a return statement; Bake follows it with a comma and
// nullptr to give its own result. A null error means the caller wants no message.
bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

uint64_t HashBake(const BakeInput& input, const BakeSettings& s) {
    uint64_t h = 1469598103934665603ull;
    h = Fnv(h, input.vertices.data(), input.vertices.size() * sizeof(Vec3));
    h = Fnv(h, input.indices.data(), input.indices.size() * sizeof(uint32_t));
    h = Fnv(h, input.walkable.data(), input.walkable.size());
    // Gathered into a plain float array so that no padding bytes are hashed. A new setting that
    // affects the bake must be added here, or changing it would leave the hash the same.
    const float fields[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                            s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError,
                            s.detailSampleDistance, s.detailSampleMaxError};
    h = Fnv(h, fields, sizeof(fields));
    // Changing this number changes the hash for the same input, which is the way to mark a change
    // in the bake steps, as those are not part of the hash otherwise.
    const uint32_t version = 1;
    return Fnv(h, &version, sizeof(version));
}

// ---- NavMeshData -------------------------------------------------------------------------------

struct NavMeshData::Impl {
    dtNavMesh* nav = nullptr;
    ~Impl() { dtFreeNavMesh(nav); }
};

// Defined here because the destructor needs the complete Impl type.
NavMeshData::~NavMeshData() = default;

int NavMeshData::polygonCount() const {
    const dtNavMesh* nav = impl_->nav;
    int count = 0;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav->getTile(i);
        // Unused tile slots have no header and are skipped.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

std::shared_ptr<NavMeshData> NavMeshData::FromBytes(std::vector<uint8_t> bytes, uint64_t hash) {
    if (bytes.size() < sizeof(dtMeshHeader)) return nullptr;
    dtMeshHeader header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // Refuses data that is not a Detour tile or that has another tile format version.
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) return nullptr;
    // Detour takes over this buffer and frees it with dtFree, so it must come from dtAlloc.
    // Loading also writes polygon links into it, while the bytes kept in bytes_ stay as they were
    // given.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!copy) return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    dtNavMesh* nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(copy, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        if (nav) dtFreeNavMesh(nav);
        else dtFree(copy);
        return nullptr;
    }
    auto out = std::shared_ptr<NavMeshData>(new NavMeshData());
    out->impl_ = std::make_unique<Impl>();
    out->impl_->nav = nav;
    out->bytes_ = std::move(bytes);
    out->hash_ = hash;
    return out;
}

// Works in stages: check the input, mark walkable triangles, voxelise, filter, shrink by the
// agent's radius, split into regions, trace contours, build polygons and pack them for Detour.
// Each stage reads the one before, so the order is fixed. Any failure returns null with a reason
// in error.
std::shared_ptr<NavMeshData> Bake(const BakeInput& input, const BakeSettings& s, std::string* error) {
    const size_t nverts = input.vertices.size();
    const size_t ntris = input.indices.size() / 3;
    if (ntris == 0 || nverts == 0) return Fail(error, "no geometry to bake"), nullptr;
    if (input.walkable.size() != ntris) return Fail(error, "one walkable flag per triangle expected"), nullptr;

    std::vector<float> verts(nverts * 3);
    for (size_t i = 0; i < nverts; ++i) {
        verts[i * 3 + 0] = input.vertices[i].x;
        verts[i * 3 + 1] = input.vertices[i].y;
        verts[i * 3 + 2] = input.vertices[i].z;
    }
    std::vector<int> tris(ntris * 3);
    for (size_t i = 0; i < ntris * 3; ++i) {
        // Must come before the slope loop, which uses these indices on the vertices unchecked.
        if (input.indices[i] >= nverts) return Fail(error, "triangle index out of range"), nullptr;
        tris[i] = static_cast<int>(input.indices[i]);
    }
    // Walkable by slope, whichever way the triangle is wound: scene meshes do not agree on winding.
    const float cosSlope = std::cos(glm::radians(s.agentMaxSlope));
    // Triangles left at the null area are still rasterised below, so they act as obstacles rather
    // than holes.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    bool anyWalkable = false;
    for (size_t t = 0; t < ntris; ++t) {
        if (!input.walkable[t]) continue;
        const Vec3& a = input.vertices[input.indices[t * 3]];
        const Vec3& b = input.vertices[input.indices[t * 3 + 1]];
        const Vec3& c = input.vertices[input.indices[t * 3 + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // The ratio is the cosine of the triangle's tilt. With a limit of 45 degrees (cosine
        // 0.707), a 30 degree slope gives 0.866 and passes, a 60 degree one gives 0.5 and fails.
        // The length test keeps triangles without area from dividing by zero.
        if (len > 1e-12f && std::abs(n.y) / len >= cosSlope) {
            areas[t] = RC_WALKABLE_AREA;
            anyWalkable = true;
        }
    }
    if (!anyWalkable) return Fail(error, "no walkable triangle"), nullptr;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts in cells, and the rounding is on the cautious side: height and radius up,
    // climb down. With cells of 0.2, a height of 1.5 becomes 8 cells, a climb of 0.5 becomes 2 and
    // a radius of 0.5 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The sizes are sides of a square in cells and Recast wants areas, so 8 becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    // The distance is given in cells: 6 with cells of 0.2 samples every 1.2 units. Anything under
    // 0.9 becomes 0, which turns height sampling off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), static_cast<int>(nverts), cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return Fail(error, "empty bounds"), nullptr;
    // Widened to 64 bits before multiplying, so that a huge level cannot overflow int and slip
    // past the limit. At a cell size of 0.2, 4096 cells span about 819 units.
    if (static_cast<long long>(cfg.width) * cfg.height > 4096ll * 4096ll)
        return Fail(error, "level too large for one navigation tile"), nullptr;

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    BakeScratch w;
    w.hf = rcAllocHeightfield();
    if (!w.hf || !rcCreateHeightfield(&ctx, *w.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "out of memory (heightfield)"), nullptr;
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(nverts), tris.data(), areas.data(),
                              static_cast<int>(ntris), *w.hf, cfg.walkableClimb))
        return Fail(error, "rasterisation failed"), nullptr;
    // Has to run before the ledge filter, because it makes low steps walkable again and would
    // otherwise undo the ledges removed there.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.hf);

    w.chf = rcAllocCompactHeightfield();
    if (!w.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf, *w.chf))
        return Fail(error, "compaction failed"), nullptr;
    // The compact form replaces the heightfield, so its memory is given back before the later
    // stages allocate theirs. The null on the next line keeps the destructor from freeing it
    // twice.
    rcFreeHeightField(w.hf);
    w.hf = nullptr;
    // Pulls the walkable area back from walls and edges, so the mesh describes where an agent's
    // centre may be. It comes before the distance field and regions, which must be built from the
    // shrunken area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.chf)) return Fail(error, "erosion failed"), nullptr;
    if (!rcBuildDistanceField(&ctx, *w.chf)) return Fail(error, "distance field failed"), nullptr;
    if (!rcBuildRegions(&ctx, *w.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "regions failed"), nullptr;

    w.cset = rcAllocContourSet();
    if (!w.cset || !rcBuildContours(&ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset))
        return Fail(error, "contours failed"), nullptr;
    w.pmesh = rcAllocPolyMesh();
    if (!w.pmesh || !rcBuildPolyMesh(&ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh))
        return Fail(error, "polygon mesh failed"), nullptr;
    w.dmesh = rcAllocPolyMeshDetail();
    // Reads surface heights from the compact heightfield, which is why that one is kept to the
    // end.
    if (!w.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.dmesh))
        return Fail(error, "detail mesh failed"), nullptr;
    if (w.pmesh->npolys == 0) return Fail(error, "nothing walkable is wide enough for the agent"), nullptr;
    // Detour indexes a tile's vertices with 16 bits and would refuse this many; testing here gives
    // a clearer reason.
    if (w.pmesh->nverts >= 0xffff) return Fail(error, "navigation mesh has too many vertices for one tile"), nullptr;

    // Recast leaves the flags at zero, and Detour's filter skips a polygon without a matching
    // flag, so without this loop no query would find anything.
    for (int i = 0; i < w.pmesh->npolys; ++i)
        w.pmesh->flags[i] = w.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = w.pmesh->verts;
    p.vertCount = w.pmesh->nverts;
    p.polys = w.pmesh->polys;
    p.polyAreas = w.pmesh->areas;
    p.polyFlags = w.pmesh->flags;
    p.polyCount = w.pmesh->npolys;
    p.nvp = w.pmesh->nvp;
    p.detailMeshes = w.dmesh->meshes;
    p.detailVerts = w.dmesh->verts;
    p.detailVertsCount = w.dmesh->nverts;
    p.detailTris = w.dmesh->tris;
    p.detailTriCount = w.dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg; the vertices stay in cells,
    // and Detour scales them with cs, ch and bmin.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, w.pmesh->bmin);
    rcVcopy(p.bmax, w.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return Fail(error, "navigation data failed"), nullptr;
    // Copied out because Detour's buffer has to be released with dtFree, which a vector would not
    // do.
    std::vector<uint8_t> bytes(data, data + size);
    dtFree(data);
    auto out = NavMeshData::FromBytes(std::move(bytes), HashBake(input, s));
    if (!out) Fail(error, "navigation mesh could not be loaded");
    return out;
}

// ---- Crowd -------------------------------------------------------------------------------------

struct Crowd::Impl {
    dtCrowd* crowd = nullptr;
    // Separate from the query inside dtCrowd; it serves the lookups made by this class.
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Scratch space that FindPath and RemainingDistance both overwrite although they are const, so
    // two threads must not call them on one Crowd at the same time.
    mutable std::vector<float> straight = std::vector<float>(kMaxStraight * 3);
    mutable std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxStraight);
    mutable std::vector<dtPolyRef> straightRefs = std::vector<dtPolyRef>(kMaxStraight);

    ~Impl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    dtCrowdAgentParams ToDetour(const AgentParams& a) const {
        dtCrowdAgentParams p{};
        p.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
        p.height = std::max(a.height, 0.1f);
        p.maxAcceleration = std::max(a.maxAcceleration, 0.0f);
        p.maxSpeed = std::max(a.maxSpeed, 0.0f);
        // Both ranges grow with the clamped radius: 0.5 gives 6 and 15 units, while a radius of 5
        // is first cut to 2 and gives 24 and 60.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        // Without avoidance the separation weight above has no effect either.
        if (a.avoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // Slot 0 is the one the constructor tunes.
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        return p;
    }
};

// The crowd and the query keep raw pointers to the Detour mesh, so mesh_ holds a share of the data
// for as long as this object uses it.
Crowd::Crowd(std::shared_ptr<const NavMeshData> mesh, int maxAgents)
    : impl_(std::make_unique<Impl>()), mesh_(std::move(mesh)) {
    // The crowd only reads the mesh; the library's signature asks for a mutable one.
    dtNavMesh* nav = mesh_->impl_->nav;
    impl_->crowd = dtAllocCrowd();
    impl_->crowd->init(maxAgents, kMaxAgentRadius, nav);
    dtObstacleAvoidanceParams ap;
    // Starts from the library's values, so the fields not set below keep their defaults.
    std::memcpy(&ap, impl_->crowd->getObstacleAvoidanceParams(0), sizeof(ap));
    ap.velBias = 0.5f;
    ap.adaptiveDivs = 5;
    ap.adaptiveRings = 2;
    ap.adaptiveDepth = 1;
    impl_->crowd->setObstacleAvoidanceParams(0, &ap);
    impl_->query = dtAllocNavMeshQuery();
    impl_->query->init(nav, 2048);
    impl_->filter.setIncludeFlags(kWalkFlag);
    impl_->filter.setExcludeFlags(0);
}

Crowd::~Crowd() = default;

bool Crowd::NearestPoint(const Vec3& p, Vec3& out, float reach) const {
    // Half sizes of the search box. Height never goes below 2, so a reach of 0.5 searches a box 1
    // wide and 4 tall and still finds the floor under a raised point.
    const float ext[3] = {reach, std::max(reach, 2.0f), reach};
    dtPolyRef ref = 0;
    float nearest[3];
    const float c[3] = {p.x, p.y, p.z};
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // tested; out is then left untouched.
    if (dtStatusFailed(impl_->query->findNearestPoly(c, ext, &impl_->filter, &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them and pulls a straight path
// through it. The first corner is the snapped start. When the goal cannot be reached, Detour gives
// a route to the closest polygon it found and this still returns true, so the last corner may lie
// short of the goal.
bool Crowd::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    const float ext[3] = {2, 4, 2};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    dtNavMeshQuery& q = *impl_->query;
    if (dtStatusFailed(q.findNearestPoly(a, ext, &impl_->filter, &startRef, start)) || !startRef) return false;
    if (dtStatusFailed(q.findNearestPoly(b, ext, &impl_->filter, &endRef, end)) || !endRef) return false;
    std::vector<dtPolyRef> polys(kMaxStraight);
    int polyCount = 0;
    if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &impl_->filter, polys.data(), &polyCount, kMaxStraight)) ||
        polyCount == 0)
        return false;
    int count = 0;
    if (dtStatusFailed(q.findStraightPath(start, end, polys.data(), polyCount, impl_->straight.data(),
                                          impl_->straightFlags.data(), impl_->straightRefs.data(), &count,
                                          kMaxStraight)))
        return false;
    for (int i = 0; i < count; ++i)
        corners.emplace_back(impl_->straight[i * 3], impl_->straight[i * 3 + 1], impl_->straight[i * 3 + 2]);
    return !corners.empty();
}

int Crowd::Add(const Vec3& position, const AgentParams& params) {
    Vec3 on;
    if (!NearestPoint(position, on)) return -1;
    const dtCrowdAgentParams p = impl_->ToDetour(params);
    const float pos[3] = {on.x, on.y, on.z};
    const int idx = impl_->crowd->addAgent(pos, &p);
    if (idx < 0) return -1;
    // Detour takes a slot even for an agent it cannot place, so the slot must be given back.
    if (impl_->crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
        impl_->crowd->removeAgent(idx);
        return -1;
    }
    return idx;
}

void Crowd::Remove(int agent) {
    if (agent >= 0) impl_->crowd->removeAgent(agent);
}

void Crowd::SetParams(int agent, const AgentParams& params) {
    if (agent < 0) return;
    const dtCrowdAgentParams p = impl_->ToDetour(params);
    impl_->crowd->updateAgentParameters(agent, &p);
}

bool Crowd::RequestMove(int agent, const Vec3& target) {
    if (agent < 0) return false;
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    const float c[3] = {target.x, target.y, target.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // The polygon found here goes to the crowd with the point. The path itself is worked out in
    // later updates, and until then targetState gives Pending.
    if (dtStatusFailed(impl_->query->findNearestPoly(c, ext, &impl_->filter, &ref, nearest)) || !ref) return false;
    return impl_->crowd->requestMoveTarget(agent, ref, nearest);
}

void Crowd::ResetMove(int agent) {
    if (agent >= 0) impl_->crowd->resetMoveTarget(agent);
}

// Clears the current, the adjusted and the desired velocity, so no speed is carried into the next
// update. The target stays, and an agent with a maximum speed above zero sets off again.
void Crowd::Halt(int agent) {
    if (agent < 0) return;
    dtCrowdAgent* a = impl_->crowd->getEditableAgent(agent);
    dtVset(a->vel, 0, 0, 0);
    dtVset(a->nvel, 0, 0, 0);
    dtVset(a->dvel, 0, 0, 0);
}

void Crowd::Update(float dt) {
    // A zero or negative step does nothing, so waiting path requests do not advance either.
    if (dt > 0) impl_->crowd->update(dt, nullptr);
}

// The agent must be an index that Add returned and Remove has not released; the other getters
// below need the same.
Vec3 Crowd::Position(int agent) const {
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent);
    return {a->npos[0], a->npos[1], a->npos[2]};
}

Vec3 Crowd::Velocity(int agent) const {
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent);
    return {a->vel[0], a->vel[1], a->vel[2]};
}

TargetState Crowd::targetState(int agent) const {
    switch (impl_->crowd->getAgent(agent)->targetState) {
        case DT_CROWDAGENT_TARGET_NONE: return TargetState::None;
        case DT_CROWDAGENT_TARGET_FAILED: return TargetState::Failed;
        case DT_CROWDAGENT_TARGET_VALID:
        case DT_CROWDAGENT_TARGET_VELOCITY: return TargetState::Valid;
        // Covers Detour's requesting and waiting states.
        default: return TargetState::Pending;
    }
}

bool Crowd::partial(int agent) const { return impl_->crowd->getAgent(agent)->partial; }

Vec3 Crowd::target(int agent) const {
    // The end of the planned corridor, which was snapped to the mesh and so can differ from the
    // point passed to RequestMove.
    const float* t = impl_->crowd->getAgent(agent)->corridor.getTarget();
    return {t[0], t[1], t[2]};
}

// Adds up the legs of the straight path from the agent to its target. Corners at (0,0,0), (3,0,0)
// and (3,0,4) give 0 + 3 + 4 = 7, where the direct line is 5. Zero also stands for having no valid
// target, so callers need targetState to tell that from an arrival.
float Crowd::RemainingDistance(int agent) const {
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent);
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) return 0;
    const dtPathCorridor& c = a->corridor;
    if (c.getPathCount() == 0) return 0;
    int count = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(a->npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                                      impl_->straight.data(), impl_->straightFlags.data(),
                                                      impl_->straightRefs.data(), &count, kMaxStraight)) ||
        count == 0)
        return dtVdist(a->npos, c.getTarget());
    float total = 0;
    const float* prev = a->npos;
    for (int i = 0; i < count; ++i) {
        const float* p = &impl_->straight[i * 3];
        total += dtVdist(prev, p);
        prev = p;
    }
    // A full buffer may have cut the path short, so the rest is counted as one straight leg, which
    // is zero if the last corner is the target.
    if (count == kMaxStraight) total += dtVdist(prev, c.getTarget());
    return total;
}

}  // namespace bv::nav
