// Render-side state: what the desktop view would draw, kept as plain data that game code switches
// and tests read. Nothing here draws; the desktop player reads these components each frame.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/kits/ui.h"

namespace bv {

// An image file of content/textures/ (NAME.png, .jpg or .tga), known by name.
class Texture : public Asset {
public:
    static constexpr const char* kAssetType = "texture";
    std::string path;
};

enum class RenderingMode { Opaque, Cutout, Fade, Transparent };

// A surface look: colour, main texture, rendering mode and named float properties ("_Exposure").
// Materials are shared, like the assets they are: a change through any reference shows on every
// renderer that uses the material (the sky's exposure fade relies on it), hence the mutable state.
// A renderer that needs a change of its own asks for its instance material.
class Material : public Asset {
public:
    static constexpr const char* kAssetType = "material";

    mutable Color color;
    mutable AssetRef<Texture> mainTexture;
    mutable RenderingMode renderingMode = RenderingMode::Opaque;
    mutable std::vector<std::pair<std::string, float>> floats;

    bool HasFloat(std::string_view property) const;
    // The property's value; `fallback` when the material has none (a warning names the material once).
    float GetFloat(std::string_view property, float fallback = 0) const;
    void SetFloat(std::string_view property, float value) const;
    void SetColor(const Color& c) const { color = c; }
    void SetMainTexture(AssetRef<Texture> t) const { mainTexture = t; }
    void SetRenderingMode(RenderingMode m) const { renderingMode = m; }
};

// A camera view. Higher `depth` draws later, over lower ones. The main camera is the enabled camera
// on an active object tagged "MainCamera" (highest depth first), or else the highest-depth one.
class Camera : public Behaviour {
public:
    float depth = 0;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    static Camera* main();
    // The live cameras, lowest depth first (ties in the order they were enabled).
    static std::vector<Camera*> InDrawOrder();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassInfo<Camera>& c);
};

enum class PrimitiveKind { None, Box, Sphere, Capsule, Cylinder, Plane };

// Something drawn with materials, one per slot. Enabling and disabling shows and hides it.
class Renderer : public Behaviour {
public:
    std::vector<AssetRef<Material>> materials;

    // Slot 0, or null.
    const Material* material() const { return materials.empty() ? nullptr : materials[0].get(); }
    void SetMaterial(AssetRef<Material> m) { SetMaterial(0, m); }
    // Replaces slot k, adding empty slots up to it when the renderer has fewer.
    void SetMaterial(size_t slot, AssetRef<Material> m);
    void SetMaterials(std::vector<AssetRef<Material>> list) { materials = std::move(list); }
    // A copy of slot 0 that belongs to this renderer alone (made on first use and put in slot 0), for
    // changes such as a puppy's own skin texture that must not reach the other users of the material.
    const Material* instanceMaterial();
    void SetMainTexture(AssetRef<Texture> t) { if (auto* m = instanceMaterial()) m->SetMainTexture(t); }

    static void Reflect(ClassInfo<Renderer>& c);

private:
    const Material* instance_ = nullptr;
};

// A mesh drawn in the scene: a built-in primitive scaled by the transform, or a mesh asset by name.
class MeshRenderer : public Renderer {
public:
    PrimitiveKind primitive = PrimitiveKind::Box;
    std::string mesh;  // used when primitive is None

    static void Reflect(ClassInfo<MeshRenderer>& c);
};

// A character's skinned mesh; the desktop view shows it like a mesh in its pose. With `primitive:
// None` and no mesh it is the skin of a figure built of parts: the meshes under its object are drawn
// only while it is enabled, so disabling it hides the whole body (a cook who leaves the kitchen).
class SkinnedMeshRenderer : public Renderer {
public:
    PrimitiveKind primitive = PrimitiveKind::Capsule;
    std::string mesh;

    bool skinsParts() const { return primitive == PrimitiveKind::None && mesh.empty(); }

    static void Reflect(ClassInfo<SkinnedMeshRenderer>& c);
};

// A flat sprite in the world (the switchboard's on/off picture); its colour's alpha fades it.
class SpriteRenderer : public Behaviour {
public:
    AssetRef<Sprite> sprite;
    Color color;

    void SetAlpha(float a) { color.a = Clamp01(a); }

    static void Reflect(ClassInfo<SpriteRenderer>& c);
};

// A particle effect. It starts when its object is switched on (with playOnAwake) and runs for
// `duration` seconds of game time, or until stopped when looping.
class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;
    Color startColor;

    void Play();
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassInfo<ParticleSystem>& c);

private:
    bool playing_ = false;
    double startTime_ = 0;
};

// Highlights its object's outline while enabled (props the player can use).
class Outline : public Behaviour {
public:
    Color outlineColor{1, 1, 1, 1};
    float outlineWidth = 2;

    static void Reflect(ClassInfo<Outline>& c);
};

// The scene's sky and fog, read by the desktop view. Class-wide, like the scene state it stands for;
// SceneRenderSettings applies a scene's own values at load and Reset restores the defaults.
class RenderSettings {
public:
    static AssetRef<Material> skybox;
    static bool fog;
    static Color fogColor;
    static float fogDensity;
    static Color ambientLight;

    static void Reset();
};

// Scene data: the sky and fog a scene starts with, applied when its object is created.
class SceneRenderSettings : public Behaviour {
public:
    AssetRef<Material> skybox;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    void Awake() override;

    static void Reflect(ClassInfo<SceneRenderSettings>& c);
};

// Minimap kit: a marker shows its object on the minimap while the component is enabled and its
// active flag is set (levels clear the flag when a target is found).
class MinimapMarker : public Behaviour {
public:
    bool isActive = true;
    std::string icon;
    Color iconColor;
    float size = 1;

    bool visible() const { return isActive && isActiveAndEnabled(); }
    // The markers the minimap would draw now.
    static std::vector<MinimapMarker*> Visible();
    // The same into `out` (cleared first), for a caller that draws them every frame.
    static void Visible(std::vector<MinimapMarker*>& out);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassInfo<MinimapMarker>& c);
};

// Minimap kit: the map canvas's controller. In car mode the map follows the car at a wider zoom.
class MinimapController : public Behaviour {
public:
    bool carMode = false;
    Ref<GameObject> target;  // what the map centres on
    float zoom = 1;

    void SetCarMode(bool on) { carMode = on; }

    static void Reflect(ClassInfo<MinimapController>& c);
};

}  // namespace bv
