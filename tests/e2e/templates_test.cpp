// The game's character and car templates (content/templates) as the components read them: the
// controllers know every state and parameter the game plays, a kitchen step plays on and hides the
// playable cook, a dog model that something walks keeps moving, and the family car drives with its
// pedal and the arrow keys, lets the driver out and takes them in again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/breakfast.h"
#include "content_world.h"
#include "platform/kits/input.h"
#include "platform/media/animator.h"
#include "platform/media/animator_controller.h"
#include "platform/media/render.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/template.h"

namespace bv {
namespace {

using test::ContentWorld;

// Tries each layer in turn, and a negative index from FindState means that layer lacks the state.
// A state therefore counts as defined whichever layer it sits on, and a controller without layers
// has none.
bool HasState(const AnimatorController& c, const std::string& state) {
    for (int l = 0; l < static_cast<int>(c.layers.size()); ++l)
        if (c.FindState(l, state) >= 0) return true;
    return false;
}

TEST(Templates, ControllersDefineEveryStateAndParameterTheGamePlays) {
    ContentWorld w;
    struct Row {
        const char* controller;
        std::vector<std::string> states, parameters;
    };
    // One row for each controller asset, with names spelled exactly as they are looked up. Entries
    // that differ only in case, such as idle and Idle or run and Run, are separate checks, so
    // merging them would drop one.
    const Row rows[] = {
        {"human",
         {"idle",          "Idle",          "walk",           "justwalk",      "Walk",           "run",
          "holdwalk",      "holdsinglwarm", "talk",           "Jump",          "pick",           "sniff",
          "PickRightHand", "sitgesture",    "surprised",      "stop",          "death",          "Attack",
          "clap",          "Clapping",      "food",           "PICKDOG",       "IdlePickGround", "pickmed",
          "TakMedice",     "Stillfood",     "StillRightHand", "StillLeftHand", "BackPackIdl",    "bend",
          "wash"},
         {"walk",          "run",          "holdwalk",     "holdsinglwarm", "talking",
          "Idle",          "Blend",        "flyingstart",  "flyingend",     "Death",
          "stillfood",     "WakeUp",       "BackPackIdle", "bend",          "handwash",
          "righthandpick", "lefthandpick", "CarryBasket",  "PickBread",     "DropBread"}},
        {"dog",
         {"Idle",    "Walk",  "Run",     "Jog",      "Jump",   "surprised", "Swim",
          "IdleEat", "sit",   "sitting", "standing", "death",  "justwalk",  "mixamo_com",
          "pick",    "sniff", "stop",    "idl",      "Attack", "talk"},
         {"walk", "run", "Run", "Blend", "flyingstart", "flyingend", "swiming", "Eat", "sit", "Death",
          "holdwalk", "holdsinglwarm", "talking", "Idle", "handwash"}},
    };
    for (const Row& r : rows) {
        const AnimatorController* c = Assets::Get<AnimatorController>(r.controller);
        // The pointer is dereferenced in both loops below, so a controller that does not load ends
        // the test here. The name checks only expect, which lets one run report every missing
        // state and parameter.
        ASSERT_NE(c, nullptr) << r.controller;
        for (const std::string& s : r.states) EXPECT_TRUE(HasState(*c, s)) << r.controller << " state " << s;
        for (const std::string& p : r.parameters)
            EXPECT_GE(c->FindParameter(p), 0) << r.controller << " parameter " << p;
    }
}

// Builds the step by hand inside the real gameplay scene: a bare object gets the Breakfast
// component, wired to the scene's own cook and action button, and ActionFun is called directly
// instead of through a press.
TEST(Templates, AKitchenStepPlaysOnThePlayableCookAndHidesItsBody) {
    ContentWorld w;
    // Level 0 is the one whose preset picks Characters/Dad, the cook used below. The choice has to
    // be made before the scene loads.
    w.Select(0, 0);
    ASSERT_TRUE(w.LoadScene("gameplay"));
    w.Step();
    GameObject* dad = w.Obj("Characters/Dad");
    ASSERT_NE(dad, nullptr);
    auto* body = dad->GetComponentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(dad->GetChild(0)->name, "SuccessCam");  // the level's win still finds its camera there

    GameObject* stepObject = w.world.CreateObject("Step");
    auto* step = stepObject->AddComponent<Breakfast>();
    step->PlayerObject = dad;
    // An empty object is enough for the next checkpoint, as nothing here looks at what it does.
    step->NextCheckPoint = w.world.CreateObject("Next");
    step->ActionButton = w.Obj("HUD/Buttons/Action")->GetComponent<Button>();
    step->ActionAnimation = Assets::Get<AnimationClip>("pick");
    step->make = true;
    step->CarryBasket = true;
    step->PickBread = true;
    // The fields are all filled before this frame runs, so the step's first frame already finds
    // its player, button and clip.
    w.Step();
    step->ActionFun();
    w.Step();
    // Two separate effects of ActionFun are checked one frame later: the clip named pick is the
    // current state of layer 0, and the PickBread flag has reached the animator as a parameter of
    // the same name.
    EXPECT_EQ(dad->GetComponent<Animator>()->currentState(0), "pick");
    EXPECT_TRUE(dad->GetComponent<Animator>()->GetBool("PickBread"));
    w.Run(1.1f);
    EXPECT_FALSE(body->enabled());  // hidden under the fade
    EXPECT_EQ(w.Troubles(), "");
}

// The model comes straight from its template, with no walker attached; the test moves the root
// itself while a state plays. A clip that wrote the root's position would pull the dog back within
// the five frames.
TEST(Templates, ADogModelMovedByAWalkerStaysWhereItWasMoved) {
    ContentWorld w;
    ASSERT_TRUE(w.LoadScene("gameplay"));
    const Template* model = Assets::Get<Template>("DogModel1");
    ASSERT_NE(model, nullptr);
    GameObject* dog = Instantiate(w.world, *model, {0, 0, 0}, kIdentity);
    w.Step();
    // The order matters: death comes last because the check after the loop reads the pose it
    // leaves. Each round starts from where the previous one ended and moves one unit along x.
    for (const char* state : {"Walk", "death"}) {
        dog->GetComponent<Animator>()->Play(state);
        const Vec3 to = dog->transform().position() + Vec3(1, 0, 0);
        dog->transform().SetPosition(to);
        w.Step(5);
        EXPECT_NEAR(glm::length(dog->transform().position() - to), 0, 1e-4f) << state;
    }
    // The tilt is read from the Figure child, so the dog lies down by turning its figure while the
    // root stays where it was put.
    EXPECT_GT(std::abs(dog->Find("Figure")->transform().localEulerAngles().z), 30);  // lying on its side
}

TEST(Templates, TheFamilyCarDrivesWithThePedalAndTheArrowKeysAndTakesTheDriverBackIn) {
    ContentWorld w;
    w.Select(0, 1);  // the car can be entered in Family level 1
    ASSERT_TRUE(w.LoadScene("gameplay"));
    w.Run(3.6f);
    ASSERT_TRUE(w.Shown("HUD/Boxes/InfoBox"));
    w.Press("HUD/Boxes/InfoBox/Ok");
    GameObject* dad = w.Obj("Characters/Dad");
    GameObject* car = w.Obj("Car");
    // Puts the driver 1.3 units to the car's local -x side, gives the button three frames to
    // appear, presses it and waits a second for the car camera to take over and the driver to be
    // switched off.
    auto getIn = [&] {
        dad->transform().SetPosition(car->transform().TransformPoint({-1.3f, 0, 0}));
        w.Step(3);
        ASSERT_TRUE(w.Shown("HUD/Buttons/CarButton"));
        w.Press("HUD/Buttons/CarButton");
        w.Run(1);
        ASSERT_TRUE(w.Shown("Car/CarCam"));
        ASSERT_FALSE(dad->activeSelf());
    };
    // Measures the straight line between the start and end positions, not the length of the path,
    // so a curved drive counts for less than the car really covered.
    auto travelled = [&](auto drive) {
        const Vec3 from = car->transform().position();
        drive();
        return glm::length(car->transform().position() - from);
    };
    getIn();
    // A failed ASSERT inside the lambda only leaves the lambda. Without this check the test would
    // go on pressing pedals with nobody in the car.
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_GT(travelled([&] { w.Hold("HUD/Vehicle/Gas", 2); }), 3.0f);
    w.Run(0.5f);
    // Taken after the pedal drive, so the turn of more than 10 degrees measured below comes from
    // the arrow-key drive alone.
    const float heading = car->transform().eulerAngles().y;
    EXPECT_GT(travelled([&] {
                  Input::SetAxis("Vertical", 1);  // the up arrow key
                  Input::SetAxis("Horizontal", 1);
                  w.Run(2);
                  // Both axes return to 0 so that the arrow keys no longer drive or steer while
                  // the brake is held and the car stands parked.
                  Input::SetAxis("Vertical", 0);
                  Input::SetAxis("Horizontal", 0);
              }),
              3.0f);
    EXPECT_GT(std::abs(car->transform().eulerAngles().y - heading), 10);  // turned
    // Slows the car before the driver leaves, since once parked it may shift by at most 0.05 units
    // in a second.
    w.Hold("HUD/Vehicle/Brake", 2);

    w.Press("HUD/Vehicle/Exit");
    EXPECT_TRUE(dad->activeSelf());
    EXPECT_FALSE(w.Shown("Car/CarCam"));
    EXPECT_NEAR(glm::length(dad->transform().position() - w.Obj("Car/OutPos")->transform().position()), 0,
                0.2f);
    const Vec3 parked = car->transform().position();
    w.Run(1);
    EXPECT_NEAR(glm::length(car->transform().position() - parked), 0, 0.05f);

    // Takes the driver 8 units away for three frames first, so the second getIn is a new approach
    // to the car and not a continuation of standing at the exit point.
    dad->transform().SetPosition(car->transform().TransformPoint({-8, 0, 0}));
    w.Step(3);
    getIn();
    if (::testing::Test::HasFatalFailure()) return;
    // Held for half as long as in the first drive, hence the lower threshold.
    EXPECT_GT(travelled([&] { w.Hold("HUD/Vehicle/Gas", 1); }), 1.0f);
}

}  // namespace
}  // namespace bv
