// Copies of live objects: hierarchy, fields, and references remapped into the copy.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/test_support.h"

namespace bv {
namespace {

struct Part : Behaviour {
    int hits = 0;
    Ref<GameObject> sibling, outside;
    Ref<Part> peer;
    std::vector<Ref<GameObject>> list;
    CallBinding onHit;
    // What the creation hook saw.
    bool siblingAtAwake = false;
    // Left out of Reflect, as siblingAtAwake is. The original's count is already 1 when it is
    // copied, so a copy that carried it over would show 2 after its own Awake.
    int awakes = 0;
    void Awake() override {
        ++awakes;
        siblingAtAwake = static_cast<bool>(sibling);
    }
    void Hit(Ref<GameObject>) { ++hits; }
    static void Reflect(ClassInfo<Part>& c) {
        c.Field("hits", &Part::hits)
            .Field("sibling", &Part::sibling)
            .Field("outside", &Part::outside)
            .Field("peer", &Part::peer)
            .Field("list", &Part::list)
            .Field("onHit", &Part::onHit)
            .Operation("Hit", &Part::Hit);
    }
};
BV_REGISTER_COMPONENT(Part);

struct CopyFixture {
    World world;
    GameObject* yard = world.CreateObject("Yard");
    GameObject* crate = world.CreateObject("Crate");
    GameObject* lid = world.CreateObject("Lid", crate);
    GameObject* base = world.CreateObject("Base", crate);
    Part* lidPart = lid->AddComponent<Part>();
    Part* basePart = base->AddComponent<Part>();
    // The components are added to active objects, so Awake runs before the references below are
    // set and the original's siblingAtAwake stays false. A true flag in a copy can therefore only
    // come from that copy's own Awake.
    CopyFixture() {
        crate->transform().localScale = {2, 2, 2};
        lid->transform().localPosition = {0, 1, 0};
        lidPart->hits = 3;
        lidPart->sibling = base;
        lidPart->outside = yard;
        lidPart->peer = basePart;
        lidPart->list = {crate, yard};
        // Target and argument both lie inside the crate but on different objects, so remapping has
        // to reach into the binding as well as into the plain reference fields.
        lidPart->onHit = {basePart, ClassOf<Part>().FindOperation("Hit"), Value(Ref<GameObject>(lid))};
        basePart->SetEnabled(false);
    }
};

TEST(Copy, ReferencesInsideTheHierarchyPointIntoTheCopyAndOutsideOnesStay) {
    CopyFixture f;
    GameObject* shelf = f.world.CreateObject("Shelf");
    shelf->transform().localPosition = {10, 0, 0};
    // The position is in world space. The shelf stands at x = 10, neither turned nor scaled, so
    // the copy's local position has to come out as (-9, 2, 3).
    GameObject* copy = Instantiate(*f.crate, Vec3(1, 2, 3), AngleAxis(90, kUp), shelf);
    ASSERT_TRUE(copy && copy != f.crate);
    GameObject* lid = copy->Find("Lid");
    GameObject* base = copy->Find("Base");
    ASSERT_TRUE(lid && base);
    Part* lidPart = lid->GetComponent<Part>();
    Part* basePart = base->GetComponent<Part>();

    EXPECT_EQ(lidPart->hits, 3);
    EXPECT_EQ(lidPart->sibling.get(), base);
    EXPECT_EQ(lidPart->peer.get(), basePart);
    EXPECT_EQ(lidPart->outside.get(), f.yard);
    // The crate is the root of what is copied, so its entry becomes the copy itself, while the
    // yard lies outside and stays as it was.
    EXPECT_EQ(lidPart->list, (std::vector<Ref<GameObject>>{copy, f.yard}));
    EXPECT_EQ(lidPart->onHit.target.get(), basePart);
    EXPECT_EQ(std::get<Ref<GameObject>>(lidPart->onHit.arg).get(), lid);
    EXPECT_FALSE(basePart->enabled());
    // The creation hook saw the fields in place.
    EXPECT_TRUE(lidPart->siblingAtAwake);
    EXPECT_EQ(lidPart->awakes, 1);

    // Pose: the world pose given, under the parent; the rest of the hierarchy as in the original.
    EXPECT_EQ(copy->parent(), shelf);
    EXPECT_LT(glm::length(copy->transform().position() - Vec3(1, 2, 3)), 1e-5f);
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(copy->transform().localScale, Vec3(2, 2, 2));
    EXPECT_EQ(lid->transform().localPosition, Vec3(0, 1, 0));

    // The original is untouched.
    EXPECT_EQ(f.lidPart->sibling.get(), f.base);
    EXPECT_EQ(f.lidPart->awakes, 1);
    // Invoking the copy's binding must reach the copy's Base and not the original's. That
    // component is disabled, yet the operation still runs on it.
    lidPart->onHit.Invoke();
    EXPECT_EQ(basePart->hits, 1);
    EXPECT_EQ(f.basePart->hits, 0);
}

TEST(Copy, AnInactiveOriginalGivesAnInactiveCopyWhoseHooksWaitForActivation) {
    CopyFixture f;
    // The root and the lid are both switched off, so the copy needs two activations before the
    // lid's Awake can run.
    f.crate->SetActive(false);
    f.lid->SetActive(false);
    GameObject* copy = Instantiate(*f.crate);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), nullptr);
    Part* lidPart = copy->Find("Lid")->GetComponent<Part>();
    EXPECT_EQ(lidPart->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(lidPart->awakes, 0);  // its own object is still switched off
    copy->Find("Lid")->SetActive(true);
    EXPECT_EQ(lidPart->awakes, 1);
    EXPECT_EQ(lidPart->sibling.get(), copy->Find("Base"));
    // A copy of a child alone: its sibling is outside what is copied, so the reference stays.
    GameObject* lidAlone = Instantiate(*f.lid, f.yard);
    EXPECT_EQ(lidAlone->GetComponent<Part>()->sibling.get(), f.base);
    EXPECT_EQ(lidAlone->parent(), f.yard);
}

}  // namespace
}  // namespace bv
