// Scripts that change how things look: the see-through room for the player and others, and the
// outline on the "DO" prop pointed at, as the pointing moves between props, walls and nothing.
#include <string>

#include "checkpoints/material_triggers.h"
#include "prop_world.h"

namespace bv::test {
namespace {

// Assets takes ownership of the material, so the pointer returned must not be deleted. The name is
// what the checks compare.
const Material* Look(const std::string& name) {
    auto m = std::make_unique<Material>();
    m->name = name;
    return static_cast<const Material*>(Assets::Add(Material::kAssetType, std::move(m)));
}

TEST(MaterialTriggers, WallsTurnSeeThroughWhileThePlayerIsInsideAndSolidWhenAnythingLeaves) {
    struct Row {
        std::string tag;
        bool transparnt;
        std::string inside;
    };
    // A row expecting brick means that entry left the walls alone, either because transparnt is
    // false or because the tag is not the player's.
    for (const Row& r : {Row{"Player", true, "glass"}, Row{"Player", false, "brick"}, Row{"dogs", true, "brick"}}) {
        SCOPED_TRACE(r.tag + " " + std::to_string(r.transparnt));
        PropWorld w;
        const Material* brick = Look("brick");
        auto* room = w.Checkpoint<transparent>("Room", {6, 0, 0});
        room->transparnt = r.transparnt;
        room->Transparent = Look("glass");
        // Kept distinct from brick on purpose: ending on solid shows that leaving writes this
        // material, rather than restoring the one the wall had before. That holds for the dogs row
        // too.
        room->Solid = Look("solid");
        std::vector<Renderer*> walls;
        for (int i = 0; i < 2; ++i) {
            auto* wall = w.Prop("Wall" + std::to_string(i), true)->AddComponent<MeshRenderer>();
            wall->SetMaterial(brick);
            room->Objects.emplace_back(&wall->gameObject());
            walls.push_back(wall);
        }
        // The tag stays on the character afterwards, so the body that walks away carries the same
        // tag as the one that came in.
        w.WalkInAs(r.tag, &room->gameObject());
        w.Step();
        for (Renderer* wall : walls) EXPECT_EQ(wall->material()->name, r.inside);
        w.WalkAway();
        for (Renderer* wall : walls) EXPECT_EQ(wall->material()->name, "solid");
    }
}

struct Pointing : PropWorld {
    changematerials* pointer = nullptr;
    // Every solid gets an Outline that starts disabled, the wall included; otherwise a wrongly
    // outlined wall could not be noticed.
    GameObject* Solid(const std::string& name, const std::string& tag, Vec3 at) {
        GameObject* go = Prop(name, true);
        go->tag = tag;
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>();
        go->AddComponent<Outline>()->SetEnabled(false);
        return go;
    }
    // The pointer sits at height 1 like the solids, each 10 units off in its own direction: CupA
    // along +z, CupB along +x, the wall along -x. No solid stands in front of another.
    Pointing() {
        GameObject* go = Prop("Pointer", true);
        go->transform().SetPosition({-30, 1, -30});
        pointer = go->AddComponent<changematerials>();
    }
    // Turning alone has no effect on the outlines; the step gives the pointer a frame in which to
    // look along its new direction.
    void PointAt(Vec3 p) {
        pointer->transform().LookAt(p);
        Step();
    }
    static bool Outlined(GameObject* go) { return go->GetComponent<Outline>()->enabled(); }
};

TEST(MaterialTriggers, ThePointerOutlinesOneDoPropAtATime) {
    Pointing w;
    GameObject* a = w.Solid("CupA", "DO", {-30, 1, -20});
    GameObject* b = w.Solid("CupB", "DO", {-20, 1, -30});
    GameObject* wall = w.Solid("Wall", "Untagged", {-40, 1, -30});
    // Straight above the pointer, away from all three solids.
    const Vec3 nowhere{-30, 30, -30};

    w.PointAt(wall->transform().position());  // nothing remembered yet: nothing happens
    EXPECT_FALSE(Pointing::Outlined(a) || Pointing::Outlined(b) || Pointing::Outlined(wall));
    EXPECT_EQ(w.pointer->Do.get(), nullptr);

    w.PointAt(a->transform().position());
    EXPECT_TRUE(Pointing::Outlined(a));
    w.PointAt(nowhere);  // a miss changes nothing
    EXPECT_TRUE(Pointing::Outlined(a));
    w.PointAt(b->transform().position());  // straight from one prop to the next
    EXPECT_FALSE(Pointing::Outlined(a));
    EXPECT_TRUE(Pointing::Outlined(b));
    EXPECT_EQ(w.pointer->Do.get(), b);
    // Unlike the miss above, hitting something that is not a DO prop clears the outline.
    w.PointAt(wall->transform().position());
    EXPECT_FALSE(Pointing::Outlined(b));
    EXPECT_FALSE(Pointing::Outlined(wall));

    // Pointing at b again makes it the remembered prop before it is destroyed. The next hit would
    // normally switch that prop's outline off, so this step must cope with the prop no longer
    // being there.
    w.PointAt(b->transform().position());
    w.world.Destroy(b);
    w.PointAt(wall->transform().position());  // the remembered prop is gone
    EXPECT_FALSE(Pointing::Outlined(wall));
}

}  // namespace
}  // namespace bv::test
