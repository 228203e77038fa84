// The Family routines: the bowl routine (won once, or handing the camera back for milk), the HUD kept
// hidden at the bowl, Dad's pick-up timeline with and without `Hold`, the routines that start by
// themselves and win, the bark pressed once after walking out and in, the run and the shower.
#include <string>

#include "activities/family_routines.h"
#include "checkpoints/animation_triggers.h"
#include "checkpoints/checkpoint_world.h"
#include "npc/followers.h"
#include "npc/nav_moves.h"
#include "npc/patrol.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

// Builds one controller layout that every actor here can share: the bool parameters and states are
// created by name, so a test can later ask an actor for a state such as "PICKDOG". A routine under
// test that plays a new state needs that name added to the list below.
const AnimatorController* RoutineController(const std::string& name) {
    auto c = std::make_unique<AnimatorController>();
    c->name = name;
    for (const char* p : {"stillfood", "holdwalk", "WakeUp", "mapshow", "run", "walk"})
        c->Parameter(p, AnimatorParameterType::Bool);
    const int layer = c->AddLayer("Base");
    // "idle" and "Idle" differ in case and are two separate states. The bowl tests wait for the
    // capitalised one.
    for (const char* s : {"idle", "Stillfood", "Idle", "PICKDOG", "IdlePickGround", "PickRightHand", "food", "bark", "eat"})
        c->State(layer, s);
    // Ownership of the controller moves into the asset store here. The callers keep a plain
    // pointer and must not delete it.
    return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
}

struct Routines : CheckpointWorld {
    // Each actor gets its own controller asset, named after the actor, so two actors in one world
    // do not share an asset name.
    GameObject* Actor(const std::string& name, bool active = true) {
        GameObject* go = Prop(name, active);
        go->AddComponent<Animator>()->runtimeAnimatorController = RoutineController("routine_" + name);
        return go;
    }
};

// ---- the bowl routine

template <class T>
struct Bowl : Routines {
    // The members are initialised in the order they are written, after the Routines base is
    // complete, which is why they can already call Checkpoint, Prop and Actor.
    T* bowl = Checkpoint<T>("Bowl", {10, 0, 0});
    GameObject* person = Prop("PersonCam", true);
    GameObject* other = Prop("OtherCam", false);
    GameObject* fresh = Prop("NewCam", false);
    GameObject* eater = Actor("Eater");
    GameObject* pose = Prop("Pose", true);
    std::vector<GameObject*> starters;

    // Wires every reference before the single frame at the end, so the routine has all its fields
    // when that frame runs. The cameras begin in the opposite state to the one expected after the
    // walk-in: person on, other off.
    Bowl() {
        bowl->personcam = person, bowl->othercam = other, bowl->NewCamera = fresh;
        bowl->player = eater;
        bowl->food = Prop("Food", false);
        bowl->particles = Prop("Pour", false);
        bowl->fooddrop_btn = Prop("DropButton", false);
        bowl->chkpoint = Prop("Marker", true);
        bowl->player_position = pose;
        bowl->Setting = Prop("Setting", true);
        // The pose stands half a metre from the checkpoint's own centre. With a tolerance of 0.01
        // m, a character that merely walked to the checkpoint and was not moved to the pose would
        // fail the distance check.
        pose->transform().SetPosition({10, 0, 0.5f});
        for (int k = 0; k < 4; ++k) {
            GameObject* go = Actor("Starter" + std::to_string(k));
            pla* starter = go->AddComponent<pla>();
            starter->Animation_name = "eat";
            // The starters are switched off at first, so an "eat" state later on shows that the
            // routine itself turned them on.
            starter->SetEnabled(false);
            bowl->playanims.emplace_back(starter);
            starters.push_back(go);
        }
        Step();
    }
    // Looks at the last of the four starters, so a routine that handled just the front of the list
    // would not count as animating.
    bool Animating() const { return State(starters[3]) == "eat"; }
};

