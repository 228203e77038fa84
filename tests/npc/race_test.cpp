// Races and traffic: the start button, the finish line decided once, the football goal, traffic
// routes, the drive-along ending and the wheel stop.
#include "checkpoints/camera_look_triggers.h"
#include "npc/patrol.h"
#include "npc/race.h"
#include "npc_fixture.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

// Plays finish-line, traffic, ending and wheel components through simulated frames and checks the
// state they leave behind. Track supplies the race scene: a RaceResult trigger at z = 30, an
// opponent and a dog near z = 0. The finish-line tests call Build first, then put a body on the
// line and step a frame, so the outcome is decided by who is inside the trigger at that step. The
// other tests start from a plain NpcWorld and attach the components they need. Components and
// objects expected to be switched on usually start switched off, so that the change can be seen.
struct Track : NpcWorld {
    RaceResult* line = nullptr;
    GameObject* particle = nullptr;
    GameObject* opponent = nullptr;
    GameObject* dog = nullptr;

    // The racers start about 30 m short of the line, so the closing Step gives the components
    // their first frame with nobody in the trigger. Mode and level have to be passed here because
    // Select runs before Start.
    void Build(int mode = 0, int level = 3) {
        Select(mode, level);
        Start();
        particle = Make("finish_particles");
        line = Box("finish", {0, 1, 30}, {4, 2, 1}, true)->gameObject().AddComponent<RaceResult>();
        line->Particle = particle;
        opponent = Walker("opponent", {2, 0, 0}, NpcController("npc"));
        opponent->tag = "Cane";
        opponent->AddComponent<Patrol>();
        // Set by hand so that the dog's win can be seen to clear it.
        opponent->GetComponent<Animator>()->SetBool("run", true);
        opponent->AddComponent<SphereCollider>()->radius = 0.3f;
        line->Oppenent = opponent;
        dog = Body("dog", "Player", {0, 1, 0});
        // Starts on for the same reason: a win has to turn the automatic walk off.
        dog->AddComponent<Player_Gravity_Move>()->autoWalk = true;
        Step();
    }
    // Not a plain query: it advances the world by 2.1 s to give the box time to appear. Checks
    // that belong to the frame of arrival must therefore come before it.
    bool Failed() {
        Run(2.1f);
        return Shown("HUD/FailedBox");
    }
};

