/*
 * Ties components to simulated bodies: a registered collider gets a body of its own or becomes one
 * shape in the compound of a rigid body above it. A fixed step pushes changed fields and
 * transforms into the scene, simulates, writes dynamic poses back and then sends the trigger
 * messages. Components find their entries through a slot index stored on them, so a slot and its
 * place in the list must change together. The way back is a body's user pointer, which leads to
 * its entry for trigger events and cast hits.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace bv {

namespace {

// Position, rotation and per-axis scale are kept apart, so the shear that a rotated child under an
// unevenly scaled parent would have is not represented.
struct Pose {
    Vec3 p{0, 0, 0};
    Quat r = kIdentity;
    Vec3 s{1, 1, 1};
};

// World pose without building matrices: a root object costs nothing.
Pose WorldPose(const Transform& t) {
    // Recurses to the root and composes downwards, scaling first, then rotating, then moving. A
    // child at x 1 under an unrotated parent at x 5 with scale 2 ends at 5 + 2 * 1 = 7.
    const GameObject* parent = t.gameObject().parent();
    if (!parent) return {t.localPosition, t.localRotation, t.localScale};
    const Pose pp = WorldPose(parent->transform());
    return {pp.p + pp.r * (pp.s * t.localPosition), pp.r * t.localRotation, pp.s * t.localScale};
}

// Compares axis by axis. An eps of 0 asks for equal values, and a NaN on either side counts as not
// near.
bool Near(const Vec3& a, const Vec3& b, float eps) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}
// q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
// angle between them, so an eps of 1e-6 still accepts a turn of about 0.16 degrees.
bool Near(const Quat& a, const Quat& b, float eps) {
    return std::abs(glm::dot(a, b)) >= 1.0f - eps;
}

// Bodies with the same nonzero owner neither pair with each other nor block each other's casts and
// moves; 0 means no owner.
uint32_t OwnerId(const Object& o) { return o.handle().index; }

// Drops bit 0 and keeps the next six bits, so a constraints value of 2 becomes 1 and 126 becomes
// 63.
uint8_t FreezeBitsOf(RigidbodyConstraints c) { return static_cast<uint8_t>((static_cast<int>(c) >> 1) & 63); }

// The scene hands user pointers back as void*, so they must be stored as BodyUser* and read as
// BodyUser* first; the kind then tells which entry type to cast to.
struct BodyUser {
    enum Kind : uint8_t { kCollider, kRigid };
    Kind kind;
    explicit BodyUser(Kind k) : kind(k) {}
};

struct RigidEntry;

enum class Mode : uint8_t {
    Standalone,  // a body of its own (static, or kinematic under an agent), or a trigger moving with a rigid body
    Part,        // one shape of a rigid body's compound
    Character,   // a character controller's capsule
};

// Held by unique_ptr, so its address survives growth and swaps of the list; the scene's user
// pointers and the parts lists rely on that. In Part mode the body id stays empty, because the
// shape lives in the rigid body's compound.
struct ColliderEntry : BodyUser {
    ColliderEntry() : BodyUser(kCollider) {}
    Collider* c = nullptr;
    CharacterController* cc = nullptr;
    Mode mode = Mode::Standalone;
    // Set for parts and also for triggers carried by a rigid body, so it does not by itself mean
    // that the collider is in the compound.
    RigidEntry* rigid = nullptr;
    phys::BodyId body;
    // The shape last given to the body; the sync compares against it, because setting shapes makes
    // the scene remake the body's collision object.
    phys::ShapeDesc shape;
    bool trigger = false;
    phys::Motion motion = phys::Motion::Static;
    uint32_t owner = 0;
    // The pose last given to the body. For a character this is the capsule's centre, not the
    // object's position.
    Vec3 pos{0, 0, 0};
    Quat rot = kIdentity;
};

// The plain values mirror what the scene was last told, so SyncRigid can send only the
// differences.
struct RigidEntry : BodyUser {
    RigidEntry() : BodyUser(kRigid) {}
    Rigidbody* rb = nullptr;
    phys::BodyId body;
    // The index in this list is the child index in the compound and the index in partShapes. Cast
    // hits and trigger events name a part by it.
    std::vector<ColliderEntry*> parts;
    std::vector<phys::ShapeDesc> partShapes;
    phys::Motion motion = phys::Motion::Dynamic;
    float mass = 1, drag = 0, angularDrag = 0;
    bool gravity = true;
    uint8_t freeze = 0;
    Vec3 pos{0, 0, 0};  // the pose last given to or read from the body
    Quat rot = kIdentity;
};

// What a collider belongs to, decided from the components above it.
struct Attachment {
    Mode mode = Mode::Standalone;
    RigidEntry* rigid = nullptr;
    phys::Motion motion = phys::Motion::Static;
    uint32_t owner = 0;
};

}  // namespace

struct Physics::State {
    explicit State(Vec3 g) : scene(g) {}
    phys::PhysicsScene scene;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<RigidEntry>> rigids;
    std::vector<phys::ShapeDesc> scratch;

    // A slot of -1 means not registered. Only the range is checked here, so the Unregister methods
    // also compare the entry's component with their own.
    ColliderEntry* EntryOf(const Collider& c) const {
        return c.slot_ >= 0 && c.slot_ < static_cast<int>(colliders.size()) ? colliders[c.slot_].get() : nullptr;
    }
    RigidEntry* EntryOf(const Rigidbody& rb) const {
        return rb.slot_ >= 0 && rb.slot_ < static_cast<int>(rigids.size()) ? rigids[rb.slot_].get() : nullptr;
    }

    // The collider behind a body's shape: a rigid body's parts are the shapes of its compound.
    Collider* ColliderOf(void* user, int part) const {
        // The user pointer is null when the body id is stale, as after a trigger handler destroyed
        // the body.
        if (!user) return nullptr;
        auto* u = static_cast<BodyUser*>(user);
        if (u->kind == BodyUser::kCollider) return static_cast<ColliderEntry*>(u)->c;
        auto* r = static_cast<RigidEntry*>(u);
        if (r->parts.empty()) return nullptr;
        // The compound may have shrunk since the part index was recorded, so an index out of range
        // falls back to the first part.
        return r->parts[part >= 0 && static_cast<size_t>(part) < r->parts.size() ? part : 0]->c;
    }

    // Walks from the collider's own object to the root and stops at the nearest match. On one
    // object a rigid body wins over a character controller, and that over a mover. A character
    // controller is settled before the walk, so it never becomes part of a rigid body.
    Attachment Resolve(const Collider& c) const {
        Attachment a;
        if (auto* self = dynamic_cast<const CharacterController*>(&c)) {
            a.mode = Mode::Character;
            a.motion = phys::Motion::Kinematic;
            a.owner = OwnerId(*self);
            return a;
        }
        for (const GameObject* go = &c.gameObject(); go; go = go->parent()) {
            // A rigid body without an entry is passed over and the walk goes on. Unregister relies
            // on this when it resets the slot before resolving the colliders again.
            if (auto* rb = go->GetComponent<Rigidbody>(); rb && EntryOf(*rb)) {
                a.rigid = EntryOf(*rb);
                a.owner = OwnerId(*rb);
                a.mode = c.isTrigger ? Mode::Standalone : Mode::Part;
                a.motion = phys::Motion::Kinematic;  // a trigger carried along by the body
                return a;
            }
            if (auto* cc = go->GetComponent<CharacterController>(); cc && cc != &c && EntryOf(*cc)) {
                // Shares the character's owner, so the collider and the capsule ignore each other.
                // It stays a static body that SyncCollider repositions when the transform changes.
                a.owner = OwnerId(*cc);
                return a;
            }
            if (auto* mover = go->GetComponent<MovingBody>(); mover && mover->moving_) {
                a.motion = phys::Motion::Kinematic;
                a.owner = OwnerId(*mover);
                return a;
            }
        }
        return a;
    }

    // Expresses the collider's shape in the rigid body's frame. With no rotation, a body at x 10
    // and a collider object at x 12 with a zero centre give a shape centre of x 2. On the body's
    // own object the shape is already in that frame.
    phys::ShapeDesc PartShape(const ColliderEntry& e, const Pose& rbPose) const {
        const Pose cp = WorldPose(e.c->transform());
        phys::ShapeDesc d = e.c->Shape(cp.s);
        if (&e.c->gameObject() != &e.rigid->rb->gameObject()) {
            const Quat inv = glm::inverse(rbPose.r);
            const Quat rel = inv * cp.r;
            d.center = inv * (cp.p - rbPose.p) + rel * d.center;
            d.rotation = glm::normalize(rel * d.rotation);
        }
        return d;
    }

    // Remakes the whole list in the order of the parts, which keeps part indices valid. With no
    // parts left the body gets an empty list and stays in the scene without a shape.
    void RebuildParts(RigidEntry& r) {
        const Pose rp = WorldPose(r.rb->transform());
        r.partShapes.clear();
        for (ColliderEntry* e : r.parts) r.partShapes.push_back(PartShape(*e, rp));
        scene.SetShapes(r.body, r.partShapes);
    }

    // Character capsules stand upright at the object's position plus the scaled, rotated centre.
    static void SplitCharacter(phys::ShapeDesc& d, const Pose& p, Vec3& bodyPos) {
        // The centre moves into the body position before it is cleared. Without offset and
        // rotation the scene keeps the capsule as a plain convex shape, which its character sweep
        // needs.
        bodyPos = p.p + p.r * d.center;
        d.center = Vec3(0);
        d.rotation = kIdentity;
    }

    void Build(ColliderEntry& e, const Attachment& a) {
        e.mode = a.mode;
        e.rigid = a.rigid;
        e.motion = a.motion;
        e.owner = a.owner;
        e.trigger = e.c->isTrigger;
        // A part gets no body of its own. It is added at the end of the list, so the indices of
        // the other parts stay the same.
        if (a.mode == Mode::Part) {
            a.rigid->parts.push_back(&e);
            RebuildParts(*a.rigid);
            return;
        }
        const Pose p = WorldPose(e.c->transform());
        e.shape = e.c->Shape(p.s);
        e.pos = p.p;
        e.rot = p.r;
        if (a.mode == Mode::Character) {
            SplitCharacter(e.shape, p, e.pos);
            e.rot = kIdentity;
            e.trigger = false;  // a character capsule is always solid
        }
        phys::BodyDesc d;
        d.motion = e.motion;
        d.trigger = e.trigger;
        d.owner = e.owner;
        d.position = e.pos;
        d.rotation = e.rot;
        d.shapes = std::span<const phys::ShapeDesc>(&e.shape, 1);
        d.user = static_cast<BodyUser*>(&e);
        e.body = scene.Create(d);
    }

    // Leaves the compound or destroys the entry's own body. The rigid body must still exist here,
    // because losing a part rebuilds its compound at once.
    void Teardown(ColliderEntry& e) {
        if (e.mode == Mode::Part && e.rigid) {
            auto& parts = e.rigid->parts;
            parts.erase(std::remove(parts.begin(), parts.end(), &e), parts.end());
            RebuildParts(*e.rigid);
        } else {
            scene.Destroy(e.body);
        }
        e.body = {};
        e.rigid = nullptr;
    }

    void Reresolve(ColliderEntry& e) {
        const Attachment a = Resolve(*e.c);
        if (a.mode == e.mode && a.rigid == e.rigid && a.motion == e.motion && a.owner == e.owner) return;
        if (a.mode == Mode::Standalone && e.mode == Mode::Standalone && a.rigid == e.rigid) {
            // Same body, now moving or still: keep it, so its overlaps carry on without a new enter.
            scene.SetMotion(e.body, a.motion);
            // Both calls remake the collision object but keep the body id, and the scene remembers
            // overlaps by that id.
            scene.SetOwner(e.body, a.owner);
            e.motion = a.motion;
            e.owner = a.owner;
            return;
        }
        // Teardown reads the old mode and rigid body, which Build then overwrites, so the order is
        // fixed.
        Teardown(e);
        Build(e, a);
    }

    // Parts need only the trigger check here, since SyncRigid compares their shapes. For the
    // others, shape, trigger state and pose go to the scene only when they differ from what the
    // entry remembers.
    void SyncCollider(ColliderEntry& e) {
        Collider& c = *e.c;
        if (e.mode == Mode::Part) {
            if (c.isTrigger) Reresolve(e);  // became a trigger: leaves the compound
            return;
        }
        if (e.rigid && !c.isTrigger) {  // a carried trigger turned solid: joins the compound
            Reresolve(e);
            return;
        }
        const Pose p = WorldPose(c.transform());
        phys::ShapeDesc d = c.Shape(p.s);
        Vec3 pos = p.p;
        Quat rot = p.r;
        if (e.mode == Mode::Character) {
            SplitCharacter(d, p, pos);
            rot = kIdentity;
            // The capsule moves itself in Move(); only a transform set from outside teleports it.
            if (!Near(pos, scene.Position(e.body), 1e-5f)) scene.SetPose(e.body, pos, rot);
            // MoveCharacter stores the shape it used in the entry, so a plain move does not cause
            // a rebuild here.
            if (!(d == e.shape)) {
                e.shape = d;
                scene.SetShapes(e.body, std::span<const phys::ShapeDesc>(&e.shape, 1));
            }
            return;
        }
        if (!(d == e.shape)) {
            e.shape = d;
            scene.SetShapes(e.body, std::span<const phys::ShapeDesc>(&e.shape, 1));
        }
        if (c.isTrigger != e.trigger) {
            e.trigger = c.isTrigger;
            scene.SetTrigger(e.body, e.trigger);
        }
        // The comparison is exact, so even a tiny change of the transform moves the body.
        if (pos != e.pos || rot != e.rot) {
            e.pos = pos;
            e.rot = rot;
            scene.SetPose(e.body, pos, rot);
        }
    }

    // Sends changed fields first, then the compound, then the pose. The assignments inside the
    // calls update the remembered value along with the scene.
    void SyncRigid(RigidEntry& r) {
        Rigidbody& rb = *r.rb;
        const phys::Motion motion = rb.isKinematic ? phys::Motion::Kinematic : phys::Motion::Dynamic;
        if (motion != r.motion) {
            r.motion = motion;
            scene.SetMotion(r.body, motion);
        }
        if (rb.mass != r.mass) scene.SetMass(r.body, r.mass = rb.mass);
        if (rb.drag != r.drag || rb.angularDrag != r.angularDrag)
            scene.SetDrag(r.body, r.drag = rb.drag, r.angularDrag = rb.angularDrag);
        if (rb.useGravity != r.gravity) scene.SetGravityEnabled(r.body, r.gravity = rb.useGravity);
        if (const uint8_t f = FreezeBitsOf(rb.constraints); f != r.freeze) scene.SetFreeze(r.body, r.freeze = f);

        const Pose p = WorldPose(rb.transform());
        if (!r.parts.empty()) {
            // Recomputes the parts every step, because a child collider can be moved or resized
            // relative to the body without any call to this service. The loop stops at the first
            // difference.
            bool changed = r.partShapes.size() != r.parts.size();
            for (size_t i = 0; !changed && i < r.parts.size(); ++i)
                changed = !(PartShape(*r.parts[i], p) == r.partShapes[i]);
            if (changed) RebuildParts(r);
        }
        // Kinematic bodies follow the transform; dynamic ones only when someone moved the transform.
        const float eps = motion == phys::Motion::Kinematic ? 0.0f : 1e-5f;
        // r.pos and r.rot hold what WriteBack read from the transform, so the simulation's own
        // movement does not look like a change from outside.
        if (!Near(p.p, r.pos, eps) || !Near(p.r, r.rot, eps * 0.1f)) {
            r.pos = p.p;
            r.rot = p.r;
            scene.SetPose(r.body, p.p, p.r);
        }
    }

    void WriteBack(RigidEntry& r) {
        // Kinematic bodies are driven by their transform, so nothing is read back for them.
        if (r.motion != phys::Motion::Dynamic) return;
        const Vec3 p = scene.Position(r.body);
        const Quat q = scene.Rotation(r.body);
        Transform& t = r.rb->transform();
        if (r.rb->gameObject().parent()) {
            t.SetPosition(p);
            t.SetRotation(q);
        } else {
            t.localPosition = p;
            t.localRotation = q;
        }
        // Going through a parent can round the values. Remembering the pose as the transform gives
        // it back, not as the body has it, keeps the next SyncRigid from seeing a move.
        const Pose back = WorldPose(t);
        r.pos = back.p;
        r.rot = back.r;
    }

    // For a part this is the whole compound, so ignoring one part in a cast ignores the entire
    // rigid body. An unregistered collider gives an empty id, which ignores nothing.
    phys::BodyId BodyOf(const Collider& c) const {
        const ColliderEntry* e = EntryOf(c);
        if (!e) return {};
        return e->mode == Mode::Part ? e->rigid->body : e->body;
    }

    std::optional<RaycastHit> ToHit(const phys::RayHit& h) const {
        if (!h.user) return std::nullopt;
        RaycastHit out;
        out.point = h.point;
        out.normal = h.normal;
        out.distance = h.distance;
        auto* u = static_cast<BodyUser*>(h.user);
        if (u->kind == BodyUser::kCollider) {
            auto* e = static_cast<ColliderEntry*>(u);
            out.collider = e->c;
            out.rigidbody = e->rigid ? e->rigid->rb : nullptr;
        } else {
            auto* r = static_cast<RigidEntry*>(u);
            if (r->parts.empty()) return std::nullopt;
            // Clamps the part into the list: with three parts, 5 becomes 2 and -1 becomes 0. The
            // empty check above must come first, since size() - 1 would wrap around.
            const size_t i = std::min<size_t>(static_cast<size_t>(std::max(h.part, 0)), r->parts.size() - 1);
            out.collider = r->parts[i]->c;
            out.rigidbody = r->rb;
        }
        out.gameObject = &out.collider->gameObject();
        return out;
    }
};

// ---- Physics -----------------------------------------------------------------------------------

Physics::Physics(Vec3 gravity) : s_(std::make_unique<State>(gravity)) {}
Physics::~Physics() = default;

Physics& Physics::Of(World& world) {
    if (Physics* p = world.GetService<Physics>()) return *p;
    return world.AddService<Physics>();
}

Physics* Physics::Current() {
    World* w = World::Current();
    return w ? w->GetService<Physics>() : nullptr;
}

phys::PhysicsScene& Physics::scene() { return s_->scene; }

void Physics::Register(Collider& c) {
    // Registering twice does nothing.
    if (s_->EntryOf(c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->c = &c;
    e->cc = dynamic_cast<CharacterController*>(&c);
    c.physics_ = this;
    c.slot_ = static_cast<int>(s_->colliders.size());
    // The reference stays valid after the move, because only the owning pointer moves and not the
    // entry.
    ColliderEntry& ref = *e;
    s_->colliders.push_back(std::move(e));
    s_->Build(ref, s_->Resolve(c));
    // A character's own colliders below it stop pairing with its capsule.
    if (ref.mode == Mode::Character) Reattach(c.gameObject());
}

void Physics::Unregister(Collider& c) {
    ColliderEntry* e = s_->EntryOf(c);
    if (!e || e->c != &c) return;
    // Read now, since the entry is gone by the time it is needed.
    const bool character = e->mode == Mode::Character;
    s_->Teardown(*e);
    const int slot = c.slot_;
    auto& list = s_->colliders;
    // The last entry fills the gap and takes over the slot. Removing slot 1 of five moves entry 4
    // to slot 1, so the order of the list is not stable.
    if (slot != static_cast<int>(list.size()) - 1) {
        std::swap(list[slot], list.back());
        list[slot]->c->slot_ = slot;
    }
    list.pop_back();
    c.slot_ = -1;
    // With the slot already -1, the colliders below no longer resolve to this character and lose
    // its owner.
    if (character) Reattach(c.gameObject());
}

// Creates the body without shapes; the final Reattach then gathers the colliders on and below the
// object into it. That needs the slot to be set and the entry to be in the list, or Resolve would
// not find the body.
void Physics::Register(Rigidbody& rb) {
    if (s_->EntryOf(rb)) return;
    auto r = std::make_unique<RigidEntry>();
    r->rb = &rb;
    r->motion = rb.isKinematic ? phys::Motion::Kinematic : phys::Motion::Dynamic;
    r->mass = rb.mass;
    r->drag = rb.drag;
    r->angularDrag = rb.angularDrag;
    r->gravity = rb.useGravity;
    r->freeze = FreezeBitsOf(rb.constraints);
    const Pose p = WorldPose(rb.transform());
    r->pos = p.p;
    r->rot = p.r;
    phys::BodyDesc d;
    d.motion = r->motion;
    d.owner = OwnerId(rb);
    d.mass = rb.mass;
    d.position = p.p;
    d.rotation = p.r;
    d.user = static_cast<BodyUser*>(r.get());
    r->body = s_->scene.Create(d);
    // The body description has no place for drag, gravity, freeze or friction here, so they follow
    // as separate calls.
    s_->scene.SetDrag(r->body, r->drag, r->angularDrag);
    s_->scene.SetGravityEnabled(r->body, r->gravity);
    s_->scene.SetFreeze(r->body, r->freeze);
    s_->scene.SetFriction(r->body, rb.friction_);
    rb.physics_ = this;
    rb.slot_ = static_cast<int>(s_->rigids.size());
    s_->rigids.push_back(std::move(r));
    Reattach(rb.gameObject());
}

void Physics::Unregister(Rigidbody& rb) {
    RigidEntry* r = s_->EntryOf(rb);
    if (!r || r->rb != &rb) return;
    const int slot = rb.slot_;
    rb.slot_ = -1;  // first, so that its colliders no longer resolve to it
    // Its parts and carried triggers become bodies of their own (or join a rigid body above).
    for (auto& e : s_->colliders)
        if (e->rigid == r) {
            // Teardown is not used, as it would rebuild a compound that is about to be destroyed
            // once for each part.
            if (e->mode == Mode::Part) e->mode = Mode::Standalone, e->body = {};  // the compound goes with the body
            else s_->scene.Destroy(e->body), e->body = {};
            e->rigid = nullptr;
            s_->Build(*e, s_->Resolve(*e->c));
        }
    s_->scene.Destroy(r->body);
    auto& list = s_->rigids;
    if (slot != static_cast<int>(list.size()) - 1) {
        std::swap(list[slot], list.back());
        list[slot]->rb->slot_ = slot;
    }
    list.pop_back();
}

void Physics::Reattach(GameObject& root) {
    // By index: re-resolving may rebuild bodies but never adds or removes entries.
    for (size_t i = 0; i < s_->colliders.size(); ++i) {
        ColliderEntry& e = *s_->colliders[i];
        GameObject& go = e.c->gameObject();
        // Goes through all registered colliders, so the cost grows with the scene and not with the
        // size of the subtree.
        if (&go == &root || go.IsChildOf(&root)) s_->Reresolve(e);
    }
}

// Lets a force or velocity change see a mass, constraint or transform set just before it. An
// unregistered body gives an empty id.
phys::BodyId Physics::SyncNow(Rigidbody& rb) {
    RigidEntry* r = s_->EntryOf(rb);
    if (!r) return {};
    s_->SyncRigid(*r);
    return r->body;
}

Rigidbody* Physics::AttachedRigidbody(const Collider& c) const {
    const ColliderEntry* e = s_->EntryOf(c);
    return e && e->rigid ? e->rigid->rb : nullptr;
}

// Moves the capsule at once, not at the next fixed step, and carries the result over to the
// object's transform.
phys::MoveResult Physics::MoveCharacter(CharacterController& cc, const Vec3& displacement) {
    ColliderEntry* e = s_->EntryOf(cc);
    if (!e || e->mode != Mode::Character) return {};
    Transform& t = cc.transform();
    const Pose p = WorldPose(t);
    phys::ShapeDesc d = cc.Shape(p.s);
    Vec3 start;
    State::SplitCharacter(d, p, start);
    // The transform was changed from outside since the last move, so the body is put there first
    // and the sweep starts from the right place.
    if (!Near(start, s_->scene.Position(e->body), 1e-5f)) s_->scene.SetPose(e->body, start, kIdentity);
    phys::CharacterShape cs;
    cs.radius = d.radius;
    cs.height = d.height;
    cs.slopeLimit = cc.slopeLimit;
    cs.stepOffset = cc.stepOffset;
    cs.skinWidth = cc.skinWidth;
    const phys::MoveResult res = s_->scene.MoveCharacter(e->body, displacement, cs);
    e->shape = d;  // the move sized the capsule the same way
    // The difference is added to the object's position, which keeps the capsule's offset. If the
    // centre goes from y 1 to 1.5, an object at y 0 goes to 0.5. Any push out of an overlap is
    // included.
    const Vec3 moved = s_->scene.Position(e->body) - start;
    if (t.gameObject().parent()) t.SetPosition(p.p + moved);
    else t.localPosition = p.p + moved;
    e->pos = s_->scene.Position(e->body);
    return res;
}

// Transforms are written back before any event is sent, so trigger handlers see the poses after
// the step. Handlers may create and destroy bodies while the events are read, since only a scene
// step changes that list.
void Physics::FixedStep(float dt) {
    State& s = *s_;
    // By index throughout: a sync may re-resolve an entry, never add or remove one.
    for (size_t i = 0; i < s.rigids.size(); ++i) s.SyncRigid(*s.rigids[i]);
    for (size_t i = 0; i < s.colliders.size(); ++i) s.SyncCollider(*s.colliders[i]);
    s.scene.Step(dt);
    for (size_t i = 0; i < s.rigids.size(); ++i) s.WriteBack(*s.rigids[i]);

    // Both colliders of a pair are looked up before either side is told, so a handler that switches
    // its own volume off (or destroys it) still lets the other side hear of the pair. A side whose
    // object a handler switched off meanwhile is not told.
    for (const phys::TriggerEvent& ev : s.scene.triggerEvents()) {
        world().RunPendingStarts();  // what an earlier handler switched on has its Start first
        const Ref<Collider> trigger(s.ColliderOf(s.scene.user(ev.trigger), ev.triggerPart));
        const Ref<Collider> other(s.ColliderOf(s.scene.user(ev.other), ev.otherPart));
        if (!trigger || !other) continue;
        auto send = [&](Collider* to, Collider* about) {
            // Checked for each side, because the first side's handler may have destroyed either
            // collider.
            if (!to || !about) return;
            GameObject& target = to->gameObject();
            Rigidbody* carrier = AttachedRigidbody(*to);
            // The rigid body's object is told as well, but only when it is not the collider's own
            // object, which would otherwise hear the event twice.
            GameObject* carrierObject = carrier && &carrier->gameObject() != &target ? &carrier->gameObject() : nullptr;
            for (GameObject* go : {&target, carrierObject}) {
                if (!go) continue;
                switch (ev.kind) {
                    case phys::TriggerEvent::Enter: go->SendTriggerEnter(*about); break;
                    case phys::TriggerEvent::Stay: go->SendTriggerStay(*about); break;
                    case phys::TriggerEvent::Exit: go->SendTriggerExit(*about); break;
                }
            }
        };
        send(trigger.get(), other.get());
        world().RunPendingStarts();
        send(other.get(), trigger.get());
    }
}

void Physics::ForEachStaticCollider(const std::function<void(const Collider&)>& visit) const {
    // Uses the attachment found at the last resolve but the current trigger flag. The owner test
    // leaves out colliders under a character, whose motion is static too.
    for (const auto& e : s_->colliders)
        if (e->mode == Mode::Standalone && !e->rigid && e->motion == phys::Motion::Static && e->owner == 0 &&
            !e->c->isTrigger)
            visit(*e->c);
}

// ---- casts -------------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::CastRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           const Collider* ignore) {
    // The ignored collider stands for its whole body and for every body with the same nonzero
    // owner.
    phys::RayHit h;
    if (!s_->scene.Raycast(origin, direction, maxDistance, h, ignore ? s_->BodyOf(*ignore) : phys::BodyId{}))
        return std::nullopt;
    return s_->ToHit(h);
}

std::optional<RaycastHit> Physics::CastLine(const Vec3& from, const Vec3& to, const Collider* ignore) {
    phys::RayHit h;
    if (!s_->scene.Linecast(from, to, h, ignore ? s_->BodyOf(*ignore) : phys::BodyId{})) return std::nullopt;
    return s_->ToHit(h);
}

std::optional<RaycastHit> Physics::CastSphere(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance, const Collider* ignore) {
    phys::RayHit h;
    if (!s_->scene.SphereCast(origin, radius, direction, maxDistance, h,
                              ignore ? s_->BodyOf(*ignore) : phys::BodyId{}))
        return std::nullopt;
    return s_->ToHit(h);
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           const Collider* ignore) {
    // With no current world, or a world without this service, the cast reports no hit and does not
    // add the service.
    Physics* p = Current();
    return p ? p->CastRay(origin, direction, maxDistance, ignore) : std::nullopt;
}

std::optional<RaycastHit> Physics::Linecast(const Vec3& from, const Vec3& to, const Collider* ignore) {
    Physics* p = Current();
    return p ? p->CastLine(from, to, ignore) : std::nullopt;
}

std::optional<RaycastHit> Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance, const Collider* ignore) {
    Physics* p = Current();
    return p ? p->CastSphere(origin, radius, direction, maxDistance, ignore) : std::nullopt;
}

}  // namespace bv