TEST(BowlRoutine, BreakfastWinsOnceAndKeepsTheHudHiddenAtTheBowl) {
    Bowl<TakeBreakFast> w;
    w.WalkInto(&w.bowl->gameObject());
    EXPECT_TRUE(w.other->activeSelf());
    EXPECT_FALSE(w.person->activeSelf());
    EXPECT_EQ(w.State(w.eater), "Stillfood");
    EXPECT_NEAR(Distance(w.hero->transform().position(), w.pose->transform().position()), 0, 0.01f);
    // While the character is at the bowl nothing can bring the controls back.
    w.gm->CfppButtons[2]->SetActive(true);
    // Both controls are forced on by hand and one frame is run. Hiding them once on entry would
    // not pass the next checks; the routine has to hide them again on later frames.
    w.gm->Joystick->SetActive(true);
    w.Step();
    EXPECT_FALSE(w.gm->CfppButtons[2]->activeSelf());
    EXPECT_FALSE(w.gm->Joystick->activeSelf());
    EXPECT_FALSE(w.bowl->Setting->activeSelf());
    // The drop button appears one second after the entry. The frame already run above is covered
    // by the tolerance of two frames.
    EXPECT_NEAR(w.Until([&] { return w.bowl->fooddrop_btn->activeSelf(); }), 1, 2 * kFrame);
    w.bowl->medcine_drop();
    EXPECT_FALSE(w.bowl->fooddrop_btn->activeSelf());
    EXPECT_TRUE(w.fresh->activeSelf());
    EXPECT_FALSE(w.other->activeSelf());
    EXPECT_TRUE(w.bowl->particles->activeSelf());
    EXPECT_TRUE(w.bowl->food->activeSelf());
    // Times are counted from here, directly after the drop: the pour ends and the starters play at
    // 2 s, and the win follows 3 s later, at 5 s. The run of 5.5 s leaves half a second after the
    // last moment.
    Moments m(w, {{"poured", [&] { return !w.bowl->particles->activeSelf(); }},
                  {"animations", [&] { return w.Animating(); }},
                  {"won", [&] { return w.gm->levelWon(); }}});
    m.Run(5.5f);
    ExpectAt(m["poured"], 2, "pour end");
    ExpectAt(m["animations"], 2, "starters play", 2);
    ExpectAt(m["won"], 5, "level won", 2);
    EXPECT_EQ(w.State(w.eater), "Idle");
    EXPECT_FALSE(w.bowl->success_chk);
    // A finish that runs again does nothing.
    w.eater->GetComponent<Animator>()->Play("Stillfood");
    // The first finish moved the eater to "Idle" and the test has just put it back to "Stillfood".
    // If this second call did its work again, the state would change to "Idle" once more, so an
    // unchanged state shows that it returned early.
    w.bowl->Finish();
    EXPECT_EQ(w.State(w.eater), "Stillfood");
}

TEST(BowlRoutine, MilkNeverWinsAndHandsTheCameraBack) {
    Bowl<TakeMilk> w;
    // The map flag is raised first so that both changes can be seen: the entry clears it, and the
    // end of the routine sets it again.
    w.gm->Map->SetBool("mapshow", true);
    w.WalkInto(&w.bowl->gameObject());
    EXPECT_EQ(w.bowl->Model.get(), w.hero);
    EXPECT_FALSE(w.gm->Map->GetBool("mapshow"));
    w.hero->transform().SetPosition({10, 0, -0.5f});  // nudged while waiting
    // The nudge left the character a full metre from the pose, z -0.5 against 0.5. By the time the
    // button shows, the routine must have put it back, so placing it once on entry is not enough.
    w.Until([&] { return w.bowl->fooddrop_btn->activeSelf(); });
    EXPECT_NEAR(Distance(w.hero->transform().position(), w.pose->transform().position()), 0, 0.01f);
    w.bowl->medcine_drop();
    EXPECT_TRUE(w.other->activeSelf());  // milk keeps the close camera while pouring
    // Waits up to 6 s for the checkpoint to disappear from the scene. After this the test reads
    // the cameras, the starters and the eater, and no longer goes through w.bowl, which may not
    // outlive its object.
    w.Until([&] { return w.world.Find("Levels/Mode0/0/Bowl") == nullptr; }, 6);
    EXPECT_TRUE(w.Animating());
    EXPECT_FALSE(w.gm->levelWon());
    EXPECT_TRUE(w.fresh->activeSelf());
    EXPECT_FALSE(w.other->activeSelf());
    EXPECT_TRUE(w.gm->Map->GetBool("mapshow"));
    EXPECT_EQ(w.State(w.eater), "Idle");
}

// ---- DadPick_First

