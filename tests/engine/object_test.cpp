// Objects, transforms, weak references, lookups and reflection.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/engine.h"
#include "support/test_support.h"

namespace bv {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Compares by straight-line distance, so one eps covers all three axes together. The unit is
// whatever the vectors hold: the Euler round trip passes degrees and therefore a looser eps.
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::length(a - b) < eps; }

// Counts its hooks, so a test can tell "not yet created" from "created once" and can see whether
// teardown has begun.
struct Tagged : Behaviour {
    int awakes = 0, destroys = 0;
    void Awake() override { ++awakes; }
    void OnDestroy() override { ++destroys; }
};
BV_REGISTER_COMPONENT(Tagged);

struct Other : Behaviour {};
BV_REGISTER_COMPONENT(Other);

TEST(Transform, EulerConventionAndRoundTrip) {
    // Yaw turns +Z toward +X; pitch turns +Z downward.
    EXPECT_TRUE(Near(EulerToQuat({0, 90, 0}) * kForward, {1, 0, 0}));
    EXPECT_TRUE(Near(EulerToQuat({90, 0, 0}) * kForward, {0, -1, 0}));
    EXPECT_TRUE(Near(EulerToQuat({0, 0, 90}) * kRight, {0, 1, 0}));
    // The angles stay within 0 to 360 because that is the form QuatToEuler must give back: 350 has
    // to return as 350, not as -10. No pitch here is exactly 90 degrees up or down, where yaw and
    // roll can no longer be told apart.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 5, 0), Vec3(0, 270, 45), Vec3(80, 120, 10)}) {
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        // The forward vector is blind to roll, so this checks yaw and pitch as a direction. The
        // comparison of all three angles below covers roll as well.
        EXPECT_TRUE(Near(EulerToQuat(back) * kForward, EulerToQuat(e) * kForward)) << e.x << " " << e.y << " " << e.z;
        EXPECT_TRUE(Near(back, e, 1e-2f)) << back.x << " " << back.y << " " << back.z;
    }
}

TEST(Transform, WorldPoseThroughParentsAndReparenting) {
    World w;
    GameObject* parent = w.CreateObject("parent");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().localScale = {2, 2, 2};
    GameObject* child = w.CreateObject("child", parent);
    child->transform().localPosition = {0, 0, 1};
    // Scale, then rotation, then translation: (0, 0, 1) doubled is (0, 0, 2), the yaw of 90 turns
    // it to (2, 0, 0), and the parent's position makes it (12, 0, 0).
    EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));

    child->transform().SetPosition({10, 5, 0});
    // The way back: (10, 5, 0) less the parent's position is (0, 5, 0), which the yaw leaves
    // alone, and dividing by the scale of 2 gives 2.5.
    EXPECT_TRUE(Near(child->transform().localPosition, {0, 2.5f, 0}));

    // Keeping the world pose across a reparent, or keeping the local one.
    const Vec3 world = child->transform().position();
    // With true, the world pose is kept, so the parent's scale of 2 has to move into the child's
    // own scale once it has no parent.
    child->SetParent(nullptr, true);
    EXPECT_TRUE(Near(child->transform().position(), world));
    EXPECT_TRUE(Near(child->transform().lossyScale(), {2, 2, 2}));
    // With false, the local values are kept. The child was a root just before, so its local
    // position is the old world position, now read relative to the parent.
    child->SetParent(parent, false);
    EXPECT_TRUE(Near(child->transform().localPosition, world));
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_EQ(child->Path(), "parent/child");
}

TEST(Transform, LookAtAndFlatLook) {
    World w;
    Transform& t = w.CreateObject("eye")->transform();
    t.localPosition = {0, 0, 0};
    t.LookAt({0, 10, 10});
    EXPECT_TRUE(Near(t.forward(), glm::normalize(Vec3(0, 1, 1))));
    EXPECT_GT(t.up().y, 0);
    // The target is 100 up and 5 to the side. The height is ignored, so the result is exactly
    // level along +X instead of almost straight up.
    t.LookAtFlat({5, 100, 0});
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
}

TEST(GameObject, ActiveInHierarchyFollowsParentsAndCreationWaitsForActivation) {
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* mid = w.CreateObject("mid", root);
    GameObject* leaf = w.CreateObject("leaf", mid);
    mid->SetActive(false);
    // The leaf's own switch is on and only its parent is off. AddComponent still returns the
    // component, but its Awake is held back.
    auto* t = leaf->AddComponent<Tagged>();
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_EQ(t->awakes, 0);  // created at first activation, not before
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_EQ(t->awakes, 1);
    // Switching off and on again higher up must not repeat Awake, which runs once in a component's
    // life.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(t->awakes, 1);
}

