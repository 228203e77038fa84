// Render-side state: which camera is the main one, material slots and instances, particle effects
// started by activation, minimap markers, and material files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/media/render.h"
#include "support/test_support.h"

namespace bv {
namespace {

// Assets takes over the material, so the name and colour are filled in first and the caller gets a
// borrowed pointer.
const Material* AddMaterial(const std::string& name, Color c) {
    auto m = std::make_unique<Material>();
    m->name = name;
    m->color = c;
    return static_cast<const Material*>(Assets::Add(Material::kAssetType, std::move(m)));
}

TEST(Cameras, TheMainCameraIsTheTaggedOneElseTheDeepest) {
    struct Cam {
        const char* name;
        const char* tag;
        float depth;
        bool enabled;
        bool active;
    };
    struct Case {
        const char* what;
        std::vector<Cam> cams;
        // An empty name means that no camera qualifies.
        const char* main;
    };
    // In the disabled and inactive cases the car's camera has neither the tag nor the greater
    // depth. It can win only if the follow camera is left out altogether, not merely ranked lower.
    const Case cases[] = {
        {"tagged wins over deeper",
         {{"follow", "MainCamera", 0, true, true}, {"cutscene", "Untagged", 5, true, true}}, "follow"},
        {"no tag: highest depth", {{"a", "Untagged", 1, true, true}, {"b", "Untagged", 3, true, true}}, "b"},
        {"a disabled tagged camera does not count",
         {{"follow", "MainCamera", 0, false, true}, {"car", "Untagged", -1, true, true}}, "car"},
        {"an inactive object does not count",
         {{"follow", "MainCamera", 0, true, false}, {"car", "Untagged", -1, true, true}}, "car"},
        {"none at all", {{"off", "MainCamera", 0, false, true}}, ""},
    };
    for (const Case& c : cases) {
        // Camera::main() is static and takes no world, so each case has its own World, whose
        // cameras are gone before the next case begins.
        World world;
        for (const Cam& k : c.cams) {
            GameObject* go = world.CreateObject(k.name);
            go->tag = k.tag;
            auto* cam = go->AddComponent<Camera>();
            cam->depth = k.depth;
            cam->SetEnabled(k.enabled);
            go->SetActive(k.active);
        }
        Camera* m = Camera::main();
        // main() returns null when no camera counts, which is compared here as an empty name.
        EXPECT_EQ(m ? m->gameObject().name : std::string(), c.main) << c.what;
    }
    World world;
    // Created out of order on purpose: the draw order must come from the depth, lowest first, so
    // the deepest camera is drawn last.
    for (float d : {2.0f, -1.0f, 0.5f}) world.CreateObject("c")->AddComponent<Camera>()->depth = d;
    std::vector<float> order;
    for (Camera* cam : Camera::InDrawOrder()) order.push_back(cam->depth);
    EXPECT_EQ(order, (std::vector<float>{-1.0f, 0.5f, 2.0f}));
}

TEST(Renderers, SlotsAndInstanceMaterials) {
    World world;
    const Material* glass = AddMaterial("t-glass", {1, 1, 1, 0.3f});
    const Material* milk = AddMaterial("t-milk", {1, 1, 1, 1});
    auto* bottle = world.CreateObject("bottle")->AddComponent<MeshRenderer>();
    // Slot 2 needs a list of three, and the slots in between stay null, so code that walks through
    // materials must expect empty entries.
    bottle->SetMaterial(2, milk);  // fewer slots than that: grown with empty ones
    ASSERT_EQ(bottle->materials.size(), 3u);
    EXPECT_FALSE(bottle->materials[1]);
    // Without a slot number this sets the slot that material() reads.
    bottle->SetMaterial(glass);
    EXPECT_EQ(bottle->material(), glass);

    auto* puppy = world.CreateObject("puppy")->AddComponent<SkinnedMeshRenderer>();
    auto* twin = world.CreateObject("twin")->AddComponent<SkinnedMeshRenderer>();
    // Both renderers start with the same Material object, which makes it visible whether a change
    // to one reaches the other.
    puppy->SetMaterial(glass);
    twin->SetMaterial(glass);
    auto tex = std::make_unique<Texture>();
    tex->name = "t-spots";
    const auto* spots = static_cast<const Texture*>(Assets::Add(Texture::kAssetType, std::move(tex)));
    puppy->SetMainTexture(spots);  // its own copy; the twin keeps the shared material
    EXPECT_EQ(puppy->material()->mainTexture.get(), spots);
    // The copy keeps the rest of the shared material, here glass's alpha of 0.3.
    EXPECT_FLOAT_EQ(puppy->material()->color.a, 0.3f);
    // The shared material must not receive the texture, or every renderer using it would show the
    // spots.
    EXPECT_FALSE(glass->mainTexture);
    EXPECT_EQ(twin->material(), glass);
    // Asking again gives the same copy. A new one each time would lose the texture that was just
    // set.
    EXPECT_EQ(puppy->instanceMaterial(), puppy->material());  // made once

    // A shared material's properties change for every user (the sky's exposure fade).
    glass->SetFloat("_Exposure", 0.6f);
    // twin holds glass itself, so it sees the new value at once. SetFloat can be called through a
    // const pointer, so constness does not protect a shared material from this.
    EXPECT_FLOAT_EQ(twin->material()->GetFloat("_Exposure"), 0.6f);
}

TEST(Particles, PlayWhenSwitchedOnAndStopWhenTold) {
    World world;
    GameObject* fx = world.CreateObject("SuccesParticles");
    // Off before the component is added, so that the later activation is the event that starts it.
    fx->SetActive(false);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.5f;
    EXPECT_FALSE(ps->isPlaying());
    fx->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // 40 frames are about 0.67 s, past the 0.5 s duration. With loop on, the effect would still be
    // playing.
    world.StepFrames(40, 1 / 60.0f);
    EXPECT_FALSE(ps->isPlaying());  // ran its course
    fx->SetActive(false);
    fx->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());  // every activation starts it again
    // The object stays active here: stopping the effect does not depend on switching it off.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
}

TEST(Minimap, MarkersShowWhileEnabledAndFlagged) {
    World world;
    auto* a = world.CreateObject("racedog")->AddComponent<MinimapMarker>();
    auto* b = world.CreateObject("bone")->AddComponent<MinimapMarker>();
    a->SetEnabled(false);
    // Comparing the whole list also shows that the disabled marker is missing, not only that the
    // other one is there.
    EXPECT_EQ(MinimapMarker::Visible(), std::vector<MinimapMarker*>{b});
    a->SetEnabled(true);
    // A flag of its own beside the component's enabled state. Both must be true for a marker to
    // show, and b is still enabled here.
    b->isActive = false;  // found: its marker goes
    EXPECT_EQ(MinimapMarker::Visible(), std::vector<MinimapMarker*>{a});
}

TEST(Materials, FilesLoadOrSayWhatIsWrong) {
    test::TempDir dir;
    const std::string old = Assets::ContentDir();
    std::filesystem::create_directories(dir.File("materials"));
    std::filesystem::create_directories(dir.File("textures"));
    // Not a real image. It is enough here that a file of that name exists for the material to
    // find.
    std::ofstream(dir.File("textures/m-skin.png")) << "png";
    // The colour has three numbers, so alpha must fall back to 1, as checked below.
    std::ofstream(dir.File("materials/m-sky.yaml")) << "color: [0.5, 0.6, 1]\nmainTexture: m-skin\n"
                                                       "renderingMode: Transparent\nfloats: {_Exposure: 1.3}\n";
    std::ofstream(dir.File("materials/m-bad.yaml")) << "color: [1, 1, 1]\nrenderingMode: Glass\n";
    // A missing texture makes the whole material fail; it is not loaded without one.
    std::ofstream(dir.File("materials/m-notex.yaml")) << "mainTexture: m-none\n";
    Assets::SetContentDir(dir.path());
    std::string error;
    const auto* sky = Assets::Get<Material>("m-sky", &error);
    ASSERT_TRUE(sky) << error;
    EXPECT_EQ(sky->renderingMode, RenderingMode::Transparent);
    EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 1.3f);
    EXPECT_EQ(sky->mainTexture.name(), "m-skin");
    EXPECT_FLOAT_EQ(sky->color.a, 1);
    EXPECT_FALSE(Assets::Get<Material>("m-bad", &error));
    EXPECT_NE(error.find("m-bad.yaml:2:16: renderingMode: must be Opaque"), std::string::npos) << error;
    EXPECT_FALSE(Assets::Get<Material>("m-notex", &error));
    EXPECT_NE(error.find("mainTexture: texture \"m-none\""), std::string::npos) << error;
    // Later tests in the process use the same setting, and this folder goes away with dir.
    Assets::SetContentDir(old);
}

}  // namespace
}  // namespace bv