TEST(DadPickFirst, TimelineFromTheBallsEntryAndHold) {
    // Both runs use a new world and expect the same timeline. The one difference is the "holdwalk"
    // flag at the end, which is set without Hold and stays clear with it.
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "Hold" : "no Hold");
        Routines w;
        DadPick_First* dad = w.Checkpoint<DadPick_First>("Catch", {10, 0, 0});
        dad->Dad = w.Actor("Dad");
        dad->Hold = hold;
        dad->ball_position = w.Prop("BallSpot", true);
        // The spot is a metre from the checkpoint centre, so a ball that was carried to the centre
        // and left there is not mistaken for one that was placed.
        dad->ball_position->transform().SetPosition({11, 0.2f, 0});
        dad->main_cam = w.Prop("MainCam", true);
        dad->still_cam = w.Prop("StillCam", false);
        dad->Ball_in_hand = w.Prop("BallInHand", false);
        dad->Cutsceneon = w.Prop("Cutscene", false);
        dad->PlayerPos = w.Prop("DogSpot", true);
        dad->PlayerPos->transform().SetPosition({3, 0, 3});
        for (int breed = 0; breed < 4; ++breed) dad->Player.emplace_back(w.Prop("Dog" + std::to_string(breed), true));
        // The stored breed is the index into the Player list filled above: with 1, it is Player[1]
        // that must end up at the dog's spot.
        w.Set("selecteddog", 1);
        GameObject* ball = w.world.CreateObject("Ball", w.Branch(0, 0));
        ball->tag = "football";
        // Starts 30 m from the checkpoint, so the entry happens during the walk below and not in
        // the first frame. The body is kinematic, so gravity does not pull it off its path.
        ball->transform().SetPosition({-20, 1, 0});
        ball->AddComponent<BoxCollider>();
        ball->AddComponent<Rigidbody>()->isKinematic = true;
        w.Step();
        w.Walk(ball, dad->transform().position());
        EXPECT_EQ(dad->Football.get(), ball);
        // Both colliders are off as soon as the ball has entered, its own and the checkpoint's, so
        // the same ball cannot enter again and start a second timeline.
        EXPECT_FALSE(ball->GetComponent<BoxCollider>()->enabled());
        EXPECT_EQ(ball->GetComponent<Rigidbody>()->drag, 5);
        EXPECT_FALSE(dad->GetComponent<BoxCollider>()->enabled());
        // Counted from the entry, the steps follow one another after 1, 0.5, 0.5, 2.5, 1.5, 1 and
        // 4 seconds, which puts the last at 11 s. A changed delay shifts every later moment too.
        Moments m(w, {{"fade", [&] { return w.gm->FadeImage->gameObject().activeSelf(); }},
                      {"ball placed", [&] { return Distance(ball->transform().position(), {11, 0.2f, 0}) < 0.01f; }},
                      {"still cam", [&] { return dad->still_cam->activeSelf(); }},
                      {"pick", [&] { return w.State(dad->Dad.get()) == "PICKDOG"; }},
                      {"in hand", [&] { return dad->Ball_in_hand->activeSelf(); }},
                      {"cutscene", [&] { return dad->Cutsceneon->activeSelf(); }},
                      {"dog placed", [&] { return Distance(dad->Player[1]->transform().position(), {3, 0, 3}) < 0.01f; }}});
        m.Run(11.5f);
        ExpectAt(m["fade"], 1, "fade");
        ExpectAt(m["ball placed"], 1.5, "ball placed", 2);
        ExpectAt(m["still cam"], 2, "still camera");
        ExpectAt(m["pick"], 4.5, "PICKDOG", 3);
        ExpectAt(m["in hand"], 6, "ball in hand", 4);
        ExpectAt(m["cutscene"], 7, "cutscene", 5);
        ExpectAt(m["dog placed"], 11, "dog placed", 6);
        EXPECT_EQ(w.Bool(dad->Dad.get(), "holdwalk"), !hold);
        // The loose ball is hidden once the one in Dad's hand has taken its place. The routine
        // ends with the dog moved and does not win the level.
        EXPECT_FALSE(dad->Football->activeSelf());
        EXPECT_FALSE(w.gm->levelWon());
    }
}

// ---- the routines that start by themselves

