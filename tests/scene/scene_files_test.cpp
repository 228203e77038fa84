// Scene files as designers write them: every kind of field, templates with overrides, includes.
#include <gtest/gtest.h>

#include "platform/scene/scene_loader.h"
#include "platform/scene/template.h"
#include "scene_classes.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

class SceneFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixtureFiles();
        Probe::awakes = Probe::destroys = 0;
    }
    void Load(const char* name) {
        ASSERT_TRUE(SceneLoader::Of(world).LoadNow(name)) << JoinErrors(SceneLoader::Of(world).errors());
    }
    template <class T>
    T* Get(const char* path) {
        GameObject* go = world.Find(path);
        EXPECT_TRUE(go) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    LogCapture log;
    World world;
};

TEST_F(SceneFilesTest, EveryFieldKindArrivesAsWritten) {
    Load("all_kinds");
    GameObject* holder = world.Find("Holder");
    ASSERT_TRUE(holder);
    Probe* p = holder->GetComponent<Probe>();
    ASSERT_TRUE(p);
    GameObject* ball = world.Find("Targets/Ball");
    GameObject* ears = world.Find("Targets/Ears");
    ASSERT_TRUE(ball && ears);

    EXPECT_EQ(holder->tag, "Player");
    EXPECT_EQ(holder->transform().localPosition, Vec3(1, 2, 3));
    EXPECT_NEAR(holder->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(holder->transform().localScale, Vec3(2));
    EXPECT_FALSE(world.Find("Targets")->activeSelf());

    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "good dog");
    EXPECT_EQ(p->size, Vec2(1, 2));
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    EXPECT_EQ(p->weights, Vec4(1, 2, 3, 4));
    EXPECT_NEAR(p->turn.z, 0.7071068f, 1e-5);
    EXPECT_NEAR(p->turn.w, 0.7071068f, 1e-5);
    EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Happy);
    EXPECT_EQ(p->target.get(), ball);
    EXPECT_EQ(p->listener.get(), ears->GetComponent<LoudListener>());  // a subclass fills a base-typed field
    ASSERT_TRUE(p->icon);
    EXPECT_EQ(p->icon.name(), "bone");
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn.get(), Assets::Get<Template>("Crate"));

    ASSERT_EQ(p->Total_Modes.size(), 2u);
    const Level& first = p->Total_Modes[0];
    ASSERT_EQ(first.Levels.size(), 2u);
    EXPECT_EQ(first.Levels[1].get(), ears);
    EXPECT_EQ(first.Instruction, (std::vector<std::string>{"Fetch the ball", "Sit"}));
    EXPECT_EQ(first.LevelScore, (std::vector<int>{100, 150}));
    EXPECT_TRUE(p->Total_Modes[1].Levels.empty());
    EXPECT_EQ(p->Total_Modes[1].LevelScore, std::vector<int>{5});
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[0].get(), ball);
    EXPECT_FALSE(p->items[1].WasSet());
    EXPECT_EQ(p->items[2].get(), world.Find("Targets"));

    // Bound calls reach the component, disabled or not, with their argument.
    auto* l = ears->GetComponent<LoudListener>();
    EXPECT_FALSE(l->enabled());
    EXPECT_TRUE(p->onTap.Invoke());
    EXPECT_EQ(l->got, 3);
    ASSERT_EQ(p->onDone.size(), 5u);
    for (const CallBinding& b : p->onDone) EXPECT_TRUE(b.Invoke());
    EXPECT_EQ(l->pings, 1);
    EXPECT_EQ(l->gotObject.get(), ball);
    EXPECT_EQ(l->gotText, "woof");
    EXPECT_FLOAT_EQ(l->gotFloat, 0.5f);
    EXPECT_EQ(l->gotListener.get(), l);

    // Enums by number; two components of one class; colours without alpha.
    auto probes = world.Find("ByNumber")->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->mood, Mood::Angry);
    EXPECT_EQ(probes[0]->tint, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(probes[1]->label, "second");

    // Creation hooks ran after every field (and the reference targets) were in place.
    EXPECT_EQ(p->countAtAwake, 7);
    EXPECT_TRUE(p->targetAtAwake);
}