TEST(Race, DogFirstWinsAndStopsTheOpponent) {
    Track w;
    w.Build();
    // Taken before the step because the win removes the line's object. After that the Ref tests
    // false, and w.line must not be followed any more.
    Ref<GameObject> finish = &w.line->gameObject();
    // The template stands far from the line, so the one copy counted at (0, 1, 30) cannot be the
    // template itself.
    w.line->SuccesParticles.object = w.Make("confetti", {100, 0, 100});
    w.dog->transform().SetPosition({0, 1, 30});
    w.Step();
    EXPECT_TRUE(w.gm->levelWon());
    EXPECT_EQ(CopiesOf(w.world, "confetti", {0, 1, 30}), 1);
    EXPECT_FALSE(w.particle->activeSelf());
    EXPECT_FALSE(w.dog->GetComponent<Player_Gravity_Move>()->autoWalk);
    auto* a = w.opponent->GetComponent<Animator>();
    EXPECT_EQ(a->currentState(), "idl");
    EXPECT_FALSE(a->GetBool("run"));
    // The animator stays on to show the idle state. When the opponent wins, it is switched off
    // instead.
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(w.opponent->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FALSE(w.opponent->GetComponent<Patrol>()->enabled());
    EXPECT_FALSE(finish);
    EXPECT_FALSE(w.Failed());
}

TEST(Race, TheDogsWinStopsEveryRunnerOfTheField) {
    // The park race has a lead runner and two more in `Oppenent1`; the win stops all three.
    Track w;
    w.Build();
    GameObject* others[] = {w.Walker("second", {3, 0, 0}, NpcController("npc")), w.Walker("third", {4, 0, 0}, NpcController("npc"))};
    for (GameObject* o : others) {
        o->tag = "Cane";
        o->AddComponent<Patrol>();
        w.line->Oppenent1.push_back(o);
    }
    w.line->Oppenent1.push_back(w.opponent);  // the lead listed again is stopped once
    w.dog->transform().SetPosition({0, 1, 30});
    w.Step();
    EXPECT_TRUE(w.gm->levelWon());
    // The lead is checked together with the others, as it is named both in Oppenent and in
    // Oppenent1.
    for (GameObject* o : {others[0], others[1], w.opponent}) {
        SCOPED_TRACE(o->name);
        EXPECT_FALSE(o->GetComponent<NavMeshAgent>()->enabled());
        EXPECT_FALSE(o->GetComponent<Patrol>()->enabled());
        EXPECT_EQ(o->GetComponent<Animator>()->currentState(), "idl");
    }
}

TEST(Race, OpponentFirstFailsAndTheDogsLaterArrivalChangesNothing) {
    Track w;
    w.Build();
    Ref<GameObject> finish = &w.line->gameObject();
    w.opponent->transform().SetPosition({1, 0, 30});
    w.Step();
    EXPECT_FALSE(finish);
    EXPECT_FALSE(w.opponent->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FALSE(w.opponent->GetComponent<Patrol>()->enabled());
    EXPECT_FALSE(w.opponent->GetComponent<Animator>()->enabled());
    // The dog comes to where the line stood. Its object is already gone, so there is no trigger
    // left to decide the race a second time.
    w.dog->transform().SetPosition({0, 1, 30});
    w.Step();
    EXPECT_TRUE(w.Failed());
    EXPECT_FALSE(w.gm->levelWon());
}

TEST(Race, BothArrivingInOneFrameIsDecidedOnce) {
    Track w;
    w.Build();
    w.world.SetFixedDeltaTime(0.01f);  // two physics steps per frame
    // The opponent is on the line for the first step; the dog rolls in during the second.
    w.opponent->GetComponent<NavMeshAgent>()->SetEnabled(false);
    // With the agent off and a kinematic body, the opponent stays where it is put through both
    // physics steps.
    w.opponent->AddComponent<Rigidbody>()->isKinematic = true;
    w.opponent->transform().SetPosition({1, 1, 30});
    GameObject* runner = w.Body("runner", "Player", {-1, 1, 28.9f}, false);
    // At 20 m/s a step of 0.01 s covers 0.2 m: z goes from 28.9 to 29.1 after the first step and
    // to 29.3 after the second. That is just past the 29.25 checked below, so the order of arrival
    // is settled inside one frame.
    runner->GetComponent<Rigidbody>()->SetVelocity({0, 0, 20});
    w.Step();
    EXPECT_GT(runner->transform().position().z, 29.25f);  // it did reach the line in this frame
    EXPECT_FALSE(w.gm->levelWon());
    EXPECT_TRUE(w.Failed());
}

TEST(Race, FootballGoalWinsAndHandsOverToThePuppyKeepingTheCamera) {
    Track w;
    w.Build(0, 12);
    auto* follow = w.Obj("MainCamera")->GetComponent<Player_Camera>();
    // Camera target and manager player are noted before the goal, because the test is that neither
    // changes although the active character does.
    const Ref<GameObject> camTarget = follow->target;
    const Ref<GameObject> before = w.gm->Player;
    GameObject* ball = w.Make("ball", {0, 1, 20});
    ball->tag = "football";
    auto* ballBody = ball->AddComponent<Rigidbody>();
    ballBody->isKinematic = true;
    auto* ballBox = ball->AddComponent<BoxCollider>();
    ballBox->size = {0.4f, 0.4f, 0.4f};
    // The ball is created at z = 20 and moved onto the line before the next step, so that step is
    // the first to see it there.
    ball->transform().SetPosition({0, 1, 30});
    w.Step();
    EXPECT_EQ(w.Get("Succeess"), 1);
    EXPECT_EQ(w.Get("goto_player"), 3);
    EXPECT_EQ(w.roster->activeplayer, w.roster->Player[3]);
    EXPECT_EQ(w.gm->Player, before);
    EXPECT_EQ(follow->target, camTarget);
    EXPECT_FALSE(ballBox->enabled());
    // A goal leaves the line's object in place with its collider off, so w.line can still be read
    // here, unlike after a race win.
    EXPECT_FALSE(w.line->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(w.gm->CfppButtons[0]->activeSelf() || w.gm->CfppButtons[1]->activeSelf());
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick"));
    EXPECT_TRUE(w.gm->levelWon());
}

TEST(Race, StartButtonSetsTheDogSprintingAndTheOpponentRunning) {
    NpcWorld w;
    // Chosen before Start, and it matches the input component put on dogs[2] below: the click must
    // reach the selected dog.
    w.Set("selecteddog", 2);
    w.Start();
    GameObject* button = w.Make("RaceButton");
    button->AddComponent<Image>();
    auto* click = button->AddComponent<Button>();
    std::vector<Ref<GameObject>> dogs;
    for (int i = 0; i < 4; ++i) dogs.emplace_back(w.Make("racer" + std::to_string(i)));
    auto* input = dogs[2]->AddComponent<PlayerInputControllerC>();
    GameObject* opp = w.Make("opp");
    auto* a = opp->AddComponent<Animator>();
    // Animator, agent and patrol all start off, so the last check proves that the click turned
    // them on.
    a->SetEnabled(false);
    auto* agent = opp->AddComponent<NavMeshAgent>();
    agent->SetEnabled(false);
    auto* patrol = opp->AddComponent<Patrol>();
    patrol->SetEnabled(false);
    auto* start = w.Make("start")->AddComponent<RaceStart>();
    start->RaceButton = click;
    start->Player = dogs;
    start->Opp_Player = opp;
    w.gm->Joystick->SetActive(false);
    // RaceStart needs a frame after its fields are filled and before the button is clicked.
    w.Step();
    ASSERT_TRUE(click->Click());
    EXPECT_TRUE(input->StartRun && input->sprint);
    EXPECT_TRUE(w.Shown("HUD/Buttons/Joystick"));
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(a->enabled() && agent->enabled() && patrol->enabled());
}

TEST(Traffic, DrivesTheRouteOnceAndStaysAtTheEnd) {
    for (int points : {1, 3, 0}) {
        SCOPED_TRACE(points);
        NpcWorld w;
        w.StartOnYard();
        GameObject* car = w.Walker("taxi", {0, 0, 0});
        auto* traffic = car->AddComponent<Traffic_Car>();
        traffic->Speed = 5;
        traffic->Stoping_Distance = 0.2f;
        traffic->change_destination_time = 1;
        traffic->points = w.Markers("p", {{0, 0, 8}, {8, 0, 8}, {8, 0, 0}});
        // Cuts the three markers to the first ones: 1 leaves (0, 0, 8), 3 keeps the whole route, 0
        // leaves an empty list.
        traffic->points.resize(static_cast<size_t>(points));
        w.Step();
        EXPECT_FLOAT_EQ(traffic->agent->speed, 5);
        EXPECT_FLOAT_EQ(traffic->agent->stoppingDistance, 0.2f);
        // An empty route counts as complete from the first frame. The loop moves on here because
        // back() below needs at least one point.
        if (points == 0) {
            EXPECT_TRUE(traffic->Route_complete);
            EXPECT_FALSE(traffic->agent->hasPath());
            continue;
        }
        EXPECT_FALSE(traffic->Route_complete);
        ASSERT_TRUE(w.RunUntil([&] { return traffic->Route_complete; }, 12));
        // The counter rests on the last index instead of running past it or wrapping: 2 for three
        // points, 0 for one.
        EXPECT_EQ(traffic->counter, points - 1);
        const Vec3 end = traffic->points.back()->transform().position();
        EXPECT_LT(Flat(car->transform().position(), end), 1.1f);
        // Two more seconds would show a car setting off again. It has to be still at the end,
        // within a slightly tighter distance.
        w.Run(2);
        EXPECT_LT(Flat(car->transform().position(), end), 1.0f);
    }
}

TEST(Ending, CameraCutAtOnePointFiveAndTheWinTwoSecondsLater) {
    NpcWorld w;
    w.Start();
    GameObject* mom = w.Make("mom_camera");
    auto* voice = mom->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    voice->SetEnabled(false);
    GameObject* rotate = w.Make("rotate_cam");
    rotate->SetActive(false);
    auto* ending = w.Make("ending")->AddComponent<level_c_auto_drive>();
    ending->mom_camera = mom;
    ending->rotate_cam = rotate;
    // The runs add up to 1.45, 1.55, 3.45 and 3.55 s, one pair on either side of the cut at 1.5 s
    // and one on either side of the win at 3.5 s.
    w.Run(1.45f);
    EXPECT_TRUE(mom->activeSelf());
    w.Run(0.1f);
    EXPECT_FALSE(mom->activeSelf());
    EXPECT_TRUE(rotate->activeSelf());
    w.Run(1.9f);
    EXPECT_FALSE(w.gm->levelWon());
    w.Run(0.1f);
    EXPECT_TRUE(w.gm->levelWon());
    EXPECT_TRUE(voice->enabled());
}

TEST(Ending, DieselStopsTheWheels) {
    NpcWorld w;
    w.Start();
    auto* stop = w.Box("stop", {10, 1, 10}, {2, 2, 2}, true)->gameObject().AddComponent<stoptyre>();
    stop->t1 = w.Make("t1");
    stop->t2 = w.Make("t2");
    auto* s1 = stop->t1->AddComponent<rotation>();
    auto* s2 = stop->t2->AddComponent<rotation>();
    w.Step();
    const Quat turned = stop->t1->transform().rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 2, 1e-3f);  // 2 degrees a frame
    GameObject* truck = w.Make("truck", {20, 1, 10});
    truck->tag = "deeesal";
    truck->AddComponent<Rigidbody>()->isKinematic = true;
    truck->AddComponent<SphereCollider>();
    // The truck is made 10 m away from the volume and then placed at its centre, so it enters
    // during the next step.
    truck->transform().SetPosition({10, 1, 10});
    w.Step();
    EXPECT_FALSE(s1->enabled() || s2->enabled());
}

TEST(Ending, WheelsSpinPerFrameAndStopAfterTheirTime) {
    NpcWorld w;
    w.Start();
    GameObject* wheel = w.Make("wheel");
    // Kept inactive while the fields are set, so the component's first frame already sees them.
    wheel->SetActive(false);
    auto* spin = wheel->AddComponent<rotation>();
    // The turn about y is removed to leave x alone: three frames of 3 degrees give the 9 checked
    // below.
    spin->y = 0;
    spin->x = 3;
    spin->ofatertime = true;
    spin->time = 0.1f;
    wheel->SetActive(true);
    w.Step(3);
    EXPECT_NEAR(wheel->transform().eulerAngles().x, 9, 1e-3f);  // per frame, whatever the frame time
    w.Run(0.2f);
    EXPECT_TRUE(spin->stop);
    const Quat held = wheel->transform().rotation();
    // The rotation is compared exactly, so even one more frame of spin would show.
    w.Step(5);
    EXPECT_EQ(wheel->transform().rotation(), held);
}

}  // namespace
}  // namespace bv::test
