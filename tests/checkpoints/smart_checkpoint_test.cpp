// The smart checkpoint: entering with and without an action button, the frozen tutorial, the chain
// on or the level's end, the item switch and end step timeline, and the item carry.
#include <string>
#include <vector>

#include "checkpoint_world.h"
#include "checkpoints/smart_checkpoint.h"
#include "platform/media/audio_clip.h"

namespace bv::test {
namespace {

// Builds one checkpoint with a next volume and four props wired into its switch lists, then runs
// one frame, so each test starts after the checkpoint's first-frame work. A test sets the
// remaining fields, walks the character in, and reads the outcome from active flags, animator
// states, sounds and simulated time. The moments checked are the entry or button press, the item
// switch, the end step and the removal of the checkpoint. Every test has its own world, but the
// level-done flag is static and outlives it.
struct SmartLevel : CheckpointWorld {
    Smart_Checkpoint* cp = Checkpoint<Smart_Checkpoint>("Smart", {10, 0, 0});
    GameObject* next = Volume("Next", {20, 0, 0});
    GameObject* started = Prop("Started", false);
    GameObject* on = Prop("On", false);
    GameObject* off = Prop("Off", true);
    GameObject* ended = Prop("Ended", false);

    SmartLevel() {
        cp->NextParticle = next;
        cp->OnStartEnable = {started};
        cp->OnItems = {on};
        cp->OffItems = {off};
        cp->OnEndEnable = {ended};
        // A heading unlike the character's own yaw of 0, so the tests can tell whether the
        // character was turned to match the next step.
        next->transform().SetEulerAngles({0, 90, 0});
        gm->picksound_ = click;
        Step();  // its first frame
    }
    // Counts only plays on the character, so the same clip played from another object would not
    // satisfy a test.
    int Picks() const { return Audio::silent()->CountOf("fixture_click", hero); }
};

TEST(SmartCheckpoint, WithoutButtonActsOnTheFrameOfEntry) {
    SmartLevel w;
    w.cp->ActionAnim = CheckpointWorld::Clip("pick");
    w.cp->holdwalk = true;
    w.WalkInto(&w.cp->gameObject());
    EXPECT_TRUE(w.started->activeSelf());
    EXPECT_TRUE(w.next->activeSelf());
    EXPECT_EQ(w.cp->Player.get(), w.hero);
    EXPECT_EQ(w.cp->mainModel.get(), w.heroModel);  // from the input controller
    EXPECT_EQ(w.State(w.heroModel), "pick");
    EXPECT_TRUE(w.Bool(w.heroModel, "holdwalk"));
    EXPECT_FALSE(w.gm->CfppButtons[0]->activeSelf());  // the HUD hides for the task
}

// Turned toward `obj` when the task starts: level, however high `obj` stands; with ChangePosition
// the character also takes `obj`'s place and turn.
TEST(SmartCheckpoint, TurnsLevelTowardItsObjectAndStandsOnItWhenAsked) {
    for (const bool standOnIt : {false, true}) {
        SCOPED_TRACE(standOnIt ? "ChangePosition" : "turn only");
        SmartLevel w;
        GameObject* spot = w.Prop("Spot", true);
        spot->transform().SetPositionAndRotation({10, 4, 6}, EulerToQuat({0, 180, 0}));
        w.cp->rotation = true;
        w.cp->obj = spot;
        w.cp->ChangePosition = standOnIt;
        w.WalkInto(&w.cp->gameObject());
        const Vec3 facing = w.hero->transform().rotation() * Vec3(0, 0, 1);
        if (standOnIt) {
            EXPECT_LT(glm::length(w.hero->transform().position() - Vec3(10, 4, 6)), 0.05f);
            EXPECT_NEAR(facing.z, -1, 1e-3f);
        } else {
            EXPECT_NEAR(facing.y, 0, 1e-3f) << "no pitch toward a high object";
            EXPECT_NEAR(facing.z, 1, 1e-3f);
            EXPECT_GT(glm::length(w.hero->transform().position() - Vec3(10, 4, 6)), 1.0f);
        }
    }
}

TEST(SmartCheckpoint, ItemSwitchEndStepAndDestructionTimeline) {
    struct Case {
        bool joystickOff, lastTask;
    };
    // The first case is the plain run, the second leaves out the end step, and the third has no
    // next step, which makes it the level's last task.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE("joystick_off " + std::to_string(c.joystickOff) + ", last " + std::to_string(c.lastTask));
        SmartLevel w;
        w.cp->joystick_off = c.joystickOff;
        if (c.lastTask) w.cp->NextParticle = nullptr;
        // With this set the character plays the state named by animation_name, although ActionAnim
        // is also filled in: the check below wants "other", not "pick".
        w.cp->two_diff_anim = true;
        w.cp->animation_name = "other";
        w.cp->ActionAnim = CheckpointWorld::Clip("pick");
        w.WalkInto(&w.cp->gameObject());
        EXPECT_EQ(w.State(w.heroModel), "other");
        // For a last task both the static flag and the game manager's win are set on entry, before
        // the 0.6 s item switch.
        EXPECT_EQ(Smart_Checkpoint::success_cond, c.lastTask);
        EXPECT_EQ(w.gm->levelWon(), c.lastTask);
        const double entry = w.Now();
        EXPECT_NEAR(w.Until([&] { return w.on->activeSelf(); }), 0.6, kFrame);  // the item switch
        EXPECT_FALSE(w.off->activeSelf());
        EXPECT_EQ(w.Picks(), 1);  // the pick sound, on the character
        if (!c.joystickOff) {
            // Measured from the item switch, not from entry: 0.6 + 0.4 puts the end step 1.0 s
            // after entry.
            EXPECT_NEAR(w.Until([&] { return w.ended->activeSelf(); }), 0.4, kFrame);
            const float yaw = w.hero->transform().eulerAngles().y;
            EXPECT_NEAR(yaw, c.lastTask ? 0.0f : 90.0f, 0.01f);  // faces the next step
        }
        // Looked up by path, because the checkpoint pointer must not be used once the object is
        // gone. The removal is due 1.6 s after entry in all three cases, even when joystick_off
        // skips the end step.
        w.Until([&] { return w.world.Find("Levels/Mode0/0/Smart") == nullptr; });
        EXPECT_NEAR(w.Now() - entry, 1.6, kFrame);  // gone
        EXPECT_EQ(w.ended->activeSelf(), !c.joystickOff);
    }
}

TEST(SmartCheckpoint, ButtonShownWhileInsideAndOneActionPerPress) {
    SmartLevel w;
    Button* button = w.ActionButton("Act");
    w.cp->ActionButton = button;
    w.WalkInto(&w.cp->gameObject());
    EXPECT_TRUE(button->gameObject().activeSelf());
    // With a button set, entry only offers the task; nothing in the start list changes until the
    // click.
    EXPECT_FALSE(w.started->activeSelf());
    w.WalkAway();
    EXPECT_FALSE(button->gameObject().activeSelf());
    w.WalkInto(&w.cp->gameObject());  // back in before pressing
    EXPECT_TRUE(button->gameObject().activeSelf());
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(w.started->activeSelf());
    EXPECT_FALSE(button->gameObject().activeSelf());
    // Runs past the 0.6 s item switch, where the pick sound plays. There were two entries before
    // the press, so a task started by each entry would show up as a second sound.
    w.Run(0.7f);
    EXPECT_EQ(w.Picks(), 1);  // one task, not one per entry
}

TEST(SmartCheckpoint, WalkingBackThroughADoneStepBeforeItGoesDoesNothing) {
    // The next step is done and gone by the time the character walks back through this one: the
    // task must not run again and, finding no successor, win the level.
    SmartLevel w;
    w.WalkInto(&w.cp->gameObject());
    w.Run(0.7f);
    w.WalkAway();
    w.world.Destroy(w.next);
    w.Step();
    w.WalkInto(&w.cp->gameObject());
    w.Run(0.3f);
    EXPECT_FALSE(w.gm->levelWon());
    EXPECT_FALSE(Smart_Checkpoint::success_cond);
    EXPECT_EQ(w.Picks(), 1);
}

TEST(SmartCheckpoint, TutorialFreezesTimeUntilThePress) {
    SmartLevel w;
    Button* button = w.ActionButton("Act");
    GameObject* dim = w.Prop("Dim", false);
    w.cp->ActionButton = button;
    w.cp->tutorial = true;
    w.cp->info = "Press to pick up the bowl";
    w.cp->tut_fade = dim;
    // Switched on first, so that finding it off after entry proves the checkpoint hid it.
    w.gm->CfppButtons[0]->SetActive(true);
    w.WalkInto(&w.cp->gameObject());
    EXPECT_EQ(w.TimeScale(), 0.0f);
    // The button's children are used by position: child 0 is switched on for the tutorial and
    // child 1 holds the text that receives info.
    EXPECT_TRUE(button->gameObject().GetChild(0)->activeSelf());
    EXPECT_EQ(button->gameObject().GetChild(1)->GetComponent<Text>()->text, "Press to pick up the bowl");
    EXPECT_TRUE(dim->activeSelf());
    EXPECT_FALSE(w.gm->CfppButtons[0]->activeSelf());
    w.Run(2);  // nothing moves while frozen
    EXPECT_TRUE(w.off->activeSelf());
    button->Click();
    EXPECT_EQ(w.TimeScale(), 1.0f);
    EXPECT_FALSE(button->gameObject().GetChild(0)->activeSelf());
    EXPECT_FALSE(dim->activeSelf());
    // Just over the 0.6 s delay, counted from the press. The two frozen seconds before it added
    // nothing to the timer.
    w.Run(0.62f);
    EXPECT_FALSE(w.off->activeSelf());
}

// Without a button the task runs at once: freezing time afterwards would never be undone.
TEST(SmartCheckpoint, TutorialWithoutAButtonDoesNotFreezeTheGame) {
    SmartLevel w;
    w.cp->tutorial = true;
    w.WalkInto(&w.cp->gameObject());
    EXPECT_TRUE(w.started->activeSelf());
    EXPECT_EQ(w.TimeScale(), 1.0f);
}

TEST(SmartCheckpoint, ChainingWithAndWithoutShowGUI) {
    for (bool showGUI : {false, true}) {
        SCOPED_TRACE(showGUI);
        SmartLevel w;
        w.cp->showGUI = showGUI;
        // Starts shown, so the pass without showGUI has something to hide.
        w.gm->CfppButtons[0]->SetActive(true);
        w.WalkInto(&w.cp->gameObject());
        EXPECT_EQ(w.gm->CfppButtons[0]->activeSelf(), showGUI);
        EXPECT_EQ(w.gm->Joystick->activeSelf(), showGUI);
    }
}

TEST(SmartCheckpoint, FirstFrameClearsTheLevelDoneFlag) {
    SmartLevel w;
    Smart_Checkpoint::success_cond = true;
    // The level's own checkpoint already had its first frame in the constructor, so the clearing
    // can only come from this new component, whose first frame is the step below.
    w.next->AddComponent<Smart_Checkpoint>();
    w.next->SetActive(true);
    w.Step();
    EXPECT_FALSE(Smart_Checkpoint::success_cond);
    EXPECT_FALSE(GameManager::TasksDone());
}

// The carry: the end pose is chosen by the dog or the item by what is shown, then followed live.
TEST(SmartCheckpoint, ItemCarryChoosesAndFollowsTheEndPose) {
    SmartLevel w;
    // The saved choice is used as an index from 0 into EndPoints, so 2 selects ends[2] at (2, 2,
    // 4). Each end has its own x, which lets the position show which one was taken.
    w.Set("selecteddog", 2);
    std::vector<Ref<GameObject>> ends, items;
    for (int i = 0; i < 4; ++i) {
        GameObject* end = w.Prop("End" + std::to_string(i), true);
        end->transform().SetPositionAndRotation({float(i), 2, 4}, EulerToQuat({0, 90, 0}));
        ends.emplace_back(end);
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* item = w.Prop("Item" + std::to_string(i), i != 2);
        item->transform().SetPosition({0, 0, 0});
        items.emplace_back(item);
    }
    w.cp->NeedLerp = true;
    w.cp->Dogs = true;
    w.cp->EndPoints = ends;
    w.cp->ActiveInHerarky = true;
    w.cp->items = items;
    // With a total of 1 s, TimePassed is also the fraction of the way covered. The item starts at
    // the origin, so its expected position is simply the end position times t.
    w.cp->TotalTime = 1;
    w.WalkInto(&w.cp->gameObject());
    GameObject* item = items[1].get();  // the last one shown
    ASSERT_EQ(w.cp->Item.get(), item);
    EXPECT_EQ(item->parent(), ends[2].get());
    w.Run(0.5f);
    const float t = w.cp->TimePassed;  // about half way to (2, 2, 4)
    EXPECT_NEAR(t, 0.52f, kFrame / 2);  // the frame of entry carries too
    EXPECT_NEAR(glm::length(item->transform().position() - Vec3(2, 2, 4) * t), 0.0f, 1e-4f);
    // Moved in mid-carry: 0.6 s more takes the carry past its 1 s, and the item must land on the
    // new place. An end pose saved at entry would leave it at z 4.
    ends[2]->transform().SetPosition({2, 2, 8});  // the hand moves
    w.Run(0.6f);
    EXPECT_NEAR(glm::length(item->transform().position() - Vec3(2, 2, 8)), 0.0f, 1e-4f);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(item->transform().rotation(), EulerToQuat({0, 90, 0}))), 1.0f, 1e-4f);
    ends[2]->transform().SetPosition({3, 2, 8});  // then it rides along as a child
    // No frame is run after the move, so the new x can only come from the parent link.
    EXPECT_NEAR(item->transform().position().x, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace bv::test
