// Scripts that make and remove things: the breaking box, the copies dropped by "DO" props and the
// coin of the pick-up, each for the tag it wants and another; and the timed spawns and switches.
#include <string>

#include "checkpoints/spawn_triggers.h"
#include "prop_world.h"

namespace bv::test {
namespace {

// A live object to copy, tagged so its copies can be counted.
GameObject* Original(PropWorld& w, const std::string& tag) {
    GameObject* go = w.Prop(tag + "Original", true);
    go->tag = tag;
    go->transform().SetPosition({-40, 0, -40});
    return go;
}
size_t Copies(PropWorld& w, const std::string& tag) { return w.world.FindGameObjectsWithTag(tag).size() - 1; }
GameObject* Copy(PropWorld& w, const std::string& tag) {
    for (GameObject* go : w.world.FindGameObjectsWithTag(tag))
        if (go->name != tag + "Original" || go->transform().position() != Vec3(-40, 0, -40)) return go;
    return nullptr;
}

TEST(SpawnTriggers, VolumesSpawnForTheTagTheyWant) {
    struct Row {
        std::string tag;
        int sounds;  // the "sounds" switch: 0 is on
        size_t boxes, drops, coins;
        int hits, picks;
    };
    const Row rows[] = {
        {"Player", 0, 1, 0, 1, 1, 1},
        {"Player", 1, 1, 0, 1, 1, 0},  // the box's hit ignores the switch, the pick-up sound does not
        {"DO", 0, 0, 1, 0, 0, 0},
        {"dogs", 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag + " sounds " + std::to_string(r.sounds));
        PropWorld w;
        w.Set("sounds", r.sounds);
        w.gm->COinsModel.object = Original(w, "Coin");
        auto* box = w.Checkpoint<DestoruBox>("Box", {4, 0, 0}, true);
        box->transform().SetEulerAngles({0, 30, 0});
        box->Prefb.object = Original(w, "Shard");
        auto* dropper = w.Checkpoint<instantiate>("Dropper", {8, 0, 0});
        dropper->cubes.object = Original(w, "Cube");
        auto* pick = w.Checkpoint<picksound>("Pick", {12, 0, 0});
        const Vec3 boxAt = box->transform().position();
        for (Component* v : std::initializer_list<Component*>{box, dropper, pick}) {
            w.WalkInAs(r.tag, &v->gameObject());
            w.WalkAway();
        }
        EXPECT_EQ(Copies(w, "Shard"), r.boxes);
        EXPECT_EQ(w.world.Find("Levels/Mode0/0/Box") == nullptr, r.boxes == 1);
        EXPECT_EQ(Copies(w, "Cube"), r.drops);
        EXPECT_EQ(Copies(w, "Coin"), r.coins);
        EXPECT_EQ(Audio::silent()->CountOf("prop_hit", w.hero), r.hits) << "on the character's own source";
        EXPECT_EQ(Audio::silent()->CountOf("prop_pick", &w.gm->gameObject()), r.picks);
        if (r.boxes) {
            EXPECT_NEAR(Distance(Copy(w, "Shard")->transform().position(), boxAt), 0, 1e-3f);
        }
        if (r.drops) {
            // At the entering object's pose: where the character stood in the dropper.
            EXPECT_NEAR(Distance(Copy(w, "Cube")->transform().position(), {8, 0, 0}), 0, 1e-3f);
        }
        if (r.coins) {
            EXPECT_NEAR(Distance(Copy(w, "Coin")->transform().position(), {12, 0, 0}), 0, 1e-3f);
        }
    }
}

TEST(SpawnTriggers, TimedSpawnsAndSwitchesComeAtTheirTimes) {
    PropWorld w;
    GameObject* dog = w.Prop("Dog", false);
    GameObject* puppy = w.Prop("Puppy", false);
    GameObject* on = w.Prop("On", false);
    GameObject* off = w.Prop("Off", true);
    GameObject* next = w.Prop("Next", false);
    GameObject* house = w.Prop("House", false);
    auto* producer = house->AddComponent<produce_dog>();
    producer->selecteddog = dog;
    producer->selectedpuppy = puppy;
    auto* cut = w.Prop("Cut", false)->AddComponent<waitforcutscene>();
    cut->onobjects = {on};
    cut->offobjects = {off};
    // Made now, but off: its clock runs from its creation at the first activation, even with the
    // component itself switched off.
    GameObject* spark = w.Prop("Spark", false);
    auto* self = spark->AddComponent<DestroyItSelf>();
    self->NewOnObject = next;
    self->SetEnabled(false);
    w.Step(5);  // none of them is on yet: nothing counts
    house->SetActive(true);
    cut->gameObject().SetActive(true);
    spark->SetActive(true);
    Moments m(w, {{"puppy", [&] { return puppy->activeSelf(); }},
                  {"dog", [&] { return dog->activeSelf(); }},
                  {"on", [&] { return on->activeSelf(); }},
                  {"off", [&] { return !off->activeSelf(); }},
                  {"next", [&] { return next->activeSelf(); }},
                  {"gone", [&] { return w.world.Find("Levels/Mode0/0/Spark") == nullptr; }}});
    m.Run(7);
    ExpectAt(m["puppy"], 2.1 + kFrame, "puppy", 2);
    ExpectAt(m["dog"], 6.1 + kFrame, "dog", 2);
    ExpectAt(m["on"], 3 + kFrame, "on objects", 2);
    ExpectAt(m["off"], 3 + kFrame, "off objects", 2);
    ExpectAt(m["next"], 3, "next object", 2);
    ExpectAt(m["gone"], 3 + kFrame, "destroyed", 2);
}

}  // namespace
}  // namespace bv::test