TEST(GameObject, LookupsByTypeTagAndPath) {
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* a = w.CreateObject("a", root);
    GameObject* b = w.CreateObject("b", a);
    b->AddComponent<Tagged>();
    a->tag = "Player";
    b->tag = "Player";
    root->AddComponent<Other>();

    // Two objects carry the tag, and the single lookup gives a, the parent, which was also created
    // first.
    EXPECT_EQ(w.FindWithTag("Player"), a);
    EXPECT_EQ(w.FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(w.FindWithTag("player"), nullptr);  // tags are case-sensitive
    // This takes b out of the search too, since b sits below a. The lookups that follow all run
    // with both of them inactive.
    a->SetActive(false);
    EXPECT_EQ(w.FindWithTag("Player"), nullptr);  // active objects only

    // Inactive objects are skipped unless the argument is true. The same rule holds for
    // FindObjectOfType below.
    EXPECT_EQ(root->GetComponentInChildren<Tagged>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Tagged>(true), nullptr);
    // The search goes upward from an object that is itself inactive and finds the component two
    // levels above.
    EXPECT_EQ(b->GetComponentInParent<Other>(), root->GetComponent<Other>());
    EXPECT_EQ(w.FindObjectOfType<Tagged>(), nullptr);
    EXPECT_NE(w.FindObjectOfType<Tagged>(true), nullptr);
    // A lookup by path, unlike one by tag, still finds an object that is inactive in the
    // hierarchy.
    EXPECT_EQ(w.Find("root/a/b"), b);
    EXPECT_EQ(w.Find("root/x"), nullptr);
}

TEST(Ref, GoesStaleAtDestructionNotBefore) {
    test::LogCapture log;
    World w;
    GameObject* go = w.CreateObject("doomed");
    Ref<GameObject> ref(go);
    Ref<Tagged> comp(go->AddComponent<Tagged>());
    // Converted to the base class, the reference still follows the same component, so it has to go
    // stale together with comp.
    Ref<Component> base = comp;
    w.Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    w.Step(kDt);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    EXPECT_EQ(comp.get(), nullptr);
    // The two ways of reading a stale reference differ: get() gives null for the caller to test,
    // while the arrow throws.
    EXPECT_THROW((void)comp->awakes, MissingReference);
    try {
        (void)ref->name;
    } catch (const MissingReference& e) {
        EXPECT_STREQ(e.what(), "reference to a destroyed or unset GameObject");
    }
    try {
        (void)comp->awakes;
    } catch (const MissingReference& e) {
        EXPECT_STREQ(e.what(), "reference to a destroyed or unset Tagged");  // the class name, not a mangled one
    }
    // A new object reusing the slot does not revive the old reference.
    Ref<GameObject> fresh(w.CreateObject("new"));
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(ref);
}

TEST(Destroy, ChildrenComponentsAndDelays) {
    World w;
    GameObject* parent = w.CreateObject("parent");
    auto* child = w.CreateObject("child", parent)->AddComponent<Tagged>();
    Ref<Tagged> childRef(child);
    auto* single = parent->AddComponent<Tagged>();
    Ref<Tagged> singleRef(single);

    // Destroying one component leaves its object and the object's children alone, which is why
    // childRef outlives this step.
    w.Destroy(single);
    EXPECT_EQ(parent->GetComponent<Tagged>(), nullptr);  // gone from lookups at once
    w.Step(kDt);
    EXPECT_FALSE(singleRef);
    EXPECT_TRUE(childRef);

    // The delay is counted in stepped time: after 0.4 s the child is still there, after 0.6 s the
    // 0.5 s have passed and it has gone with its parent.
    w.Destroy(parent, 0.5f);
    w.StepSeconds(0.4f, kDt);
    EXPECT_TRUE(childRef);
    w.StepSeconds(0.2f, kDt);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(Scenes, PersistentObjectsSurviveASwitchAndTheOldSceneIsTornDown) {
    World w;
    GameObject* keep = w.CreateObject("keep");
    Ref<Tagged> kept(keep->AddComponent<Tagged>());
    w.KeepAcrossLoads(keep);
    Ref<Tagged> gone(w.CreateObject("gone")->AddComponent<Tagged>());
    // A plain pointer, because the count is read from inside the builder. It may be used only
    // until the old scene is torn down, hence the read on the "next" branch alone.
    Tagged* goneRaw = gone.get();
    // Starts at -1, so a builder that never ran cannot pass for one that saw 0 destructions.
    int destroyedBeforeSwitch = -1;

    // The builder returns a staged scene, or null with the reason in error. In the null case the
    // world stays in its present scene and logs that reason.
    w.SetSceneBuilder([&](World& world, std::string_view name, std::string& error) -> Scene* {
        if (name != "next") {
            error = "unknown scene";
            return nullptr;
        }
        Scene* s = world.CreateStagingScene(std::string(name));
        world.CreateObjectIn(*s, "fresh")->AddComponent<Other>();
        // The new scene is built while the old one is still whole, so no OnDestroy may have run
        // yet.
        destroyedBeforeSwitch = goneRaw->destroys;
        return s;
    });
    int loads = 0;
    w.AddSceneLoadedListener([&](const Scene&) { ++loads; });
    // A request only marks the load as pending. The switch happens within the next Step.
    w.RequestLoad("next");
    w.RequestLoad("next");  // collapses into the pending one
    w.Step(kDt);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(destroyedBeforeSwitch, 0);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept);
    EXPECT_EQ(w.activeScene().name(), "next");
    EXPECT_NE(w.Find("fresh"), nullptr);

    std::vector<std::string> switched;
    const int id = w.AddActiveListener([&](GameObject& go, bool on) { switched.push_back(go.name + (on ? "+" : "-")); });
    GameObject* fresh = w.Find("fresh");
    fresh->SetActive(false);
    // Already off, so this changes nothing and the listener must stay silent. The change made
    // after RemoveListener is missing from the list as well.
    fresh->SetActive(false);
    fresh->SetActive(true);
    w.RemoveListener(id);
    fresh->SetActive(false);
    EXPECT_EQ(switched, (std::vector<std::string>{"fresh-", "fresh+"}));

    // A world that goes while a scene is still staged frees it too.
    w.CreateObjectIn(*w.CreateStagingScene("half-built"), "staged")->AddComponent<Tagged>();

    test::LogCapture log;
    w.RequestLoad("missing");
    w.Step(kDt);
    EXPECT_TRUE(log.Contains("scene \"missing\" was not loaded: unknown scene"));
    EXPECT_EQ(w.activeScene().name(), "next");
}

// A plain record, not a component: it has no registration of its own and is reached through the
// list field in Reflected.
struct Mode {
    int levels = 0;
    std::vector<Ref<GameObject>> branches;
    static void Reflect(RecordInfo<Mode>& r) { r.Field("levels", &Mode::levels).Field("branches", &Mode::branches); }
};

enum class Side { Forward, Backward };

// Has one field for each kind of value the table must describe: flag, number, list of records,
// enum and component reference. The three operations take an integer, a string and a reference.
struct Reflected : Behaviour {
    bool nottime = false;
    float speed = 1;
    std::vector<Mode> Modes;
    Side side = Side::Forward;
    Ref<Other> other;
    int got = 0;
    std::string text;
    void Pick(int i) { got = i; }
    void Say(std::string s) { text = std::move(s); }
    void Link(Ref<Other> o) { other = o; }
    // The class and field names given here as text are what lookups use, so renaming a member
    // alone does not change what a lookup finds. The enum's names are registered too, since they
    // are set by name.
    static void Reflect(ClassInfo<Reflected>& c) {
        c.Field("nottime", &Reflected::nottime)
            .Field("speed", &Reflected::speed)
            .Field("Modes", &Reflected::Modes)
            .Field("side", &Reflected::side)
            .Field("other", &Reflected::other)
            .Enum<Side>({{"Forward", Side::Forward}, {"Backward", Side::Backward}})
            .Operation("Pick", &Reflected::Pick)
            .Operation("Say", &Reflected::Say)
            .Operation("Link", &Reflected::Link)
            .ExecutionOrder(5);
    }
};
BV_REGISTER_COMPONENT(Reflected);

TEST(Reflection, FieldsOperationsAndBindings) {
    const ClassInfoBase* info = Registry::Find("Reflected");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->executionOrder, 5);
    EXPECT_EQ(info->hooks, 0u);  // defines no hooks, so none is ever called

    World w;
    auto* r = w.CreateObject("r")->AddComponent<Reflected>();
    auto* o = r->gameObject().AddComponent<Other>();

    // Write through the field table, the way the scene loader does.
    *static_cast<float*>(info->FindField("speed")->Address(r)) = 2.5f;
    // The descriptor is followed one level at a time: list, element type, record, field. Each step
    // works on untyped addresses, so the kind is checked before the list functions are used.
    const TypeDesc& modes = *info->FindField("Modes")->type;
    ASSERT_EQ(modes.kind, TypeKind::Array);
    void* list = info->FindField("Modes")->Address(r);
    // Makes room for two elements. The write below goes to index 1, which exists only after this
    // call.
    modes.arrayResize(list, 2);
    const FieldDesc* levels = modes.element->record->Find("levels");
    *static_cast<int*>(levels->Address(modes.arrayAt(list, 1))) = 20;
    const TypeDesc& side = *info->FindField("side")->type;
    // Find gives a name and value pair. The second half is the number that is stored in the field.
    side.setEnum(info->FindField("side")->Address(r), side.enumDesc->Find("Backward")->second);
    const TypeDesc& other = *info->FindField("other")->type;
    EXPECT_FALSE(other.assignComponent(info->FindField("other")->Address(r), r));  // wrong class refused
    EXPECT_TRUE(other.assignComponent(info->FindField("other")->Address(r), o));
    EXPECT_EQ(r->speed, 2.5f);
    EXPECT_EQ(r->Modes[1].levels, 20);
    EXPECT_EQ(r->side, Side::Backward);
    EXPECT_EQ(r->other.get(), o);

    // Operations by name, with each argument kind, and a binding whose target dies.
    test::LogCapture log;
    EXPECT_TRUE(r->Call("Pick", 7));
    EXPECT_TRUE(r->Call("Say", std::string("hi")));
    // The field already points at o from the assignment above. Clearing it first makes the check
    // after Link prove that the call did something.
    r->other.Reset();
    // The argument is typed as a plain component, while Link takes a reference to Other, so the
    // call has to narrow it.
    EXPECT_TRUE(r->Call("Link", Ref<Component>(o)));
    EXPECT_EQ(r->got, 7);
    EXPECT_EQ(r->text, "hi");
    EXPECT_EQ(r->other.get(), o);
    // Pick takes an integer. The string is reported in the log and no exception reaches the
    // caller.
    r->Call("Pick", std::string("seven"));
    EXPECT_TRUE(log.Contains("operation Pick cannot take a string"));

    // The binding holds its target as a weak reference. It reports true when the call was made,
    // and false once the target has been destroyed.
    CallBinding binding{Ref<Component>(r), info->FindOperation("Pick"), 3};
    EXPECT_TRUE(binding.Invoke());
    EXPECT_EQ(r->got, 3);
    w.Destroy(&r->gameObject());
    w.Step(kDt);
    EXPECT_FALSE(binding.Invoke());

    const std::string described = Registry::Describe(*info);
    EXPECT_NE(described.find("field Modes: list of {levels: int, branches: list of GameObject}"), std::string::npos);
    EXPECT_NE(described.find("op Link(Other)"), std::string::npos);
}

