/*
 * Describes each collider's shape for the physics service and turns the same shapes into world
 * triangles for the navigation bake. Enabling a collider registers it with the service and
 * disabling takes it out. Each Shape override applies the object's scale to its own sizes, and
 * AppendWorldTriangles builds on that result, so both uses see the same dimensions. The rest loads
 * collision meshes from OBJ text and lists the fields of each collider type for reflection.
 */
#include "platform/physics/collider.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace bv {

// ---- registration ------------------------------------------------------------------------------

void MovingBody::OnEnable() {
    // Set before Reattach, here and in OnDisable, so that whatever reads the flag during the call
    // already sees the new state.
    moving_ = true;
    Physics::Of(world()).Reattach(gameObject());
}

void MovingBody::OnDisable() {
    moving_ = false;
    if (Physics* p = world().GetService<Physics>()) p->Reattach(gameObject());
}

void Collider::OnEnable() { Physics::Of(world()).Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return physics_ && slot_ >= 0 ? physics_->AttachedRigidbody(*this) : nullptr; }

// ---- shapes ------------------------------------------------------------------------------------

namespace {
float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }
}  // namespace

phys::ShapeDesc BoxCollider::Shape(const Vec3& scale) const {
    phys::ShapeDesc d;
    d.kind = phys::ShapeKind::Box;
    // A mirrored scale must not give negative extents: size (2, 1, 1) at scale (-3, 1, 1) gives
    // halves (3, 0.5, 0.5). The center keeps the sign, so its offset is mirrored.
    d.halfExtents = glm::abs(size * scale) * 0.5f;
    d.center = center * scale;
    return d;
}

phys::ShapeDesc SphereCollider::Shape(const Vec3& scale) const {
    phys::ShapeDesc d;
    d.kind = phys::ShapeKind::Sphere;
    // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    d.radius = std::abs(radius) * std::max(MaxAbs(scale.x, scale.y), std::abs(scale.z));
    d.center = center * scale;
    return d;
}

phys::ShapeDesc CapsuleCollider::Shape(const Vec3& scale) const {
    phys::ShapeDesc d;
    d.kind = phys::ShapeKind::Capsule;
    const int axis = static_cast<int>(direction);
    d.axis = axis;
    // The radius takes the larger scale of the two directions across the axis, the height the
    // scale along it. Along X with radius 0.5, height 2 and scale (2, 1, 3), the radius is 1.5 and
    // the height 4.
    const float across = axis == 0 ? MaxAbs(scale.y, scale.z) : axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y);
    d.radius = std::abs(radius) * across;
    d.height = std::max(std::abs(height) * std::abs(scale[axis]), 2 * d.radius);
    d.center = center * scale;
    return d;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertexList, std::vector<int> triangleList) {
    vertices = std::move(vertexList);
    triangles = std::move(triangleList);
    // Makes the next Shape read the lists again. Writing to the lists directly after they were
    // read changes nothing until this is reset.
    built_.reset();
}

phys::ShapeDesc MeshCollider::Shape(const Vec3& scale) const {
    if (mesh && mesh->triangles) {
        built_ = mesh->triangles;
    } else if (!built_) {
        auto m = std::make_shared<phys::TriangleMesh>();
        m->vertices = vertices;
        // A bad index becomes 0 instead of being skipped, which would shift every later triangle.
        // The resize then drops an unfinished last triangle: 7 indices become 6.
        for (int i : triangles) m->indices.push_back(i >= 0 && static_cast<size_t>(i) < vertices.size() ? i : 0);
        m->indices.resize(m->indices.size() / 3 * 3);
        built_ = std::move(m);
    }
    phys::ShapeDesc d;
    d.kind = phys::ShapeKind::Mesh;
    d.mesh = built_;
    // The scale travels beside the triangles instead of being multiplied in, so built_ serves any
    // scale.
    d.scale = scale;
    d.center = center * scale;
    return d;
}

// ---- triangles for the navigation bake ---------------------------------------------------------

