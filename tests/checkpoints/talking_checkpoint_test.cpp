// The talking checkpoint: a conversation stepped through the dialogue button, the hand-back at its
// end, the car driving through, and the entry switch for any collider.
#include <string>

#include "checkpoint_world.h"
#include "checkpoints/talking_checkpoint.h"
#include "npc/car.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

// Drives a three-line talking checkpoint through a small built world and checks what it does to
// the panel, the hero, the controls and the next checkpoint. TalkLevel wires the checkpoint to a
// speaker, a dialogue panel under the HUD and two hidden props; a test then adjusts cp's fields,
// moves a body in, and presses on with gm->DialogueCheck(). Entry shows the line at index 0, each
// press moves to the following one, and the press after the last line ends the talk. Later tests
// swap the hero for a car or an untagged ball, or start from an index with no line.
struct TalkLevel : CheckpointWorld {
    Talking_Checkpoint* cp = Checkpoint<Talking_Checkpoint>("Talk", {10, 0, 0});
    GameObject* next = Volume("Next", {20, 0, 0});
    GameObject* speaker = Prop("Mum", true);
    GameObject* revealA = Prop("RevealA", false);
    GameObject* revealB = Prop("RevealB", false);
    // Filled in by the constructor body, since it hangs under cp's own object and cp must exist
    // first.
    ParticleSystem* marker = nullptr;
    GameObject* panel = nullptr;  // outlives the checkpoint
    Text* text = nullptr;

    TalkLevel() {
        marker = world.CreateObject("Marker", &cp->gameObject())->AddComponent<ParticleSystem>();
        // Has to come before Lines(), which fetches this Animator for every line it builds.
        speaker->AddComponent<Animator>()->runtimeAnimatorController = Controller("checkpoint_mum");
        panel = world.CreateObject("Dialogue", world.Find("HUD"));
        cp->DialoguePanel = panel->AddComponent<Image>();
        text = world.CreateObject("Text", panel)->AddComponent<Text>();
        cp->DialogueText = text;
        panel->SetActive(false);
        cp->NextCheckPoint = next;
        next->transform().SetEulerAngles({0, 90, 0});
        // Lines() replaces the whole list, so the AfterChatOn and OnObject settings below must
        // follow it; a test that calls Lines() again drops them.
        Lines({"Good morning!", "Fetch the paper.", "Good dog."});
        cp->dialogue[0].AfterChatOn = true;
        cp->dialogue[0].OnObject = revealA;
        cp->dialogue[1].AfterChatOn = true;
        cp->dialogue[1].OnObject = revealB;
        // One frame runs with everything wired. Tests still change cp's fields after it, so they
        // rely on the checkpoint reading those on entry and not keeping what it saw here.
        Step();
    }
    void Lines(std::initializer_list<const char*> lines) {
        cp->dialogue.clear();
        // Inside this loop `text` is the string of the line and hides the Text member of the same
        // name.
        for (const char* text : lines) {
            DialogueControl line;
            line.DialogueStatment = text;
            line.talk = Clip("talk");
            line.player = speaker->GetComponent<Animator>();
            cp->dialogue.push_back(line);
        }
    }
    std::string Line() const { return text->text; }
    bool PanelShown() const { return panel->activeSelf(); }
    // Looks the checkpoint up by its path in the level's branch. Callers step a frame after the
    // end first, so removal is required by the next frame, not at once.
    bool Gone() const { return world.Find("Levels/Mode0/0/Talk") == nullptr; }
    // A body of any tag that can enter volumes.
    GameObject* Body(const std::string& name, const std::string& tag) {
        GameObject* go = world.CreateObject(name, Branch(0, 0));
        go->tag = tag;
        // Well outside the volumes at x = 10 and x = 20, so the body enters one only when a test
        // walks it there.
        go->transform().SetPosition({-30, 1, 0});
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>()->isKinematic = true;
        return go;
    }
};

