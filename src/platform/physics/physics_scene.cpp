/*
 * Wraps a Bullet dynamics world behind body ids. A body record keeps the settings from which its
 * Bullet object is remade when shape, motion, trigger state or owner changes, and static bodies
 * queue until something reads the world. A step simulates, applies drag, then compares the
 * overlapping trigger pairs with those of the step before to produce enter, stay and exit events.
 * Character moves and casts query the world between steps through a shared filter that skips the
 * body concerned, bodies of its owner and, for casts, what the cast starts inside of.
 */
#include "platform/physics/physics_scene.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/slot_table.h"

namespace bv::phys {

namespace {

// Broadphase groups. Masks are chosen so that pairs that can never matter are not even formed:
// static solids meet only dynamic bodies, kinematic movers meet dynamic bodies and triggers, and
// static triggers never meet static solids or other static triggers.
constexpr int kGStatic = 1;
constexpr int kGKinematic = 2;
constexpr int kGDynamic = 4;
constexpr int kGStaticTrigger = 8;
constexpr int kGMovingTrigger = 16;
// Triggers are left out, which is why casts and character moves pass through them.
constexpr int kGSolid = kGStatic | kGKinematic | kGDynamic;

// A pair forms when each side's mask holds the other's group, so an entry here needs its mirror.
// Kinematic has mask 4 | 8 | 16 = 28, and the masks of dynamic, static trigger and moving trigger
// contain 2 in return. Group 0 gets mask 0 and pairs with nothing.
int MaskOf(int group) {
    switch (group) {
        case kGStatic: return kGDynamic;
        case kGKinematic: return kGDynamic | kGStaticTrigger | kGMovingTrigger;
        case kGDynamic: return kGSolid | kGStaticTrigger | kGMovingTrigger;
        case kGStaticTrigger: return kGKinematic | kGDynamic | kGMovingTrigger;
        case kGMovingTrigger: return kGKinematic | kGDynamic | kGStaticTrigger | kGMovingTrigger;
        default: return 0;
    }
}

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// This constructor takes w first, while Bullet's takes it last.
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// How far above the step offset a step may still be climbed (rounding of the capsule's rest).
constexpr float kStepTolerance = 0.002f;
// Normals closer than this (cosine) belong to one surface; a capsule touching an edge sees two.
constexpr float kSameSurface = 0.995f;

// Ray and sweep lengths are capped: a "cast with no length" is a long cast, not an infinite one.
constexpr float kMaxCastDistance = 100000.0f;

struct Pair {
    uint32_t a = 0, b = 0;  // body indices, a < b
    bool aIsTrigger = false;
    int partA = 0, partB = 0;  // the shapes of each body that overlap
    // The smaller index fills the upper half, so keys sort by a, then by b, and a pair has one key
    // whichever way round Bullet lists it: bodies 9 and 4 give (4 << 32) | 9.
    uint64_t key() const { return (uint64_t(a) << 32) | b; }
};

}  // namespace

// The settings here are the source of truth, and the Bullet objects are derived from them. Bullet
// holds plain pointers to the object, shape, children and mesh buffers, so they have to stay alive
// and in place while the world or a shape uses them.
struct Body {
    bool enabled = true;
    bool inWorld = false;
    bool waiting = false;  // a static body queued to enter the world with the next batch
    bool trigger = false;
    bool gravity = true;
    Motion motion = Motion::Static;
    uint8_t freeze = 0;
    // Bodies that share a nonzero owner form no pair with each other, neither contact nor trigger;
    // 0 means no owner.
    uint32_t owner = 0;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0;
    float friction = 0.6f;
    void* user = nullptr;
    int group = 0;
    std::vector<ShapeDesc> descs;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    // Bullet's compound shape does not own its children, so they are kept here for as long as it
    // lives.
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshArrays;
    std::vector<std::vector<btVector3>> meshVerts;  // scaled copies the mesh arrays point into
    std::vector<std::vector<int>> meshIndices;
    bool compound = false;
    std::unique_ptr<btSphereShape> stubShape;  // what a shapeless body holds

    // Null for a trigger, whose object is a plain collision object. The object itself must exist,
    // since upcast reads its type.
    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
};

// Only the proxy's group decides, not the query's: a query is not a body and has no mask of its own.
struct QueryFilter {
    int groups = kGSolid;
    const btCollisionObject* ignore = nullptr;
    // 0 ignores no owner; otherwise unowned bodies would all be skipped together.
    int ignoreOwner = 0;
    // Objects the cast starts inside of, noted by CollectInside before the cast runs; there is
    // room for 16.
    std::array<const btCollisionObject*, 16> inside{};
    int insideCount = 0;

    bool Accept(const btBroadphaseProxy* proxy) const {
        if (!(proxy->m_collisionFilterGroup & groups)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore) return false;
        if (ignoreOwner != 0 && o->getUserIndex2() == ignoreOwner) return false;
        for (int i = 0; i < insideCount; ++i)
            if (inside[i] == o) return false;
        return true;
    }
};

namespace {

// Sits in the pair cache and is asked when two bounds begin to overlap; the answer then lasts
// while they stay so. A change of group or owner therefore takes effect by leaving and entering
// the world again, as Rebuild does.
struct OwnerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int owner = a->getUserIndex2();
        return owner == 0 || owner != b->getUserIndex2();
    }
};

// Keeps the nearest hit. Returning its fraction lets Bullet drop whatever lies farther along the
// ray. `out` is written on a hit, so a miss leaves the caller's struct as it was.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    const QueryFilter* filter = nullptr;
    RayHit* out = nullptr;
    btVector3 from, to;
    bool compoundOf(const btCollisionObject* o) const {
        return o->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter->Accept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A zero normal cannot be normalised, so it is replaced by straight up.
        out->normal = FromBt(n.fuzzyZero() ? btVector3(0, 1, 0) : n.normalized());
        out->point = FromBt(from.lerp(to, r.m_hitFraction));
        // With a shape part of -1, Bullet puts the compound's child number in the triangle index.
        // With another part value the index is a triangle of a mesh, not a child, so the part is
        // reported as 0.
        out->part = (compoundOf(r.m_collisionObject) && r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
                        ? r.m_localShapeInfo->m_triangleIndex
                        : 0;
        return r.m_hitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    const QueryFilter* filter = nullptr;
    btVector3 dir{0, 0, 0};  // unit direction of travel
    bool blockAlongOnly = false;  // skip surfaces the shape is sliding along or leaving
    const btCollisionObject* hitObject = nullptr;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    int part = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter->Accept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Without a usable normal the surface is taken to face the motion, so it blocks.
        if (n.fuzzyZero()) n = -dir;
        n.normalize();
        // The old fraction is returned and nothing recorded, so surfaces farther on can still be
        // hit. A capsule gliding over the floor it rests on has n.dot(dir) = 0: the floor must not
        // stop it, but the wall ahead must.
        if (blockAlongOnly && n.dot(dir) > -1e-3f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hitObject = r.m_hitCollisionObject;
        normal = n;
        point = r.m_hitPointLocal;  // world space for sweeps
        part = (r.m_hitCollisionObject->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
                r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
                   ? r.m_localShapeInfo->m_triangleIndex
                   : 0;
        return r.m_hitFraction;
    }
};

// Collects what a shape overlaps (penetration only, not mere proximity).
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const QueryFilter* filter = nullptr;
    const btCollisionObject* self = nullptr;
    // CollectInside sets found and count to list objects. The push-out loop in MoveCharacter
    // leaves them null and reads push and deepest.
    std::array<const btCollisionObject*, 16>* found = nullptr;
    int* count = nullptr;
    // Depenetration: the deepest push per call, summed over objects.
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter->Accept(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btScalar d = cp.getDistance();
        // Bullet also reports points that are merely close; a negative distance is real
        // penetration.
        if (d >= 0) return 0;
        const bool selfIs0 = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        // One object can give several contact points, so it is looked up before being added; once
        // the array is full, further objects are not noted.
        if (found) {
            for (int i = 0; i < *count; ++i)
                if ((*found)[i] == other) return 0;
            if (*count < static_cast<int>(found->size())) (*found)[(*count)++] = other;
        }
        // m_normalWorldOnB points from body B toward body A.
        const btVector3 n = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push += n * (-d);
        deepest = std::max(deepest, -d);
        return 0;
    }
};

}  // namespace

