// The family car's scripts: the halt volume for the car and for anything else, with and without
// the fade and the joystick, and the exit a second into the level.
#include <string>

#include "checkpoints/car_triggers.h"
#include "npc/car.h"
#include "platform/physics/vehicle.h"
#include "prop_world.h"

namespace bv::test {
namespace {

TEST(CarTriggers, TheHaltVolumeStopsOnlyTheCar) {
    struct Row {
        std::string tag;
        bool exit_car, joystick;
        bool halted, faded, stick;
    };
    const Row rows[] = {
        {"Car", false, false, true, false, false},
        {"Car", true, false, true, true, false},
        {"Car", true, true, true, true, true},
        {"Player", true, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag + " " + std::to_string(r.exit_car) + std::to_string(r.joystick));
        PropWorld w;
        auto* halt = w.Checkpoint<drag>("Halt", {10, 0, 0});
        halt->exit_car = r.exit_car;
        halt->Joystick = r.joystick;
        GameObject* car = w.Prop("Sedan", true);
        auto* body = car->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* engine = car->AddComponent<CarController>();
        // The collider sits on a part of the car, which carries the tag.
        GameObject* hull = w.world.CreateObject("Hull", car);
        hull->tag = r.tag;
        hull->AddComponent<BoxCollider>()->size = {1, 1, 2};
        w.gm->Joystick->SetActive(false);
        w.Walk(car, {10, 1, 0});
        EXPECT_EQ(body->drag, r.halted ? 6 : 0);
        EXPECT_EQ(engine->engineOn(), !r.halted);
        EXPECT_EQ(halt->car.get(), r.halted ? car : nullptr);
        EXPECT_EQ(w.gm->FadeImage->gameObject().activeSelf(), r.faded);
        EXPECT_EQ(w.gm->Joystick->activeSelf(), r.stick);
    }
}

TEST(CarTriggers, TheCharacterGetsOutOfTheCarOneSecondIn) {
    PropWorld w;
    w.Prop("FamilyCar", true)->AddComponent<car_enter_exit>();
    w.Prop("Arrival", false)->AddComponent<start>();
    w.Step();
    w.Obj("Levels/Mode0/0/Arrival")->SetActive(true);
    const double out = w.Until([&] { return w.log.Count(LogLevel::Info, "ext") > 0; }, 3);
    ExpectAt(out, 1 + kFrame, "out of the car", 2);
}

}  // namespace
}  // namespace bv::test
