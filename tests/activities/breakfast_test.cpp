// The kitchen steps: each prop scene's item switch and chain time, steps without a button, the
// basket bools, one press after walking out and in, and outlines for whatever walks in.
#include <functional>
#include <string>

#include "activities/breakfast.h"
#include "checkpoints/checkpoint_world.h"
#include "platform/media/render.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

// Builds and registers a controller with one "idle" state and every bool the kitchen tests read.
// The cook and the props share this one parameter list, so a test can read a bool from any of them
// without a controller of its own. The caller picks the name it is registered with.
const AnimatorController* KitchenController(const std::string& name) {
    auto c = std::make_unique<AnimatorController>();
    c->name = name;
    for (const char* p : {"breadin", "breadout", "open", "PickBread", "DropBread", "CarryBasket", "righthandpick",
                          "lefthandpick"})
        c->Parameter(p, AnimatorParameterType::Bool);
    c->State(c->AddLayer("Base"), "idle");
    return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
}

// The member initialisers run in the order written, after the base world is built, so each may use
// the ones above it: `marker` needs `step`, and the constructor body needs them all. `marker`
// hangs under the step so that the tests can see a press hide it. `ActionButton` and
// `PlayerObject` stay unset here; a test that wants a button or the cook sets them before anyone
// walks in.
struct Kitchen : CheckpointWorld {
    Breakfast* step = Checkpoint<Breakfast>("Step", {10, 0, 0});
    GameObject* next = Volume("Next", {20, 0, 0});
    GameObject* on = Prop("On", false);
    GameObject* off = Prop("Off", true);
    GameObject* marker = world.CreateObject("Marker", &step->gameObject());
    GameObject* cook = Prop("Cook", true);
    SkinnedMeshRenderer* body = nullptr;
    Button* button = ActionButton("Act");

    Kitchen() {
        step->NextCheckPoint = next;
        // One prop starts hidden and the other shown, so an item switch has to change both and
        // neither check can pass by accident.
        step->OnItems = {on};
        step->OffItems = {off};
        cook->AddComponent<Animator>()->runtimeAnimatorController = KitchenController("kitchen_cook");
        body = world.CreateObject("Body", cook)->AddComponent<SkinnedMeshRenderer>();
        // One frame passes before a test walks anyone in.
        Step();
    }
    // The prop's name goes into the controller's name, so "Toaster" gets "kitchen_Toaster" and
    // every prop has a controller and bool values apart from the cook's.
    GameObject* PropWithAnimator(const std::string& name) {
        GameObject* go = Prop(name, true);
        go->AddComponent<Animator>()->runtimeAnimatorController = KitchenController("kitchen_" + name);
        go->AddComponent<MeshRenderer>();
        return go;
    }
    ParticleSystem* Effect(const std::string& name) {
        GameObject* go = Prop(name, false);
        return go->AddComponent<ParticleSystem>();
    }
    // Looks the step up by its path, because it destroys itself when it chains on. Once this is
    // true `step` must not be followed any more.
    bool Gone() const { return world.Find("Levels/Mode0/0/Step") == nullptr; }
    bool CookBool(const char* name) const { return cook->GetComponent<Animator>()->GetBool(name); }
};