namespace {

// Trigger pairs get no contact points from the library: whether they overlap is all that matters, and
// that is answered after the step, far more cheaply than full penetration contacts.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // The skipped pair stays in the broadphase's pair cache, and DiffTriggers reads it from there
    // after the step.
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

enum class Overlap { No, Yes, Unknown };

// Convex pieces are tested with GJK alone (no penetration depth); meshes answer Unknown. For compound
// shapes `partA` and `partB` say which child overlaps.
Overlap ShapesOverlap(const btCollisionShape* sa, const btTransform& ta, const btCollisionShape* sb,
                      const btTransform& tb, int& partA, int& partB) {
    if (sa->isCompound()) {
        const auto* c = static_cast<const btCompoundShape*>(sa);
        // Unknown is a fallback: a later child that certainly overlaps still turns the answer into
        // Yes, which saves the costlier contact test.
        Overlap any = Overlap::No;
        for (int i = 0; i < c->getNumChildShapes(); ++i) {
            const Overlap o = ShapesOverlap(c->getChildShape(i), ta * c->getChildTransform(i), sb, tb, partA, partB);
            // Set after the recursive call, so with nested compounds the outermost child index is
            // the one reported.
            if (o == Overlap::Yes) return partA = i, o;
            if (o == Overlap::Unknown) any = o;
        }
        return any;
    }
    // The two part outputs swap along with the shapes, so each index still lands on its own body.
    if (sb->isCompound()) return ShapesOverlap(sb, tb, sa, ta, partB, partA);
    if (!sa->isConvex() || !sb->isConvex()) return Overlap::Unknown;
    const auto* ca = static_cast<const btConvexShape*>(sa);
    const auto* cb = static_cast<const btConvexShape*>(sb);
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (!btGjkEpaSolver2::Distance(ca, ta, cb, tb, guess, r)) return Overlap::Yes;  // the cores intersect
    // GJK measures between the cores, without margins. A sphere's core is its centre and its
    // margin its radius, so spheres of radius 0.5 and 0.3 overlap when their centres are less than
    // 0.8 apart; exactly touching does not count.
    return r.distance < ca->getMargin() + cb->getMargin() ? Overlap::Yes : Overlap::No;
}

// The child of a compound shape a contact is on: the wrapper just below the object's own.
int PartOf(const btCollisionObjectWrapper* w) {
    while (w && w->m_parent && w->m_parent->m_parent) w = w->m_parent;
    // A shape that is not a compound has no level below the object's own, and gives 0.
    return w && w->m_parent ? std::max(w->m_index, 0) : 0;
}

// The fallback for meshes: one penetrating contact is enough, so later ones are skipped. Bullet
// may pass the two objects in either order, and the parts are sorted out by comparing with `a`.
struct AnyPenetration : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a = nullptr;
    bool found = false;
    int partA = 0, partB = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (found || cp.getDistance() >= 0) return 0;
        found = true;
        const bool swapped = w0->getCollisionObject() != a;
        partA = PartOf(swapped ? w1 : w0);
        partB = PartOf(swapped ? w0 : w1);
        return 0;
    }
};

// Bullet makes its contact and pair pools when the world is made, and a process pays for every page of
// them before its first frame: its defaults of 4,096 entries each are far more than a level has alive
// at once. Past the pools Bullet takes heap memory, so a busier scene still works.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

struct PhysicsScene::Impl {
    // Members are built from top to bottom and destroyed in reverse. The world points at the four
    // above it, so it has to be declared after them.
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    OwnerFilter ownerFilter;
    btVector3 gravity;

    SlotTable<Body> bodies;
    size_t live = 0;
    std::vector<uint32_t> dynamicBodies;  // in the world and dynamic: drag is applied to these
    // Static bodies made since the world was last used, entered together (see EnterWaiting).
    std::vector<BodyId> waiting;
    uint32_t shuffle = 0x9E3779B9u;

    // Between steps `previous` holds the last step's overlaps sorted by key, and `current` is
    // scratch that keeps its memory.
    std::vector<Pair> previous, current;
    std::vector<TriggerEvent> events;

