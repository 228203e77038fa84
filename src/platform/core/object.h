// Game objects and their transforms. An object has a name, a tag, its own active flag, a place in
// a hierarchy and an ordered list of components. "Show", "hide", "switch on" and "activate" all mean
// SetActive; an object is active in the hierarchy when it and all its parents are active and its scene
// is live.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace bv {

class Component;
class GameObject;
class Scene;
class World;
struct ClassInfoBase;

// Local pose relative to the parent, and the world pose derived from it.
class Transform {
public:
    Vec3 localPosition{0, 0, 0};
    Quat localRotation = kIdentity;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 lossyScale() const;
    // Degrees, see math.h for the order.
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { localRotation = EulerToQuat(degrees); }
    void SetPositionAndRotation(const Vec3& p, const Quat& r) {
        SetPosition(p);
        SetRotation(r);
    }
    // Takes the world position and rotation of `pose` (a spawn point, a camera spot).
    void SetPose(const Transform& pose) { SetPositionAndRotation(pose.position(), pose.rotation()); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    // Turns +Z toward the point, keeping +Y toward worldUp.
    void LookAt(const Vec3& point, const Vec3& worldUp = kUp);
    // Turns about the vertical axis only, toward the point at this object's own height.
    void LookAtFlat(const Vec3& point);
    void Translate(const Vec3& delta, bool inWorldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool inWorldSpace = false);
    // Orbits the world point about the axis by the angle, turning the object with it.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);

    GameObject& gameObject() const { return *owner_; }

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<GameObject*>& children() const { return children_; }
    size_t siblingIndex() const;
    void SetSiblingIndex(size_t index);
    // Moves the object under another parent (null: to the scene root), keeping its world pose or not.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // To the scene root, keeping the world pose.
    void Detach() { SetParent(nullptr, true); }
    bool IsChildOf(const GameObject* ancestor) const;
    // Slash-separated names from the scene root, e.g. "Levels/Family/00".
    std::string Path() const;
    GameObject* Find(std::string_view relativePath) const;

    // Components on this object, on it and its descendants (pre-order; inactive ones only when
    // asked), and on it and its ancestors.
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(const ClassInfoBase& cls) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Adds a component; on an active object its creation and enabled hooks run at once.
    template <class T> T* AddComponent();
    Component* AddComponent(const ClassInfoBase& cls);

    // Delivers a trigger event to every live component of this object that handles it.
    void SendTriggerEnter(class Collider& other);
    void SendTriggerStay(class Collider& other);
    void SendTriggerExit(class Collider& other);
    // The union of the hooks of this object's components, to skip objects that handle nothing.
    uint32_t hookMask() const { return hookMask_; }

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    bool isDestroying() const { return destroyPending_; }

    ~GameObject() override;

private:
    friend class World;
    friend class Component;
    GameObject(World& world, std::string objectName);
    Component* Attach(std::unique_ptr<Component> c, const ClassInfoBase& cls);
    void SetSceneRecursive(Scene* s);

    Transform transform_;
    World* world_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t hookMask_ = 0;
    size_t storeIndex_ = 0;  // place in the world's object store
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
};

// Sets every listed object active or inactive, skipping unset or destroyed entries.
void SetActive(const std::vector<Ref<GameObject>>& objects, bool active);

}  // namespace bv
