/*
 * Implements transform math and the object tree. Transforms store local values only and work out
 * world values by walking up the parents on each call, so moving a parent needs no update below
 * it. Changes to the active flag or the parent are written first; the world is then asked to
 * activate or deactivate the object, depending on its own flag and whether its parent, or its
 * scene for a root, is live. Trigger events reach components through a mask of the hooks their
 * classes declare.
 */
#include "platform/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"

namespace bv {

// ---- Transform ---------------------------------------------------------------------------------

Mat4 Transform::localToWorld() const {
    // Scale acts first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1), localScale);
    if (GameObject* p = owner_->parent()) return p->transform().localToWorld() * local;
    return local;
}

// Needs non-zero scales all the way up the chain, since a zero leaves the matrix with no inverse.
// SetPosition under a parent relies on this too.
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    // localPosition is in the parent's space, so the parent's matrix converts it; the object's own
    // rotation and scale play no part.
    if (GameObject* p = owner_->parent()) return p->transform().TransformPoint(localPosition);
    return localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    if (GameObject* p = owner_->parent()) localPosition = p->transform().InverseTransformPoint(world);
    else localPosition = world;
}

Quat Transform::rotation() const {
    if (GameObject* p = owner_->parent()) return p->transform().rotation() * localRotation;
    return localRotation;
}

void Transform::SetRotation(const Quat& world) {
    // Solves world = parent * local for local. Normalising keeps rounding errors from building up
    // over repeated turns.
    if (GameObject* p = owner_->parent()) localRotation = glm::normalize(glm::inverse(p->transform().rotation()) * world);
    else localRotation = glm::normalize(world);
}

Vec3 Transform::lossyScale() const {
    // A per-axis product that ignores rotation, so it is only approximate when a turned object
    // sits under an unevenly scaled parent.
    if (GameObject* p = owner_->parent()) return p->transform().lossyScale() * localScale;
    return localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

void Transform::LookAt(const Vec3& point, const Vec3& worldUp) {
    const Vec3 d = point - position();
    // A point at the object's own position gives no direction to face, so the rotation is kept.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::LookAtFlat(const Vec3& point) {
    Vec3 d = point - position();
    // Dropping the height difference keeps the object upright; a point straight above or below
    // then changes nothing.
    d.y = 0;
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, kUp));
}

void Transform::Translate(const Vec3& delta, bool inWorldSpace) {
    // A local delta is rotated but not scaled: at a yaw of 90 degrees, (0, 0, 1) moves the object
    // by (1, 0, 0) in the world.
    SetPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool inWorldSpace) {
    const Quat r = EulerToQuat(eulerDegrees);
    // A turn about world axes multiplies on the left, one about the object's own axes on the
    // right.
    if (inWorldSpace) SetRotation(r * rotation());
    else localRotation = glm::normalize(localRotation * r);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    // Both position and facing get the same turn: about the origin, 90 degrees around +Y takes (0,
    // 0, 2) to (2, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

// ---- GameObject --------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), world_(&world) {
    // Has to be set before any world query, since the transform finds its parent through its
    // owner.
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Listeners hear of each change of the object's own flag, even under an inactive parent, where
    // the function then stops without activating anything.
    if (!world_->activeListeners_.empty()) world_->NotifyActive(*this, active);
    const bool parentLive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
    if (!parentLive) return;
    if (active) world_->Activate(this);
    else world_->Deactivate(this);
}

size_t GameObject::siblingIndex() const {
    // An object without a parent must belong to a scene, whose root list is used instead.
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void GameObject::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    // Erased first, so the index counts places in the list without this object. In [A, B, C],
    // moving A to 1 gives [B, A, C]; an index past the end puts it last.
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin() + static_cast<long>(std::min(index, list.size())), this);
}

// An object counts as a child of itself, which SetParent relies on to refuse a parent that would
// close a loop.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (GameObject* c : children_) c->SetSceneRecursive(s);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || (newParent && newParent->IsChildOf(this))) return;
    // The world pose depends on the old parent, so it is read before the links change.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();
    const bool wasActive = activeInHierarchy_;

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (scene_) {
        world_->RemoveRoot(this);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        SetSceneRecursive(newParent->scene_);
    } else {
        // An object released from its parent becomes a root of the scene it was in, or of the
        // active scene when it had none.
        Scene* s = scene_ ? scene_ : &world_->activeScene();
        s->roots_.push_back(this);
        SetSceneRecursive(s);
    }
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        // Undoes the new parent's scale per axis: a world scale of 6 under a parent of 2 gives a
        // local 3. Where the parent's scale is zero, the world value is used as is.
        const Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3(1);
        transform_.localScale = Vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                     parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                     parentScale.z != 0 ? scale.z / parentScale.z : scale.z);
    }
    const bool parentLive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
    // Compared with the state before the move, so going from one live parent to another neither
    // deactivates nor activates the object.
    const bool nowActive = activeSelf_ && parentLive;
    if (nowActive && !wasActive) world_->Activate(this);
    else if (!nowActive && wasActive) world_->Deactivate(this);
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

// Matches one level of children per path part and takes the first child of that name. An empty
// path returns this object, "A/" gives the same as "A", and a part that is not found ends in null.
GameObject* GameObject::Find(std::string_view relativePath) const {
    const GameObject* at = this;
    while (!relativePath.empty() && at) {
        const size_t slash = relativePath.find('/');
        const std::string_view part = relativePath.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        at = next;
        relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

Component* GameObject::GetComponent(const ClassInfoBase& cls) const {
    for (const auto& c : components_)
        if (!c->destroyPending_ && cls.isInstance(c.get())) return c.get();
    return nullptr;
}

Component* GameObject::AddComponent(const ClassInfoBase& cls) {
    if (!cls.create) return nullptr;
    return Attach(std::unique_ptr<Component>(cls.create()), cls);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const ClassInfoBase& cls) {
    Registry::InheritPending();
    Component* raw = c.get();
    raw->owner_ = this;
    raw->class_ = &cls;
    components_.push_back(std::move(c));
    hookMask_ |= cls.hooks;
    // Activation comes last, so code it runs finds the owner, class, component list and hook mask
    // already in place.
    if (activeInHierarchy_) world_->ActivateComponent(raw);
    return raw;
}

namespace {
template <class Hook>
void SendTrigger(GameObject& go, HookBit bit, Collider& other, const char* what, Hook hook) {
    // The mask combines the hooks of the object's components, so an object with no interested
    // component leaves without a walk.
    if (!(go.hookMask() & bit)) return;
    // By index: a handler may add components to this object.
    const auto& list = go.components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        // The mask does not say which component wants the event, so each class is checked. The
        // active state is read just before the call because an earlier handler may have switched
        // this component off.
        if (!(c->classInfo().hooks & bit) || !c->isActiveAndEnabled()) continue;
        go.world().Guard(*c, what, [&] { (c->*hook)(other); });
    }
}
}  // namespace

void GameObject::SendTriggerEnter(Collider& other) {
    SendTrigger(*this, kHookTriggerEnter, other, "OnTriggerEnter", &Component::OnTriggerEnter);
}
void GameObject::SendTriggerStay(Collider& other) {
    SendTrigger(*this, kHookTriggerStay, other, "OnTriggerStay", &Component::OnTriggerStay);
}
void GameObject::SendTriggerExit(Collider& other) {
    SendTrigger(*this, kHookTriggerExit, other, "OnTriggerExit", &Component::OnTriggerExit);
}

void SetActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    // Goes in list order and skips references that are empty when their turn comes.
    for (const auto& o : objects)
        if (o) o->SetActive(active);
}

}  // namespace bv