    explicit Impl(const Vec3& g) : gravity(ToBt(g)) {
        world.setGravity(gravity);
        // Only moved objects get their bounds refreshed: we mark them ourselves.
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&ownerFilter);
        dispatcher.setNearCallback(&NearCallback);
    }

    ~Impl() {
        // The body table is declared after the world and so is destroyed before it; the objects
        // must leave the world while both still exist.
        for (uint32_t i = 1; i < bodies.size(); ++i)
            if (bodies.used(i)) RemoveFromWorld(bodies[i]);
    }

    Body* Get(BodyId id) {
        // The generation tells a live id from an old one whose slot was reused. Callers treat null
        // as a dead id: they do nothing or return a neutral value.
        return bodies.Find(id.index, id.gen);
    }
    const Body* Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }
    uint32_t IndexOf(const Body& b) const { return bodies.IndexOf(b); }
    BodyId IdOf(const Body& b) const { return {IndexOf(b), bodies.gen(IndexOf(b))}; }

    int GroupOf(const Body& b) const {
        // With group 0 a shapeless body passes no mask and no query filter, although its object
        // still carries the stub sphere.
        if (!b.shape || b.descs.empty()) return 0;
        // Trigger comes before motion: a dynamic trigger is not simulated, but it still counts as
        // a moving one.
        if (b.trigger) return b.motion == Motion::Static ? kGStaticTrigger : kGMovingTrigger;
        switch (b.motion) {
            case Motion::Static: return kGStatic;
            case Motion::Kinematic: return kGKinematic;
            case Motion::Dynamic: return kGDynamic;
        }
        return 0;
    }

    // Builds one Bullet shape into b.children, which owns it, and returns a plain pointer. The
    // result is null for a mesh without a triangle. Box, sphere and capsule sizes are made
    // positive and kept to at least 1e-3, so a negative or zero size still gives a valid shape.
    btCollisionShape* MakeShape(Body& b, const ShapeDesc& d) {
        std::unique_ptr<btCollisionShape> s;
        switch (d.kind) {
            case ShapeKind::Box:
                s = std::make_unique<btBoxShape>(ToBt(glm::max(glm::abs(d.halfExtents), Vec3(1e-3f))));
                break;
            case ShapeKind::Sphere: s = std::make_unique<btSphereShape>(std::max(std::abs(d.radius), 1e-3f)); break;
            case ShapeKind::Capsule: {
                const float r = std::max(std::abs(d.radius), 1e-3f);
                // The description's height includes the caps, while Bullet wants the straight part
                // between them: height 2 and radius 0.5 give 1. Height 0.8 with the same radius
                // gives 0, a sphere.
                const float cyl = std::max(std::abs(d.height) - 2 * r, 0.0f);
                if (d.axis == 0) s = std::make_unique<btCapsuleShapeX>(r, cyl);
                else if (d.axis == 2) s = std::make_unique<btCapsuleShapeZ>(r, cyl);
                else s = std::make_unique<btCapsuleShape>(r, cyl);
                break;
            }
            case ShapeKind::Mesh: {
                if (!d.mesh || d.mesh->indices.size() < 3 || d.mesh->vertices.empty()) return nullptr;
                // Bullet will point into this vector's buffer. A later mesh may make the outer
                // vector grow, but that moves the inner vectors without moving their buffers, so
                // the pointers stay good.
                auto& verts = b.meshVerts.emplace_back();
                verts.reserve(d.mesh->vertices.size());
                for (const Vec3& v : d.mesh->vertices) verts.push_back(ToBt(v * d.scale));
                auto& idx = b.meshIndices.emplace_back();
                // Leftover indices that make no full triangle are dropped: 8 indices give 2
                // triangles and 6 are copied.
                const size_t tris = d.mesh->indices.size() / 3;
                idx.reserve(tris * 3);
                for (size_t i = 0; i < tris * 3; ++i) {
                    const uint32_t v = d.mesh->indices[i];
                    // An index past the end becomes 0, so Bullet does not read outside the vertex
                    // buffer.
                    idx.push_back(v < verts.size() ? static_cast<int>(v) : 0);
                }
                btIndexedMesh im;
                im.m_numTriangles = static_cast<int>(tris);
                im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(idx.data());
                im.m_triangleIndexStride = 3 * sizeof(int);
                im.m_numVertices = static_cast<int>(verts.size());
                im.m_vertexBase = reinterpret_cast<const unsigned char*>(verts.data());
                // btVector3 carries a fourth, unused float, so the step between vertices is its
                // full size rather than three floats.
                im.m_vertexStride = sizeof(btVector3);
                im.m_indexType = PHY_INTEGER;
                im.m_vertexType = PHY_FLOAT;
                auto arr = std::make_unique<btTriangleIndexVertexArray>();
                arr->addIndexedMesh(im, PHY_INTEGER);
                s = std::make_unique<btBvhTriangleMeshShape>(arr.get(), true);
                // The mesh shape refers to this array and does not own it, so the body keeps it.
                b.meshArrays.push_back(std::move(arr));
                break;
            }
        }
        btCollisionShape* raw = s.get();
        b.children.push_back(std::move(s));
        return raw;
    }

    void BuildShape(Body& b) {
        // Users go before what they use: the shape, then its children, the mesh arrays and at last
        // the buffers under them.
        b.shape.reset();
        b.children.clear();
        b.meshArrays.clear();
        b.meshVerts.clear();
        b.meshIndices.clear();
        b.compound = false;
        if (b.descs.empty()) return;
        const ShapeDesc& d0 = b.descs[0];
        // A single shape at the object's origin needs no compound around it. That is cheaper, and
        // MoveCharacter relies on it when it treats the body's shape as a convex capsule.
        const bool plain = b.descs.size() == 1 && d0.center == Vec3(0) && d0.rotation == kIdentity;
        if (plain) {
            // On failure b.shape stays null, and the body goes on as a shapeless one with the stub
            // sphere.
            if (!MakeShape(b, d0)) return;
            b.shape = std::move(b.children.back());
            b.children.clear();
            return;
        }
        auto comp = std::make_unique<btCompoundShape>(true, static_cast<int>(b.descs.size()));
        for (const ShapeDesc& d : b.descs) {
            btCollisionShape* s = MakeShape(b, d);
            // The part numbers in hits and trigger events are child indices, so a skipped child
            // would shift those after it.
            if (!s) {  // keep child indices lined up with the descriptions
                ShapeDesc tiny;
                tiny.kind = ShapeKind::Sphere;
                tiny.radius = 1e-3f;
                s = MakeShape(b, tiny);
            }
            // Normalised because a rotation of any other length would scale or distort the child's
            // transform.
            comp->addChildShape(ToBt(d.center, glm::normalize(d.rotation)), s);
        }
        b.shape = std::move(comp);
        b.compound = true;
    }

    // Mass properties of a dynamic body; the stub shape of a shapeless body is a small sphere.
    void ApplyMass(Body& b) {
        btRigidBody* rb = b.rigid();
        if (!rb) return;
        if (b.motion == Motion::Dynamic) {
            // For a shapeless body this is the solid sphere formula 2/5 * m * r * r with r * r =
            // 0.25: a mass of 10 gives 1 about each axis, so the body can still turn.
            btVector3 inertia(0, 0, 0);
            // Zero mass means static to Bullet, so a dynamic body keeps at least a tiny one.
            const btScalar m = std::max(b.mass, 1e-4f);
            if (b.shape) b.shape->calculateLocalInertia(m, inertia);
            else inertia = btVector3(1, 1, 1) * (0.4f * m * 0.25f);
            rb->setMassProps(m, inertia);
        } else {
            rb->setMassProps(0, btVector3(0, 0, 0));
        }
        rb->updateInertiaTensor();
        ApplyFlags(b);  // a zero mass marks the body static; a kinematic one is not
    }

    void ApplyFlags(Body& b) {
        btCollisionObject* o = b.object.get();
        // The three flags are cleared first, so nothing lingers from the body's former kind; other
        // flags stay.
        int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // A dynamic trigger is marked kinematic: nothing simulates it, yet DiffTriggers must see
        // it as a mover, which it reads from the object not being static.
        if (b.motion == Motion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        else if (b.motion == Motion::Kinematic || b.trigger) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
    }

    void ApplyFreeze(Body& b) {
        btRigidBody* rb = b.rigid();
        if (!rb) return;
        const uint8_t f = b.freeze;
        // Bullet multiplies motion by these factors per axis: 0 freezes the axis, 1 leaves it
        // free.
        rb->setLinearFactor(btVector3(f & kFreezePosX ? 0 : 1, f & kFreezePosY ? 0 : 1, f & kFreezePosZ ? 0 : 1));
        rb->setAngularFactor(btVector3(f & kFreezeRotX ? 0 : 1, f & kFreezeRotY ? 0 : 1, f & kFreezeRotZ ? 0 : 1));
    }

    void ApplyGravity(Body& b) {
        btRigidBody* rb = b.rigid();
        if (!rb) return;
        // The flag keeps Bullet from giving the body the world's gravity; the body's own gravity
        // value is set below as well, so both agree.
        int flags = rb->getFlags();
        if (b.gravity) flags &= ~BT_DISABLE_WORLD_GRAVITY;
        else flags |= BT_DISABLE_WORLD_GRAVITY;
        rb->setFlags(flags);
        rb->setGravity(b.gravity && b.motion == Motion::Dynamic ? gravity : btVector3(0, 0, 0));
    }

    // (Re)makes the collision object for the body's current kind and shape, keeping pose and velocity.
    void Rebuild(Body& b, const btTransform* initialPose = nullptr) {
        // On creation there is no old object to read the pose from, so the caller has to pass one.
        const btTransform pose = initialPose ? *initialPose : b.object->getWorldTransform();
        // Velocity survives if the old object was a rigid body and the new one is dynamic; going
        // through a trigger loses it.
        btVector3 v(0, 0, 0), w(0, 0, 0);
        if (b.object)
            if (btRigidBody* old = b.rigid()) v = old->getLinearVelocity(), w = old->getAngularVelocity();
        // The world holds a plain pointer to the object, so the object has to leave before it is
        // freed.
        RemoveFromWorld(b);
        b.object.reset();

        btCollisionShape* shape = b.shape.get();
        if (!shape) {
            // Something for the library to hold; the body's group keeps it out of every pair and query.
            if (!b.stubShape) b.stubShape = std::make_unique<btSphereShape>(0.05f);
            shape = b.stubShape.get();
        }
        // A trigger is a plain collision object: the simulation does not move it, so it goes where
        // SetPose puts it.
        if (b.trigger) {
            b.object = std::make_unique<btCollisionObject>();
            b.object->setCollisionShape(shape);
        } else {
            // Starts with mass 0 and no motion state; ApplyMass sets the real mass below, and
            // poses are read from the object directly.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            info.m_friction = b.friction;
            info.m_restitution = 0.0f;
            b.object = std::make_unique<btRigidBody>(info);
        }
        btCollisionObject* o = b.object.get();
        o->setWorldTransform(pose);
        // The way back from a Bullet object to its body: casts and DiffTriggers read the slot
        // index here, and the filters read the owner from the second index.
        o->setUserIndex(static_cast<int>(IndexOf(b)));
        o->setUserIndex2(static_cast<int>(b.owner));
        ApplyFlags(b);
        if (btRigidBody* rb = b.rigid()) {
            rb->setDamping(0, 0);  // drag is ours
            rb->setFlags(rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            rb->setSleepingThresholds(0.05f, 0.05f);
            ApplyMass(b);
            ApplyFreeze(b);
            if (b.motion == Motion::Dynamic) {
                rb->setLinearVelocity(v);
                rb->setAngularVelocity(w);
            }
            // Bullet works out a kinematic body's velocity from the gap between this pose and the
            // world pose. Keeping them equal makes placing a body a jump without speed.
            rb->setInterpolationWorldTransform(pose);
        }
        // Kinematic bodies and moving triggers stay awake for good. Dynamic ones may fall asleep,
        // and since the plain setter cannot leave DISABLE_DEACTIVATION, the next line has to force
        // the state.
        if (b.motion != Motion::Static) o->setActivationState(DISABLE_DEACTIVATION);
        if (b.motion == Motion::Dynamic && !b.trigger) o->forceActivationState(ACTIVE_TAG);
        // Must be set before AddToWorld, because Enter hands the group and its mask to the
        // broadphase.
        b.group = GroupOf(b);
        AddToWorld(b);
    }

    void AddToWorld(Body& b) {
        // Safe to call repeatedly: a body that is disabled or already in the world is left alone.
        // A disabled one enters when SetEnabled calls this again.
        if (b.inWorld || !b.enabled || !b.object) return;
        if (b.motion == Motion::Static) {
            // The flag keeps a body from queuing twice; leaving the world clears it, which cancels
            // the queued entry.
            if (!b.waiting) waiting.push_back(IdOf(b));
            b.waiting = true;
            return;
        }
        Enter(b);
    }

    // A level's static bodies arrive by the thousand in one frame, often in rows. Entered one by
    // one in that order, the broadphase's tree grows into a chain and each entry walks all of it;
    // entered together in a scrambled order, the tree stays shallow. Anything that reads the world
    // (a step, a cast, a character's move) enters the waiting bodies first.
    void EnterWaiting() {
        if (waiting.empty()) return;
        // A Fisher-Yates shuffle: from the end down, an entry swaps with one at or before it, so
        // with i = 5 the pick is among 0 to 4. The shift skips the generator's low bits, which
        // repeat after short cycles.
        for (size_t i = waiting.size(); i > 1; --i) {
            shuffle = shuffle * 1664525u + 1013904223u;  // the same order on every run
            std::swap(waiting[i - 1], waiting[(shuffle >> 8) % i]);
        }
        for (const BodyId id : waiting)
            if (Body* b = bodies.Find(id.index, id.gen); b && b->waiting) {
                b->waiting = false;
                Enter(*b);
            }
        waiting.clear();
    }

    void Enter(Body& b) {
        const int mask = MaskOf(b.group);
        // Rigid bodies must go through addRigidBody to be simulated; triggers are entered for
        // pairing alone.
        if (btRigidBody* rb = b.rigid()) {
            world.addRigidBody(rb, b.group, mask);
            ApplyGravity(b);  // after adding: the world sets its own gravity on add
        } else {
            world.addCollisionObject(b.object.get(), b.group, mask);
        }
        // Asleep, a static body is left out when Bullet refreshes the bounds of active objects at
        // each step.
        if (b.motion == Motion::Static) b.object->setActivationState(ISLAND_SLEEPING);
        // Bounds are not refreshed for inactive objects, so they are brought up to date here once,
        // at the pose the body has now; it may have moved while it waited.
        world.updateSingleAabb(b.object.get());
        b.inWorld = true;
        if (b.motion == Motion::Dynamic && !b.trigger) dynamicBodies.push_back(IndexOf(b));
    }

    void RemoveFromWorld(Body& b) {
        // Cleared before the early return, since a queued body is not in the world yet but must
        // not enter later.
        b.waiting = false;
        if (!b.inWorld) return;
        if (btRigidBody* rb = b.rigid()) world.removeRigidBody(rb);
        else world.removeCollisionObject(b.object.get());
        b.inWorld = false;
        const uint32_t idx = IndexOf(b);
        auto it = std::find(dynamicBodies.begin(), dynamicBodies.end(), idx);
        // The gap is filled with the last entry. The order of this list does not matter, as drag
        // treats each body on its own.
        if (it != dynamicBodies.end()) {
            *it = dynamicBodies.back();
            dynamicBodies.pop_back();
        }
    }

    // Forgets the body's overlaps without reporting exits.
    void ForgetPairs(uint32_t index) {
        // Used when a body is destroyed or disabled. With the pair gone from last step's list, the
        // next comparison has nothing to report an exit for, and if the body comes back inside the
        // volume it gets an enter.
        std::erase_if(previous, [index](const Pair& p) { return p.a == index || p.b == index; });
    }

    void Moved(Body& b) {
        // A body outside the world needs no update: its bounds are worked out when it enters.
        if (!b.inWorld) return;
        world.updateSingleAabb(b.object.get());
        // A sleeping body would otherwise hang where it was put, even in mid-air.
        if (b.motion == Motion::Dynamic) b.object->activate(true);
    }

    void DiffTriggers() {
        // Overlapping bounds are narrowed down to real overlaps, sorted and merged with the last
        // step's list. A pair in both is a stay, one just in the new list an enter, one just in
        // the old list an exit.
        current.clear();
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            // Having no contact response is what marks an object as a trigger here, as ApplyFlags
            // sets it.
            const bool ta = !a->hasContactResponse(), tb = !b->hasContactResponse();
            if (!ta && !tb) continue;
            const bool ma = !a->isStaticObject(), mb = !b->isStaticObject();
            // At least one side must be a trigger whose partner can move; solid pairs were dropped
            // above, and two static objects never count.
            if (!((ta && mb) || (tb && ma))) continue;
            int partA = 0, partB = 0;
            Overlap o = ShapesOverlap(a->getCollisionShape(), a->getWorldTransform(), b->getCollisionShape(),
                                      b->getWorldTransform(), partA, partB);
            // A mesh took part, so the exact contact test decides. It runs after the cheaper GJK
            // test has failed to give an answer.
            if (o == Overlap::Unknown) {
                AnyPenetration cb;
                cb.a = a;
                world.contactPairTest(a, b, cb);
                o = cb.found ? Overlap::Yes : Overlap::No;
                partA = cb.partA, partB = cb.partB;
            }
            if (o != Overlap::Yes) continue;
            uint32_t ia = static_cast<uint32_t>(a->getUserIndex()), ib = static_cast<uint32_t>(b->getUserIndex());
            // Both sides may be moving triggers; the one with the lower index is then named as the
            // trigger, so the roles do not flip from step to step.
            bool aTrig = ta && mb;
            if (ia > ib) {
                std::swap(ia, ib);
                // The parts and the trigger flag belong to a side, so they switch together with
                // the indices.
                std::swap(partA, partB);
                aTrig = tb && ma;
            }
            current.push_back({ia, ib, aTrig, partA, partB});
        }
        // Bullet's pair order can change from step to step. Sorting by key gives events a fixed
        // order, and the merge below needs both lists sorted and free of repeats.
        std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key() < y.key(); });
        current.erase(std::unique(current.begin(), current.end(),
                                  [](const Pair& x, const Pair& y) { return x.key() == y.key(); }),
                      current.end());

        events.clear();
        auto emit = [this](const Pair& p, TriggerEvent::Kind kind) {
            // Destroyed bodies had their pairs removed by ForgetPairs, so the generation read now
            // still belongs to the body that overlapped, even for an exit.
            const BodyId a{p.a, bodies.gen(p.a)}, b{p.b, bodies.gen(p.b)};
            events.push_back(p.aIsTrigger ? TriggerEvent{kind, a, b, p.partA, p.partB}
                                          : TriggerEvent{kind, b, a, p.partB, p.partA});
        };
        // With keys 2-5 and 3-7 now and 2-5 and 2-9 before, this gives stay for 2-5, exit for 2-9
        // and enter for 3-7.
        size_t i = 0, j = 0;
        while (i < current.size() || j < previous.size()) {
            if (j == previous.size() || (i < current.size() && current[i].key() < previous[j].key())) {
                emit(current[i++], TriggerEvent::Enter);
            } else if (i == current.size() || previous[j].key() < current[i].key()) {
                emit(previous[j++], TriggerEvent::Exit);
            } else {
                emit(current[i], TriggerEvent::Stay);
                ++i, ++j;
            }
        }
        // The new list becomes the one to compare with next time; the old one is cleared at the
        // start of the next call.
        std::swap(previous, current);
    }

    // ---- sweeps for the character

    struct SweepResult {
        bool hit = false;
        float fraction = 1;
        btVector3 normal{0, 1, 0};
        btVector3 point{0, 0, 0};
    };

    // The surface right below a contact point, a little away from the capsule's axis: a capsule resting
    // on a ledge's edge touches it at a slant, but stands on the flat top (at `height`).
    bool SurfaceUnder(const btVector3& contact, const btVector3& axisPoint, const QueryFilter& filter,
                      btVector3& normal, float* height = nullptr) const {
        // Horizontal direction from the axis to the contact. Stepping 2 cm that way moves the ray
        // off the edge and onto the ledge's top.
        btVector3 out = contact - axisPoint;
        out.setY(0);
        if (out.length2() > 1e-10f) out.normalize();
        const btVector3 from = contact + btVector3(0, 0.05f, 0) + out * 0.02f;
        // The ray starts 5 cm above the contact and runs 15 cm down, so it finds surfaces up to 10
        // cm below the contact.
        const btVector3 to = from - btVector3(0, 0.15f, 0);
        RayHit h;
        ClosestRay cb;
        cb.filter = &filter;
        cb.out = &h;
        cb.from = from;
        cb.to = to;
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return false;
        normal = ToBt(h.normal);
        if (height) *height = h.point.y;
        return true;
    }

    SweepResult Sweep(const btConvexShape* shape, const btVector3& from, const btVector3& to,
                      const QueryFilter& filter) const {
        SweepResult out;
        const btVector3 delta = to - from;
        // A move under a micrometre has no dependable direction, so it counts as free.
        if (delta.length2() < 1e-12f) return out;
        ClosestSweep cb;
        cb.filter = &filter;
        cb.dir = delta.normalized();
        // The capsule is nearly touching the ground and walls it moves along; without this they
        // would stop it at once.
        cb.blockAlongOnly = true;
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        world.convexSweepTest(shape, a, b, cb);
        if (cb.hitObject) {
            out.hit = true;
            out.fraction = cb.m_closestHitFraction;
            out.normal = cb.normal;
            out.point = cb.point;
        }
        return out;
    }
};

