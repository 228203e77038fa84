// Templates: objects defined once in content/templates/NAME.yaml and created many times, from scene
// files (with overrides) or by game code at run time. The file is read and checked once; every copy
// is made from that parsed form.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/assets.h"
#include "platform/core/reflect.h"
#include "platform/core/math.h"

namespace bv {

class GameObject;
class World;
namespace scene {
struct TemplateData;
}

class Template : public Asset {
public:
    static constexpr const char* kAssetType = "template";

    explicit Template(std::shared_ptr<const scene::TemplateData> data);
    ~Template() override;
    // Objects one copy makes (the root and all its descendants).
    size_t objectCount() const;
    const scene::TemplateData& data() const { return *data_; }

private:
    std::shared_ptr<const scene::TemplateData> data_;
};

// A live copy of the template, its root at the given world pose under `parent` (or at the root of
// the active scene). The copy's creation and enabled hooks run before this returns, with every field
// already set; references inside the template point into the copy.
GameObject* Instantiate(World& world, const Template& tmpl, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// The same at the pose the template file gives its root.
GameObject* Instantiate(World& world, const Template& tmpl, GameObject* parent = nullptr);
// In the parent's world, or the current one; null when the template is unset.
GameObject* Instantiate(AssetRef<Template> tmpl, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// A copy of whichever the field names, a template or a live object (see platform/core/copy.h); null
// when it names neither (or the object is gone).
GameObject* Instantiate(const Original& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// The same at the template's own pose, or the object's own local pose.
GameObject* Instantiate(const Original& original, GameObject* parent = nullptr);

}  // namespace bv
