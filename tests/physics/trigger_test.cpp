// Trigger volumes: which pairs raise events, and what activation, deactivation and leaving do.
#include <algorithm>
#include <functional>

#include "physics_fixture.h"

namespace bv::test {
namespace {

// Stands in for a navigation agent: its colliders move with the object.
class HandMover : public MovingBody {};

using Make = std::function<void(GameObject&)>;

// One row: the box at the origin is a trigger or a solid, makeVisitor gives the other object its
// colliders and body, and raisesEvents tells whether the two should hear of each other.
struct PairCase {
    const char* name;
    bool volumeIsTrigger;
    Make makeVisitor;
    bool raisesEvents;
};

void Character(GameObject& go) {
    auto* cc = go.AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
}
void DynamicBody(GameObject& go) {
    // There is no floor in these scenes, so gravity is off to keep the body where the test puts
    // it.
    go.AddComponent<Rigidbody>()->useGravity = false;
    go.AddComponent<SphereCollider>()->radius = 0.4f;
}
void KinematicBody(GameObject& go) {
    go.AddComponent<Rigidbody>()->isKinematic = true;
    go.AddComponent<BoxCollider>()->size = Vec3(0.8f);
}
void AgentBody(GameObject& go) {
    // HandMover adds nothing to MovingBody. Being one is enough for the capsule beside it to count
    // as moving, without a Rigidbody.
    go.AddComponent<HandMover>();
    go.AddComponent<CapsuleCollider>()->radius = 0.4f;
}
// With no body on the object the collider is static, even though the test moves it by its
// transform.
void StaticSolid(GameObject& go) { go.AddComponent<BoxCollider>()->size = Vec3(0.8f); }
void StaticTrigger(GameObject& go) {
    auto* b = go.AddComponent<BoxCollider>();
    b->size = Vec3(0.8f);
    b->isTrigger = true;
}
// A ball: a rigid body whose collider is a trigger volume of its own.
void MovingTrigger(GameObject& go) {
    go.AddComponent<Rigidbody>()->useGravity = false;
    // The collider is the same as in the static case; the Rigidbody added before it is what makes
    // the difference between the two rows.
    StaticTrigger(go);
}

class TriggerPairs : public ::testing::TestWithParam<PairCase> {};

// The volume reaches from -1 to 1 and the visitor starts at x = 5, well outside. It is put at the
// origin for three steps, then taken away again. Positions are written straight into the
// transform, so the same script works for each kind of visitor.
TEST_P(TriggerPairs, EnterStayExitOnBothObjects) {
    const PairCase& c = GetParam();
    PhysicsWorld w;
    BoxCollider* volume = w.Box("volume", {0, 0, 0}, Vec3(2), c.volumeIsTrigger);
    auto* volumeLog = volume->gameObject().AddComponent<TriggerLog>();
    GameObject* visitor = w.Object("visitor", {5, 0, 0});
    c.makeVisitor(*visitor);
    auto* visitorLog = visitor->AddComponent<TriggerLog>();

    w.Steps(2);
    visitor->transform().localPosition = {0, 0, 0};
    // Three steps inside give one enter and two stays: the step that finds the overlap sends the
    // enter and no stay. The exit comes with the first step after leaving, and the second step
    // there shows that nothing follows it.
    w.Steps(3);
    visitor->transform().localPosition = {5, 0, 0};
    w.Steps(2);

    // A log names the other object, so the volume's list speaks of the visitor and the visitor's
    // list of the volume.
    const std::vector<std::string> inside = {"enter visitor", "stay visitor", "stay visitor", "exit visitor"};
    const std::vector<std::string> outside = {"enter volume", "stay volume", "stay volume", "exit volume"};
    if (c.raisesEvents) {
        EXPECT_EQ(volumeLog->events, inside);
        EXPECT_EQ(visitorLog->events, outside);
    } else {
        EXPECT_TRUE(volumeLog->events.empty());
        EXPECT_TRUE(visitorLog->events.empty());
    }
}

// In these rows events need a trigger volume and a visitor that moves. Static visitors raise none,
// whether solid or trigger. A moving trigger inside a solid static box raises none either,
// although one of the two is a trigger.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerPairs,
    ::testing::Values(PairCase{"character", true, Character, true},
                      PairCase{"dynamic_body", true, DynamicBody, true},
                      PairCase{"kinematic_body", true, KinematicBody, true},
                      PairCase{"agent_body", true, AgentBody, true},
                      PairCase{"rigid_body_trigger", true, MovingTrigger, true},
                      PairCase{"static_collider", true, StaticSolid, false},
                      PairCase{"static_trigger", true, StaticTrigger, false},
                      PairCase{"rigid_body_trigger_in_static_solid", false, MovingTrigger, false},
                      PairCase{"character_in_static_solid", false, Character, false}),
    RowName());

// A character standing inside a volume, both already settled.
struct Inside : ::testing::Test {
    // The members below are initialised in the order they are declared and each builds on an
    // earlier one, so w has to stay first and volume before volumeLog.
    PhysicsWorld w;
    BoxCollider* volume = w.Box("volume", {0, 1, 0}, Vec3(4), true);
    TriggerLog* volumeLog = volume->gameObject().AddComponent<TriggerLog>();
    GameObject* player = w.Object("player", {0, 1, 0});
    TriggerLog* playerLog = nullptr;
    void SetUp() override {
        Character(*player);
        playerLog = player->AddComponent<TriggerLog>();
        // Two steps give the enter and one stay. The logs are then emptied, so a test sees just
        // the events it causes itself.
        w.Steps(2);
        ASSERT_EQ(volumeLog->events, (std::vector<std::string>{"enter player", "stay player"}));
        volumeLog->events.clear();
        playerLog->events.clear();
    }
};

TEST_F(Inside, SwitchingOffInsideSendsNoExitAndSwitchingOnSendsEnter) {
    struct Row {
        const char* what;
        std::function<void()> off, on;
    };
    // Each row's on undoes its off, so the next row starts from the same settled overlap. The
    // lambdas hold references to the fixture and must not outlive the test.
    const Row rows[] = {
        {"deactivate the visitor", [&] { player->SetActive(false); }, [&] { player->SetActive(true); }},
        {"deactivate the volume", [&] { volume->gameObject().SetActive(false); },
         [&] { volume->gameObject().SetActive(true); }},
        {"disable the visitor's capsule", [&] { player->GetComponent<CharacterController>()->SetEnabled(false); },
         [&] { player->GetComponent<CharacterController>()->SetEnabled(true); }},
        {"disable the volume's collider", [&] { volume->SetEnabled(false); }, [&] { volume->SetEnabled(true); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.off();
        w.Steps(2);
        // Both logs stay empty for two steps, so the pair is dropped silently: neither side may
        // count on an exit to undo what its enter did.
        EXPECT_TRUE(volumeLog->events.empty());
        EXPECT_TRUE(playerLog->events.empty());
        r.on();
        w.Steps(1);
        // The overlap counts as new after switching on. A single step is run, so an enter with no
        // stay is the whole list.
        EXPECT_EQ(volumeLog->events, (std::vector<std::string>{"enter player"}));
        EXPECT_EQ(playerLog->events, (std::vector<std::string>{"enter volume"}));
        volumeLog->events.clear();
        playerLog->events.clear();
    }
}

TEST_F(Inside, DestroyingInsideSendsNoExit) {
    w.world.Destroy(player);  // takes effect at the end of the frame: this frame's step still sees it
    w.Steps(3);
    // Of the three steps the first still sends a stay. After that the player is gone and the
    // remaining two are silent.
    EXPECT_EQ(volumeLog->events, (std::vector<std::string>{"stay player"}));
}

TEST_F(Inside, WalkingOutSendsExit) {
    auto* cc = player->GetComponent<CharacterController>();
    // 40 moves of 0.2 are 8 m. The volume ends at x = 2 and the capsule's radius is 0.4, so it is
    // clear after about 12 moves, and the rest show that the exit is not repeated.
    for (int i = 0; i < 40; ++i) {
        cc->Move({0.2f, 0, 0});
        w.Steps(1);
    }
    EXPECT_EQ(volumeLog->Count("exit"), 1);
    EXPECT_EQ(playerLog->Count("exit"), 1);
    // Nothing may follow the exit, not even a late stay.
    EXPECT_EQ(volumeLog->events.back(), "exit player");
}

TEST_F(Inside, StayFiresOncePerPhysicsStepNotPerFrame) {
    w.world.Step(2 * kStep);  // one frame, two physics steps
    EXPECT_EQ(volumeLog->Count("stay"), 2);
    // The frame before used up its two steps exactly, so half a step of time is not enough for
    // another one.
    w.world.Step(kStep / 2);  // a frame without a physics step
    EXPECT_EQ(volumeLog->Count("stay"), 2);
    w.world.SetTimeScale(0);  // paused: no steps at all
    // At normal scale this step plus the half left over would have made a physics step due. With a
    // scale of 0 no time is added.
    w.world.Step(kStep);
    EXPECT_EQ(volumeLog->Count("stay"), 2);
}

TEST(Triggers, ActivatedWhileOverlappingGetsEnterOnTheNextStep) {
    PhysicsWorld w;
    BoxCollider* volume = w.Box("checkpoint", {0, 1, 0}, Vec3(4), true);
    auto* log = volume->gameObject().AddComponent<TriggerLog>();
    volume->gameObject().SetActive(false);
    GameObject* player = w.Object("player", {0, 1, 0});
    Character(*player);
    w.Steps(3);
    volume->gameObject().SetActive(true);  // the previous checkpoint arms this one
    // SetActive sends nothing by itself. The overlap is found by the next physics step, so code
    // that runs right after arming a volume has not seen the enter yet.
    EXPECT_TRUE(log->events.empty());
    w.Steps(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter player"}));
}

// One step follows each change, so each change shows up as one event. At first the volume ends at
// x = 0.5 and the crate begins at 1.6; with size 4 the volume reaches 2 and covers part of the
// crate. The fields are plain writes with no call to announce them.
TEST(Triggers, FieldsChangedAtRunTimeTakeEffectOnTheNextStep) {
    PhysicsWorld w;
    BoxCollider* volume = w.Box("volume", {0, 0, 0}, Vec3(1), true);
    auto* log = volume->gameObject().AddComponent<TriggerLog>();
    GameObject* crate = w.Object("crate", {2, 0, 0});
    KinematicBody(*crate);
    auto* crateBox = crate->GetComponent<BoxCollider>();
    w.Steps(1);
    volume->size = Vec3(4);  // grows over the crate
    w.Steps(1);
    volume->isTrigger = false;  // a solid box now: the crate has left the volume
    w.Steps(1);
    volume->isTrigger = true;
    w.Steps(1);
    crateBox->center = {10, 0, 0};  // out of reach
    w.Steps(1);
    crateBox->center = {0, 0, 0};
    crateBox->isTrigger = true;  // leaves its body's compound, starting afresh; a moving volume still pairs
    // Two steps here: the first gives the last enter, the second the last stay. Becoming a trigger
    // does not stop the crate from pairing.
    w.Steps(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter crate", "exit crate", "enter crate", "exit crate",
                                                     "enter crate", "stay crate"}));
}

TEST(Triggers, EventsComeInCreationOrderOfThePairs) {
    PhysicsWorld w;
    BoxCollider* volume = w.Box("volume", {0, 0, 0}, Vec3(4), true);
    auto* log = volume->gameObject().AddComponent<TriggerLog>();
    // The three crates lie in the same place and meet the volume in the same step, so position
    // cannot decide the order; creation does.
    for (const char* name : {"a", "b", "c"}) {
        GameObject* go = w.Object(name, {0, 0, 0});
        KinematicBody(*go);
    }
    w.Steps(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter a", "enter b", "enter c"}));
}

// At 5 m/s for 60 steps of 0.02 s the ball travels 6 m and ends at the goal's centre. The child's
// box surrounds the ball the whole way, so a pair between the two would show up in the ball's log.
TEST(Triggers, ChildTriggerOfABodyMovesWithItAndNeverReportsItsOwnBody) {
    PhysicsWorld w;
    w.Floor();
    BoxCollider* goal = w.Box("goal", {0, 0.5f, 6}, Vec3(2), true);
    auto* goalLog = goal->gameObject().AddComponent<TriggerLog>();
    GameObject* ball = w.Object("ball", {0, 0.5f, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    GameObject* volume = w.Object("ballVolume", {0, 0, 0}, ball);
    volume->AddComponent<BoxCollider>()->isTrigger = true;
    auto* ballLog = ball->AddComponent<TriggerLog>();
    rb->SetVelocity({0, 0, 5});
    w.Steps(60);
    // The ball and its child both meet the goal and both send stays, so the events are searched
    // for and not compared as a whole list.
    EXPECT_NE(std::find(goalLog->events.begin(), goalLog->events.end(), "enter ball"), goalLog->events.end());
    EXPECT_NE(std::find(goalLog->events.begin(), goalLog->events.end(), "enter ballVolume"), goalLog->events.end());
    for (const auto& e : ballLog->events) EXPECT_EQ(e.find("ballVolume"), std::string::npos) << e;
}

// Arms the next checkpoint when something enters it, as checkpoints do.
class Arming : public Behaviour {
public:
    Ref<GameObject> next;
    void OnTriggerEnter(Collider&) override {
        // The reference may be unset, as for the last checkpoint of a chain.
        if (next) next->SetActive(true);
    }
};

// Notes its first frame and what enters it, in order.
class StartThenEnter : public Behaviour {
public:
    // Start and the enters go into one list, so their order can be checked and not just that both
    // happened.
    std::vector<std::string> events;
    void Start() override { events.push_back("Start"); }
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name); }
};

TEST(Triggers, AVolumeArmedByOneStepHasItsStartBeforeTheNextStepsEnter) {
    PhysicsWorld w;
    BoxCollider* first = w.Box("first", {0, 0, 0}, Vec3(4), true);
    BoxCollider* second = w.Box("second", {0, 0, 0}, Vec3(4), true);
    auto* log = second->gameObject().AddComponent<StartThenEnter>();
    // The second volume is switched off before any frame has run, so its Start is still to come
    // when the first volume arms it.
    second->gameObject().SetActive(false);
    first->gameObject().AddComponent<Arming>()->next = &second->gameObject();
    GameObject* player = w.Object("player", {0, 0, 0});
    KinematicBody(*player);
    // The first physics step brings the player into the first volume, whose handler activates the
    // second. The second step of the same frame pairs the second volume with the player, so its
    // Start has to run between the two steps and cannot wait for the next frame.
    w.world.Step(2 * kStep);  // a slow frame: two physics steps
    EXPECT_EQ(log->events, (std::vector<std::string>{"Start", "enter player"}));
}

TEST(Triggers, ABodyWithSeveralCollidersReportsTheOneThatOverlaps) {
    PhysicsWorld w;
    BoxCollider* volume = w.Box("volume", {0, 0, 0}, Vec3(2), true);
    auto* log = volume->gameObject().AddComponent<TriggerLog>();
    GameObject* dog = w.Object("dog", {0, 0, -10});
    KinematicBody(*dog);  // its own box stays far away
    // A child's position is relative to its parent: -10 + 10 puts the collar at the origin, inside
    // the volume, while the dog's own box is 10 m away.
    GameObject* collar = w.Object("collar", {0, 0, 10}, dog);
    collar->tag = "Player";
    collar->AddComponent<BoxCollider>()->size = Vec3(0.5f);
    w.Steps(1);
    // The event names the object that holds the overlapping collider, not the one that holds the
    // body.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter collar"}));
    // Moving the parent carries the collar to z = -20, so it leaves without having been touched
    // itself.
    dog->transform().localPosition = {0, 0, -30};
    w.Steps(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter collar", "exit collar"}));
}

// Switches a component on when something enters.
class Enabler : public Behaviour {
public:
    // Any component will do as the target, so the test can switch on a behaviour and leave its
    // object and collider active.
    Ref<Component> target;
    void OnTriggerEnter(Collider&) override { target->SetEnabled(true); }
};

TEST(Triggers, AComponentSwitchedOnByAnEarlierHandlerOfTheStepHasItsStartBeforeItsEnter) {
    PhysicsWorld w;
    BoxCollider* first = w.Box("first", {0, 0, 0}, Vec3(4), true);
    BoxCollider* second = w.Box("second", {0, 0, 0}, Vec3(4), true);
    auto* log = second->gameObject().AddComponent<StartThenEnter>();
    // Just the behaviour is off. The second volume itself stays active and meets the player in the
    // same step as the first.
    log->SetEnabled(false);
    first->gameObject().AddComponent<Enabler>()->target = log;
    GameObject* player = w.Object("player", {0, 0, 0});
    KinematicBody(*player);
    // Both enters belong to this one step. The first volume was created first, so its handler runs
    // first and enables the log before the second enter is delivered. Start then has to run within
    // the step, between the two handlers.
    w.Steps(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"Start", "enter player"}));
}

// Switches its own volume off at the first enter, as a one-shot pickup does.
class OneShot : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { GetComponent<BoxCollider>()->SetEnabled(false); }
};

// The pickup disables its collider while the enter is being delivered, and the player must still
// get its half of the pair. The second step then adds neither a stay nor an exit, since switching
// a collider off ends the overlap silently.
TEST(Triggers, BothSidesOfAPairHearOfItWhenTheFirstHandlerSwitchesTheVolumeOff) {
    PhysicsWorld w;
    BoxCollider* pickup = w.Box("pickup", {0, 0, 0}, Vec3(2), true);
    pickup->gameObject().AddComponent<OneShot>();
    GameObject* player = w.Object("player", {0, 0, 0});
    KinematicBody(*player);
    auto* log = player->AddComponent<TriggerLog>();
    w.Steps(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter pickup"}));
}

}  // namespace
}  // namespace bv::test
