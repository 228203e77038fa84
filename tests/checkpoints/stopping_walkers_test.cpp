// The scripts that stop walkers and set companions going, and the lost dogs that follow once found.
#include "checkpoints/animation_triggers.h"
#include "checkpoints/stopping_walkers.h"
#include "frontend/cutscene_sets.h"
#include "npc/followers.h"
#include "npc/patrol.h"
#include "platform/media/render.h"
#include "platform/nav/nav_agent.h"
#include "trigger_world.h"

namespace bv::test {
namespace {

// Every row builds a fresh world and puts one script on the same kind of volume. The expectations
// compare a state with `acts`, so one line proves both that the script works for its tag and that
// it leaves things alone for another.
TEST(StopVolumes, EachStopsItsTagOnly) {
    // girlstop stops the girl for anything but the character; stopdog and level10stop only for dogs.
    struct Case {
        const char* row;
        const char* tag;
        bool acts;
    };
    // The "Car" row separates "anything but the character" from "dogs only": a girlstop that
    // merely looked for dogs would pass the first two rows and fail this one.
    for (Case c : {Case{"girlstop", "Player", false}, Case{"girlstop", "dogs", true}, Case{"girlstop", "Car", true},
                   Case{"stopdog", "dogs", true}, Case{"stopdog", "Player", false}, Case{"level10stop", "dogs", true},
                   Case{"level10stop", "Player", false}}) {
        SCOPED_TRACE(std::string(c.row) + " " + c.tag);
        TriggerWorld w;
        GameObject* girl = w.Walker("Girl", "girl");
        // The walk flag starts on so that its being cleared can be seen; the rows that must not
        // act expect it still on.
        girl->GetComponent<Animator>()->SetBool("walk", true);
        auto* patrol = girl->AddComponent<Patrol>();
        GameObject* volume = w.Volume("Stop", {6, 0, 0}, true);
        // The path is taken while the volume exists, because girlstop removes its volume when it
        // acts. Later that row looks the path up in the world and leaves the pointer alone.
        const std::string path = volume->Path();
        // `row` and `tag` are C strings, so one side becomes a std::string to compare text; a
        // plain == would compare addresses.
        if (c.row == std::string("girlstop")) volume->AddComponent<girlstop>()->girl = girl;
        if (c.row == std::string("stopdog")) volume->AddComponent<stopdog>();
        if (c.row == std::string("level10stop")) {
            GameObject* set = w.Prop("CutsceneDogs", true);
            // The same girl fills all four places, so whichever entry is selected, her patrol is
            // the one that must stop. The level10stop below is handed no reference to this set.
            set->AddComponent<selecteddogforcutscenes>()->dogs = {girl, girl, girl, girl};
            w.gm->lookAt = true;
            volume->AddComponent<level10stop>();
        }
        const bool player = c.tag == std::string("Player");
        GameObject* who = player ? w.hero : w.Walker("Walker", c.tag);
        w.Walk(who, {6, player ? 0.0f : 0.5f, 0});
        w.Step();
        if (c.row == std::string("girlstop")) {
            EXPECT_EQ(!patrol->enabled(), c.acts);
            EXPECT_EQ(!w.Bool(girl, "walk"), c.acts);
            EXPECT_EQ(w.State(girl) == "clap", c.acts);
            EXPECT_EQ(w.world.Find(path) == nullptr, c.acts);
        } else if (c.row == std::string("stopdog")) {
            EXPECT_EQ(!TriggerWorld::BoxOn(volume), c.acts);
            // For the character the left side is false before the state is read, which matches
            // `acts` in that row; the pose matters just for a walker.
            EXPECT_EQ(!player && w.State(who) == "idl", c.acts);
        } else {
            EXPECT_EQ(!patrol->enabled(), c.acts);
            EXPECT_EQ(!w.gm->lookAt, c.acts);
        }
        // Long enough for level10stop, which completes the level 2 s after entry, and for stopdog
        // with its time left at the default. girlstop is left out of the check on winning.
        w.Run(2.1f);
        if (c.row != std::string("girlstop")) {
            EXPECT_EQ(w.Won(), c.acts);
        }
    }
}

TEST(StopVolumes, StopdogAndLevel10stopTimelines) {
    {
        TriggerWorld w;
        auto* s = w.Checkpoint<stopdog>("Stop", {6, 0, 0});
        s->sitdog = true;
        s->otherModeanim = true;
        s->Model = w.Prop("Mum", true);
        TriggerWorld::Animated(s->Model.get());
        s->animation_name = "wave";
        // Longer than the 2.1 s within which the default already wins in the test above, so a win
        // at 3 s shows that the field is used.
        s->time = 3;
        GameObject* dog = w.Walker("Dog", "dogs");
        w.Walk(dog, {6, 0.5f, 0});
        EXPECT_EQ(w.State(dog), "sit");
        EXPECT_EQ(w.State(s->Model.get()), "wave");
        ExpectAt(w.Until([&] { return w.Won(); }), 3, "stopdog wins after its time", 2);
    }
    {
        TriggerWorld w;
        // Tagged differently from the dog that walks in, so the entry comes from one dog and the
        // "idl" pose is checked on another.
        GameObject* dog = w.Walker("CutsceneDog", "cutscene");
        GameObject* set = w.Prop("CutsceneDogs", true);
        set->AddComponent<selecteddogforcutscenes>()->dogs = {dog, dog, dog, dog};
        w.Checkpoint<level10stop>("Stop", {6, 0, 0});
        w.Walk(w.Walker("Dog", "dogs"), {6, 0.5f, 0});
        // Both moments are timed from the same start, just after the walk: the pose at 1 s, then
        // the win at 2 s.
        Moments m(w, {{"idl", [&] { return w.State(dog) == "idl"; }}, {"won", [&] { return w.Won(); }}});
        m.Run(2.5f);
        ExpectAt(m["idl"], 1, "cut-scene dog stands");
        ExpectAt(m["won"], 2, "level complete");
    }
}

TEST(PharmacyStop, InstanceOnTheFirstFrameAndThePatrolStopsAtTheCounter) {
    for (bool med : {false, true}) {
        SCOPED_TRACE(med);
        TriggerWorld w;
        GameObject* volume = w.Volume("Counter", {6, 0, 0});
        auto* s = volume->AddComponent<stop>();
        s->pharmacist = w.Prop("Pharmacist", true);
        TriggerWorld::Animated(s->pharmacist.get());
        s->medinhand = w.Prop("MedInHand", true);
        s->medoncounter = w.Prop("MedOnCounter", false);
        // The volume was made switched off, so the script's fields are filled before its first
        // frame runs.
        volume->SetActive(true);
        // Activation alone does not set the instance; the frame stepped next does. On the second
        // pass this also needs the instance of the first pass's world to be gone.
        EXPECT_EQ(stop::Instance.get(), nullptr) << "not at creation";
        w.Step();
        EXPECT_EQ(stop::Instance.get(), s);
        // Set before the walker arrives, since this flag decides whether the medicine is handed
        // over after the stop.
        stop::Instance->med = med;

        GameObject* walker = w.Walker("Walker", "pharma");
        auto* patrol = walker->AddComponent<Patrol>();
        auto* agent = walker->AddComponent<NavMeshAgent>();
        auto* walking = walker->AddComponent<playanimation>();
        w.Walk(walker, {6, 0.5f, 0});
        EXPECT_FALSE(patrol->enabled());
        EXPECT_TRUE(agent->isStopped());
        EXPECT_FALSE(walking->enabled());
        // One moment for three conditions: the pharmacist's pose, the medicine shown on the
        // counter and the one in the hand hidden must hold in the same frame.
        Moments m(w, {{"counter", [&] {
                           return w.State(s->pharmacist.get()) == "PickRightHand" && s->medoncounter->activeSelf() &&
                                  !s->medinhand->activeSelf();
                       }}});
        m.Run(1);
        // Without `med` the handover must not come during the 1 s run, and -1 stands for a moment
        // that was not reached. The patrol, agent and walking animation stop in both passes.
        ExpectAt(m["counter"], med ? 0.5 : -1, "medicine on the counter");
    }
}

TEST(MomPositionChange, MumIsPutAtTheSpotAndFollowsAgain) {
    TriggerWorld w;
    GameObject* mum = w.Prop("Mum", true);
    auto* agent = mum->AddComponent<NavMeshAgent>();
    auto* companion = mum->AddComponent<follow>();
    GameObject* spot = w.Prop("Spot", true);
    spot->transform().SetPosition({3, 0, 9});
    spot->transform().SetEulerAngles({0, 45, 0});
    auto* move = w.Checkpoint<mom_position_change>("Reset", {6, 0, 0});
    move->mom_follow = mum;
    move->spawn_pos = spot;
    // A dog goes in first and must leave mum at the origin; the same volume then has to work for
    // the character.
    w.Walk(w.Walker("Dog", "dogs"), {6, 0.5f, 0});
    EXPECT_NEAR(Distance(mum->transform().position(), {0, 0, 0}), 0, 1e-4) << "only the character";
    w.WalkInto(&move->gameObject());
    EXPECT_NEAR(Distance(mum->transform().position(), {3, 0, 9}), 0, 1e-4);
    EXPECT_NEAR(mum->transform().eulerAngles().y, 45, 0.01);
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(companion->enabled());
}

TEST(LostDogs, ThreeFindsThenTheDogWithACheckpointArmsIt) {
    TriggerWorld w;
    GameObject* image = w.Prop("FollowImage", false);
    GameObject* checkpoint = w.Prop("Checkpoint", false);
    std::vector<script_changer*> dogs;
    for (int i = 0; i < 4; ++i) {
        GameObject* dog = w.Prop("Lost" + std::to_string(i), true);
        // The dogs stand at x = 100, 200, 300 and 400, so the character is near one at a time,
        // even after a find widens that dog's distance from 3 to 30.
        dog->transform().SetPosition({100.0f * (i + 1), 0, 20});
        GameObject* model = w.world.CreateObject("Model", dog);
        TriggerWorld::Animated(model);
        model->AddComponent<play>();
        dog->AddComponent<Patrol>();
        dog->AddComponent<MinimapMarker>();
        auto* s = dog->AddComponent<script_changer>();
        s->b_Animator = true;
        // The character fills all four places, so the selected index makes no difference.
        s->total_Player = {w.hero, w.hero, w.hero, w.hero};
        s->mainModel = model;
        s->DetectDistance = 3;
        s->followimage = image;
        if (i == 0) s->agent = dog->AddComponent<NavMeshAgent>();  // a found dog walks to the character
        if (i == 3) {
            s->checkpoint = checkpoint;
            s->check = false;  // the round's last dog is not one of the finds
        }
        dogs.push_back(s);
    }
    w.Step();
    EXPECT_EQ(w.gm->level_20_value, 0) << "none within range";

    // The last dog reached too early does nothing.
    w.Walk(w.hero, dogs[3]->transform().position() + Vec3(0, 0, -2));
    EXPECT_FALSE(checkpoint->activeSelf());
    EXPECT_EQ(w.gm->level_20_value, 0);
    // Parks the character out of reach: the nearest dog, at (100, 0, 20), is about 372 away, far
    // beyond the widened 30.
    w.Walk(w.hero, {-200, 0, -200});

    for (int i = 0; i < 3; ++i) {
        script_changer* s = dogs[i];
        w.Walk(w.hero, s->transform().position() + Vec3(0, 0, -2));
        // Further frames within range, so a dog that counted once per frame would push the value
        // past i + 1.
        w.Step(3);
        EXPECT_EQ(w.gm->level_20_value, i + 1) << "each dog counts once";
        EXPECT_FALSE(s->check);
        EXPECT_FALSE(s->GetComponent<MinimapMarker>()->isActive);
        EXPECT_EQ(s->DetectDistance, 30);
        EXPECT_FALSE(s->GetComponent<Patrol>()->enabled());
        EXPECT_FALSE(s->mainModel->GetComponent<play>()->enabled());
        EXPECT_TRUE(w.Bool(s->mainModel.get(), "run"));
        EXPECT_FALSE(w.Bool(s->mainModel.get(), "walk"));
        // The character stands 2 units toward negative z from the dog, and facing that way is a
        // yaw of 180.
        EXPECT_NEAR(s->transform().eulerAngles().y, 180, 0.5) << "faces the character";
        if (s->agent) {
            EXPECT_LT(Distance(s->agent->destination(), w.hero->transform().position()), 0.1f);
        }
        w.Walk(w.hero, {-200, 0, -200});
    }
    // A found dog without a checkpoint leaves the full round alone.
    w.Walk(w.hero, dogs[0]->transform().position() + Vec3(0, 0, -2));
    EXPECT_EQ(w.gm->level_20_value, 3);
    w.Walk(w.hero, {-200, 0, -200});
    // The early visit must not have used this dog up: its marker is still active, and now that the
    // count is 3 the same approach succeeds.
    EXPECT_TRUE(dogs[3]->GetComponent<MinimapMarker>()->isActive);
    w.Walk(w.hero, dogs[3]->transform().position() + Vec3(0, 0, -2));
    EXPECT_TRUE(checkpoint->activeSelf());
    EXPECT_TRUE(image->activeSelf());
    w.Step(3);
    EXPECT_EQ(w.gm->level_20_value, 0) << "a new round";
    // The image hides 2 s after the find, and four frames of that have already passed, three of
    // them in the step above.
    ExpectAt(w.Until([&] { return !image->activeSelf(); }), 2 - 4 * kFrame, "follow image hides", 2);

    // Close up the found dog stops and holds its run off.
    w.Walk(w.hero, dogs[0]->transform().position() + Vec3(0, 0, -0.3f));
    EXPECT_FALSE(w.Bool(dogs[0]->mainModel.get(), "run"));
}

TEST(TimedWalkers, OnstartCollectfruitsAndCollectMutton) {
    TriggerWorld w;
    w.gm->ShowCanvas();
    GameObject* mum = w.Prop("Mum", true);
    auto* companion = mum->AddComponent<follow>();
    companion->SetEnabled(false);
    // onstart is given no reference to mum; being her child is the link this test sets up between
    // them.
    GameObject* starter = w.world.CreateObject("Starter", mum);
    starter->SetActive(false);
    starter->AddComponent<onstart>();
    GameObject* fruitKeeper = w.Prop("FruitKeeper", true);
    auto* fruitBot = fruitKeeper->AddComponent<Patrolling_AI_Bot>();
    fruitBot->SetEnabled(false);
    GameObject* fruits = w.Prop("Fruits", false);
    fruits->AddComponent<collectfruits>()->shopkeeper = fruitKeeper;
    GameObject* butcher = w.Prop("Butcher", true);
    auto* butcherBot = butcher->AddComponent<Patrolling_AI_Bot>();
    butcherBot->SetEnabled(false);
    GameObject* mutton = w.Prop("Mutton", false);
    auto* m = mutton->AddComponent<CollectMutton>();
    m->shopkeeper = butcher;
    m->CLockon = w.Prop("Clock", false);
    // Longer than the 1 s delay measured below, with the objects still off. The bots staying
    // disabled shows that the delay does not run before activation.
    w.Run(1.5f);
    EXPECT_FALSE(companion->enabled());
    EXPECT_FALSE(fruitBot->enabled());

    starter->SetActive(true);
    fruits->SetActive(true);
    w.Step();
    EXPECT_TRUE(companion->enabled());
    EXPECT_EQ(w.Until([&] { return fruitBot->enabled(); }, 2) >= 0.98, true);
    EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    EXPECT_FALSE(w.gm->Joystick->activeSelf());

    // Brings the controls back after the fruit script hid them, so that the hidden joystick below
    // is the work of CollectMutton.
    w.gm->ShowCanvas();
    mutton->SetActive(true);
    w.Step();
    // The delay is 1 s from activation, and the step above has already used one frame of it.
    ExpectAt(w.Until([&] { return butcherBot->enabled(); }, 2), 1 - kFrame, "CollectMutton", 2);
    EXPECT_TRUE(m->CLockon->activeSelf());
    EXPECT_FALSE(w.gm->Joystick->activeSelf());
    EXPECT_FALSE(w.gm->CfppButtons[0]->activeSelf());
}

}  // namespace
}  // namespace bv::test