// ---- PhysicsScene ------------------------------------------------------------------------------

PhysicsScene::PhysicsScene(Vec3 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
PhysicsScene::~PhysicsScene() = default;

BodyId PhysicsScene::Create(const BodyDesc& desc) {
    Impl& m = *impl_;
    // The slot may have served another body, so the settings are all written again, defaults
    // included.
    const uint32_t index = m.bodies.Acquire();
    Body& b = m.bodies[index];
    b.enabled = true;
    b.inWorld = false;
    b.trigger = desc.trigger;
    b.motion = desc.motion;
    b.owner = desc.owner;
    b.mass = desc.mass;
    b.gravity = true;
    b.freeze = 0;
    b.drag = b.angularDrag = 0;
    b.friction = 0.6f;
    b.user = desc.user;
    b.descs.assign(desc.shapes.begin(), desc.shapes.end());
    m.BuildShape(b);
    // With no old object left, Rebuild has no earlier velocity to carry over into the new body.
    b.object.reset();
    const btTransform pose = ToBt(desc.position, glm::normalize(desc.rotation));
    m.Rebuild(b, &pose);
    ++m.live;
    return {index, m.bodies.gen(index)};
}

void PhysicsScene::Destroy(BodyId id) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b) return;
    // Leaving the world needs the object, so it comes before the resets. Removing the pairs is
    // what keeps a destroyed body from sending an exit.
    m.RemoveFromWorld(*b);
    m.ForgetPairs(id.index);
    b->object.reset();
    b->shape.reset();
    b->children.clear();
    b->meshArrays.clear();
    b->meshVerts.clear();
    b->meshIndices.clear();
    b->descs.clear();
    b->stubShape.reset();
    b->user = nullptr;
    m.bodies.Release(id.index);
    --m.live;
}

