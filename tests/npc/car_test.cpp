// The family car: the enter button, getting in (by level), getting out (by level), the exit zone,
// the tutorial, and placing the car.
#include "npc/car.h"
#include "npc_fixture.h"
#include "platform/media/render.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle.h"

namespace bv::test {
namespace {

// Stages one car in a started level and reads back which objects are switched on. Build() wires a
// car_enter_exit to cameras, canvases, persons and checkpoints and runs a frame; the tests then
// call that seat or move bodies through triggers. Enter() takes the controls at once, but the view
// is checked only after more frames have run, while wait() makes the switch directly. Ext()
// reverses it, and the driver it brings back is gm->Player.
struct Garage : NpcWorld {
    GameObject* car = nullptr;
    car_enter_exit* seat = nullptr;
    Rigidbody* body = nullptr;
    MinimapController* map = nullptr;
    GameObject* driver = nullptr;

    // Objects that start switched off make the later checks meaningful: one found on must have
    // been switched on by the code under test.
    GameObject* Off(const std::string& name, const Vec3& at = {0, 0, 0}) {
        GameObject* go = Make(name, at);
        go->SetActive(false);
        return go;
    }
    void Build(int mode, int level, size_t checkpoints = 5) {
        Select(mode, level);
        Start();
        // A fatal assertion leaves only the function it stands in, so Build() has to look for one
        // itself before it uses what Start() sets up.
        if (::testing::Test::HasFatalFailure()) return;
        gm->HideInfoBox();
        map = Obj("HUD/MapCanvas")->AddComponent<MinimapController>();
        car = Obj("Car");
        // The enter button test places its bodies around this point: 5 m to the side is outside
        // the car's box, the point itself is inside.
        car->transform().SetPosition({-50, 0, 0});
        car->GetComponent<BoxCollider>()->SetEnabled(true);
        body = car->AddComponent<Rigidbody>();
        // Kinematic at first, so a test that later reads false has seen getting in release the
        // body.
        body->isKinematic = true;
        body->useGravity = false;
        car->AddComponent<CarController>();
        seat = car->AddComponent<car_enter_exit>();
        driver = gm->Player.get();
        seat->Player = driver;
        seat->out_pos = Make("out_pos", {5, 0, 5});
        seat->out_pos->transform().SetRotation(AngleAxis(45, kUp));
        // Lies apart from out_pos, at (7, 0, 7) against (5, 0, 5), so the driver's position tells
        // which of the two was used.
        seat->out_pos_level16 = Make("out_pos_level16", {7, 0, 7});
        seat->btn = Off("EnterButton");
        seat->PlayerCam = Obj("MainCamera");
        seat->PlayerCam->SetActive(true);
        seat->carCam = Off("CarCam");
        seat->Playercanvas = Make("PlayerCanvas");
        seat->Controlscanvas = Make("ControlsCanvas");
        seat->carcanvas = Off("CarCanvas");
        seat->Enterpersons = {Make("mom"), Make("dad")};
        seat->Exitpersons = {Off("mom_out"), Off("dad_out")};
        // With five entries only the last starts on, which reads "00001"; a shorter list has no
        // such entry, so two entries start as "00".
        for (size_t i = 0; i < checkpoints; ++i)
            seat->oncheckpoint.emplace_back(i == 4 ? Make("cp4") : Off("cp" + std::to_string(i)));
        Step();
    }
    // An empty reference counts as off, so EXPECT_FALSE(On(...)) also passes for an object that is
    // gone.
    bool On(const Ref<GameObject>& go) const { return go && go->activeSelf(); }
    // Active checkpoints, as a string of 0 and 1.
    std::string Checkpoints() const {
        std::string s;
        for (const auto& c : seat->oncheckpoint) s += On(c) ? '1' : '0';
        return s;
    }
};

TEST(Car, GettingInSwitchesCheckpointsByLevel) {
    struct Row {
        int mode, level;
        size_t list;
        std::string after;
    };
    // Compare each result with the starting "00001". Mode 0 level 1 switches on entry 0 and leaves
    // the last alone, giving "10001"; mode 2 level 11 also switches the last off, giving "10000";
    // mode 0 level 11 changes nothing, so the mode counts as well as the level. In the short lists
    // a missing entry is skipped: level 15 wants entry 2, which a list of two lacks, so it stays
    // "00".
    const Row rows[] = {
        {0, 1, 5, "10001"},  {1, 5, 5, "01001"}, {0, 15, 5, "00101"}, {1, 17, 5, "00011"},
        {2, 11, 5, "10000"}, {0, 11, 5, "00001"}, {0, 3, 5, "00001"},
        {0, 15, 2, "00"},    {2, 11, 2, "10"},   {0, 1, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + "/" + std::to_string(r.level) + " list " + std::to_string(r.list));
        Garage w;
        w.Build(r.mode, r.level, r.list);
        // Made after Build() has run its frame, so it is wait() that has to find it by its tag.
        GameObject* marker = w.Make("marker");
        marker->tag = "marker_on_enter";
        // Called directly, so the whole switch must be complete on return, without a frame in
        // between.
        w.seat->wait();
        EXPECT_EQ(w.Checkpoints(), r.after);
        EXPECT_FALSE(w.body->isKinematic);
        EXPECT_TRUE(w.map->carMode);
        EXPECT_FALSE(w.On(w.seat->PlayerCam));
        EXPECT_FALSE(w.On(w.seat->Playercanvas));
        EXPECT_FALSE(w.On(w.seat->Controlscanvas));
        EXPECT_TRUE(w.On(w.seat->carCam));
        EXPECT_TRUE(w.On(w.seat->carcanvas));
        EXPECT_FALSE(w.driver->activeSelf());
        EXPECT_FALSE(w.On(w.seat->Enterpersons[0]) || w.On(w.seat->Enterpersons[1]));
        EXPECT_EQ(w.seat->marker_on_ent, marker);
    }
}

TEST(Car, FamilyLevelEightStartsInTheCar) {
    Garage w;
    w.Build(0, 8);
    // Build() closed the box, so it is opened again here; confirming it with InfoOK() is what
    // seats the driver, with no call to Enter().
    w.gm->ShowInfoBox();
    w.gm->InfoOK();
    EXPECT_TRUE(w.On(w.seat->carCam));
    EXPECT_FALSE(w.driver->activeSelf());
    EXPECT_TRUE(w.map->carMode);
}

TEST(Car, GettingOutByLevel) {
    struct Row {
        int mode, level;
        bool instruct;
        const char* outAt;
        int exitPerson;  // shown, or -1
        bool box;
    };
    // Level 15 uses the special exit point in mode 0 but the ordinary one in mode 1. Level 3 shows
    // no person, and its info box appears only when instruct is set.
    const Row rows[] = {
        {0, 15, true, "out_pos_level16", 0, false}, {1, 15, true, "out_pos", 0, false},
        {2, 11, true, "out_pos", 1, false},         {0, 3, true, "out_pos", -1, true},
        {0, 3, false, "out_pos", -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + "/" + std::to_string(r.level) + (r.instruct ? " instruct" : ""));
        Garage w;
        w.Build(r.mode, r.level);
        w.seat->instruct = r.instruct;
        w.seat->Enter();
        w.Run(1);
        ASSERT_TRUE(w.seat->car_controls);
        // Closes any box opened so far, so the check of the info box at the end sees only what
        // Ext() did.
        w.gm->HideInfoBox();
        const Vec3 at = w.Obj(r.outAt)->transform().position();
        w.seat->Ext();
        EXPECT_TRUE(w.log.Contains("ext"));
        EXPECT_TRUE(w.car->GetComponent<BoxCollider>()->enabled());  // it can be entered again
        EXPECT_FALSE(w.seat->car_controls);
        EXPECT_TRUE(w.body->isKinematic);
        EXPECT_FALSE(w.map->carMode);
        EXPECT_TRUE(w.On(w.seat->PlayerCam));
        EXPECT_TRUE(w.seat->PlayerCam->GetComponent<Player_Camera>()->PositionSet);
        EXPECT_FALSE(w.On(w.seat->carCam));
        EXPECT_FALSE(w.On(w.seat->carcanvas));
        EXPECT_TRUE(w.On(w.seat->Playercanvas) && w.On(w.seat->Controlscanvas));
        EXPECT_TRUE(w.Shown("HUD/Buttons/Joystick"));
        EXPECT_TRUE(w.gm->CfppButtons[0]->activeSelf());
        EXPECT_TRUE(w.driver->activeSelf());
        EXPECT_NEAR(glm::length(w.driver->transform().position() - at), 0, 1e-4f);
        // An exitPerson of -1 equals neither index, so both persons must then stay hidden.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(w.On(w.seat->Exitpersons[i]), i == r.exitPerson) << i;
        EXPECT_EQ(w.Shown("HUD/InfoBox"), r.box);
    }
}

TEST(Car, TheLevelsActiveCharacterDrivesAndGetsOut) {
    Garage w;
    w.Build(0, 17);
    GameObject* other = w.Make("OtherDriver");
    // The seat's own Player field now names a different object, yet gm->Player is the one hidden
    // on entering and placed at out_pos on leaving; the other stays on, at the origin where it was
    // made.
    w.seat->Player = other;
    w.seat->Enter();
    w.Run(1);
    EXPECT_FALSE(w.driver->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    w.seat->Ext();
    EXPECT_TRUE(w.driver->activeSelf());
    EXPECT_NEAR(glm::length(w.driver->transform().position() - w.seat->out_pos->transform().position()), 0, 1e-4f);
    EXPECT_NEAR(glm::length(other->transform().position()), 0, 1e-4f);
}

TEST(Car, ExitPersonsOfAShortListAreSkipped) {
    Garage w;
    w.Build(2, 11);
    // Mode 2 level 11 shows entry 1 on getting out, which this list no longer has; Ext() must pass
    // over it and still bring the driver back.
    w.seat->Exitpersons.resize(1);
    w.seat->Ext();
    EXPECT_FALSE(w.On(w.seat->Exitpersons[0]));
    EXPECT_TRUE(w.driver->activeSelf());
}

TEST(Car, EnterButtonIsOfferedToPlayersAndHiddenByAnyLeaver) {
    Garage w;
    w.Build(0, 3);
    EXPECT_FALSE(w.car->GetComponent<CarController>()->engineOn());  // stopped on the first frame
    // Both bodies start outside the car's box, so moving them in counts as an entry.
    GameObject* cat = w.Body("cat", "Untagged", {-45, 0, 0});
    GameObject* dog = w.Body("dog", "Player", {-45, 0, 3});
    cat->transform().SetPosition({-50, 0, 0});
    w.Step();
    EXPECT_FALSE(w.On(w.seat->btn));
    dog->transform().SetPosition({-50, 0, 0.2f});
    w.Step();
    EXPECT_TRUE(w.On(w.seat->btn));
    cat->transform().SetPosition({-45, 0, 0});  // it never showed the button, yet hides it
    w.Step();
    EXPECT_FALSE(w.On(w.seat->btn));

    // With PlayerIn set, a player's entry no longer offers the button. The dog has to leave first,
    // because only a new entry puts this to the test.
    w.seat->PlayerIn = true;
    dog->transform().SetPosition({-45, 0, 3});
    w.Step();
    dog->transform().SetPosition({-50, 0, 0.2f});
    w.Step();
    EXPECT_FALSE(w.On(w.seat->btn));
}

TEST(Car, DoubleTapGetsInOnce) {
    Garage w;
    w.Build(0, 3);
    // Held as a Ref, which turns false once the object is destroyed; a raw pointer could not show
    // that.
    Ref<GameObject> marker = w.Make("marker");
    w.seat->marker_on_ent = marker;
    w.seat->Enter();
    EXPECT_TRUE(w.seat->car_controls);
    EXPECT_TRUE(w.car->GetComponent<CarController>()->engineOn());
    w.Run(0.2f);
    EXPECT_FALSE(marker);  // the map marker is gone
    w.seat->Enter();
    w.Run(0.7f);
    EXPECT_TRUE(w.On(w.seat->carCam));
    // Switched off by hand as a probe. The first wait was over by 0.9 s, so one begun by the
    // second tap at 0.2 s would end by 1.1 s, before this run stops at 1.2 s.
    w.seat->carCam->SetActive(false);
    w.Run(0.3f);
    EXPECT_FALSE(w.On(w.seat->carCam));  // no second wait
}

TEST(Car, ExitZoneSlowsTheCarAndOffersTheButton) {
    Garage w;
    w.Build(0, 3);
    auto* exit = w.Box("zone", {20, 0, 20}, {4, 4, 4}, true)->gameObject().AddComponent<car_exit>();
    exit->btn = w.Off("ExitButton");
    // A separate body with the "Car" tag, so the drag is read from whatever entered the zone and
    // not from the garage's own car.
    GameObject* truck = w.Body("truck", "Car", {30, 0, 20});
    truck->transform().SetPosition({20, 0, 20});
    w.Step(2);
    EXPECT_FLOAT_EQ(truck->GetComponent<Rigidbody>()->drag, 1);
    EXPECT_TRUE(w.On(exit->btn));
    truck->transform().SetPosition({30, 0, 20});
    w.Step();
    EXPECT_FLOAT_EQ(truck->GetComponent<Rigidbody>()->drag, 0.05f);
    EXPECT_FALSE(w.On(exit->btn));
}

TEST(Car, TutorialShowsOncePerInstallation) {
    for (int seen : {0, 1}) {
        SCOPED_TRACE(seen);
        NpcWorld w;
        // A stored 1 means the tutorial was already seen, so the overlay stays off; in both rows
        // the value reads 1 after the first frame.
        w.Set("car", seen);
        w.Start();
        GameObject* overlay = w.Make("overlay");
        overlay->SetActive(false);
        auto* tut = w.Make("tutorial")->AddComponent<car_tutorials>();
        tut->fade = overlay;
        w.Step();
        EXPECT_EQ(overlay->activeSelf(), seen == 0);
        EXPECT_EQ(w.Get("car"), 1);  // written when shown, not when closed
        tut->click();
        EXPECT_FALSE(overlay->activeSelf());
    }
}

TEST(Car, PlacingAndWakingTheCar) {
    Garage w;
    w.Build(0, 3);
    GameObject* pose = w.Make("pose", {12, 0, 3});
    pose->transform().SetRotation(AngleAxis(30, kUp));
    w.car->SetActive(false);
    // The placer is given only a pose; it has to find the car by itself, switch it on and move it
    // there.
    w.Make("placer")->AddComponent<carposition>()->position = pose;
    w.Step();
    EXPECT_TRUE(w.car->activeSelf());
    EXPECT_NEAR(glm::length(w.car->transform().position() - Vec3(12, 0, 3)), 0, 1e-4f);

    // Collider and drag are put in a wrong state on purpose, so the last checks prove that the
    // trigger restores them.
    w.car->GetComponent<BoxCollider>()->SetEnabled(false);
    w.body->drag = 3;
    GameObject* spot = &w.Box("spot", {-20, 0, -20}, {2, 2, 2}, true)->gameObject();
    auto* wake = spot->AddComponent<EnterCar>();
    wake->Car = w.car;
    wake->Position = w.Make("park", {-30, 0, -30});
    // The car is moved to the parking place in this frame, before anyone has entered the spot.
    w.Step();
    EXPECT_NEAR(glm::length(w.car->transform().position() - Vec3(-30, 0, -30)), 0, 1e-4f);
    w.body->useGravity = false;
    GameObject* dog = w.Body("dog", "Player", {-25, 0, -20});
    // Entering the spot is what wakes the car: drag back to 0.05, body no longer kinematic,
    // collider on.
    dog->transform().SetPosition({-20, 0, -20});
    w.Step();
    EXPECT_FLOAT_EQ(w.body->drag, 0.05f);
    EXPECT_FALSE(w.body->isKinematic);
    EXPECT_TRUE(w.car->GetComponent<BoxCollider>()->enabled());
}

}  // namespace
}  // namespace bv::test
