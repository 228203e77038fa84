// The timed pieces: the switchboard's three shots, the timed switches, the fading camera cuts, and
// the camera parking and placing components.
#include <string>

#include "checkpoint_world.h"
#include "checkpoints/camera_moves.h"
#include "checkpoints/switches.h"
#include "npc/motion.h"

namespace bv::test {
namespace {

// Checks components that act after set delays, and two that place the camera. The timed tests
// build a fresh world, start the component by a click or by activating its object, then let
// Moments run the world for a little longer than the last expected time, so ExpectAt can compare
// when each condition came true with the second it was due. The camera placing tests need no such
// clock: they compare positions and enabled flags directly or after single frames.
TEST(SwitchOff, EntryThenThreeShotsEndingInTheThrow) {
    CheckpointWorld w;
    auto* sw = w.Checkpoint<Switch_Off>("Switchboard", {10, 0, 0});
    // A yaw of 60 differs from an unturned character's 0, so the check after walking in shows that
    // the hero takes the volume's facing.
    sw->transform().SetEulerAngles({0, 60, 0});
    sw->SwitchOff = w.ActionButton("SwitchOff");
    sw->Animation_name = "pick";
    sw->PerscondCamera = w.Prop("PersonCam", true);
    sw->CutsceneCamera = w.Prop("Shot1", false);
    sw->CutsceneCamera_1 = w.Prop("Shot2", false);
    sw->Particles = w.Prop("Sparkle", true);
    GameObject* board = w.Prop("Board", true);
    sw->SwitchBoard = board->AddComponent<SpriteRenderer>();
    sw->OffBoard = Sprite::Make("checkpoint_board_off", {0, 0, 0, 1});
    auto* boardAnim = board->AddComponent<Animator>();
    // The board's animator and the ball's thrower start disabled, so finding them enabled later
    // can be put down to the cutscene.
    boardAnim->SetEnabled(false);
    sw->switchBoardAnim = boardAnim;
    GameObject* ball = w.Prop("Ball", true);
    auto* thrower = ball->AddComponent<ThrowObject>();
    thrower->SetEnabled(false);
    sw->throw_Ball = thrower;
    // The HUD comes up first, so that finding the joystick off after the entry is the volume's
    // doing and not the starting state.
    w.gm->ShowCanvas();
    w.Step();

    w.WalkInto(&sw->gameObject());
    EXPECT_NEAR(w.hero->transform().eulerAngles().y, 60.0f, 0.01f);
    EXPECT_TRUE(sw->SwitchOff->gameObject().activeSelf());
    EXPECT_FALSE(w.gm->Joystick->activeSelf());
    EXPECT_FALSE(w.gm->CfppButtons[0]->activeSelf());
    EXPECT_FALSE(sw->Particles->activeSelf());
    // A single entry could not show listeners piling up, so the hero leaves and enters again
    // before they are counted.
    w.WalkAway();
    w.WalkInto(&sw->gameObject());
    EXPECT_EQ(sw->SwitchOff->listenerCount(), 1u);  // one press, one cutscene

    sw->SwitchOff->Click();
    EXPECT_EQ(w.State(w.heroModel), "pick");
    EXPECT_FALSE(sw->SwitchOff->gameObject().activeSelf());
    EXPECT_FALSE(sw->PerscondCamera->activeSelf());
    EXPECT_TRUE(sw->CutsceneCamera->activeSelf());
    EXPECT_TRUE(boardAnim->enabled());
    EXPECT_FALSE(w.gm->Map->GetBool("mapshow"));
    // Watching starts right after the click, so 1, 3 and 6 seconds count from the press. The
    // second shot needs the first camera off as well as the next one on; an overlap of the two
    // would not count.
    Moments m(w, {{"board off", [&] { return sw->SwitchBoard->sprite == sw->OffBoard; }},
                  {"second shot", [&] { return sw->CutsceneCamera_1->activeSelf() && !sw->CutsceneCamera->activeSelf(); }},
                  {"throw", [&] { return thrower->enabled(); }}});
    m.Run(6.5f);
    ExpectAt(m["board off"], 1, "board off");
    ExpectAt(m["second shot"], 3, "second shot", 2);
    ExpectAt(m["throw"], 6, "throw", 3);
}

TEST(TimedSwitches, EachActsOnceAtItsTime) {
    CheckpointWorld w;
    GameObject* a = w.Prop("A", false);
    GameObject* b = w.Prop("B", true);
    GameObject* c = w.Prop("C", false);
    GameObject* d = w.Prop("D", true);
    GameObject* house = w.Prop("House", true);
    // The holder starts inactive so that both components get their lists and times before they
    // first run.
    GameObject* holder = w.Prop("Switches", false);
    auto* ed = holder->AddComponent<enable_disable>();
    ed->OnItems = {a};
    ed->OffItems = {b};
    auto* oo = holder->AddComponent<OnOffObject>();
    // OnOffObject takes its delay from this field, while enable_disable is given none here and is
    // expected to act at its own 0.6 seconds.
    oo->GivenTime = 1.5f;
    oo->EnableObject = {c};
    oo->DisEnableObject = {d};
    GameObject* blinker = w.Prop("Blinker", false);
    blinker->AddComponent<On_After_Time>()->House = house;
    // One second is longer than enable_disable's 0.6, so a timer running on an inactive holder
    // would already have turned A on.
    w.Run(1);  // nothing happens until they are switched on
    EXPECT_FALSE(a->activeSelf());
    holder->SetActive(true);
    blinker->SetActive(true);
    // The house is off by the end of this frame. That has to come before the watching starts,
    // because "house back" tests just that the house is active and would be true at once for a
    // house still on.
    w.Step();
    EXPECT_FALSE(house->activeSelf());
    Moments m(w, {{"enable_disable", [&] { return a->activeSelf() && !b->activeSelf(); }},
                  {"OnOffObject", [&] { return c->activeSelf() && !d->activeSelf(); }},
                  {"house back", [&] { return house->activeSelf(); }},
                  {"won", [&] { return w.gm->levelWon() && !blinker->activeSelf(); }}});
    m.Run(2.5f);
    ExpectAt(m["enable_disable"], 0.6, "enable_disable");
    ExpectAt(m["OnOffObject"], 1.5, "OnOffObject");
    ExpectAt(m["house back"], 0.1, "house back");
    // The win is due 2 seconds after the house returns: 0.1 + 2 = 2.1, inside the 2.5 seconds run
    // above.
    ExpectAt(m["won"], 2.1, "won with its object off", 2);
}

TEST(CameraCuts, CameraonFadesHidesThenShows) {
    for (bool hideui : {false, true}) {
        SCOPED_TRACE(hideui);
        CheckpointWorld w;
        w.gm->ShowCanvas();
        GameObject* view = w.Prop("View", false);
        GameObject* old = w.Prop("Old", true);
        GameObject* jog = w.Prop("JogCanvas", false);
        GameObject* go = w.Prop("Cut", false);
        auto* cut = go->AddComponent<cameraon>();
        cut->Object = view;
        cut->ObjectOff = {old};
        cut->hideui = hideui;
        cut->canvas_forjoging = jog;
        go->SetActive(true);
        w.Step();
        // The fade is up from the first frame, ahead of both switches. The old object goes off at
        // 0.4 and the new one comes on at 1, so for about 0.6 seconds neither is active.
        EXPECT_TRUE(w.Shown("HUD/Fade"));
        Moments m(w, {{"off", [&] { return !old->activeSelf(); }}, {"on", [&] { return view->activeSelf(); }}});
        m.Run(1.2f);
        ExpectAt(m["off"], 0.4, "ObjectOff");
        ExpectAt(m["on"], 1, "Object");
        // One flag drives both results: with hideui true the jogging canvas is on and the joystick
        // off, with false it is the other way round.
        EXPECT_EQ(jog->activeSelf(), hideui);
        EXPECT_EQ(w.gm->Joystick->activeSelf(), !hideui);
    }
}

TEST(CameraCuts, CameraOnScriptFadesOnce) {
    CheckpointWorld w;
    GameObject* maincam = w.Prop("Maincam", true);
    // The script itself is handed just the things to turn on; the camera it turns off is found
    // through the game manager.
    w.gm->Maincam = maincam;
    GameObject* scene = w.Prop("Scene", false);
    GameObject* go = w.Prop("Cut", false);
    auto* cut = go->AddComponent<camera_on_script>();
    cut->onthings = {scene};
    w.gm->ShowCanvas();
    go->SetActive(true);
    w.Step();
    EXPECT_FALSE(cut->onetime);
    Moments m(w, {{"on", [&] { return scene->activeSelf() && !maincam->activeSelf(); }}});
    m.Run(1.1f);
    ExpectAt(m["on"], 1, "on");
    EXPECT_FALSE(w.gm->CfppButtons[0]->activeSelf());
    EXPECT_FALSE(w.gm->CfppButtons[3]->activeSelf());
    // The first fade left the main camera off, so it is turned on by hand to make a repeat
    // visible. A second fade would turn it off after 1 second, within the 1.5 run below.
    maincam->SetActive(true);
    cut->Fade();  // a second call does nothing
    w.Run(1.5f);
    EXPECT_TRUE(maincam->activeSelf());
}

// The camera's position after CameraLerp places it, with a wall of each tag between it and the
// character (or none).
TEST(CameraMoves, CameraLerpPlacesAtTheOrbitAndStopsAtWallsOnly) {
    // A null tag means no wall is built; z is where the camera should end up.
    struct Case {
        const char* tag;
        float z;
    };
    // With no wall the camera sits the full distance of 4 behind the character. The wall is
    // centred at -2 and 0.2 thick, so its near face is at -1.9 and the camera stops 0.1 short of
    // it, at -1.8. The same box without the Wall tag is ignored, giving -4 again.
    for (const Case c : {Case{nullptr, -4}, Case{"Wall", -1.8f}, Case{"Untagged", -4}}) {
        SCOPED_TRACE(c.tag ? c.tag : "no wall");
        CheckpointWorld w;
        GameObject* cam = w.Prop("Cam", true);
        auto* follow = cam->AddComponent<Player_Camera>();
        // The follow component is off and serves as the source of the orbit's settings, so the
        // position checked is the one CameraLerp sets.
        follow->SetEnabled(false);
        follow->target = w.hero;
        follow->targetSide = 0;
        follow->distance = 4;
        follow->targetHeight = 1.2f;
        follow->x = 0;
        follow->y = 0;
        auto* lerp = cam->AddComponent<CameraLerp>();
        lerp->Player_Camera = follow;
        if (c.tag) {
            GameObject* wall = w.Prop("Wall", true);
            wall->tag = c.tag;
            wall->transform().SetPosition({0, 1.2f, -2});
            wall->AddComponent<BoxCollider>()->size = {10, 10, 0.2f};
        }
        w.Step();
        // Setting the flag requests one placement; the component clears it within the next frame.
        lerp->LerpComplete = true;
        w.Step();
        EXPECT_FALSE(lerp->LerpComplete);
        const Vec3 p = cam->transform().position();
        EXPECT_NEAR(p.x, 0, 1e-3f);
        EXPECT_NEAR(p.y, 1.2f, 1e-3f);
        EXPECT_NEAR(p.z, c.z, 1e-3f);
    }
}

TEST(CameraMoves, TempPosParksOnEveryEnableAndComesBackAfterAFrame) {
    CheckpointWorld w;
    GameObject* cam = w.Prop("Cam", true);
    auto* follow = cam->AddComponent<Player_Camera>();
    follow->SetEnabled(false);
    auto* lerp = cam->AddComponent<CameraLerp>();
    GameObject* park = w.Prop("Park", true);
    park->transform().SetPosition({5, 5, 5});
    cam->transform().SetPosition({1, 1, 1});
    auto* temp = cam->AddComponent<CameraTempPos>();
    // Disabled until Pos is set, so the enable under test is the one that has a place to park at.
    temp->SetEnabled(false);
    temp->Pos = park;
    temp->SetEnabled(true);
    // No frame is stepped before this check: enabling parks the camera at once and keeps its
    // former position in temp.
    EXPECT_EQ(cam->transform().position(), Vec3(5, 5, 5));
    EXPECT_EQ(temp->temp, Vec3(1, 1, 1));
    cam->transform().SetPosition({2, 2, 2});
    temp->SetEnabled(false);
    temp->SetEnabled(true);
    EXPECT_EQ(cam->transform().position(), Vec3(5, 5, 5));  // parked again, nothing restored
    // Had disabling put the camera back at (1, 1, 1), that would have been saved here instead of
    // (2, 2, 2).
    EXPECT_EQ(temp->temp, Vec3(2, 2, 2));
    temp->CameraComeBack();
    // The call alone does not hand control back; one frame later the follow component is on, and
    // CameraLerp and this component are off.
    EXPECT_FALSE(follow->enabled());
    w.Step();
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(lerp->enabled());
    EXPECT_FALSE(temp->enabled());
}

}  // namespace
}  // namespace bv::test