TEST(TalkingCheckpoint, ConversationStepsLineByLineThenChains) {
    TalkLevel w;
    w.WalkInto(&w.cp->gameObject());
    // DialogueCheck() takes no argument, so gm itself has to hold the checkpoint that was entered.
    EXPECT_EQ(w.gm->TriggerParticle.get(), &w.cp->gameObject());
    EXPECT_FALSE(w.marker->isPlaying());
    EXPECT_TRUE(w.Bool(w.heroModel, "talking"));
    EXPECT_TRUE(w.PanelShown());
    EXPECT_EQ(w.Line(), "Good morning!");
    EXPECT_EQ(w.State(w.speaker), "talk");
    EXPECT_FALSE(w.revealA->activeSelf());  // the first line is not reached by the button
    // From index 0 to index 1: this shows the second line and switches on that line's own
    // OnObject, revealB.
    w.gm->DialogueCheck();
    EXPECT_EQ(w.Line(), "Fetch the paper.");
    EXPECT_TRUE(w.revealB->activeSelf());
    w.gm->DialogueCheck();
    EXPECT_EQ(w.Line(), "Good dog.");
    EXPECT_FALSE(w.next->activeSelf());
    // Three lines take three presses: the first two show indexes 1 and 2, and the third finds none
    // left and hands back.
    w.gm->DialogueCheck();
    EXPECT_FALSE(w.PanelShown());
    EXPECT_FALSE(w.Bool(w.heroModel, "talking"));
    EXPECT_TRUE(w.next->activeSelf());
    EXPECT_NEAR(w.hero->transform().eulerAngles().y, 90.0f, 0.01f);  // faces the next step
    EXPECT_FALSE(w.revealA->activeSelf());
    w.Step();
    EXPECT_TRUE(w.Gone());
}

// The character turns to Rotation_towrd as it walks in (rotationset) and keeps looking at
// focus_on_this while the talk goes on, wherever it is moved meanwhile.
TEST(TalkingCheckpoint, TheCharacterTurnsToTheSpeakerAndKeepsLookingAtItsFocus) {
    {
        SCOPED_TRACE("rotationset");
        TalkLevel w;
        GameObject* toward = w.Prop("Toward", true);
        // Straight behind the checkpoint at (10, 0, 0) along z, so facing it turns the forward
        // vector (0, 0, 1) into one with z near -1.
        toward->transform().SetPosition({10, 0, -20});
        w.cp->rotationset = true;
        w.cp->Rotation_towrd = toward;
        w.WalkInto(&w.cp->gameObject());
        EXPECT_NEAR((w.hero->transform().rotation() * Vec3(0, 0, 1)).z, -1, 1e-2f);
    }
    {
        SCOPED_TRACE("focus_on_this");
        TalkLevel w;
        GameObject* focus = w.Prop("Focus", true);
        focus->transform().SetPosition({40, 0, 0});
        w.cp->focus_on_this = focus;
        w.WalkInto(&w.cp->gameObject());
        // Turned away by hand after entry; only a checkpoint that goes on steering the hero brings
        // him back to +x, where the focus stands, in the next frame.
        w.hero->transform().SetRotation(EulerToQuat({0, 180, 0}));
        w.Step();
        EXPECT_NEAR((w.hero->transform().rotation() * Vec3(0, 0, 1)).x, 1, 1e-2f);
    }
}

TEST(TalkingCheckpoint, SingleLineEndsOnTheFirstPress) {
    TalkLevel w;
    w.Lines({"Hello."});
    w.WalkInto(&w.cp->gameObject());
    // Entry already shows index 0, the only line, so this press runs past the end.
    w.gm->DialogueCheck();
    EXPECT_FALSE(w.PanelShown());
    EXPECT_TRUE(w.next->activeSelf());
}

