// The feeding and medicine stations, the eating dog, the milk bowl, the pharmacy shelf, the mother's
// picks and the automatic doors.
#include <gtest/gtest.h>

#include "activities/care.h"
#include "activity_world.h"
#include "checkpoints/stopping_walkers.h"
#include "npc/followers.h"
#include "npc/nav_moves.h"
#include "npc/patrol.h"

namespace bv::test {
namespace {

// ---- doors

struct DoorWorld : ActivityWorld {
    // Works for any door type that has these fields. The leaf gets both bools because the doors do
    // not all use the same one, and the light and dark props start opposite to what an entry
    // should leave.
    template <class D>
    D* Door() {
        D* d = Checkpoint<D>("Door", {0, 0, 6});
        d->door_with_animator = Animated("Leaf", {}, {"open90", "open-90"});
        d->OnObject = {Prop("Light", false)};
        d->OffObject = {Prop("Dark", true)};
        leaf = d->door_with_animator.get();
        return d;
    }
    // Reads the leaf that `Door` remembers, so it may only be called after a door was made.
    bool Open(const char* name = "open90") const { return leaf->GetComponent<Animator>()->GetBool(name); }
    GameObject* leaf = nullptr;
};

// Tags differ by door and by direction: some open and close it, some open it and leave it open,
// some do nothing. The light and dark props switch for each tag, even one that does not open the
// door.
TEST(Doors, WhichTagsOpenAndWhichClose) {
    struct Case {
        const char* door;
        const char* tag;
        bool opens, closesAfterLeaving;
    };
    for (Case c : {Case{"DoorSettings", "Player", true, true}, Case{"DoorSettings", "Enemy", true, true},
                   Case{"DoorSettings", "AI_Bot", true, false}, Case{"DoorSettings_plus", "Enemy", false, false},
                   Case{"DoorSettings_plus", "AI_Bot", true, false}, Case{"DoorSettings_plus", "cat", true, true},
                   Case{"DoorSettings_minus", "Enemy", true, true}, Case{"DoorSettings", "Untagged", false, false}}) {
        SCOPED_TRACE(std::string(c.door) + " " + c.tag);
        DoorWorld w;
        // The conditional yields a `DoorSettings*`, to which the pointers of the other two door
        // types convert, so the rest of the test is the same for all three.
        DoorSettings* d = std::string(c.door) == "DoorSettings_plus"    ? w.Door<DoorSettings_plus>()
                          : std::string(c.door) == "DoorSettings_minus" ? w.Door<DoorSettings_minus>()
                                                                         : w.Door<DoorSettings>();
        // This door turns the other way and uses a bool of its own. Reading "open90" there would
        // make it look shut.
        const char* flag = std::string(c.door) == "DoorSettings_minus" ? "open-90" : "open90";
        GameObject* who = w.Visitor("Visitor", c.tag);
        w.Into(who, d);
        w.Step();
        EXPECT_TRUE(w.Shown("Levels/Mode0/0/Light")) << "any collider switches the objects";
        EXPECT_FALSE(w.Shown("Levels/Mode0/0/Dark"));
        EXPECT_EQ(w.Open(flag), c.opens);
        w.Away(who);
        // Just past the one second after which a door closes behind its visitor.
        w.Run(1.1f);
        // The door is still open only if it opened and the tag does not close it: "AI_Bot" gives
        // true, "Player" gives false, and "Untagged" gives false because it never opened.
        EXPECT_EQ(w.Open(flag), c.opens && !c.closesAfterLeaving);
    }
}

TEST(Doors, PlayerLeavingWhileTheCatStaysClosesThenOpensAgain) {
    DoorWorld w;
    DoorSettings* d = w.Door<DoorSettings>();
    GameObject* cat = w.Visitor("Cat", "cat");
    w.WalkInto(&d->gameObject());
    // The cat comes in while the character is still inside, so the volume is not empty when the
    // character leaves.
    w.Into(cat, d);
    w.WalkAway();
    w.Run(0.9f);
    EXPECT_TRUE(w.Open());
    // With the 0.9 s already run, the door must close between 0.9 s and 1.2 s after the exit.
    EXPECT_GT(w.Until([&] { return !w.Open(); }, 0.3f), 0) << "closed 1 s after the exit";
    w.Step();
    EXPECT_TRUE(w.Open()) << "open again on the next physics step while the cat is inside";
}

// ---- stations

struct StationWorld : ActivityWorld {
    // Fills the fields that both kinds of station share. Each camera, button and prop starts in
    // the state opposite to the one an arrival or a press should give it, so the tests see real
    // changes.
    template <class S>
    S* Station() {
        S* s = Checkpoint<S>("Station", {0, 0, 6});
        s->personcam = Prop("PersonCam", true);
        s->othercam = Prop("OtherCam", false);
        s->player = hero;
        s->medicine = Prop("Medicine", false);
        s->meddrop_btn = &HudButton("MedButton", false)->gameObject();
        s->chkpoint = Prop("Marker", true);
        s->player_position = Prop("Spot", true);
        // Half a metre past the station's centre at z = 6, so the position check can tell being
        // placed on the spot from merely having walked in.
        s->player_position->transform().SetPosition({1, 0, 6.5f});
        s->Setting = Prop("Setting", true);
        s->Scorebar = Prop("Scorebar", true);
        // One controller holds the states of both stations: the food test looks for "Stillfood"
        // and "StillRightHand", the medicine test for "TakMedice".
        heroModel->GetComponent<Animator>()->runtimeAnimatorController =
            Controller("station_hero", {"idle", "Stillfood", "StillRightHand", "StillLeftHand", "TakMedice"});
        return s;
    }
};

// Something else than the character staying at a station leaves the HUD as it is.
TEST(Stations, OnlyTheCharacterAtAStationHidesTheHud) {
    StationWorld w;
    fooddrop* s = w.Station<fooddrop>();
    GameObject* cat = w.Visitor("Cat", "cat");
    w.Step();
    w.Into(cat, s);
    // The cat stays inside for a while, because hiding the HUD has to be ruled out for staying as
    // well as for entering.
    w.Step(2);
    EXPECT_TRUE(s->Setting->activeSelf());
    EXPECT_TRUE(s->Scorebar->activeSelf());
}

// Follows the whole order: arrival, the medicine button after 1 s, the medicine press, the food
// button, the food press, and the win 2 s later. Each press is made by calling its handler
// directly.
TEST(Stations, FoodStationTimelineWinsOnceAndKeepsTheHudHidden) {
    StationWorld w;
    fooddrop* s = w.Station<fooddrop>();
    s->food = w.Prop("Food", false);
    s->fooddrop_btn = &w.HudButton("FoodButton", false)->gameObject();
    s->particles = w.Prop("Sparkles", false);
    // Set up before the walk, so its clock includes the entry frame. That is why the button is
    // expected at one frame plus 1 s.
    Moments arrive(w, {{"button", [&] { return s->meddrop_btn->activeSelf(); }}});
    w.WalkInto(&s->gameObject());
    EXPECT_FALSE(s->chkpoint->activeSelf());
    EXPECT_FALSE(s->personcam->activeSelf());
    EXPECT_TRUE(s->othercam->activeSelf());
    EXPECT_EQ(w.State(w.heroModel), "Stillfood");
    EXPECT_NEAR(w.hero->transform().position().z, 6.5f, 0.05f) << "placed at the station's spot";
    arrive.Run(1.2f);
    ExpectAt(arrive["button"], kFrame + 1.0, "the medicine button", 2);
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick"));
    EXPECT_FALSE(s->Setting->activeSelf());

    s->medcine_drop();
    EXPECT_EQ(w.State(w.heroModel), "StillRightHand");
    EXPECT_FALSE(s->meddrop_btn->activeSelf());
    w.Run(0.55f);
    EXPECT_TRUE(s->medicine->activeSelf());
    EXPECT_TRUE(s->fooddrop_btn->activeSelf());
    s->Food_drop();
    EXPECT_TRUE(s->particles->activeSelf());
    EXPECT_TRUE(s->food->activeSelf());
    EXPECT_FALSE(s->fooddrop_btn->activeSelf());
    // 1.9 s and then 0.2 s more put the win between 1.9 s and 2.1 s after the food press.
    w.Run(1.9f);
    EXPECT_FALSE(w.gm->levelWon());
    w.Run(0.2f);
    EXPECT_TRUE(w.gm->levelWon());
    EXPECT_FALSE(s->particles->activeSelf());
    EXPECT_FALSE(s->success_chk);
    s->Food_drop();  // a second press after success acts no more
    // Longer than the time the first press took to win, so a second run of the sparkles or the win
    // would have had its chance.
    w.Run(2.1f);
    EXPECT_FALSE(s->particles->activeSelf()) << "the food button acts once";
    w.WalkAway();
    w.Step(3);
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick")) << "leaving does not give the HUD back";
}

TEST(Stations, MedicineStationFeedsTheFourDogs) {
    StationWorld w;
    Drop_Medicine* s = w.Station<Drop_Medicine>();
    // The number in the name also keeps the four controllers apart, "activity_Eater0" to
    // "activity_Eater3".
    for (int i = 0; i < 4; ++i) s->DogEat.emplace_back(w.Animated("Eater" + std::to_string(i), {"IdleEat"}));
    w.WalkInto(&s->gameObject());
    s->medcine_drop();
    EXPECT_EQ(w.State(w.heroModel), "TakMedice");
    EXPECT_TRUE(s->medicine->activeSelf());
    w.Run(1.9f);
    // The last dog stands for the four just before 2 s; the loop below then checks each one.
    EXPECT_NE(w.State(s->DogEat[3].get()), "IdleEat");
    w.Run(0.2f);
    for (auto& dog : s->DogEat) EXPECT_EQ(w.State(dog.get()), "IdleEat");
    EXPECT_TRUE(w.gm->levelWon());
}

TEST(EatMed, OnlyADogStartsEating) {
    ActivityWorld w;
    auto* eat = w.Checkpoint<EatMed>("Bowl", {0, 0, 6});
    // A turn that the dog does not have by itself, so that its yaw of 45 degrees can only come
    // from the bowl.
    eat->transform().SetEulerAngles({0, 45, 0});
    GameObject* cat = w.Visitor("Cat", "cat");
    // The cat has to go first: the dog's entry switches the bowl off, and after that nothing could
    // be shown about the cat.
    w.Into(cat, eat);
    EXPECT_TRUE(eat->gameObject().activeSelf());
    GameObject* dog = w.Visitor("Dog", "dogs");
    // The model must be the first child, since its state is read through `GetChild(0)` below.
    w.Animated("DogModel", {"IdleEat"}, {"run"})->SetParent(dog, false);
    auto* move = dog->AddComponent<NavMeshMove>();
    w.Into(dog, eat);
    EXPECT_FALSE(eat->gameObject().activeSelf());
    EXPECT_EQ(eat->player.get(), dog);
    EXPECT_FALSE(move->enabled());
    EXPECT_NEAR(dog->transform().eulerAngles().y, 45, 0.5);
    EXPECT_EQ(w.State(dog->GetChild(0)), "IdleEat");
}

TEST(MedOn, PharmacistPicksTheMedicineOnce) {
    ActivityWorld w;
    auto* shelf = w.Checkpoint<med_on>("Shelf", {0, 0, 6});
    shelf->medicn = w.Prop("Medicine", false);
    shelf->stop_on = true;
    shelf->stopp = w.Prop("Stop", false);
    GameObject* pharmacist = w.Visitor("Pharmacist", "pharma");
    w.Animated("PharmaModel", {"pickmed"})->SetParent(pharmacist, false);
    auto* route = pharmacist->AddComponent<Patrol>();
    auto* counter = w.Prop("Counter", true)->AddComponent<stop>();
    w.Step();
    w.Into(pharmacist, shelf);
    EXPECT_TRUE(shelf->medicn->activeSelf());
    EXPECT_TRUE(shelf->stopp->activeSelf());
    EXPECT_FALSE(route->enabled());
    EXPECT_FALSE(shelf->GetComponent<BoxCollider>()->enabled()) << "the shelf works once";
    // At 2.05 s the pick is still playing and the route is held. One second later the route is on
    // again and the counter has its flag.
    w.Run(2.05f);
    EXPECT_EQ(w.State(pharmacist->GetChild(0)), "pickmed");
    EXPECT_FALSE(route->enabled());
    EXPECT_FALSE(counter->med);
    w.Run(1.0f);
    EXPECT_TRUE(route->enabled());
    EXPECT_TRUE(counter->med);
}

TEST(MilkInBowl, FadesAtFourAndSwitchesAtFive) {
    ActivityWorld w;
    GameObject* go = w.Prop("Bowl", true);
    auto* milk = go->AddComponent<milk_in_bowl>();
    milk->button = w.Prop("Button", true);
    milk->animated_milk_box = w.Animated("MilkBox", {"milk_one_time"});
    // Hidden on purpose before the first frame, so the check after `Step` shows that the component
    // itself brings the box out.
    milk->animated_milk_box->SetActive(false);
    milk->offitems = {w.Prop("Empty", true)};
    milk->onitems = {w.Prop("Full", false)};
    w.Step();
    EXPECT_TRUE(milk->animated_milk_box->activeSelf());
    // No frame runs between this and the call below, so the times count from the press with no
    // extra frame.
    Moments m(w, {{"fade", [&] { return w.Shown("HUD/Fade"); }}, {"switch", [&] { return milk->onitems[0]->activeSelf(); }}});
    milk->milk_on_bowl();
    EXPECT_FALSE(milk->button->activeSelf());
    EXPECT_EQ(w.State(milk->animated_milk_box.get()), "milk_one_time");
    m.Run(5.2f);
    ExpectAt(m["fade"], 4.0, "the fade");
    ExpectAt(m["switch"], 5.0, "the switch");
    EXPECT_FALSE(milk->offitems[0]->activeSelf());
    EXPECT_FALSE(milk->animated_milk_box->activeSelf());
}

TEST(Picks, RemoteTimelineAndTheKeyHandsOverToFollowing) {
    ActivityWorld w;
    GameObject* mom = w.Animated("Mom", {"PickRightHand", "Click"});
    auto* follow = mom->AddComponent<PlayerFollow>();
    follow->SetEnabled(false);
    // Takes the base type, so the remote and the key share one set-up. Each call makes new props,
    // and the second pick does not see what the first one switched.
    auto setUp = [&](opendoorwithkey* p) {
        p->mom = mom;
        p->pickRightHand = "PickRightHand";
        p->keyonground = w.Prop("OnGround", true);
        p->keyinhand = w.Prop("InHand", false);
        p->Maincamera = w.Prop("MainCam", true);
        p->Stillcam = w.Prop("StillCam", false);
    };
    // Created inactive so that the timeline cannot begin before the fields are filled. `SetActive`
    // below starts it.
    GameObject* remoteObject = w.Prop("Remote", false);
    remoteObject->transform().SetEulerAngles({0, 30, 0});
    auto* remote = remoteObject->AddComponent<pickRemote>();
    setUp(remote);
    remote->Click = "Click";
    remote->CameraOn = w.Prop("TvCam", false);
    remote->Tvtexture = w.Prop("Screen", false);
    remoteObject->SetActive(true);
    Moments m(w, {{"key", [&] { return remote->keyinhand->activeSelf(); }},
                  {"still", [&] { return remote->Stillcam->activeSelf(); }},
                  {"tvcam", [&] { return remote->CameraOn->activeSelf(); }},
                  {"click", [&] { return w.State(mom) == "Click"; }},
                  {"tv", [&] { return remote->Tvtexture->activeSelf(); }}});
    m.Run(3);
    // The allowed lateness grows by one frame with each wait, since every wait can end a frame
    // late and the next one starts from there.
    ExpectAt(m["key"], 1.0, "key in hand", 2);
    ExpectAt(m["still"], 2.0, "still camera", 3);
    ExpectAt(m["tvcam"], 2.3, "TV camera", 4);
    ExpectAt(m["click"], 2.6, "click", 5);
    ExpectAt(m["tv"], 2.7, "TV on", 6);
    // The still camera was on from 2.0 s, but the TV camera has taken over by the end.
    EXPECT_FALSE(remote->Stillcam->activeSelf());
    EXPECT_NEAR(mom->transform().eulerAngles().y, 30, 0.5);
    EXPECT_FALSE(follow->enabled()) << "the remote pick does not start following";

    GameObject* keyObject = w.Prop("Key", true);
    auto* key = keyObject->AddComponent<opendoorwithkey>();
    setUp(key);
    // Following must start between 2.2 s and 2.4 s after the key's set-up.
    w.Run(2.2f);
    EXPECT_FALSE(follow->enabled());
    w.Run(0.2f);
    EXPECT_TRUE(follow->enabled());
}

}  // namespace
}  // namespace bv::test