TEST(GirlPickBottle, PicksAtFourSecondsAndWinsAtSixAndAHalf) {
    Routines w;
    GameObject* girl = w.Prop("Girl", false);
    GameObject* girlModel = w.Actor("GirlModel");
    // The girl object carries the follow component while the animations run on a separate model.
    // That is why the pick is read from girlModel and not from girl.
    girl->AddComponent<follow>()->mainModel = girlModel;
    // The host stays inactive while its fields are filled, because the routine starts by itself
    // once the object is active. Activating it earlier would start it with empty references.
    GameObject* host = w.Prop("Routine", false);
    girlpickbotle* routine = host->AddComponent<girlpickbotle>();
    routine->girl = girl;
    routine->Selecteddog = w.Prop("Dog", false);
    routine->Off = {w.Prop("Clutter", true)};
    routine->bottle = w.Prop("Bottle", true);
    routine->bottle_in_hand = w.Prop("BottleInHand", false);
    host->SetActive(true);
    w.Step();
    EXPECT_FALSE(routine->Off[0]->activeSelf());
    // The gaps are 1, 3, 1.5 and 1 seconds, so the win falls at 6.5 s. The dog must be on together
    // with the girl, and the bottle on the ground must go as the one in the hand appears.
    Moments m(w, {{"girl", [&] { return girl->activeSelf() && routine->Selecteddog->activeSelf(); }},
                  {"pick", [&] { return w.State(girlModel) == "PICKDOG"; }},
                  {"bottle", [&] { return routine->bottle_in_hand->activeSelf() && !routine->bottle->activeSelf(); }},
                  {"won", [&] { return w.gm->levelWon(); }}});
    m.Run(7);
    ExpectAt(m["girl"], 1, "girl on");
    ExpectAt(m["pick"], 4, "PICKDOG", 2);
    ExpectAt(m["bottle"], 5.5, "bottle in hand", 3);
    ExpectAt(m["won"], 6.5, "won", 4);
}

TEST(MomAnimation, WinsThreeSecondsAfterTheDrop) {
    Routines w;
    GameObject* mom = w.Actor("Mom");
    // Patrol is off to begin with, so the moment it is switched on can be measured.
    mom->AddComponent<Patrol>()->SetEnabled(false);
    GameObject* host = w.Prop("Routine", false);
    mom_animation* routine = host->AddComponent<mom_animation>();
    routine->player = mom;
    routine->food = w.Prop("Food", false);
    routine->FoodinHand = w.Prop("InHand", false);
    routine->FoodOnTablel = w.Prop("OnTable", true);
    // The two settings shift the whole timeline. The food is in the hand at 0.5 s, patrol starts a
    // second later at 1.5 s, and the drop at 3.5 s fits 0.5 + 1 + 2. The food is set down 1.5 s
    // after the drop and the win comes another 1.5 s later, at 6.5 s.
    routine->time = 0.5f;
    routine->Droptime = 2;
    host->SetActive(true);
    w.Step();
    EXPECT_EQ(w.State(mom), "PickRightHand");
    Moments m(w, {{"in hand", [&] { return routine->FoodinHand->activeSelf() && !routine->FoodOnTablel->activeSelf(); }},
                  {"patrol", [&] { return mom->GetComponent<Patrol>()->enabled(); }},
                  {"drop", [&] { return w.State(mom) == "food"; }},
                  {"food", [&] { return routine->food->activeSelf(); }},
                  {"won", [&] { return w.gm->levelWon(); }}});
    m.Run(7.5f);
    ExpectAt(m["in hand"], 0.5, "food in hand");
    ExpectAt(m["patrol"], 1.5, "patrol", 2);
    ExpectAt(m["drop"], 3.5, "drop", 3);
    ExpectAt(m["food"], 5, "food set down", 4);
    ExpectAt(m["won"], 6.5, "won", 5);
}

// ---- WakeUp, DogStretch, TakShower

TEST(WakeUp, OutAndInThenOnePressBarksOnceAndTheGirlGetsUp) {
    Routines w;
    WakeUp* wake = w.Checkpoint<WakeUp>("Wake", {10, 0, 0});
    // The hero's model needs a controller that has the "bark" state, since that is the name given
    // to the routine on the next line.
    w.heroModel->GetComponent<Animator>()->runtimeAnimatorController = RoutineController("routine_hero");
    wake->Animation_name = "bark";
    wake->Barking = w.ActionButton("Bark");
    GameObject* girl = w.Actor("Girl");
    wake->girlAnimator = girl->GetComponent<Animator>();
    wake->Camera = w.Prop("WakeCam", false);
    wake->CheckPoint = w.Prop("Marker", true);
    wake->NewPosition = w.Prop("Up", true);
    wake->NewPosition->transform().SetPosition({4, 0, 4});
    wake->MeshRenderer = w.Prop("Bubble", true)->AddComponent<MeshRenderer>();
    // The bark uses the test's click sound, so the silent audio backend can count it by that
    // clip's name.
    w.gm->dogbark = w.click;
    w.Step();
    // Two entries with one exit between them come before the press. If each entry left its own
    // listener on the button, the single click below would bark twice and the count of 1 would
    // fail.
    w.WalkInto(&wake->gameObject());
    w.WalkAway();
    w.WalkInto(&wake->gameObject());
    EXPECT_FALSE(w.gm->Joystick->activeSelf());
    ASSERT_TRUE(wake->Barking->Click());
    EXPECT_EQ(w.State(w.heroModel), "bark");
    EXPECT_EQ(Audio::silent()->CountOf(w.click->name, &w.gm->gameObject()), 1);
    Moments m(w, {{"awake", [&] { return w.Bool(girl, "WakeUp"); }},
                  {"bubble gone", [&] { return !wake->MeshRenderer->gameObject().activeSelf(); }},
                  {"moved", [&] { return Distance(girl->transform().position(), {4, 0, 4}) < 0.01f; }}});
    m.Run(8.6f);
    ExpectAt(m["awake"], 3, "girl wakes");
    ExpectAt(m["bubble gone"], 4.3, "bubble gone", 2);
    ExpectAt(m["moved"], 8.3, "girl in her new place", 3);
    // The flag was true at 3 s, as the recorded moment shows, and has been cleared again by the
    // time the girl stands in her new place.
    EXPECT_FALSE(w.Bool(girl, "WakeUp"));
    EXPECT_TRUE(wake->Camera->activeSelf());
}