void Collider::AppendWorldTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& idx) const {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    // Box, sphere and capsule sizes come back already scaled, so `put` only rotates and moves
    // them. Mesh vertices are still unscaled and get d.scale in their own case.
    const phys::ShapeDesc d = Shape(scale);
    const Vec3 wp = t.position();
    const Quat wr = t.rotation();
    auto put = [&](const Vec3& local) {
        verts.push_back(wp + wr * (d.center + d.rotation * local));
        return static_cast<uint32_t>(verts.size() - 1);
    };
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) { idx.insert(idx.end(), {a, b, c}); };

    // A prism of `sides` around `axis`, for spheres and capsules (obstacles in the bake).
    auto prism = [&](int axis, float r, float half) {
        // Two rings of eight corners, the first at -half and the second `sides` further on, closed
        // by flat ends. That makes 16 vertices and 28 triangles: 16 around the side and 6 on each
        // end.
        constexpr int sides = 8;
        const uint32_t base = static_cast<uint32_t>(verts.size());
        for (int end = 0; end < 2; ++end)
            for (int i = 0; i < sides; ++i) {
                const float a = 6.2831853f * i / sides;
                Vec3 p(0);
                p[axis] = end ? half : -half;
                // Taking the other two axes in cyclic order keeps the triangles facing outward
                // whichever axis is chosen.
                p[(axis + 1) % 3] = r * std::cos(a);
                p[(axis + 2) % 3] = r * std::sin(a);
                put(p);
            }
        for (int i = 0; i < sides; ++i) {
            const uint32_t a = base + i, b = base + (i + 1) % sides;
            tri(a, b, a + sides);
            tri(b, b + sides, a + sides);
        }
        for (int i = 1; i + 1 < sides; ++i) {
            tri(base, base + i + 1, base + i);
            tri(base + sides, base + sides + i, base + sides + i + 1);
        }
    };

    switch (d.kind) {
        case phys::ShapeKind::Box: {
            const Vec3 h = d.halfExtents;
            const uint32_t b = static_cast<uint32_t>(verts.size());
            // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is at +x, -y,
            // +z.
            for (int i = 0; i < 8; ++i) put({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
            // Corners run counter-clockwise seen from outside, so normals point outward and the
            // top of an unrotated box faces up. Keep that order when editing the table.
            static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (const auto& f : faces) {
                tri(b + f[0], b + f[1], b + f[2]);
                tri(b + f[0], b + f[2], b + f[3]);
            }
            break;
        }
        case phys::ShapeKind::Sphere: prism(1, d.radius, d.radius); break;
        case phys::ShapeKind::Capsule: prism(d.axis, d.radius, d.height * 0.5f); break;
        case phys::ShapeKind::Mesh: {
            if (!d.mesh) break;
            const uint32_t b = static_cast<uint32_t>(verts.size());
            for (const Vec3& v : d.mesh->vertices) put(v * d.scale);
            // The mesh counts from its own first vertex, while `verts` may already hold other
            // colliders, hence the shift by b.
            for (uint32_t i : d.mesh->indices) idx.push_back(b + i);
            break;
        }
    }
}

// ---- mesh assets -------------------------------------------------------------------------------

namespace {

// Wavefront OBJ, positions and faces only (faces of any size are fanned into triangles).
std::unique_ptr<Asset> LoadCollisionMesh(std::string_view name, std::string& error) {
    const std::string path = Assets::ContentDir() + "/meshes/" + std::string(name) + ".obj";
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    auto tris = std::make_shared<phys::TriangleMesh>();
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string kind;
        if (!(ls >> kind) || kind[0] == '#') continue;
        if (kind == "v") {
            Vec3 v;
            if (!(ls >> v.x >> v.y >> v.z)) {
                error = path + ":" + std::to_string(lineNo) + ": vertex needs three numbers";
                return nullptr;
            }
            tris->vertices.push_back(v);
        } else if (kind == "f") {
            std::vector<uint32_t> face;
            std::string item;
            while (ls >> item) {
                long v = 0;
                try {
                    // Only the position index counts: "7/2/5" gives 7.
                    v = std::stol(item.substr(0, item.find('/')));
                } catch (...) {
                    error = path + ":" + std::to_string(lineNo) + ": face index '" + item + "' is not a number";
                    return nullptr;
                }
                const long n = static_cast<long>(tris->vertices.size());
                // OBJ counts from 1, and negative numbers count back from the latest vertex. With
                // 10 vertices, 3 becomes 2 and -1 becomes 9; 0 becomes -1 and is refused below.
                const long i = v < 0 ? n + v : v - 1;
                if (i < 0 || i >= n) {
                    error = path + ":" + std::to_string(lineNo) + ": face index " + std::to_string(v) +
                            " names no vertex defined so far";
                    return nullptr;
                }
                face.push_back(static_cast<uint32_t>(i));
            }
            if (face.size() < 3) {
                error = path + ":" + std::to_string(lineNo) + ": face needs at least three vertices";
                return nullptr;
            }
            // Every triangle shares the first corner, so a face 0 1 2 3 gives (0, 1, 2) and (0, 2,
            // 3). This suits convex faces.
            for (size_t k = 1; k + 1 < face.size(); ++k) tris->indices.insert(tris->indices.end(), {face[0], face[k], face[k + 1]});
        }
    }
    if (tris->indices.empty()) {
        error = path + ": no faces";
        return nullptr;
    }
    auto asset = std::make_unique<CollisionMesh>();
    asset->triangles = std::move(tris);
    return asset;
}

// Exists for its initialiser: the loader is registered during static initialisation, and the comma
// expression supplies the value.
[[maybe_unused]] const bool kMeshLoader = (Assets::RegisterLoader(CollisionMesh::kAssetType, LoadCollisionMesh), true);

}  // namespace

// ---- reflection --------------------------------------------------------------------------------

namespace {
// A template because each collider type has its own ClassInfo, though the fields belong to the
// shared base.
template <class T>
void ColliderFields(ClassInfo<T>& c) {
    c.Field("isTrigger", &Collider::isTrigger).Field("walkable", &Collider::walkable).Field("center", &Collider::center);
}
}  // namespace

void BoxCollider::Reflect(ClassInfo<BoxCollider>& c) {
    ColliderFields(c);
    c.Field("size", &BoxCollider::size);
}

void SphereCollider::Reflect(ClassInfo<SphereCollider>& c) {
    ColliderFields(c);
    c.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Reflect(ClassInfo<CapsuleCollider>& c) {
    ColliderFields(c);
    c.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Enum<CapsuleDirection>({{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
}

void MeshCollider::Reflect(ClassInfo<MeshCollider>& c) {
    ColliderFields(c);
    c.Field("mesh", &MeshCollider::mesh).Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

BV_REGISTER_COMPONENT(BoxCollider);
BV_REGISTER_COMPONENT(SphereCollider);
BV_REGISTER_COMPONENT(CapsuleCollider);
BV_REGISTER_COMPONENT(MeshCollider);

}  // namespace bv