TEST(Breakfast, EachPropSceneSwitchesItemsAndChainsOnAtItsTime) {
    struct Case {
        const char* name;
        std::function<void(Kitchen&)> setUp;
        // Seconds from the press, since the moments are set up right after the click with no frame
        // in between.
        double itemsAt, nextAt;
    };
    const Case cases[] = {
        {"toast", [](Kitchen& k) { k.step->toast = true, k.step->toaster = k.PropWithAnimator("Toaster"); }, 6.5, 7.5},
        {"egg mix", [](Kitchen& k) { k.step->eggMix = true, k.step->egg = k.PropWithAnimator("Egg"); }, 3, 4},
        {"omelette", [](Kitchen& k) { k.step->omelette = true, k.step->bowl = k.PropWithAnimator("Bowl"); }, 7, 8},
        {"juice", [](Kitchen& k) { k.step->juice = true, k.step->bottle = k.PropWithAnimator("Bottle"); }, 2.7, 3.7},
        {"milk", [](Kitchen& k) {
             k.step->milk = true, k.step->milkBox = k.PropWithAnimator("Carton");
             k.step->milkLiquid = k.Effect("Pour");
         }, 1.8, 2.8},
        // Without its pour effect the milk scene still ends the step.
        {"milk, no pour", [](Kitchen& k) { k.step->milk = true, k.step->milkBox = k.PropWithAnimator("Carton"); }, 1.8, 2.8},
        {"juicer", [](Kitchen& k) { k.step->juicer = true; }, 4.5, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh kitchen for each row, because a finished step is destroyed and cannot run a
        // second scene.
        Kitchen k;
        // The button has to be set before the walk: with it the entry only shows the button,
        // without it the step would act at once.
        k.step->ActionButton = k.button;
        c.setUp(k);
        k.WalkInto(&k.step->gameObject());
        ASSERT_TRUE(k.button->gameObject().activeSelf());
        ASSERT_TRUE(k.button->Click());
        // No frame has run since the click, so the press itself must hide the marker and the
        // button.
        EXPECT_FALSE(k.marker->activeSelf());
        EXPECT_FALSE(k.button->gameObject().activeSelf());
        // "items" needs both halves of the switch, the shown prop and the hidden one. The other
        // two are kept apart so that a step which arms the next one but stays alive is noticed.
        Moments m(k, {{"items", [&] { return k.on->activeSelf() && !k.off->activeSelf(); }},
                      {"next", [&] { return k.next->activeSelf(); }},
                      {"gone", [&] { return k.Gone(); }}});
        m.Run(c.nextAt + 0.5);
        // Each wait on the way (up to four, then the delayed switch and the chain) may land a frame late.
        ExpectAt(m["items"], c.itemsAt, "items switched", 5);
        ExpectAt(m["next"], c.nextAt, "next step armed", 6);
        ExpectAt(m["gone"], c.nextAt, "step destroyed", 6);
    }
}

TEST(Breakfast, ToastOpensAndEmptiesTheToaster) {
    Kitchen k;
    k.step->ActionButton = k.button;
    k.step->toast = true;
    k.step->toaster = k.PropWithAnimator("Toaster");
    Animator* toaster = k.step->toaster->GetComponent<Animator>();
    k.WalkInto(&k.step->gameObject());
    k.button->Click();
    EXPECT_TRUE(toaster->GetBool("breadin"));
    // After 5.6 s the bread is out, but the items switch only at 6.5 s, so the step is still there
    // and the toaster can be read.
    k.Run(5.6f);
    EXPECT_FALSE(toaster->GetBool("breadin"));
    EXPECT_TRUE(toaster->GetBool("breadout"));
}

// There is no button and no scene with a wait before the chain, so arming the next step,
// destroying this one and starting the fade are all checked straight after the entry.
TEST(Breakfast, WithoutButtonTheStepActsAndGoesOnTheEntryFrame) {
    Kitchen k;
    k.step->PlayerObject = k.cook;
    k.step->make = true;  // only its fade runs before the step is gone
    k.WalkInto(&k.step->gameObject());
    EXPECT_TRUE(k.next->activeSelf());
    EXPECT_TRUE(k.Gone());
    EXPECT_TRUE(k.gm->FadeImage->gameObject().activeSelf());
    // Gives work that was still waiting time to show itself. The cook staying visible and `on`
    // staying hidden prove that neither the hide nor the item switch came after the step was gone.
    k.Run(1.5f);
    EXPECT_TRUE(k.body->enabled());  // the hide of `make` never came
    EXPECT_FALSE(k.on->activeSelf());
}

TEST(Breakfast, FinishWithoutButtonShowsTheCookAtOneSecondAndChainsAtTwo) {
    Kitchen k;
    k.step->PlayerObject = k.cook;
    k.step->finish = true;
    // Hidden beforehand, so that "shown" marks a real change and is not true from the first frame.
    k.body->SetEnabled(false);
    k.WalkInto(&k.step->gameObject());
    EXPECT_FALSE(k.next->activeSelf());
    Moments m(k, {{"shown", [&] { return k.body->enabled(); }}, {"next", [&] { return k.next->activeSelf(); }}});
    m.Run(2.5f);
    ExpectAt(m["shown"], 1, "cook shown");
    ExpectAt(m["next"], 2, "next step armed", 2);
}

// The bread bools belong to the time of acting and are off again after the switch, while
// "CarryBasket" only gets its value at the switch and keeps it. In the "pick-up" row "PickBread"
// is on at entry, then off once "CarryBasket" is on.
TEST(Breakfast, BasketBoolsWhileActingAndAtTheItemSwitch) {
    struct Case {
        const char* name;
        bool carry, drop, pick, dropBread;
        bool pickActing, dropActing;         // "PickBread", "DropBread" right after entry
        bool carryAfter, pickAfter, dropAfter;  // after the item switch
    };
    const Case cases[] = {
        {"pick-up", true, false, true, false, true, false, true, false, false},
        {"put down", false, true, false, true, false, true, false, false, false},
        {"carry, drop bread", true, false, false, true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k;
        k.step->PlayerObject = k.cook;
        k.step->finish = true;  // the switch comes at 1 s
        k.step->CarryBasket = c.carry, k.step->DropBasket = c.drop;
        k.step->PickBread = c.pick, k.step->DropBread = c.dropBread;
        // Bools start off, so the cook must already carry the basket for the put-down row to show
        // that the switch clears it.
        if (c.drop) k.cook->GetComponent<Animator>()->SetBool("CarryBasket", true);
        k.WalkInto(&k.step->gameObject());
        EXPECT_EQ(k.CookBool("PickBread"), c.pickActing);
        EXPECT_EQ(k.CookBool("DropBread"), c.dropActing);
        // Stops at the item switch, about 1 s in and a second before the chain. The bools are read
        // from the cook, who outlives the step.
        k.Until([&] { return k.on->activeSelf(); });
        EXPECT_EQ(k.CookBool("CarryBasket"), c.carryAfter);
        EXPECT_EQ(k.CookBool("PickBread"), c.pickAfter);
        EXPECT_EQ(k.CookBool("DropBread"), c.dropAfter);
    }
}

// Walking in again while a step acts (here between its item switch and its end) does not act again:
// a second pick-up would leave "PickBread" on once the step is gone.
TEST(Breakfast, AStepActsOnceAndWalkingInAgainWhileItActsDoesNothing) {
    Kitchen k;
    k.step->PlayerObject = k.cook;
    k.step->finish = true;
    k.step->CarryBasket = true, k.step->PickBread = true;
    k.WalkInto(&k.step->gameObject());
    k.Until([&] { return k.on->activeSelf(); });
    EXPECT_FALSE(k.CookBool("PickBread"));
    // Leaving and coming back falls between the switch at 1 s and the chain at 2 s, the only
    // stretch where a second entry could set "PickBread" after it was cleared.
    k.WalkAway();
    k.WalkInto(&k.step->gameObject());
    EXPECT_FALSE(k.CookBool("PickBread"));
    // Long enough to pass the chain, so the last check sees the bool as the step left it.
    k.Run(2);
    EXPECT_TRUE(k.Gone());
    EXPECT_FALSE(k.CookBool("PickBread"));
}

// The item switch hides OffItems after showing OnItems: a prop on both lists ends hidden.
TEST(Breakfast, TheItemSwitchHidesAfterItShows) {
    Kitchen k;
    k.step->finish = true;
    k.step->OffItems.push_back(k.on);
    k.WalkInto(&k.step->gameObject());
    // Just past the switch at 1 s.
    k.Run(1.1f);
    EXPECT_FALSE(k.on->activeSelf());
    EXPECT_FALSE(k.off->activeSelf());
}

TEST(Breakfast, HandPickBools) {
    Kitchen k;
    k.step->PlayerObject = k.cook;
    k.step->finish = true;
    // Only the right hand is asked for, so the left bool must stay off.
    k.step->singlePick = true, k.step->rightHandPick = true;
    k.WalkInto(&k.step->gameObject());
    EXPECT_TRUE(k.CookBool("righthandpick"));
    EXPECT_FALSE(k.CookBool("lefthandpick"));
}

TEST(Breakfast, OutAndInAgainThenOnePressActsOnce) {
    Kitchen k;
    k.step->ActionButton = k.button;
    k.step->juicer = true;
    k.WalkInto(&k.step->gameObject());
    k.WalkAway();
    EXPECT_FALSE(k.button->gameObject().activeSelf());
    k.WalkInto(&k.step->gameObject());
    // The fixture leaves `PlayerObject` empty here, so the step has taken the character from the
    // entry.
    EXPECT_EQ(k.step->PlayerObject.get(), k.hero);
    // Two entries with one exit between them must leave a single listener, or one press would act
    // twice.
    EXPECT_EQ(k.button->listenerCount(), 1u);
    k.button->Click();
    EXPECT_FALSE(k.button->gameObject().activeSelf());
}

TEST(Breakfast, AnythingWalkingInSwitchesTheOutlinesOn) {
    Kitchen k;
    k.step->ActionButton = k.button;
    GameObject* plate = k.Prop("Plate", true);
    Outline* outline = plate->AddComponent<Outline>();
    outline->SetEnabled(false);
    k.step->outlinedObject = {plate};
    // A visitor with a tag other than the cook's. Its body is kinematic, so physics does not push
    // it about and it goes where the test walks it.
    GameObject* cat = k.world.CreateObject("Cat", k.Branch(0, 0));
    cat->tag = "cat";
    cat->transform().SetPosition({-20, 1, 0});
    cat->AddComponent<BoxCollider>();
    cat->AddComponent<Rigidbody>()->isKinematic = true;
    k.Step();
    k.Walk(cat, k.step->transform().position());
    EXPECT_TRUE(outline->enabled());
    EXPECT_FALSE(k.button->gameObject().activeSelf());  // the button is for the cook
    k.WalkInto(&k.step->gameObject());
    k.Walk(cat, {-20, 1, 0});  // the cat leaving does not take the cook's button away
    EXPECT_TRUE(k.button->gameObject().activeSelf());
}

}  // namespace
}  // namespace bv::test
