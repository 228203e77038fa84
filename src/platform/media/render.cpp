/*
 * Holds the state a view needs to draw a scene: materials, cameras, renderers, particles, sky and
 * fog, and minimap markers. Textures and materials are loaded by name through loaders registered
 * with Assets during static initialization. Cameras and markers add themselves to a shared list
 * when enabled and leave it when disabled, and the queries filter that list again on each call.
 * Sky and fog live in class-wide statics that a scene's component overwrites as it wakes.
 */
#include "platform/media/render.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/media/media_content.h"

namespace bv {

// ---- materials and textures ----------------------------------------------------------------------

bool Material::HasFloat(std::string_view property) const {
    for (const auto& [k, v] : floats)
        if (k == property) return true;
    return false;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (const auto& [k, v] : floats)
        if (k == property) return v;
    LogOnce(LogLevel::Warning, "material|" + name + "/" + std::string(property),
            "material \"" + name + "\" has no float property \"" + std::string(property) + "\"");
    return fallback;
}

// Overwrites the first entry with this name, the same one GetFloat finds, and appends only when
// there is none.
void Material::SetFloat(std::string_view property, float value) const {
    for (auto& [k, v] : floats)
        if (k == property) {
            v = value;
            return;
        }
    floats.emplace_back(std::string(property), value);
}

namespace {

std::unique_ptr<Asset> LoadTexture(std::string_view name, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(Assets::ContentDir()) / "textures";
    // The extensions are tried in order, so a .png wins over a .jpg or .tga of the same name. Only
    // the path is recorded; the image itself is not read here.
    for (const char* ext : {".png", ".jpg", ".tga"}) {
        fs::path p = dir / (std::string(name) + ext);
        if (fs::exists(p)) {
            auto t = std::make_unique<Texture>();
            t->path = p.string();
            return t;
        }
    }
    error = "texture \"" + std::string(name) + "\": no " + (dir / std::string(name)).string() + ".png, .jpg or .tga";
    return nullptr;
}

std::unique_ptr<Asset> LoadMaterial(std::string_view name, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(Assets::ContentDir()) / "materials" / (std::string(name) + ".yaml");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "material \"" + std::string(name) + "\": no file " + file.string();
        return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto m = std::make_unique<Material>();
    // A parse failure discards the half-filled material, and the parser's own message reaches the
    // caller through error.
    if (!ParseMaterial(text, file.string(), *m, error)) return nullptr;
    return m;
}

// The comma expression runs both registrations for their side effects while the constant is
// initialized; the constant's value is never read.
[[maybe_unused]] const bool kLoaders = (Assets::RegisterLoader(Texture::kAssetType, LoadTexture),
                                        Assets::RegisterLoader(Material::kAssetType, LoadMaterial), true);

}  // namespace

// ---- cameras ---------------------------------------------------------------------------------------

namespace {
// Live cameras in the order they were enabled; entries die with their camera.
std::vector<Ref<Camera>>& LiveCameras() {
    // A function-local static is built on first use, so the list exists whenever the first camera
    // enables itself.
    static std::vector<Ref<Camera>> v;
    return v;
}
}  // namespace

void Camera::Reflect(ClassInfo<Camera>& c) {
    c.Field("depth", &Camera::depth)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
}

void Camera::OnEnable() { LiveCameras().push_back(Ref<Camera>(this)); }

void Camera::OnDisable() {
    auto& v = LiveCameras();
    // Dead references are swept out along with this camera, so the list does not keep them past
    // the next disable.
    std::erase_if(v, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

Camera* Camera::main() {
    Camera* best = nullptr;
    bool bestTagged = false;
    for (const Ref<Camera>& r : LiveCameras()) {
        Camera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        const bool tagged = c->gameObject().CompareTag("MainCamera");
        // A tagged camera beats an untagged one whatever their depths: tagged at depth 0 wins over
        // untagged at depth 10. Between cameras of equal standing the greater depth wins, and the
        // strict comparison leaves a tie with the one enabled first.
        if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth > best->depth)) {
            best = c;
            bestTagged = tagged;
        }
    }
    return best;
}

std::vector<Camera*> Camera::InDrawOrder() {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : LiveCameras())
        if (Camera* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // The sort must be stable, since the list's order of enabling is what settles equal depths.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

BV_REGISTER_COMPONENT(Camera);

// ---- renderers ---------------------------------------------------------------------------------------

void Renderer::Reflect(ClassInfo<Renderer>& c) { c.Field("materials", &Renderer::materials); }

void Renderer::SetMaterial(size_t slot, AssetRef<Material> m) {
    if (materials.size() <= slot) materials.resize(slot + 1);
    materials[slot] = m;
}

// The cached copy is reused only while slot 0 still holds it. If another material has been put
// there since, a new copy is made from that one, so the caller's change applies to what the
// renderer now shows. With no material in slot 0 the copy starts from Material's defaults. The
// asset store is handed ownership; instance_ merely points at the copy.
const Material* Renderer::instanceMaterial() {
    if (instance_ && !materials.empty() && materials[0].get() == instance_) return instance_;
    const Material* shared = material();
    auto copy = std::make_unique<Material>();
    if (shared) {
        copy->color = shared->color;
        copy->mainTexture = shared->mainTexture;
        copy->renderingMode = shared->renderingMode;
        copy->floats = shared->floats;
    }
    // Registered as an asset so that copies of this renderer may keep pointing at it safely.
    static int counter = 0;
    // The counter is shared by all renderers, so two copies of one material get different names.
    // Copying a copy stacks the suffixes, as in "Wall (Instance 1) (Instance 2)".
    copy->name = (shared ? shared->name : std::string("Default-Material")) + " (Instance " + std::to_string(++counter) + ")";
    instance_ = static_cast<const Material*>(Assets::Add(Material::kAssetType, std::move(copy)));
    SetMaterial(0, AssetRef<Material>(instance_));
    return instance_;
}

namespace {
// A template because the two mesh renderers each declare their own primitive and mesh members,
// while materials comes from their common base.
template <class T>
void ReflectPrimitive(ClassInfo<T>& c) {
    c.template Enum<PrimitiveKind>({{"None", PrimitiveKind::None},
                                    {"Box", PrimitiveKind::Box},
                                    {"Sphere", PrimitiveKind::Sphere},
                                    {"Capsule", PrimitiveKind::Capsule},
                                    {"Cylinder", PrimitiveKind::Cylinder},
                                    {"Plane", PrimitiveKind::Plane}});
    c.Field("materials", &Renderer::materials).Field("primitive", &T::primitive).Field("mesh", &T::mesh);
}
}  // namespace

void MeshRenderer::Reflect(ClassInfo<MeshRenderer>& c) { ReflectPrimitive(c); }
void SkinnedMeshRenderer::Reflect(ClassInfo<SkinnedMeshRenderer>& c) { ReflectPrimitive(c); }

BV_REGISTER_COMPONENT(Renderer);
BV_REGISTER_COMPONENT(MeshRenderer);
BV_REGISTER_COMPONENT(SkinnedMeshRenderer);

void SpriteRenderer::Reflect(ClassInfo<SpriteRenderer>& c) {
    c.Field("sprite", &SpriteRenderer::sprite).Field("color", &SpriteRenderer::color);
}
BV_REGISTER_COMPONENT(SpriteRenderer);

// ---- particles ---------------------------------------------------------------------------------------

void ParticleSystem::Reflect(ClassInfo<ParticleSystem>& c) {
    c.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("startColor", &ParticleSystem::startColor)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop);
}

// Calling this on a running effect restarts its duration from the current game time.
void ParticleSystem::Play() {
    playing_ = true;
    startTime_ = time().time;
}

void ParticleSystem::Stop() { playing_ = false; }

// Expiry is worked out on reading and nothing clears playing_ when the time runs out. An effect of
// duration 5 started at 10 is playing at 14.9 and not at 15. Setting loop to true after that would
// make it count as playing again.
bool ParticleSystem::isPlaying() const {
    if (!playing_ || !isActiveAndEnabled()) return false;
    return loop || time().time - startTime_ < duration;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Clearing the flag means that enabling the component again does not resume the effect; it starts
// afresh if playOnAwake is set and otherwise waits for Play.
void ParticleSystem::OnDisable() { playing_ = false; }

BV_REGISTER_COMPONENT(ParticleSystem);

void Outline::Reflect(ClassInfo<Outline>& c) {
    c.Field("outlineColor", &Outline::outlineColor).Field("outlineWidth", &Outline::outlineWidth);
}
BV_REGISTER_COMPONENT(Outline);

// ---- sky and fog ---------------------------------------------------------------------------------------

AssetRef<Material> RenderSettings::skybox;
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
float RenderSettings::fogDensity = 0.01f;
Color RenderSettings::ambientLight{0.2f, 0.2f, 0.2f, 1};

// These values repeat the initializers above, so a changed default has to be changed in both
// places.
void RenderSettings::Reset() {
    skybox = {};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogDensity = 0.01f;
    ambientLight = {0.2f, 0.2f, 0.2f, 1};
}

void SceneRenderSettings::Reflect(ClassInfo<SceneRenderSettings>& c) {
    c.Field("skybox", &SceneRenderSettings::skybox)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Field("ambientLight", &SceneRenderSettings::ambientLight);
}

// All five values are written whether or not the scene set them, so nothing from an earlier scene
// shows through. If several of these components wake, the last one decides.
void SceneRenderSettings::Awake() {
    RenderSettings::skybox = skybox;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::ambientLight = ambientLight;
}
BV_REGISTER_COMPONENT(SceneRenderSettings);

// ---- minimap kit ---------------------------------------------------------------------------------------

namespace {
std::vector<Ref<MinimapMarker>>& LiveMarkers() {
    static std::vector<Ref<MinimapMarker>> v;
    return v;
}
}  // namespace

void MinimapMarker::Reflect(ClassInfo<MinimapMarker>& c) {
    c.Field("isActive", &MinimapMarker::isActive)
        .Field("icon", &MinimapMarker::icon)
        .Field("iconColor", &MinimapMarker::iconColor)
        .Field("size", &MinimapMarker::size);
}

void MinimapMarker::OnEnable() { LiveMarkers().push_back(Ref<MinimapMarker>(this)); }

void MinimapMarker::OnDisable() {
    // Clearing isActive does not remove a marker from the list; only disabling does. A marker can
    // therefore be hidden and shown by its flag alone without losing its place.
    std::erase_if(LiveMarkers(), [this](const Ref<MinimapMarker>& r) { return !r || r.get() == this; });
}

std::vector<MinimapMarker*> MinimapMarker::Visible() {
    std::vector<MinimapMarker*> out;
    Visible(out);
    return out;
}

// Clearing keeps the vector's capacity, so a caller passing the same one each frame seldom
// allocates. The results are plain pointers in order of enabling, meant for use at once, since
// they do not notice a marker being destroyed.
void MinimapMarker::Visible(std::vector<MinimapMarker*>& out) {
    out.clear();
    for (const auto& r : LiveMarkers())
        if (MinimapMarker* m = r.get(); m && m->visible()) out.push_back(m);
}
BV_REGISTER_COMPONENT(MinimapMarker);

void MinimapController::Reflect(ClassInfo<MinimapController>& c) {
    c.Field("carMode", &MinimapController::carMode)
        .Field("target", &MinimapController::target)
        .Field("zoom", &MinimapController::zoom)
        .Operation("SetCarMode", &MinimapController::SetCarMode);
}
BV_REGISTER_COMPONENT(MinimapController);

}  // namespace bv
