// Colliders: the shapes an object has in the physics world. A collider on an object (or under an
// object) with a rigid body moves with that body; any other collider is static, except under a
// character controller or a navigation agent, whose colliders follow their object.
//
// Trigger volumes (isTrigger) report enter / stay / exit to every behaviour on both objects, once per
// physics step, for pairs of a trigger and a moving body: a character capsule, a rigid body
// (kinematic or not) or a navigation agent's collider. Two static colliders never do.
// An object switched on while inside a volume gets enter on the next physics step. Switching a
// collider off, deactivating its object or destroying it inside a volume sends no exit on either
// side; leaving the volume by moving (a teleport included) does. Turning isTrigger on or off for a
// collider of a rigid body moves it in or out of the body's shape: its overlaps start afresh, like a
// collider switched off and on again.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics_scene.h"

namespace bv {

class Physics;
class Rigidbody;

// Marks components that move their object by hand (navigation agents): colliders on that object and
// under it count as moving bodies for trigger volumes.
class MovingBody : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    bool moving_ = false;  // between its enable and disable hooks (a component being destroyed included)
};

class Collider : public Component {
public:
    bool isTrigger = false;
    // Part of the navigation bake as ground to walk on; other static colliders bake as obstacles.
    bool walkable = false;
    Vec3 center{0, 0, 0};

    void OnEnable() override;
    void OnDisable() override;

    // The rigid body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space triangles of this shape (the navigation bake).
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const;

    // The shape in its object's frame, sized by the given world scale of the object.
    virtual phys::ShapeDesc Shape(const Vec3& scale) const = 0;

protected:
    friend class Physics;
    Physics* physics_ = nullptr;
    int slot_ = -1;  // place in the service's collider list while registered
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    phys::ShapeDesc Shape(const Vec3& scale) const override;
    static void Reflect(ClassInfo<BoxCollider>& c);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    phys::ShapeDesc Shape(const Vec3& scale) const override;
    static void Reflect(ClassInfo<SphereCollider>& c);
};

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // full length, caps included
    CapsuleDirection direction = CapsuleDirection::Y;
    phys::ShapeDesc Shape(const Vec3& scale) const override;
    static void Reflect(ClassInfo<CapsuleCollider>& c);
};

// Triangles of the scene's own geometry, loaded from content/meshes/<name>.obj.
class CollisionMesh : public Asset {
public:
    static constexpr const char* kAssetType = "mesh";
    std::shared_ptr<const phys::TriangleMesh> triangles;
};

// A static triangle mesh: from the mesh asset when one is set, otherwise from the vertex and
// triangle lists. Meshes have no inside: a trigger mesh reports bodies touching its surface.
class MeshCollider : public Collider {
public:
    AssetRef<CollisionMesh> mesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    // Replaces the triangles (the lists above are read once, when first needed).
    void SetMesh(std::vector<Vec3> vertexList, std::vector<int> triangleList);
    phys::ShapeDesc Shape(const Vec3& scale) const override;
    static void Reflect(ClassInfo<MeshCollider>& c);

private:
    mutable std::shared_ptr<const phys::TriangleMesh> built_;
};

}  // namespace bv