TEST_F(SceneFilesTest, TemplatesWithOverridesAndNesting) {
    Load("templates");
    Probe* dog = Get<Probe>("Dog");
    Probe* rex = Get<Probe>("Rex");
    ASSERT_TRUE(dog && rex);
    // References written in the template point into each copy.
    EXPECT_EQ(dog->target.get(), world.Find("Dog/Collar"));
    EXPECT_EQ(rex->target.get(), world.Find("Rex/Collar"));
    EXPECT_EQ(rex->listener.get(), Get<Listener>("Rex/Collar"));
    EXPECT_EQ(dog->count, 1);
    ASSERT_TRUE(rex->onTap.Invoke());
    EXPECT_EQ(rex->count, 5);  // 4 from the override, one bark on itself
    EXPECT_EQ(dog->count, 1);
    EXPECT_EQ(world.Find("Rex")->tag, "Dog");
    EXPECT_EQ(world.Find("Rex")->transform().localPosition, Vec3(5, 0, 0));
    // The override's own reference is written in the scene, so it resolves there.
    ASSERT_EQ(rex->items.size(), 1u);
    EXPECT_EQ(rex->items[0].get(), world.Find("Yard"));
    // Children added to the root and to a template child; a child switched off, a component disabled.
    GameObject* rexRoot = world.Find("Rex");
    ASSERT_EQ(rexRoot->childCount(), 2u);
    EXPECT_EQ(rexRoot->GetChild(1)->name, "Hat");
    EXPECT_FALSE(world.Find("Rex/Collar")->activeSelf());
    EXPECT_TRUE(world.Find("Rex/Collar/Tag"));
    EXPECT_FALSE(Get<Listener>("Rex/Collar")->enabled());
    EXPECT_TRUE(Get<Listener>("Dog/Collar")->enabled());
    // A template inside a template, pointing into it, with the outer template's override.
    EXPECT_EQ(Get<Probe>("Kennel")->target.get(), world.Find("Kennel/Rex/Collar"));
    EXPECT_EQ(Get<Probe>("Kennel/Rex")->target.get(), world.Find("Kennel/Rex/Collar"));
    EXPECT_EQ(world.Find("Kennel/Rex/Collar")->tag, "Shiny");
    // Scene objects refer into copies.
    Probe* yard = Get<Probe>("Yard");
    EXPECT_EQ(yard->target.get(), world.Find("Rex/Collar/Tag"));
    EXPECT_EQ(yard->listener.get(), Get<Listener>("Kennel/Rex/Collar"));
}

TEST_F(SceneFilesTest, RunTimeInstancesAreCopiesWithTheirFieldsSetBeforeTheirHooks) {
    const Template* dog = Assets::Get<Template>("Dog");
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->objectCount(), 2u);
    GameObject* pen = world.CreateObject("Pen");
    pen->transform().localPosition = Vec3(10, 0, 0);
    const int before = Probe::awakes;
    GameObject* a = Instantiate(world, *dog, Vec3(1, 0, 0), AngleAxis(90, kUp), pen);
    GameObject* b = Instantiate(AssetRef<Template>(dog), Vec3(2, 0, 0), kIdentity);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Probe::awakes, before + 2);
    EXPECT_EQ(a->parent(), pen);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_NEAR(glm::length(a->transform().position() - Vec3(1, 0, 0)), 0, 1e-5);  // world pose
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    Probe* pa = a->GetComponent<Probe>();
    Probe* pb = b->GetComponent<Probe>();
    EXPECT_EQ(pa->target.get(), a->Find("Collar"));
    EXPECT_EQ(pb->target.get(), b->Find("Collar"));
    EXPECT_EQ(pa->countAtAwake, 1);
    EXPECT_TRUE(pa->targetAtAwake);
    EXPECT_TRUE(a->activeInHierarchy());
    // Changing one copy leaves the template and the other copy alone.
    pa->onTap.Invoke();
    EXPECT_EQ(pa->count, 2);
    EXPECT_EQ(pb->count, 1);
    EXPECT_EQ(Instantiate(world, *dog)->GetComponent<Probe>()->count, 1);
}

TEST_F(SceneFilesTest, IncludesPlaceTheirObjectsWhereTheyStandAndShareTheScenePaths) {
    Load("includes");
    const auto& roots = world.activeScene().roots();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name, "HUD");
    EXPECT_EQ(roots[1]->name, "GameManager");
    Probe* gm = Get<Probe>("GameManager");
    ASSERT_EQ(gm->items.size(), 3u);
    EXPECT_EQ(gm->items[0].get(), world.Find("Levels/Family/00"));
    EXPECT_EQ(gm->items[1].get(), world.Find("Levels/Family/01/Ball"));  // an include inside an include
    EXPECT_EQ(gm->items[2].get(), world.Find("HUD"));
    EXPECT_EQ(Get<Probe>("Levels/Family/00")->target.get(), world.Find("GameManager"));
    EXPECT_EQ(world.Find("Levels/Family")->childCount(), 2u);
}

}  // namespace
}  // namespace bv::test