// A chain of three registered classes, named so that the registry meets the middle one before the
// root: inherited fields still come root first, then the middle class, then the class's own.
struct ChainC_Root : Behaviour {
    int root = 0;
    // Each class in the chain registers its own field alone. The inherited ones are added by the
    // registry, so listing them again here is not needed.
    static void Reflect(ClassInfo<ChainC_Root>& c) { c.Field("root", &ChainC_Root::root); }
};
BV_REGISTER_COMPONENT(ChainC_Root);
struct ChainB_Mid : ChainC_Root {
    int mid = 0;
    static void Reflect(ClassInfo<ChainB_Mid>& c) { c.Field("mid", &ChainB_Mid::mid); }
};
BV_REGISTER_COMPONENT(ChainB_Mid);
struct ChainA_Leaf : ChainB_Mid {
    int leaf = 0;
    static void Reflect(ClassInfo<ChainA_Leaf>& c) { c.Field("leaf", &ChainA_Leaf::leaf); }
};
BV_REGISTER_COMPONENT(ChainA_Leaf);

TEST(Reflection, InheritedFieldsComeFromTheMostBasicClassDown) {
    for (const char* name : {"ChainA_Leaf", "ChainB_Mid"}) {
        const ClassInfoBase* info = Registry::Find(name);
        ASSERT_NE(info, nullptr);
        std::string order;
        // Joins the names with single spaces, so one string comparison checks the order, the
        // number of fields and the absence of repeats.
        for (const FieldDesc& f : info->fields) order += (order.empty() ? "" : " ") + f.name;
        EXPECT_EQ(order, std::string(name) == "ChainA_Leaf" ? "root mid leaf" : "root mid") << name;
    }
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

TEST(Random, ASeedReplaysTheSameChoicesWithinTheirBounds) {
    // Draws 50 pairs and checks the bounds: for integers the upper bound is left out, for floats
    // both ends are allowed.
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) {
            const int n = Random::Range(2, 5);
            EXPECT_TRUE(n >= 2 && n < 5);
            const float f = Random::Range(-1.0f, 1.0f);
            EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
            // Folds both draws into one number, so a difference in either shows. For example, 3
            // and 0.25 give 5.5.
            v.push_back(static_cast<float>(n) + f * 10);
        }
        return v;
    };
    Random::Seed(7);
    const auto first = draw();
    // Without seeding again, the second run would simply go on from where the first one stopped.
    Random::Seed(7);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(Random::Range(3, 3), 3);  // an empty range gives its start
}

}  // namespace
}  // namespace bv