bool PhysicsScene::Alive(BodyId id) const { return impl_->Get(id) != nullptr; }

void* PhysicsScene::user(BodyId id) const {
    const Body* b = impl_->Get(id);
    return b ? b->user : nullptr;
}

void PhysicsScene::SetEnabled(BodyId id, bool enabled) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (enabled) {
        m.AddToWorld(*b);
    } else {
        m.RemoveFromWorld(*b);
        // The object, shape and pose are kept, so enabling again needs no rebuild; the overlaps
        // start over with an enter.
        m.ForgetPairs(id.index);
    }
}

bool PhysicsScene::Enabled(BodyId id) const {
    const Body* b = impl_->Get(id);
    return b && b->enabled;
}

void PhysicsScene::SetShapes(BodyId id, std::span<const ShapeDesc> shapes) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b) return;
    b->descs.assign(shapes.begin(), shapes.end());
    // The old shapes must outlive the object that points at them until it is rebuilt.
    auto oldShape = std::move(b->shape);
    auto oldChildren = std::move(b->children);
    auto oldArrays = std::move(b->meshArrays);
    auto oldVerts = std::move(b->meshVerts);
    auto oldIdx = std::move(b->meshIndices);
    m.BuildShape(*b);
    // Bullet's object was set up for the old shape, so mass, group and bounds are all worked out
    // anew. Pose and, for a dynamic body, velocity carry over.
    m.Rebuild(*b);
}

