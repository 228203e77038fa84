// The guide bot's waypoint checkpoints and the ending checkpoint.
#include <string>

#include "checkpoint_world.h"
#include "checkpoints/bot_checkpoints.h"
#include "npc/patrol.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

// Teleports a body into a checkpoint's trigger volume, steps the world and reads the outcome from
// scene objects, animator states and the game manager. BotLevel brings a kinematic guide with
// three waypoints whose arrival starts the steps; EndingLevel lets the hero set off the closing
// task and counts its plays. Timed tests make their Moments after the entry or the press, so
// expected seconds count from there, and -1 stands for an event that must not happen. A run uses
// the checkpoint up, so a fresh level is built for each combination of settings.
struct BotLevel : CheckpointWorld {
    AI_bot_checkpoint* cp = Checkpoint<AI_bot_checkpoint>("BotStop", {10, 0, 0});
    GameObject* next = Volume("Next", {20, 0, 0});
    GameObject* on = Prop("On", false);
    GameObject* off = Prop("Off", true);
    GameObject* botObject = world.CreateObject("Guide", Branch(0, 0));
    Patrolling_AI_Bot* guide = nullptr;

    // The guide starts 30 m from the checkpoint at x = 10, so the first Step ends with nothing
    // inside the volume.
    BotLevel() {
        botObject->tag = "AI_Bot";
        botObject->transform().SetPosition({-20, 1, 0});
        botObject->AddComponent<BoxCollider>();
        botObject->AddComponent<Rigidbody>()->isKinematic = true;
        // The sniff state has to exist here: the timing test gives the checkpoint a clip of that
        // name and waits for the guide to be in it.
        botObject->AddComponent<Animator>()->runtimeAnimatorController = Controller("checkpoint_bot", {"idle", "sniff"});
        guide = botObject->AddComponent<Patrolling_AI_Bot>();
        for (int i = 0; i < 3; ++i) guide->waypoints.emplace_back(Prop("Waypoint" + std::to_string(i), true));
        cp->Player = hero;
        cp->enable_objects = true;
        cp->On_objects = {on};
        cp->disable_objects = true;
        cp->Off_objects = {off};
        cp->Nextchkpoint = next;
        Step();
    }
    // Walk takes one Step, so the trigger has been handled when this returns.
    void BotArrives() { Walk(botObject, cp->transform().position()); }
};

TEST(BotCheckpoint, TimesOfItsStepsByVariant) {
    struct Case {
        bool anim, needon, next, successNot;
        double animAt, onAt, offAt, waypointAt, wonAt;
    };
    // Row 1: the animations start at 1 s together with both object switches, the waypoint follows
    // at 2 s, and having a next checkpoint means no win. Row 4 has no clip: needon brings the on
    // object at 1 s, the off object stays as it is, and the waypoint moves on arrival. SuccessNOt
    // holds back the win that rows 2 and 5 get at 3 s.
    const Case cases[] = {
        //  anim  needon next   !succ   anim  on   off  waypoint won
        {true, false, true, false, 1, 1, 1, 2, -1},
        {true, false, false, false, 1, 1, 1, 2, 3},
        {true, false, false, true, 1, 1, 1, 2, -1},
        {false, true, true, false, -1, 1, -1, 0, -1},
        {false, false, false, false, -1, -1, -1, 0, 3},
        {false, false, false, true, -1, -1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anim) + std::to_string(c.needon) + std::to_string(c.next) + std::to_string(c.successNot));
        BotLevel w;
        if (c.anim) w.cp->ActionAnim = CheckpointWorld::Clip("sniff");
        w.cp->needon = c.needon;
        w.cp->SuccessNOt = c.successNot;
        // Only the checkpoint's reference is cleared; the Next volume still exists and must stay
        // off.
        if (!c.next) w.cp->Nextchkpoint = nullptr;
        w.BotArrives();
        EXPECT_EQ(w.cp->bot.get(), w.botObject);
        EXPECT_EQ(w.next->activeSelf(), c.next);
        EXPECT_FALSE(w.cp->GetComponent<BoxCollider>()->enabled());  // once only
        // The guide and the hero's model have to be in their states in the same frame for this to
        // count.
        Moments m(w, {{"anim", [&] { return w.State(w.botObject) == "sniff" && w.State(w.heroModel) == "PickRightHand"; }},
                      {"on", [&] { return w.on->activeSelf(); }},
                      {"off", [&] { return !w.off->activeSelf(); }},
                      {"waypoint", [&] { return w.guide->wp_no == 1; }},
                      {"won", [&] { return w.gm->levelWon(); }}});
        // One second past the latest expected time, to give an unwanted late event the chance to
        // show.
        m.Run(4);
        ExpectAt(m["anim"], c.animAt, "animations");
        ExpectAt(m["on"], c.onAt, "on");
        ExpectAt(m["off"], c.offAt, "off");
        ExpectAt(m["waypoint"], c.waypointAt, "waypoint", 2);  // 1 s after the 1 s animation
        ExpectAt(m["won"], c.wonAt, "level won");
        // Moments keeps only the first time a condition held, so this also shows that the guide
        // went on by one waypoint and no further.
        EXPECT_EQ(w.guide->wp_no, 1);
        EXPECT_NE(w.world.Find("Levels/Mode0/0/BotStop"), nullptr);  // never destroyed
    }
}

