// Copies of live objects: the object, its whole hierarchy and every component with its fields, as
// the reflection tables list them. References that point inside the copied hierarchy point at the
// copy's counterpart; references to anything outside are kept. Run-time state that is not a field
// is not copied: the copy starts afresh.
#pragma once
#include "platform/core/math.h"

namespace bv {

class GameObject;

// A copy of `original` with its root at the given world pose under `parent` (or at the root of the
// active scene), active when the original is active itself. Its creation and enabled hooks run before
// this returns, with every field already set.
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// The same with the original's own local pose, under `parent`.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

}  // namespace bv
