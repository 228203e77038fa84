// The chosen dog and puppy in a level's cut-scenes and the chosen puppy's skin.
#include <memory>

#include "frontend/cutscene_sets.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Makes n children of parent, named stem0, stem1 and so on, and switches each one off. A child
// found active later was therefore switched on by the component under test.
std::vector<Ref<GameObject>> Hidden(World& world, GameObject* parent, const char* stem, int n) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.CreateObject(stem + std::to_string(i), parent);
        go->SetActive(false);
        out.emplace_back(go);
    }
    return out;
}

// The saved choices are indexes into the lists, so with 2 and 1 saved, Dog2 and Pup1 must come on
// while Dog0 and Pup0 stay off.
TEST(CutsceneSets, TheChosenDogShowsAndTheChosenPuppyStaysShown) {
    LevelWorld w;
    w.Set("selecteddog", 2);
    w.Set("selectedpuppy", 1);
    GameObject* root = w.world.CreateObject("Cutscene");
    auto* dogs = root->AddComponent<selecteddogforcutscenes>();
    dogs->dogs = Hidden(w.world, root, "Dog", 4);
    EXPECT_EQ(selecteddogforcutscenes::Instance.get(), dogs);  // at creation, before the first frame
    auto* pups = root->AddComponent<selectedpupyforcytscene>();
    pups->pupies = Hidden(w.world, root, "Pup", 4);
    w.Step();
    EXPECT_TRUE(dogs->dogs[2]->activeSelf());
    EXPECT_FALSE(dogs->dogs[0]->activeSelf());
    EXPECT_EQ(selectedpupyforcytscene::Instance.get(), pups);
    EXPECT_TRUE(pups->pupies[1]->activeSelf());
    pups->pupies[1]->SetActive(false);  // a cut-scene hides it
    // The second frame shows that the puppy is switched on again after the start, not just once in
    // the first frame.
    w.Step();
    EXPECT_TRUE(pups->pupies[1]->activeSelf());
    EXPECT_FALSE(pups->pupies[0]->activeSelf());
}

TEST(CutsceneSets, PuppySkinIsTheChosenOnesAndStaysOnThisModel) {
    LevelWorld w;
    w.Set("selectedpuppy", 1);
    auto material = std::make_unique<Material>();
    material->name = "fixture_puppy_skin";
    // The asset store takes ownership of the material. The raw pointer is kept to check at the end
    // that the shared material was left untouched.
    auto* shared = static_cast<const Material*>(Assets::Add(Material::kAssetType, std::move(material)));
    std::vector<AssetRef<Texture>> skins;
    for (const char* n : {"fixture_pup0", "fixture_pup1"}) {
        auto t = std::make_unique<Texture>();
        t->name = n;
        skins.emplace_back(static_cast<const Texture*>(Assets::Add(Texture::kAssetType, std::move(t))));
    }
    GameObject* puppy = w.world.CreateObject("Puppy");
    auto* skinChange = puppy->AddComponent<puppytexturechange>();
    skinChange->Textures = skins;
    auto* mesh = w.world.CreateObject("Mesh", puppy)->AddComponent<SkinnedMeshRenderer>();
    mesh->SetMaterial(AssetRef<Material>(shared));
    w.Step();
    // Stops the test here if there is no material, because the next line dereferences it.
    ASSERT_NE(mesh->material(), nullptr);
    EXPECT_EQ(mesh->material()->mainTexture.get(), skins[1].get());
    EXPECT_FALSE(shared->mainTexture);  // other puppies that share the material keep theirs
}

}  // namespace
}  // namespace bv::test