TEST(DogStretch, RunSendsTheChosenDogAndArmsTheNextStep) {
    Routines w;
    DogStretch* stretch = w.Checkpoint<DogStretch>("Stretch", {10, 0, 0});
    stretch->RunBtn = w.ActionButton("Run");
    stretch->Destinations = w.Prop("Far", true);
    stretch->NextCheckpoint = w.Volume("Next", {20, 0, 0});
    stretch->Joystick = w.Prop("Stick", false);
    for (int breed = 0; breed < 4; ++breed) {
        GameObject* dog = w.Prop("Dog" + std::to_string(breed), true);
        // Every dog has its mover switched off, so the checks can tell the chosen dog, index 3,
        // from one that must stay where it is, index 0.
        dog->AddComponent<NavMeshMove>()->SetEnabled(false);
        stretch->SelectedDog.emplace_back(dog);
    }
    w.Set("selecteddog", 3);
    // The checkpoint is turned by 45 degrees so that its heading can be recognised on the
    // character after the walk-in.
    stretch->transform().SetEulerAngles({0, 45, 0});
    w.Step();
    w.WalkInto(&stretch->gameObject());
    EXPECT_NEAR(w.hero->transform().eulerAngles().y, 45, 0.01f);
    EXPECT_FALSE(w.gm->CfppButtons[0]->activeSelf());
    ASSERT_TRUE(stretch->RunBtn->Click());
    auto* move = stretch->SelectedDog[3]->GetComponent<NavMeshMove>();
    EXPECT_TRUE(move->enabled());
    EXPECT_EQ(move->Destination.get(), stretch->Destinations.get());
    EXPECT_FALSE(stretch->SelectedDog[0]->GetComponent<NavMeshMove>()->enabled());
    EXPECT_TRUE(stretch->NextCheckpoint->activeSelf());
    EXPECT_TRUE(stretch->Joystick->activeSelf());
    // The checkpoint is gone after this frame. All reads through stretch therefore come before it,
    // and the last check looks the object up by path instead.
    w.Step();
    EXPECT_EQ(w.world.Find("Levels/Mode0/0/Stretch"), nullptr);
}

TEST(TakShower, SwitchesToTheShowerUnderTheFadeAtOneSecond) {
    Routines w;
    TakShower* shower = w.Checkpoint<TakShower>("Shower", {10, 0, 0});
    shower->ModelPlayer = w.Prop("ShowerModel", false);
    shower->PersanCamera = w.Prop("PersonCam", true);
    shower->CutsceneCamera = w.Prop("ShowerCam", false);
    shower->ShowerPanel = w.Prop("Panel", false)->AddComponent<Image>();
    w.Step();
    w.WalkInto(&shower->gameObject());
    EXPECT_TRUE(w.gm->FadeImage->gameObject().activeSelf());
    // The fade begins on entry, and a second later the whole switch is expected in the same frame:
    // hero hidden, shower model and panel shown, cameras swapped. The checkpoint is merely
    // deactivated, so it can still be read afterwards.
    EXPECT_NEAR(w.Until([&] { return shower->ModelPlayer->activeSelf(); }), 1, 2 * kFrame);
    EXPECT_FALSE(w.hero->activeSelf());
    EXPECT_TRUE(shower->CutsceneCamera->activeSelf());
    EXPECT_FALSE(shower->PersanCamera->activeSelf());
    EXPECT_TRUE(shower->ShowerPanel->gameObject().activeSelf());
    EXPECT_FALSE(shower->gameObject().activeSelf());
}

}  // namespace
}  // namespace bv::test