void PhysicsScene::SetTrigger(BodyId id, bool trigger) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b || b->trigger == trigger) return;
    b->trigger = trigger;
    m.Rebuild(*b);
}

void PhysicsScene::SetMotion(BodyId id, Motion motion) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b || b->motion == motion) return;
    b->motion = motion;
    m.Rebuild(*b);
}

Motion PhysicsScene::motion(BodyId id) const {
    const Body* b = impl_->Get(id);
    return b ? b->motion : Motion::Static;
}

void PhysicsScene::SetOwner(BodyId id, uint32_t owner) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b || b->owner == owner) return;
    b->owner = owner;
    m.Rebuild(*b);  // the broadphase keeps pairs formed under the old owner
}

void PhysicsScene::SetPose(BodyId id, const Vec3& position, const Quat& rotation) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b) return;
    const btTransform t = ToBt(position, glm::normalize(rotation));
    b->object->setWorldTransform(t);
    // Moved together with the world pose, so that a kinematic body's jump is not taken for speed
    // and passed on to what it touches.
    if (btRigidBody* rb = b->rigid()) rb->setInterpolationWorldTransform(t);
    m.Moved(*b);
}

Vec3 PhysicsScene::Position(BodyId id) const {
    const Body* b = impl_->Get(id);
    return b ? FromBt(b->object->getWorldTransform().getOrigin()) : Vec3(0);
}

Quat PhysicsScene::Rotation(BodyId id) const {
    const Body* b = impl_->Get(id);
    return b ? FromBt(b->object->getWorldTransform().getRotation()) : kIdentity;
}

void PhysicsScene::SetMass(BodyId id, float mass) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b || b->mass == mass) return;
    b->mass = mass;
    m.ApplyMass(*b);
}

void PhysicsScene::SetGravityEnabled(BodyId id, bool on) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b || b->gravity == on) return;
    b->gravity = on;
    m.ApplyGravity(*b);
    // A body asleep in mid-air would not begin to fall by itself.
    if (on && b->object) b->object->activate(true);
}

void PhysicsScene::SetDrag(BodyId id, float linear, float angular) {
    if (Body* b = impl_->Get(id)) {
        b->drag = std::max(0.0f, linear);
        b->angularDrag = std::max(0.0f, angular);
    }
}

void PhysicsScene::SetFreeze(BodyId id, uint8_t freezeBits) {
    Impl& m = *impl_;
    Body* b = m.Get(id);
    if (!b || b->freeze == freezeBits) return;
    b->freeze = freezeBits;
    m.ApplyFreeze(*b);
    if (btRigidBody* rb = b->rigid()) {
        // A frozen axis also stops at once, as if the constraint had always held.
        rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
        rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
    }
}

void PhysicsScene::SetFriction(BodyId id, float friction) {
    Body* b = impl_->Get(id);
    if (!b || b->friction == friction) return;
    b->friction = std::max(0.0f, friction);
    b->object->setFriction(b->friction);
}

Vec3 PhysicsScene::Velocity(BodyId id) const {
    const Body* b = impl_->Get(id);
    const btRigidBody* rb = b ? b->rigid() : nullptr;
    // Velocity is reported for dynamic bodies; a kinematic or static one gives zero, whatever
    // Bullet works out for it.
    return rb && b->motion == Motion::Dynamic ? FromBt(rb->getLinearVelocity()) : Vec3(0);
}

void PhysicsScene::SetVelocity(BodyId id, const Vec3& v) {
    Body* b = impl_->Get(id);
    btRigidBody* rb = b ? b->rigid() : nullptr;
    if (!rb || b->motion != Motion::Dynamic) return;
    // The factor keeps a frozen axis at zero, since Bullet itself would accept the velocity.
    // Waking follows, because a sleeping body would not move.
    rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());
    rb->activate(true);
}

Vec3 PhysicsScene::AngularVelocity(BodyId id) const {
    const Body* b = impl_->Get(id);
    const btRigidBody* rb = b ? b->rigid() : nullptr;
    return rb && b->motion == Motion::Dynamic ? FromBt(rb->getAngularVelocity()) : Vec3(0);
}

void PhysicsScene::SetAngularVelocity(BodyId id, const Vec3& w) {
    Body* b = impl_->Get(id);
    btRigidBody* rb = b ? b->rigid() : nullptr;
    if (!rb || b->motion != Motion::Dynamic) return;
    rb->setAngularVelocity(ToBt(w) * rb->getAngularFactor());
    rb->activate(true);
}

void PhysicsScene::ApplyImpulse(BodyId id, const Vec3& impulse) {
    Body* b = impl_->Get(id);
    btRigidBody* rb = b ? b->rigid() : nullptr;
    if (!rb || b->motion != Motion::Dynamic) return;
    // Acts at the centre of mass, so it adds no spin. The change is impulse over mass: 10 on a
    // mass of 2 adds 5 m/s at once.
    rb->applyCentralImpulse(ToBt(impulse));
    rb->activate(true);
}

void PhysicsScene::ApplyForce(BodyId id, const Vec3& force) {
    Body* b = impl_->Get(id);
    btRigidBody* rb = b ? b->rigid() : nullptr;
    if (!rb || b->motion != Motion::Dynamic) return;
    // Collected until the next step, which applies it over dt and then clears it: 10 on a mass of
    // 2 with dt 0.02 adds 0.1 m/s. A lasting push has to be applied again for every step.
    rb->applyCentralForce(ToBt(force));
    rb->activate(true);
}

void PhysicsScene::Step(float dt) {
    Impl& m = *impl_;
    if (dt <= 0) {
        // Old events must not be delivered twice. The overlap list stays, so the next real step
        // reports a stay, not a new enter.
        m.events.clear();
        return;
    }
    // One internal step of exactly dt: the caller owns the fixed-step clock.
    m.EnterWaiting();
    m.world.stepSimulation(dt, 0, dt);
    for (uint32_t idx : m.dynamicBodies) {
        Body& b = m.bodies[idx];
        if (b.drag <= 0 && b.angularDrag <= 0) continue;
        btRigidBody* rb = b.rigid();
        // Dividing by 1 + drag * dt can slow a body but not turn it round, however large the drag:
        // drag 1 at dt 0.02 keeps about 98 percent, drag 100 keeps a third.
        if (b.drag > 0) rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + b.drag * dt)));
        if (b.angularDrag > 0)
            rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + b.angularDrag * dt)));
    }
    // Runs after the simulation, so the events describe the poses the step ended with.
    m.DiffTriggers();
}

