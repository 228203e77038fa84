/*
 * Turns the world's static colliders into a navigation mesh and walks the registered agents over
 * it. A bake is looked up by content hash in memory, then on disk, and computed when both miss;
 * the mesh then goes to the world's navigation service, which builds a new crowd and places its
 * agents on it. Once per frame the service passes changed settings and hand-made moves to the
 * crowd, advances it, and writes positions and headings back to the transforms. The cache is a
 * single process-wide object, so worlds share its folder, recent meshes and bake count.
 */
#include "platform/nav/navmesh.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include <unistd.h>

#include "platform/core/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace bv {

// ---- baking and the cache ----------------------------------------------------------------------

namespace {

// Past eight meshes the least recently used is dropped. A crowd walking on it holds its own
// reference, so it stays alive there.
constexpr size_t kMemoryCacheSize = 8;
constexpr char kCacheMagic[4] = {'B', 'V', 'N', 'M'};
// Raise this when the file layout or the serialised mesh changes: a file with another number is
// rejected, and the fresh bake replaces it under the same name.
constexpr uint32_t kCacheVersion = 1;

struct Cache {
    std::string dir;
    std::vector<std::shared_ptr<const nav::NavMeshData>> recent;  // most recent last
    int bakes = 0;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

// The hash is padded to sixteen hex digits, so 255 gives 00000000000000ff.navmesh: 25 characters
// with the terminator, which fits the buffer of 32.
std::string CachePath(uint64_t hash) {
    char name[32];
    std::snprintf(name, sizeof(name), "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return TheCache().dir + "/" + name;
}

void Remember(const std::shared_ptr<const nav::NavMeshData>& mesh, bool write);

// The mesh of this content from memory (made the most recent) or else from the cache folder.
std::shared_ptr<const nav::NavMeshData> LoadCached(uint64_t hash) {
    Cache& c = TheCache();
    for (auto it = c.recent.begin(); it != c.recent.end(); ++it)
        if ((*it)->hash() == hash) {
            // Copied before the erase, which invalidates the iterator and gives up the list's
            // reference.
            auto found = *it;
            c.recent.erase(it);
            c.recent.push_back(found);
            return found;
        }
    if (c.dir.empty()) return nullptr;
    const std::string path = CachePath(hash);
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    char magic[4];
    uint32_t version = 0;
    uint64_t stored = 0;
    // The header is 16 bytes (magic, version, hash) in the machine's own byte order, as Remember
    // writes it; the rest of the file is the tile.
    in.read(magic, 4);
    in.read(reinterpret_cast<char*>(&version), sizeof(version));
    in.read(reinterpret_cast<char*>(&stored), sizeof(stored));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<const nav::NavMeshData> mesh;
    // The stored hash is checked too, so a file that carries another mesh's name is not taken for
    // that mesh.
    if (in.gcount() >= 0 && std::memcmp(magic, kCacheMagic, 4) == 0 && version == kCacheVersion && stored == hash)
        mesh = nav::NavMeshData::FromBytes(std::move(bytes), hash);
    if (!mesh) {
        LogWarning("navigation cache " + path + ": not a navigation mesh of this version; baking again");
        return nullptr;
    }
    // It has just come from disk, so it enters the memory list without being written again.
    Remember(mesh, false);
    return mesh;
}

void Remember(const std::shared_ptr<const nav::NavMeshData>& mesh, bool write) {
    Cache& c = TheCache();
    c.recent.push_back(mesh);
    if (c.recent.size() > kMemoryCacheSize) c.recent.erase(c.recent.begin());
    if (!write || c.dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(c.dir, ec);
    const std::string path = CachePath(mesh->hash());
    // Games and test runs that share the folder may write the same mesh at once: each its own file.
    const std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";
    {
        // Close-on-exec: a helper the game starts meanwhile must not inherit the cache file.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        const uint64_t h = mesh->hash();
        // Succeeds once all n bytes are out. One write may take a part (60 of 100 leaves 40 for
        // the next round), and a signal may interrupt it before it takes anything.
        auto put = [fd](const void* data, size_t n) {
            const char* p = static_cast<const char*>(data);
            while (n > 0) {
                const ssize_t wrote = ::write(fd, p, n);
                if (wrote < 0 && errno == EINTR) continue;
                if (wrote <= 0) return false;
                p += wrote;
                n -= static_cast<size_t>(wrote);
            }
            return true;
        };
        const bool ok = fd >= 0 && put(kCacheMagic, 4) && put(&kCacheVersion, sizeof(kCacheVersion)) &&
                        put(&h, sizeof(h)) && put(mesh->bytes().data(), mesh->bytes().size());
        // Some file systems report a failed write as late as the close, so its result counts too.
        const bool closed = fd < 0 || ::close(fd) == 0;
        if (!ok || !closed) {
            LogWarning("navigation cache " + tmp + ": cannot be written");
            return;
        }
    }
    // On POSIX a rename within a folder replaces the target in one step: a reader finds the old
    // file or the complete new one, not a half-written one.
    std::filesystem::rename(tmp, path, ec);
    if (ec) LogWarning("navigation cache " + path + ": " + ec.message());
}

}  // namespace

bool NavMesh::Bake(World& world, const nav::BakeSettings& settings, bool quiet) {
    Physics* physics = world.GetService<Physics>();
    nav::BakeInput in;
    bool anyWalkable = false;
    if (physics)
        physics->ForEachStaticCollider([&](const Collider& c) {
            const size_t before = in.indices.size() / 3;
            c.AppendWorldTriangles(in.vertices, in.indices);
            // Resize fills just the new entries: with 12 triangles so far and 2 from this
            // collider, entries 12 and 13 get its flag, which keeps one flag per triangle.
            in.walkable.resize(in.indices.size() / 3, c.walkable ? 1 : 0);
            // A walkable collider that added no triangles does not count as ground.
            anyWalkable |= c.walkable && in.indices.size() / 3 > before;
        });
    // The failing paths return before SetMesh, so the service keeps the mesh it had.
    if (!anyWalkable) {
        if (!quiet) LogWarning("navigation: the scene has no walkable collider to bake");
        return false;
    }
    const uint64_t hash = nav::HashBake(in, settings);
    std::shared_ptr<const nav::NavMeshData> mesh = LoadCached(hash);
    if (!mesh) {
        std::string error;
        auto baked = nav::Bake(in, settings, &error);
        // Counted before the result is looked at, so a failed bake counts as well.
        ++TheCache().bakes;
        if (!baked) {
            LogWarning("navigation: bake failed: " + error);
            return false;
        }
        mesh = baked;
        Remember(mesh, true);
    }
    Navigation::Of(world).SetMesh(mesh);
    return true;
}

void NavMesh::SetCacheDirectory(std::string dir) { TheCache().dir = std::move(dir); }
// Files in the cache folder stay, and can still serve the next bake of the same input.
void NavMesh::ClearCache() { TheCache().recent.clear(); }
int NavMesh::bakeCount() { return TheCache().bakes; }

// ---- the service -------------------------------------------------------------------------------

Navigation::Navigation() = default;
Navigation::~Navigation() = default;

Navigation& Navigation::Of(World& world) {
    if (Navigation* n = world.GetService<Navigation>()) return *n;
    return world.AddService<Navigation>();
}

// Agent indices belong to the old crowd, so they are reset before it goes; otherwise Place would
// remove a stale index from the new crowd. A null mesh leaves the agents registered but unplaced.
void Navigation::SetMesh(std::shared_ptr<const nav::NavMeshData> mesh) {
    bakeDeferred_ = false;
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    crowd_.reset();
    if (mesh) crowd_ = std::make_unique<nav::Crowd>(std::move(mesh));
    for (NavMeshAgent* a : agents_) Place(*a);
}

void Navigation::AfterSceneSwitch() {
    // The exchange uses up the deferral, so it skips one automatic bake. With autoBake off the
    // flag is not touched.
    if (autoBake && !std::exchange(bakeDeferred_, false)) NavMesh::Bake(world(), {}, true);
}

void Navigation::Register(NavMeshAgent& a) {
    if (a.slot_ >= 0) return;
    a.nav_ = this;
    a.slot_ = static_cast<int>(agents_.size());
    agents_.push_back(&a);
    Place(a);
}

void Navigation::Unregister(NavMeshAgent& a) {
    if (a.slot_ < 0) return;
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->Remove(a.crowdIndex_);
    a.crowdIndex_ = -1;
    const int slot = a.slot_;
    // The last agent moves into the gap and learns its new slot: removing A from [A, B, C] leaves
    // [C, B] with C in slot 0. No shifting is needed, but the order changes.
    if (slot != static_cast<int>(agents_.size()) - 1) {
        agents_[slot] = agents_.back();
        agents_[slot]->slot_ = slot;
    }
    agents_.pop_back();
    a.slot_ = -1;
}

namespace {
nav::AgentParams ParamsOf(const NavMeshAgent& a, float maxSpeed) {
    nav::AgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    p.maxSpeed = maxSpeed;
    p.maxAcceleration = a.acceleration;
    p.avoidance = a.obstacleAvoidance;
    return p;
}
}  // namespace

// Puts the agent on the mesh where its object stands (again, after a teleport), and asks for its path.
void Navigation::Place(NavMeshAgent& a) {
    if (!crowd_) return;
    if (a.crowdIndex_ >= 0) crowd_->Remove(a.crowdIndex_);
    // The crowd works with the point on the ground; baseOffset is how far the object's origin sits
    // above it, and Apply adds it back.
    const Vec3 at = a.transform().position() - Vec3(0, a.baseOffset, 0);
    a.crowdIndex_ = crowd_->Add(at, ParamsOf(a, a.speed));
    // The applied values mirror what the crowd was last given, so Prepare can send a change and
    // stay quiet otherwise.
    a.appliedSpeed_ = a.speed;
    a.appliedAccel_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedAvoidance_ = a.obstacleAvoidance;
    if (a.crowdIndex_ < 0) {
        if (!a.warnedOffMesh_)
            LogWarning("navigation: agent '" + a.gameObject().name + "' is not on the navigation mesh");
        a.warnedOffMesh_ = true;
        return;
    }
    a.placed_ = crowd_->Position(a.crowdIndex_);
    if (a.hasDestination_) crowd_->RequestMove(a.crowdIndex_, a.destination_);
}

void Navigation::Prepare(NavMeshAgent& a) {
    const Vec3 at = a.transform().position() - Vec3(0, a.baseOffset, 0);
    // Apply left the object at placed_ plus the offset, so a gap of more than a millimetre means
    // something else moved it.
    if (a.crowdIndex_ < 0 || glm::length(at - a.placed_) > 1e-3f) {
        Place(a);  // moved by hand, or not yet on the mesh
        if (a.crowdIndex_ < 0) return;
    }
    float target = a.stopped_ ? 0.0f : a.speed;
    // Braking waits for a valid path: without one the remaining distance is 0, which would read as
    // having arrived.
    if (target > 0 && a.hasDestination_ && crowd_->targetState(a.crowdIndex_) == nav::TargetState::Valid &&
        (a.stoppingDistance > 0 || a.autoBraking)) {
        // Braking uses v = sqrt(2 * a * left), the speed from which the agent can still stop in
        // time. With acceleration 8, 1 m left allows 4 m/s and 0.25 m allows 2.
        const float left = crowd_->RemainingDistance(a.crowdIndex_) - a.stoppingDistance;
        if (left <= 0) target = 0;
        else if (a.autoBraking) target = std::min(target, std::sqrt(2 * std::max(a.acceleration, 0.1f) * left));
    }
    if (target != a.appliedSpeed_ || a.acceleration != a.appliedAccel_ || a.radius != a.appliedRadius_ ||
        a.height != a.appliedHeight_ || a.obstacleAvoidance != a.appliedAvoidance_) {
        crowd_->SetParams(a.crowdIndex_, ParamsOf(a, target));
        a.appliedSpeed_ = target;
        a.appliedAccel_ = a.acceleration;
        a.appliedRadius_ = a.radius;
        a.appliedHeight_ = a.height;
        a.appliedAvoidance_ = a.obstacleAvoidance;
    }
}

void Navigation::Apply(NavMeshAgent& a, float dt) {
    if (a.crowdIndex_ < 0) return;
    const Vec3 p = crowd_->Position(a.crowdIndex_);
    a.placed_ = p;
    Transform& t = a.transform();
    const Vec3 world = p + Vec3(0, a.baseOffset, 0);
    if (a.gameObject().parent()) t.SetPosition(world);
    else t.localPosition = world;
    if (!a.updateRotation) return;
    Vec3 v = crowd_->Velocity(a.crowdIndex_);
    // Heading follows the horizontal motion, so slopes do not tilt the agent; below 0.05 m/s the
    // direction means little and the old heading stays.
    v.y = 0;
    if (glm::length(v) < 0.05f) return;
    const Quat goal = LookRotation(glm::normalize(v), kUp);
    const Quat now = t.rotation();
    // q and -q are the same rotation, so abs picks the shorter way round, and min keeps rounding
    // from pushing acos out of its range. For 30 degrees to turn at 120 per second and dt 0.02,
    // the step is 2.4 and Slerp gets 0.08.
    const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(now, goal)))));
    const float step = a.angularSpeed * dt;
    t.SetRotation(angle <= step || angle < 1e-3f ? goal : Slerp(now, goal, step / angle));
}

void Navigation::AfterUpdate() {
    if (!crowd_ || agents_.empty()) return;
    const float dt = world().clock().deltaTime;
    if (dt <= 0) return;  // paused
    // The crowd must know all agents' speeds and places before its one update, since agents avoid
    // each other; results are read back after it.
    for (size_t i = 0; i < agents_.size(); ++i) Prepare(*agents_[i]);
    crowd_->Update(dt);
    for (size_t i = 0; i < agents_.size(); ++i) Apply(*agents_[i], dt);
}

}  // namespace bv