// What the controls look like after the talk, by the end fields. The button canvas's object is
// switched off before the last press, to see who switches it on again.
TEST(TalkingCheckpoint, ControlsAfterTheTalk) {
    // The first four flags set up the checkpoint, with `last` clearing NextCheckPoint; the other
    // four are the state expected after the final press.
    struct Case {
        bool joyStickoff, NoTLerp, offjoystick_ifnext, last;
        bool canvasEnabled, canvasObject, joystick, won;
    };
    const Case cases[] = {
        // off  notlerp ifnext last    enabled object stick  won
        {true, false, false, false, false, false, false, false},  // hidden until someone restores them
        {true, true, false, false, true, false, true, false},
        {true, false, true, false, false, true, false, false},  // only the button canvas object
        {false, false, false, true, false, false, false, true},  // the level-won sequence hides them
    };
    for (const Case& c : cases) {
        // Names the row by its flags, so a failure in the first one is reported under 1000.
        SCOPED_TRACE(std::to_string(c.joyStickoff) + std::to_string(c.NoTLerp) + std::to_string(c.offjoystick_ifnext) +
                     std::to_string(c.last));
        TalkLevel w;
        // Starts with the controls shown, so that a canvas found disabled later was hidden by the
        // checkpoint or the win.
        w.gm->ShowCanvas();
        w.Lines({"One line."});
        w.cp->joyStickoff = c.joyStickoff;
        w.cp->NoTLerp = c.NoTLerp;
        w.cp->offjoystick_ifnext = c.offjoystick_ifnext;
        if (c.last) w.cp->NextCheckPoint = nullptr;
        w.WalkInto(&w.cp->gameObject());
        // joyStickoff acts on entry, before any press: the first three rows lose the canvas here
        // and the last keeps it until the level is won.
        EXPECT_EQ(w.gm->ButonsCanvas->enabled(), !c.joyStickoff);
        w.gm->ButonsCanvas->gameObject().SetActive(false);
        w.gm->DialogueCheck();
        // The component's enabled flag and its object's active flag are separate: the NoTLerp row
        // gets the first back and leaves the object off, the offjoystick_ifnext row does the
        // reverse.
        EXPECT_EQ(w.gm->ButonsCanvas->enabled(), c.canvasEnabled);
        EXPECT_EQ(w.gm->ButonsCanvas->gameObject().activeSelf(), c.canvasObject);
        EXPECT_EQ(w.gm->Joystick->activeSelf(), c.joystick);
        EXPECT_EQ(w.gm->levelWon(), c.won);
    }
}

TEST(TalkingCheckpoint, CarDrivesThroughALastCheckpointAndEndsTheLevel) {
    for (bool last : {true, false}) {
        SCOPED_TRACE(last);
        TalkLevel w;
        if (last) w.cp->NextCheckPoint = nullptr;
        GameObject* car = w.Body("Car", "Car");
        GameObject* driver = w.world.CreateObject("Driver", car);
        // Hidden while the car is driven, so finding it active afterwards means the driver was put
        // back out.
        driver->SetActive(false);
        auto* drive = car->AddComponent<car_enter_exit>();
        drive->carCam = w.Prop("CarCam", true);
        drive->carcanvas = w.Prop("CarCanvas", true);
        w.Step();
        w.Walk(car, w.cp->transform().position());
        EXPECT_FALSE(w.PanelShown());
        EXPECT_EQ(driver->activeSelf(), last);
        EXPECT_EQ(drive->carCam->activeSelf(), !last);
        EXPECT_EQ(drive->carcanvas->activeSelf(), !last);
        // With no next checkpoint the car's arrival wins the level and swaps the car's camera and
        // canvas for the driver; otherwise the drive goes on and only `next` is armed.
        EXPECT_EQ(w.gm->levelWon(), last);
        EXPECT_EQ(w.next->activeSelf(), !last);
        w.Step();
        EXPECT_TRUE(w.Gone());
    }
}

TEST(TalkingCheckpoint, EveryEntrySwitchesItemsWhateverTheTag) {
    TalkLevel w;
    GameObject* hide = w.Prop("Hide", true);
    GameObject* show = w.Prop("Show", false);
    w.cp->need_to_off = true;
    w.cp->off_item = {hide};
    w.cp->On_item = {show};
    // Neither the hero nor a car, so it must switch the items without starting a talk or setting
    // Player.
    GameObject* ball = w.Body("Ball", "Untagged");
    w.Walk(ball, w.cp->transform().position());
    EXPECT_FALSE(hide->activeSelf());
    EXPECT_TRUE(show->activeSelf());
    EXPECT_FALSE(w.PanelShown());
    EXPECT_FALSE(w.cp->Player);
}

TEST(TalkingCheckpoint, NoLineToShowIsReportedNotFollowed) {
    TalkLevel w;
    // The three lines have indexes 0 to 2, so 3 is the first one past the end.
    w.cp->i = 3;
    w.WalkInto(&w.cp->gameObject());
    EXPECT_FALSE(w.PanelShown());
    // Exactly one warning: the missing line is reported once, and the panel stays closed.
    EXPECT_EQ(w.log.Count(LogLevel::Warning, "no dialogue line 3"), 1);
}

}  // namespace
}  // namespace bv::test