std::span<const TriggerEvent> PhysicsScene::triggerEvents() const { return impl_->events; }
// After the swap in DiffTriggers the newest overlaps are in `previous`.
size_t PhysicsScene::overlapCount() const { return impl_->previous.size(); }
size_t PhysicsScene::bodyCount() const { return impl_->live; }

int PhysicsScene::broadphaseDepth() const {
    Impl& m = *impl_;
    m.EnterWaiting();
    // Bullet's broadphase keeps two trees, one for objects that moved lately and one for those
    // that settled; the deeper one counts.
    return std::max(btDbvt::maxdepth(m.broadphase.m_sets[0].m_root), btDbvt::maxdepth(m.broadphase.m_sets[1].m_root));
}

// ---- character ---------------------------------------------------------------------------------

MoveResult PhysicsScene::MoveCharacter(BodyId id, const Vec3& displacement, const CharacterShape& cs) {
    // Moves the capsule by collide and slide: push out of overlaps, go up, lift by the step
    // offset, go sideways, come down. If the lifted try ends where it must not, the move is done
    // again from the same start without the lift. The new pose is stored in the body, and the
    // result says what was touched.
    Impl& m = *impl_;
    m.EnterWaiting();
    MoveResult result;
    Body* body = m.Get(id);
    if (!body) return result;
    const float radius = std::max(cs.radius, 1e-3f);
    // Two radii are the least a capsule can measure: radius 0.5 with height 0.6 gives height 1, a
    // sphere.
    const float height = std::max(cs.height, 2 * radius);
    // Reshaping rebuilds the Bullet object, so it is done just when the size really changed.
    if (body->descs.size() != 1 || body->descs[0].kind != ShapeKind::Capsule || body->descs[0].radius != radius ||
        body->descs[0].height != height || body->descs[0].axis != 1) {
        ShapeDesc d;
        d.kind = ShapeKind::Capsule;
        d.radius = radius;
        d.height = height;
        SetShapes(id, std::span<const ShapeDesc>(&d, 1));
        // Shape and object are read after this point, because SetShapes replaces both.
        body = m.Get(id);
    }
    const auto* shape = static_cast<const btConvexShape*>(body->shape.get());
    btCollisionObject* self = body->object.get();
    const float skin = std::max(cs.skinWidth, 1e-3f);
    // The upward part of a unit normal is the cosine of the slope. A limit of 45 degrees gives
    // about 0.707: a 40 degree slope (0.766) can be walked on, a 50 degree one (0.643) cannot. The
    // small allowance lets a slope right at the limit pass.
    const float cosLimit = std::cos(glm::radians(std::clamp(cs.slopeLimit, 0.0f, 90.0f))) - 1e-4f;
    const btVector3 up(0, 1, 0);
    // The second test matters near a limit of 90 degrees, where the cosine is about zero and a
    // vertical wall would otherwise count as ground.
    auto walkable = [&](const btVector3& n) { return n.dot(up) >= cosLimit && n.dot(up) > 1e-3f; };

    QueryFilter filter;
    filter.groups = kGSolid;
    filter.ignore = self;
    filter.ignoreOwner = static_cast<int>(body->owner);

    btVector3 pos = self->getWorldTransform().getOrigin();

    // Push out of anything the capsule was left inside (a platform moved into it, a teleport).
    for (int iter = 0; iter < 4; ++iter) {
        // The contact test reads the pose from the object, so each round has to store the position
        // reached so far.
        self->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        OverlapCollector oc;
        oc.filter = &filter;
        oc.self = self;
        m.world.contactTest(self, oc);
        // Stops when nothing is left to resolve, or when pushes from opposite sides cancel out and
        // give no direction. Four rounds are the limit.
        if (oc.deepest < 1e-4f || oc.push.length2() < 1e-10f) break;
        // Half a skin extra, so the next round does not find the same surface still touching.
        pos += oc.push + oc.push.normalized() * (skin * 0.5f);
    }

    const btVector3 disp = ToBt(displacement);
    const float vert = disp.dot(up);
    const btVector3 horiz = disp - up * vert;

    // Collide and slide: steep surfaces act as vertical walls, walkable ones are climbed.
    auto slide = [&](btVector3 p, btVector3 delta, MoveResult& res) {
        // Kept to notice when sliding begins to turn the capsule back.
        const btVector3 original = delta;
        for (int it = 0; it < 4; ++it) {
            const float len = delta.length();
            if (len < 1e-6f) break;
            const btVector3 dir = delta / len;
            const Impl::SweepResult s = m.Sweep(shape, p, p + delta, filter);
            if (!s.hit) {
                p += delta;
                break;
            }
            // Stops a skin short of the surface: with length 1, a hit at 0.5 and skin 0.02, it
            // travels 0.48 and has 0.52 left to slide with.
            const float travel = std::max(0.0f, s.fraction * len - skin);
            p += dir * travel;
            const btVector3 rest = delta - dir * travel;
            btVector3 n = s.normal;
            // The rounded bottom touches a step's edge at a slant that may read as a gentle slope; the
            // surface there (the step's top) says otherwise. Steps are climbed by the step offset alone.
            btVector3 under;
            // Normals with a cosine under 0.995, about 5.7 degrees apart, count as two surfaces,
            // so the contact is an edge and blocks like a wall.
            const bool ground =
                walkable(n) && !(m.SurfaceUnder(s.point, p, filter, under) && under.dot(n) < kSameSurface);
            if (ground) {
                res.grounded = true;
                res.groundNormal = FromBt(n);
            } else {
                if (n.dot(up) < -0.1f) res.above = true;
                else res.sides = true;
                // Flattening the normal makes the steep face act as an upright wall: the capsule
                // slides along it and gains no height.
                n -= up * n.dot(up);
                // A flat ceiling leaves no horizontal normal, so there is nothing to slide along.
                if (n.length2() < 1e-8f) break;
                n.normalize();
            }
            // Takes away the part of the remaining move that goes into the surface and keeps the
            // part along it.
            delta = rest - n * rest.dot(n);
            // In a corner the two walls could send the capsule back and forth; a rest that no
            // longer goes the way it was asked to ends the slide.
            if (delta.dot(original) <= 0) break;
        }
        return p;
    };

    // One try: optionally lifted by the step offset before moving sideways. Returns false when the
    // lifted capsule came down on a surface too steep to stand on (that step must not count).
    // The capsule rests a skin width above the ground, so the ground it starts from is that much
    // below its feet; steps are measured from there (docs/behaviour-notes.md).
    const float startGround = pos.dot(up) - height / 2 - skin;
    auto attempt = [&](bool step, btVector3& out, MoveResult& res) {
        btVector3 p = pos;
        // The upward part goes first, so a jump clears an obstacle before the sideways move meets
        // it. A ceiling ends it a skin short.
        if (vert > 0) {
            const Impl::SweepResult s = m.Sweep(shape, p, p + up * vert, filter);
            if (s.hit) {
                p += up * std::max(0.0f, s.fraction * vert - skin);
                res.above = true;
            } else {
                p += up * vert;
            }
        }
        float lifted = 0;
        // Standing still or moving straight up or down needs no step, so the lift is left out.
        if (step && cs.stepOffset > 0 && horiz.length2() > 1e-12f) {
            const float want = cs.stepOffset + skin;
            const Impl::SweepResult s = m.Sweep(shape, p, p + up * want, filter);
            // Under a low ceiling the lift is shorter: with step offset 0.3 and skin 0.02 it wants
            // 0.32, and a hit halfway leaves 0.16 - 0.02 = 0.14.
            lifted = s.hit ? std::max(0.0f, s.fraction * want - skin) : want;
            p += up * lifted;
        }
        if (horiz.length2() > 1e-12f) p = slide(p, horiz, res);

        // Coming down takes back the lift and adds the fall asked for: lifted 0.32 with vertical
        // -0.1 gives 0.42.
        const float down = lifted + std::max(0.0f, -vert);
        // Two skins more than the way down, because a resting capsule hovers one skin above the
        // ground and should still find it when it is not falling.
        const float probe = down + 2 * skin;
        const Impl::SweepResult s = m.Sweep(shape, p, p - up * probe, filter);
        if (s.hit) {
            const float dist = s.fraction * probe;
            // Leaves a skin of room and goes no farther than asked. After a lift of 0.32 over flat
            // ground the hit comes at 0.34, so it travels 0.32 and is back at its old height.
            const float travel = std::clamp(dist - skin, 0.0f, down);
            // A lifted capsule may only come down on something no higher than the step offset above
            // where its feet were; otherwise it would creep up a ledge's edge a little every move.
            btVector3 under;
            if (lifted > 0) {
                // Measured on the surface landed on: on a ledge's edge the contact is on the rounding.
                float top = s.point.dot(up), surface = 0;
                if (m.SurfaceUnder(s.point, p, filter, under, &surface)) top = std::max(top, surface);
                // With feet starting from ground at 0 and a step offset of 0.3, a ledge of 0.30
                // passes and one of 0.31 fails; the whole try is then dropped.
                if (top - startGround > cs.stepOffset + kStepTolerance) return false;
            }
            p -= up * travel;
            if (walkable(s.normal)) {
                res.grounded = true;
                // The contact's own normal is tried first; the surface under it is asked when the
                // rounding made a ledge look too steep.
                res.groundNormal = FromBt(s.normal);
            } else if (m.SurfaceUnder(s.point, p, filter, under) && walkable(under)) {
                res.grounded = true;  // on the edge of a ledge
                res.groundNormal = FromBt(under);
            } else {
                if (lifted > 0) return false;
                // Standing on a steep face: slide down along it for what is left of the fall.
                const float left = down - travel;
                if (left > 1e-6f) {
                    btVector3 along = -up * left;
                    // Without its part into the face, the fall runs along the slope. Its result
                    // goes to a throwaway, so touching something on the way does not make the
                    // capsule grounded.
                    along -= s.normal * along.dot(s.normal);
                    MoveResult ignored;
                    p = slide(p, along, ignored);
                }
                res.sides = true;
            }
        } else {
            // Nothing within reach, so the capsule goes down all the way and stays ungrounded.
            p -= up * down;
        }
        out = p;
        return true;
    };

    btVector3 end;
    MoveResult stepped;
    // A refused try leaves `end` unset. The second try starts from the same position with no lift,
    // and both refusals need a lift, so it cannot fail.
    if (attempt(true, end, stepped)) {
        result = stepped;
    } else {
        result = {};
        attempt(false, end, result);
    }

    const btTransform t(btQuaternion::getIdentity(), end);
    self->setWorldTransform(t);
    // Keeps the capsule's move from being taken for a velocity in the next step.
    if (btRigidBody* rb = body->rigid()) rb->setInterpolationWorldTransform(t);
    // Refreshes the bounds at once, so casts and other characters' moves before the next step find
    // the capsule at its new place.
    if (body->inWorld) m.world.updateSingleAabb(self);
    return result;
}