TEST(BotCheckpoint, ThePlayerWalkingThroughDoesNothing) {
    BotLevel w;
    // The same volume and the same 4 s as for the guide. The collider that stays on shows that
    // this visit did not use up the checkpoint.
    w.WalkInto(&w.cp->gameObject());
    w.Run(4);
    EXPECT_FALSE(w.next->activeSelf());
    EXPECT_EQ(w.guide->wp_no, 0);
    EXPECT_TRUE(w.cp->GetComponent<BoxCollider>()->enabled());
}

TEST(BotCheckpoint, TheLastWaypointStaysAndNoWaypointsNeverAdvance) {
    for (int count : {3, 0}) {
        SCOPED_TRACE(count);
        BotLevel w;
        w.guide->waypoints.resize(static_cast<size_t>(count));
        // With three waypoints the guide starts on index 2, the last, and must neither wrap to 0
        // nor reach 3; with none it stays at 0. Without a clip the waypoint would move on arrival,
        // so no further run is needed.
        w.guide->wp_no = count == 0 ? 0 : count - 1;
        w.BotArrives();
        EXPECT_EQ(w.guide->wp_no, count == 0 ? 0 : count - 1);
    }
}

struct EndingLevel : CheckpointWorld {
    ending_chkpoint* cp = Checkpoint<ending_chkpoint>("Ending", {10, 0, 0});
    GameObject* next = Volume("Next", {20, 0, 0});
    GameObject* hole = Prop("Hole", false);
    GameObject* on = Prop("On", false);
    GameObject* off = Prop("Off", true);
    int plays = 0;
    int listener = 0;

    EndingLevel() {
        cp->transform().SetEulerAngles({0, 135, 0});
        cp->Nextparticle = next;
        cp->hole = hole;
        cp->onitems = {on};
        cp->offitems = {off};
        cp->animation = true;
        cp->animation_name = "pick";
        // The listener hears other animators too, hence the test for heroModel. The lambda holds
        // this, so the destructor has to remove it before the level is gone.
        listener = Animator::AddStateListener([this](const Animator& a, int, std::string_view state) {
            if (&a.gameObject() == heroModel && state == "pick") ++plays;
        });
        gm->ShowCanvas();
        Step();
    }
    ~EndingLevel() { Animator::RemoveStateListener(listener); }
};

TEST(EndingCheckpoint, ControlsHiddenForFiveSecondsThenBackOrTheLevelEnds) {
    for (bool button : {false, true}) {
        for (bool last : {false, true}) {
            SCOPED_TRACE(std::to_string(button) + std::to_string(last));
            EndingLevel w;
            Button* act = button ? w.ActionButton("Act") : nullptr;
            w.cp->actionbutton = act;
            if (last) w.cp->Nextparticle = nullptr;
            w.WalkInto(&w.cp->gameObject());
            EXPECT_EQ(w.cp->Mainmodel.get(), w.heroModel);
            if (act) {
                // Entering only offers the button; the joystick stays until the press. Click runs
                // the task before it returns, so no Step is needed ahead of the checks below.
                EXPECT_TRUE(act->gameObject().activeSelf());
                EXPECT_TRUE(w.gm->Joystick->activeSelf());
                act->Click();
                EXPECT_FALSE(act->gameObject().activeSelf());
            }
            EXPECT_NEAR(w.hero->transform().eulerAngles().y, 135.0f, 0.01f);
            EXPECT_TRUE(w.hole->activeSelf());
            EXPECT_EQ(w.plays, 1);
            // The first look is taken at once, so a joystick still showing here would be recorded
            // as 0 and fail both the 5 and the -1.
            Moments m(w, {{"controls", [&] { return w.gm->Joystick->activeSelf(); }},
                          {"items", [&] { return w.on->activeSelf() && !w.off->activeSelf(); }},
                          {"next", [&] { return w.next->activeSelf(); }},
                          {"won", [&] { return w.gm->levelWon(); }},
                          {"gone", [&] { return w.world.Find("Levels/Mode0/0/Ending") == nullptr; }}});
            m.Run(6);
            ExpectAt(m["controls"], last ? -1 : 5, "controls back");
            ExpectAt(m["items"], 5, "items");
            ExpectAt(m["next"], last ? -1 : 5, "next");
            ExpectAt(m["won"], last ? 5 : -1, "won");
            // The object can no longer be found one frame after the items switch.
            ExpectAt(m["gone"], 5 + kFrame, "destroyed");
        }
    }
}

TEST(EndingCheckpoint, OutAndInBeforeThePressRunsTheTaskOnce) {
    EndingLevel w;
    Button* act = w.ActionButton("Act");
    w.cp->actionbutton = act;
    w.WalkInto(&w.cp->gameObject());
    w.WalkAway();
    EXPECT_TRUE(act->gameObject().activeSelf());  // no exit behaviour: it stays until pressed
    w.WalkInto(&w.cp->gameObject());
    act->Click();
    EXPECT_EQ(w.plays, 1);
    // A second entry that registered another listener would make one press run the task twice.
    EXPECT_EQ(act->listenerCount(), 1u);
}

}  // namespace
}  // namespace bv::test
