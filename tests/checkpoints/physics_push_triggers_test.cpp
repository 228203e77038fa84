// Props the character knocks about: which tags push them, in their own axes; the crate and the
// power push that want a "Fire1" tap while the character is at them; the kitchen item that counts
// once; and the drop's break into pieces with its late sound.
#include <string>

#include "checkpoints/physics_push_triggers.h"
#include "frontend/warnings.h"
#include "prop_world.h"

namespace bv::test {
namespace {

// Sends the character, or a body with another tag, into physical props and reads back velocity,
// mass, collider, score and sounds. Each test builds its own PropWorld, whose Body helper places a
// prop with the script under test, and most then use WalkInto or WalkInAs to cause the entry.
// Velocities are compared through ExpectVec, which bounds the length of the difference and so
// checks direction and speed together. Several props remove themselves after a delay, so whatever
// is read from them has to be read before the clock runs that far.
void ExpectVec(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(glm::length(got - want), 0, 1e-3f) << what << ": got " << got.x << "," << got.y << "," << got.z;
}

TEST(PhysicsPushes, TouchedPropsMoveInTheirOwnAxesForThePlayerOnly) {
    for (const std::string tag : {"Player", "dogs"}) {
        SCOPED_TRACE(tag);
        PropWorld w;
        // The target of 100 is far above the 10 points scored here, so the count is not cut short
        // by reaching it.
        Task_Game* task = w.Counter(100);
        GameObject* cones = w.world.CreateObject("Cones", w.Branch(0, 0));
        auto* hits = cones->AddComponent<warnings>();
        hits->Warnings = 5;
        w.Step();
        // Each prop turned a quarter, so its own forward is the world's right.
        auto* d = w.Body<drop>("Drop", {4, 0, 0}, 90);
        d->boxcol = true;
        auto* k = w.Body<kitchenitems>("Item", {8, 0, 0}, 90);
        k->Forcepower = 5;
        k->ScoreAdd = 10;
        k->particles = w.Prop("Steam", true);
        auto* c = w.Body<addforce_on_cones>("Cone", {12, 0, 0}, 90);
        c->power = 2;
        auto* o = w.Body<Object_weight>("Weight", {16, 0, 0});
        // Taken before any contact can turn the drop. The item and the cone have the same quarter
        // turn, so this one rotation serves for all three expectations.
        const Quat turned = d->transform().rotation();
        for (Component* prop : std::initializer_list<Component*>{d, k, c, o}) {
            w.WalkInAs(tag, &prop->gameObject());
            w.WalkAway();
        }
        const bool player = tag == "Player";
        ExpectVec(PropWorld::Velocity(d), player ? turned * kForward * 3.0f : Vec3(0), "drop");
        ExpectVec(PropWorld::Velocity(k), player ? turned * kForward * 5.0f : Vec3(0), "kitchenitems");
        // The cone goes along its own right: turned a quarter, (1, 0, 0) becomes (0, 0, -1), so a
        // power of 2 gives (0, 0, -2).
        ExpectVec(PropWorld::Velocity(c), player ? turned * kRight * 2.0f : Vec3(0), "cone (Right)");
        EXPECT_EQ(d->GetComponent<BoxCollider>()->enabled(), !player);
        EXPECT_EQ(c->GetComponent<BoxCollider>()->enabled(), !player);
        EXPECT_EQ(o->GetComponent<Rigidbody>()->mass, player ? 2 : 1);
        EXPECT_EQ(task->temp, player ? 10 : 0);
        EXPECT_EQ(k->particles->activeSelf(), !player);
        EXPECT_EQ(PropWorld::Played("prop_hit"), player ? 1 : 0);
        EXPECT_EQ(hits->count, player ? 1 : 0);
        // Everything read from the item stands above this line, because 1.1 s is enough for it to
        // be gone.
        w.Run(1.1f);
        EXPECT_EQ(w.world.Find("Levels/Mode0/0/Item") == nullptr, player) << "the item goes 1 s after the push";
    }
}

TEST(PhysicsPushes, ConesFlyTheChosenWayAndWeightsGrowOnEveryEntry) {
    using D = addforce_on_cones::Direction;
    // The power is left as it is, so a unit vector is expected. With the quarter turn, Left, which
    // is (-1, 0, 0) locally, comes out as (0, 0, 1) in the world.
    for (const auto& [dir, local] : {std::pair{D::Forward, kForward}, std::pair{D::Backward, -kForward},
                                     std::pair{D::Left, -kRight}, std::pair{D::Right, kRight}}) {
        PropWorld w;
        auto* c = w.Body<addforce_on_cones>("Cone", {4, 0, 0}, 90);
        c->Selected = dir;
        w.WalkInto(&c->gameObject());
        ExpectVec(PropWorld::Velocity(c), c->transform().rotation() * local, "direction " + std::to_string(int(dir)));
    }
    PropWorld w;
    auto* o = w.Body<Object_weight>("Weight", {4, 0, 0});
    // Each entry adds 1 to the mass, so three visits take it from 1 to 4. Walking away in between
    // is what makes the next one a new entry.
    for (int i = 0; i < 3; ++i) {
        w.WalkInto(&o->gameObject());
        w.WalkAway();
    }
    EXPECT_EQ(o->GetComponent<Rigidbody>()->mass, 4);
}

// Walking into one item twice before it goes counts once, so the counter cannot skip its target.
TEST(PhysicsPushes, AKitchenItemEnteredTwiceCountsOnce) {
    PropWorld w;
    Task_Game* task = w.Counter(30);
    auto* k = w.Body<kitchenitems>("Item", {4, 0, 0});
    k->ScoreAdd = 10;
    w.WalkInto(&k->gameObject());
    w.WalkAway();
    // This second entry falls within the second that the item stays after its push; counted again,
    // it would make 20.
    w.WalkInto(&k->gameObject());
    EXPECT_EQ(task->temp, 10);
    EXPECT_EQ(PropWorld::Played("prop_hit"), 1);
}

TEST(PhysicsPushes, CrateAndPowerPushActOnceOnATapWhileTheCharacterIsAtThem) {
    // Only a tap made while the character is at the prop may act. The other rows hold the button
    // down from before the entry, or spend the tap on a frame outside.
    enum class Row { HeldBeforeEntering, TapInside, TapTwice, TapOutside };
    for (const Row row : {Row::HeldBeforeEntering, Row::TapInside, Row::TapTwice, Row::TapOutside}) {
        SCOPED_TRACE(static_cast<int>(row));
        PropWorld w;
        Task_Game* task = w.Counter(100);
        GameObject* broken = w.Prop("Broken", true);
        broken->tag = "Broken";
        GameObject* spark = w.Prop("Spark", true);
        spark->tag = "Spark";
        // The spark and the broken crate are live objects carrying the tags counted below, so each
        // count starts at 1.
        w.gm->HitParticle.object = spark;
        auto* box = w.Body<crate>("Crate", {4, 0, 0});
        box->BrokenCrate.object = broken;
        auto* power = w.Body<Addpower>("Power", {8, 0, 0});
        power->ForcePower = 4;
        const bool acts = row == Row::TapInside || row == Row::TapTwice;

        for (Component* prop : std::initializer_list<Component*>{box, power}) {
            if (row == Row::HeldBeforeEntering) Input::PressButton("Fire1");
            if (row == Row::TapOutside) {
                Input::TapButton("Fire1");
                w.Step();
            }
            w.WalkInto(&prop->gameObject());
            // Three frames at the prop without a new tap, which must not set anything off, even
            // with the button held.
            w.Step(3);
            if (row == Row::TapInside || row == Row::TapTwice) Input::TapButton("Fire1");
            w.Step(2);
            // The second tap goes to the power push only, as it stays for 3 s after acting and
            // could react again, while the crate has gone.
            if (row == Row::TapTwice && prop == power) {
                Input::TapButton("Fire1");
                w.Step(2);
            }
            Input::ReleaseButton("Fire1");
            w.WalkAway();
        }
        // 10 points from each of the two props; a second tap that counted would make 30.
        EXPECT_EQ(task->temp, acts ? 20 : 0);
        EXPECT_EQ(PropWorld::Played("prop_hit"), acts ? 1 : 0) << "only the crate sounds";
        EXPECT_EQ(w.world.Find("Levels/Mode0/0/Crate") == nullptr, acts);
        // The original plus exactly one copy when the props act, or the original alone when they
        // don't.
        EXPECT_EQ(w.world.FindGameObjectsWithTag("Broken").size(), acts ? 2u : 1u);
        EXPECT_EQ(w.world.FindGameObjectsWithTag("Spark").size(), acts ? 2u : 1u);
        EXPECT_EQ(glm::length(PropWorld::Velocity(power)) > 0, acts);
        w.Run(3);
        EXPECT_EQ(w.world.Find("Levels/Mode0/0/Power") == nullptr, acts) << "the pushed object goes 3 s later";
    }
}

// The push points from the character to the object, wherever the level stands.
TEST(PhysicsPushes, ThePowerPushGoesAwayFromTheCharacterFarFromTheOrigin) {
    PropWorld w;
    auto* power = w.Body<Addpower>("Power", {300, 0, -200}, 45);
    power->ForcePower = 4;
    // Stands 1.2 m short of the object instead of at its centre, so that there is a clear
    // direction between the two. The object's 45 degree turn keeps that direction apart from its
    // own forward.
    w.Walk(w.hero, {300, 0, -201.2f});
    // Worked out before the tap, since the push then moves the object.
    const Vec3 away = glm::normalize(power->transform().position() - w.hero->transform().position());
    Input::TapButton("Fire1");
    w.Step();
    ExpectVec(PropWorld::Velocity(power), away * 4.0f, "away from the character");
}

TEST(PhysicsPushes, ADropBreaksAtHalfASecondAndItsLateSoundIsLostWithIt) {
    struct Case {
        bool instantiate;
        float soundAfter;
        bool sounds;
    };
    // The break comes at 0.5 s. A sound due at 0.2 s is heard before it, one due at 1 s is lost
    // with the object, and without a break the same 1 s sound is heard.
    for (const Case c : {Case{true, 0.2f, true}, Case{true, 1.0f, false}, Case{false, 1.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.instantiate) + " " + std::to_string(c.soundAfter));
        PropWorld w;
        GameObject* pieces = w.Prop("Pieces", false);
        auto* d = w.Body<drop>("Drop", {4, 0, 0});
        d->instantiate = c.instantiate;
        d->cubes = pieces;
        d->sound = true;
        d->time = c.soundAfter;
        // Kept now because the drop may no longer exist when its starting place is needed.
        const Vec3 at = d->transform().position();
        // Made before the walk, so its times include the entry step; that is the extra kFrame in
        // the expected moments.
        Moments m(w, {{"broken", [&] { return pieces->activeSelf(); }},
                      {"sound", [&] { return PropWorld::Played("prop_break") > 0; }}});
        w.WalkInto(&d->gameObject());
        m.Run(1.5f);
        ExpectAt(m["broken"], c.instantiate ? 0.5 + kFrame : -1, "broken", 2);
        ExpectAt(m["sound"], c.sounds ? c.soundAfter + kFrame : -1, "sound", 2);
        // At the push's 3 m/s, half a second covers 1.5 m along the drop's forward, and the pieces
        // should appear there instead of at the starting place.
        if (c.instantiate) {
            // Where the pushed prop had got to in half a second.
            EXPECT_NEAR(Distance(pieces->transform().position(), at + kForward * 1.5f), 0, 0.1f);
            EXPECT_EQ(w.world.Find("Levels/Mode0/0/Drop"), nullptr);
        }
    }
}

// A drop that is to go (destroy) or told to (boxcol) stops colliding as it is pushed.
TEST(PhysicsPushes, ADropToGoStopsCollidingAsItIsPushed) {
    for (const bool destroy : {false, true}) {
        for (const bool boxcol : {false, true}) {
            SCOPED_TRACE(std::to_string(destroy) + " " + std::to_string(boxcol));
            PropWorld w;
            auto* d = w.Body<drop>("Drop", {4, 0, 0});
            d->destroy = destroy;
            d->boxcol = boxcol;
            w.WalkInto(&d->gameObject());
            // Read right after the entry step, while the drop is still there. Of the four
            // combinations, only the one with both flags off keeps the collider on.
            EXPECT_EQ(d->GetComponent<BoxCollider>()->enabled(), !(destroy || boxcol));
        }
    }
}

TEST(PhysicsPushes, MoveForwardSetsOffAlongItsOwnForwardOnItsFirstFrame) {
    PropWorld w;
    GameObject* go = w.world.CreateObject("Ball", w.Branch(0, 0));
    // Switched off before the script is added, so that its first frame waits until the speed is
    // set and the object is turned on.
    go->SetActive(false);
    go->transform().SetEulerAngles({0, 90, 0});
    // Without gravity the velocity holds the script's push alone, with no fall mixed in.
    go->AddComponent<Rigidbody>()->useGravity = false;
    go->AddComponent<SphereCollider>();
    auto* m = go->AddComponent<moveforward>();
    m->speed = 2;
    w.Step();
    ExpectVec(PropWorld::Velocity(m), Vec3(0), "before it is on");
    go->SetActive(true);
    w.Step();
    // Turned 90 degrees, its forward is the world's right, so a speed of 2 gives (2, 0, 0).
    ExpectVec(PropWorld::Velocity(m), go->transform().forward() * 2.0f, "first frame");
}

}  // namespace
}  // namespace bv::test