// ---- casts -------------------------------------------------------------------------------------

namespace {

// Tests a temporary sphere, which is not part of the world, at the start of the cast and notes the
// solids it penetrates. The filter then turns them away in the cast itself, so it has to run
// first.
void CollectInside(btCollisionWorld& world, const btVector3& at, float radius, QueryFilter& filter) {
    btSphereShape probe(std::max(radius, 1e-3f));
    btCollisionObject obj;
    obj.setCollisionShape(&probe);
    obj.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    OverlapCollector oc;
    oc.filter = &filter;
    oc.self = &obj;
    oc.found = &filter.inside;
    oc.count = &filter.insideCount;
    world.contactTest(&obj, oc);
}

}  // namespace

bool PhysicsScene::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit,
                           BodyId ignore) const {
    Impl& m = *impl_;
    m.EnterWaiting();
    const float len = glm::length(direction);
    // Written as not greater than zero, so that NaN is turned away as well.
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    // An infinite length would break the arithmetic on the end point, so it becomes a long finite
    // one.
    const float dist = std::min(maxDistance, kMaxCastDistance);
    const Vec3 dir = direction / len;
    QueryFilter filter;
    if (const Body* ib = m.Get(ignore)) {
        // Leaves out the given body and, if it has an owner, the other bodies of that owner.
        filter.ignore = ib->object.get();
        filter.ignoreOwner = static_cast<int>(ib->owner);
    }
    CollectInside(m.world, ToBt(origin), 1e-3f, filter);
    ClosestRay cb;
    cb.filter = &filter;
    cb.out = &hit;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * dist);
    m.world.rayTest(cb.from, cb.to, cb);
    if (!cb.hasHit()) return false;
    const auto* o = cb.m_collisionObject;
    // Normal, point and part were filled in by the callback; body, user pointer and distance are
    // added here from the slot index the object carries.
    const uint32_t idx = static_cast<uint32_t>(o->getUserIndex());
    hit.body = {idx, m.bodies.gen(idx)};
    hit.user = m.bodies[idx].user;
    // The fraction refers to the capped length: 0.25 of a 40 m cast is 10 m.
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

bool PhysicsScene::Linecast(const Vec3& from, const Vec3& to, RayHit& hit, BodyId ignore) const {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len < 1e-9f) return false;
    // The direction has unit length and the limit is the gap between the points, so hit.distance
    // is measured in metres from `from`.
    return Raycast(from, d / len, len, hit, ignore);
}

bool PhysicsScene::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RayHit& hit, BodyId ignore) const {
    Impl& m = *impl_;
    m.EnterWaiting();
    const float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    const float dist = std::min(maxDistance, kMaxCastDistance);
    const Vec3 dir = direction / len;
    const float r = std::max(radius, 1e-3f);
    QueryFilter filter;
    if (const Body* ib = m.Get(ignore)) {
        filter.ignore = ib->object.get();
        filter.ignoreOwner = static_cast<int>(ib->owner);
    }
    // Uses the full radius, so a surface the sphere already cuts into at the start is ignored, not
    // reported at distance 0.
    CollectInside(m.world, ToBt(origin), r, filter);
    btSphereShape sphere(r);
    ClosestSweep cb;
    cb.filter = &filter;
    cb.dir = ToBt(dir);
    const btTransform a(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform b(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    m.world.convexSweepTest(&sphere, a, b, cb);
    if (!cb.hitObject) return false;
    const uint32_t idx = static_cast<uint32_t>(cb.hitObject->getUserIndex());
    hit.body = {idx, m.bodies.gen(idx)};
    hit.user = m.bodies[idx].user;
    hit.part = cb.part;
    hit.point = FromBt(cb.point);
    hit.normal = FromBt(cb.normal);
    // How far the sphere's centre travelled, which is less than the distance from the origin to
    // the contact point.
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

}  // namespace bv::phys
