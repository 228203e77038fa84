/*
 * Makes live copies of linked templates and registers the loader through which the asset system
 * finds them by name. The Instantiate overloads settle the world and the source; those for a
 * template end in Make, which builds the copy in a staging scene, poses its root and hands it to
 * the world. An Original that names a live object is copied through the object overloads instead.
 */
#include "platform/scene/template.h"

#include "platform/scene/scene_data.h"

namespace bv {

Template::Template(std::shared_ptr<const scene::TemplateData> data) : data_(std::move(data)) {}
Template::~Template() = default;

size_t Template::objectCount() const { return data_->linked.objects.size(); }

namespace {

// `position` and `rotation` come as a pair, both set or both null, which is why only `position` is
// tested before both are read.
GameObject* Make(World& world, const Template& tmpl, const Vec3* position, const Quat* rotation,
                 GameObject* parent) {
    Scene* staging = world.CreateStagingScene(tmpl.name);
    scene::Builder b(tmpl.data().linked, world, *staging);
    // SIZE_MAX lifts the per-call object limit, so the whole copy is built before the root is
    // used.
    b.Run(SIZE_MAX);
    // FindTemplate accepts only templates with exactly one root, and this relies on that root
    // being the first linked object.
    GameObject* root = b.object(0);
    if (position) {
        root->transform().localPosition = *position;
        root->transform().localRotation = glm::normalize(*rotation);
    }
    world.Adopt(root, parent, position != nullptr);
    // Must follow Adopt: the root has to be out of the staging scene before that is discarded,
    // since it is returned to the caller.
    world.DiscardStagingScene(staging);
    return root;
}

// Templates are assets like sprites and clips: `AssetRef<Template>` fields name them, and
// `Assets::Get<Template>(name)` finds them.
[[maybe_unused]] const bool kTemplateLoader =
    (Assets::RegisterLoader(Template::kAssetType,
                            [](std::string_view name, std::string& error) -> std::unique_ptr<Asset> {
                                std::vector<SceneError> errors;
                                // The empty Loc places errors at the template's own file and
                                // leaves out the closing line that counts them for a place of use.
                                auto data = scene::FindTemplate(name, errors, {}, "template");
                                if (!data) {
                                    error = JoinErrors(errors);
                                    return nullptr;
                                }
                                return std::make_unique<Template>(std::move(data));
                            }),
     true);

}  // namespace

GameObject* Instantiate(World& world, const Template& tmpl, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
    return Make(world, tmpl, &position, &rotation, parent);
}

GameObject* Instantiate(World& world, const Template& tmpl, GameObject* parent) {
    return Make(world, tmpl, nullptr, nullptr, parent);
}

GameObject* Instantiate(AssetRef<Template> tmpl, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
    World* world = parent ? &parent->world() : World::Current();
    if (!tmpl || !world) return nullptr;
    return Instantiate(*world, *tmpl.get(), position, rotation, parent);
}

GameObject* Instantiate(const Original& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
    // A live object wins over a template. If it is gone, the call falls through to the template,
    // whose overload returns null when unset.
    if (const GameObject* object = original.object.get()) return Instantiate(*object, position, rotation, parent);
    return Instantiate(original.tmpl, position, rotation, parent);
}

GameObject* Instantiate(const Original& original, GameObject* parent) {
    if (const GameObject* object = original.object.get()) return Instantiate(*object, parent);
    World* world = parent ? &parent->world() : World::Current();
    // Checked here because the AssetRef overload, which does the same checks, always takes a pose.
    if (!original.tmpl || !world) return nullptr;
    return Instantiate(*world, *original.tmpl.get(), parent);
}

}  // namespace bv
