// The HUD during a level: touch buttons around scripted moments, the instruction box and its
// per-level actions, pause and settings behind the loading panel, sounds, the intro flight and the
// fade, and the dog-training buttons.
#include <string>
#include <vector>

#include "checkpoints/talking_checkpoint.h"
#include "frontend/cutscene_sets.h"
#include "npc/car.h"
#include "npc/patrol.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Gives the numbers of the shown touch buttons in rising order: "03" means buttons 0 and 3, and an
// empty string means none. One comparison thus checks both what is shown and what is hidden.
std::string ShownButtons(LevelWorld& w) {
    std::string shown;
    for (int i = 0; i < 4; ++i)
        if (w.Shown("HUD/Buttons/Button" + std::to_string(i))) shown += std::to_string(i);
    return shown;
}

// At file scope so that the lambda given to TasksDone can read it without a capture, while the
// test changes the answer between calls.
bool g_tasksDone = false;

TEST(LevelHud, HideTwiceShowOnceBringsBackEveryButtonSeenAtEitherHide) {
    LevelWorld w;
    w.Select(1, 1);
    w.Start();
    w.gm->ShowCanvas();  // buttons 0, 2, 3
    w.gm->HideGameGUI();
    EXPECT_EQ(ShownButtons(w), "");
    w.Obj("HUD/Buttons/Button1")->SetActive(true);  // a script shows button 1 meanwhile
    // The second hide adds button 1 to the 0, 2 and 3 remembered by the first. Starting the list
    // afresh here would bring back button 1 alone.
    w.gm->HideGameGUI();
    EXPECT_EQ(ShownButtons(w), "");
    w.gm->ShowGameGUI();
    EXPECT_EQ(ShownButtons(w), "0123");
    // Four entries, so no button was remembered twice, and showing the buttons does not empty the
    // list.
    EXPECT_EQ(w.gm->iList.size(), 4u);
}

TEST(LevelHud, AfterTheLastTaskShowGameGuiKeepsTheButtonsHidden) {
    LevelWorld w;
    w.Start();
    w.gm->ShowCanvas();
    w.gm->HideGameGUI();
    g_tasksDone = true;
    GameManager::TasksDone = [] { return g_tasksDone; };
    // While the tasks count as done, the call shows nothing, yet it must not forget the hidden
    // buttons: the second call, with the flag cleared, brings back 0 and 3.
    w.gm->ShowGameGUI();
    EXPECT_EQ(ShownButtons(w), "");
    g_tasksDone = false;
    w.gm->ShowGameGUI();
    EXPECT_EQ(ShownButtons(w), "03");
}

TEST(LevelHud, InstructionBoxStopsTimeUntilOk) {
    LevelWorld w;
    w.Start();
    w.gm->ShowInfoBox();
    // The box stops time through the world's time scale, and InfoOK has to set it back to 1 or the
    // level would stay frozen.
    EXPECT_EQ(w.world.clock().timeScale, 0);
    EXPECT_TRUE(w.Shown("HUD/InfoBox"));
    EXPECT_TRUE(w.Shown("HUD/blackImage"));
    EXPECT_TRUE(w.Shown("MainCamera"));
    EXPECT_TRUE(w.Shown("HUD/MapCanvas"));
    EXPECT_FALSE(w.Shown("HUD/SkipCutscene"));
    EXPECT_FALSE(w.Shown("HUD/SkipMyPath"));
    w.gm->InfoOK();
    EXPECT_EQ(w.world.clock().timeScale, 1);
    EXPECT_FALSE(w.Shown("HUD/InfoBox"));
    EXPECT_FALSE(w.Shown("HUD/blackImage"));
    EXPECT_TRUE(w.gm->Map->GetBool("mapshow"));
    EXPECT_EQ(ShownButtons(w), "03");
    EXPECT_TRUE(w.Shown("HUD/Buttons/Joystick"));
    // A single click in total, from InfoOK; opening the box makes no sound of its own.
    EXPECT_EQ(w.Clicks(), 1);
}

TEST(LevelHud, InstructionOkPerLevel) {
    // What InfoOK leaves behind for one level. `slope` and `step` are read only when `character`
    // is not -1, so their zeros in the other rows are fillers, not expected values.
    struct Row {
        int mode, level;
        bool controls;        // stick and buttons back
        const char* panel;    // race panel shown instead ("" none)
        int character;        // roster entry whose capsule is checked, or -1
        float slope, step;
        bool carCollider;
    };
    const Row rows[] = {
        {0, 1, true, "", -1, 0, 0, true},
        {0, 5, true, "", -1, 0, 0, true},
        {0, 15, true, "", -1, 0, 0, true},
        {0, 2, true, "", -1, 0, 0, false},
        {1, 3, true, "", 2, 1, 0.3f, true},
        {1, 5, true, "", 2, 25, 0.3f, true},
        {1, 16, true, "", 3, 32, 0.2f, true},
        {1, 17, true, "", 2, 3, 0.1f, true},
        {1, 19, true, "", 3, 3, 0.1f, true},
        {1, 4, false, "RacePanel", -1, 0, 0, false},
        {2, 13, false, "RacePanel_2", -1, 0, 0, true},
        {2, 12, true, "", -1, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.level));
        // A new world for every row, since InfoOK changes the car's collider and the characters'
        // capsules, and those changes would leak into the next row.
        LevelWorld w;
        w.Select(r.mode, r.level);
        w.Start();
        w.gm->ShowInfoBox();
        w.gm->InfoOK();
        EXPECT_EQ(w.Shown("HUD/Buttons/Joystick"), r.controls);
        EXPECT_EQ(w.gm->ButonsCanvas->enabled(), r.controls);
        // Both panels are checked in every row, so a level that shows the wrong one fails too. An
        // empty `panel` matches neither name, so both must be hidden.
        for (const char* panel : {"RacePanel", "RacePanel_2"})
            EXPECT_EQ(w.Shown(std::string("HUD/") + panel), std::string(panel) == r.panel);
        if (r.character >= 0) {
            auto* cc = w.Character(r.character)->GetComponent<CharacterController>();
            EXPECT_FLOAT_EQ(cc->slopeLimit, r.slope);
            EXPECT_FLOAT_EQ(cc->stepOffset, r.step);
        }
        EXPECT_EQ(w.Obj("Car")->GetComponent<BoxCollider>()->enabled(), r.carCollider);
        // In this race the map stays closed after OK, unlike in the plain case tested above.
        if (r.mode == 2 && r.level == 13) {
            EXPECT_FALSE(w.gm->Map->GetBool("mapshow"));
        }
    }
}

TEST(LevelHud, FamilyLevelEightStartsSeatedInTheCar) {
    LevelWorld w;
    w.Select(0, 8);
    w.Start();
    // The seat is added after Start but before InfoOK, which is the call that looks for it. Its
    // camera starts switched off, so finding it on afterwards proves that the seat was used.
    auto* seat = w.Obj("Car")->AddComponent<car_enter_exit>();
    seat->carCam = w.world.CreateObject("CarCam");
    seat->carCam->SetActive(false);
    w.gm->ShowInfoBox();
    w.gm->InfoOK();
    EXPECT_TRUE(seat->carCam->activeSelf());
    EXPECT_FALSE(w.Shown("Characters/HumanB"));
}

TEST(LevelHud, FamilyLevelEightWithoutTheCarsSeatSaysSo) {
    LevelWorld w;
    w.Select(0, 8);
    w.Start();
    w.gm->ShowInfoBox();
    w.gm->InfoOK();
    // Without the seat the level reports one error that names the car and carries on: the
    // character is hidden just as when seated.
    EXPECT_EQ(w.log.Count(LogLevel::Error, "the car 'Car' has no car_enter_exit"), 1);
    EXPECT_FALSE(w.Shown("Characters/HumanB"));
}

TEST(LevelHud, SoundsOffSilencesClicksAndEffects) {
    // The stored value reads the other way round from its name: 0 means sounds are on and 1 means
    // they are off. It is set before Start.
    for (int sounds : {0, 1}) {
        LevelWorld w;
        w.Set("sounds", sounds);
        w.Start();
        w.gm->ButtonClickSound();
        w.gm->Play(AssetRef<AudioClip>(w.fail));
        w.gm->PlayByName("fixture_fail");
        const int expected = sounds == 0 ? 1 : 0;
        EXPECT_EQ(w.Clicks(), expected);
        // Play and PlayByName reach the same clip by different ways, hence two plays when sounds
        // are on and none when they are off.
        EXPECT_EQ(Audio::silent()->CountOf("fixture_fail"), 2 * expected);
        if (sounds == 0) {
            // Plays are listed in the order of the calls: the click comes first at half volume,
            // then the effect at full volume.
            EXPECT_FLOAT_EQ(Audio::silent()->played()[0].volume, 0.5f);
            EXPECT_FLOAT_EQ(Audio::silent()->played()[1].volume, 1.0f);
        }
    }
}

TEST(LevelHud, PauseShowsTheBoxOnlyWhenThePanelCompletes) {
    LevelWorld w;
    w.Select(2, 3);
    w.Start();
    w.gm->timescale();  // paused from the scene: the panel runs on real time
    w.gm->Pause();
    EXPECT_EQ(w.AdRequests(), std::vector<std::string>{"ShowLargeBannerSmall"});
    EXPECT_TRUE(w.Shown("AdLoad/LoadingCanvas"));
    // The panel takes about three seconds: after 2.9 the box is still hidden, and after 3.1 it is
    // shown and the panel gone.
    w.Run(2.9f);
    EXPECT_FALSE(w.Shown("HUD/PauseBox"));
    w.Run(0.2f);
    EXPECT_TRUE(w.Shown("HUD/PauseBox"));
    EXPECT_FALSE(w.Shown("AdLoad/LoadingCanvas"));
    EXPECT_EQ(w.gm->pause_txt->text, "Mode 2 level 3");
    EXPECT_EQ(w.world.clock().timeScale, 0);
    // Switched on by hand so that the check below shows Resume hiding it, and not merely that it
    // was never on.
    w.Obj("HUD/blackImage")->SetActive(true);
    w.gm->Resume();
    EXPECT_FALSE(w.Shown("HUD/PauseBox"));
    EXPECT_FALSE(w.Shown("HUD/blackImage"));
    EXPECT_EQ(w.world.clock().timeScale, 1);
    // Calling back() on an empty vector is undefined, so the test stops here if no request was
    // made.
    ASSERT_FALSE(w.AdRequests().empty());
    EXPECT_EQ(w.AdRequests().back(), "HideLargeBannerSmall");
}

TEST(LevelHud, SettingsBehindThePanel) {
    LevelWorld w;
    w.Start();
    w.gm->settings();
    EXPECT_FALSE(w.Shown("HUD/SettingBox"));
    w.Run(3.1f);
    EXPECT_TRUE(w.Shown("HUD/SettingBox"));
    w.gm->off_setting();
    EXPECT_FALSE(w.Shown("HUD/SettingBox"));
    // The whole list is compared: one request to show the banner and one to hide it, in that order
    // and with nothing in between.
    EXPECT_EQ(w.AdRequests(), (std::vector<std::string>{"ShowLargeBannerSmall", "HideLargeBannerSmall"}));
}

TEST(LevelHud, PanelGoneBeforeItCompletesShowsNothing) {
    LevelWorld w;
    w.Start();
    w.gm->Pause();
    // The panel goes while its wait is still running. The run then passes the three seconds at
    // which the box would have opened, so a late completion would be noticed.
    w.world.Destroy(w.Obj("AdLoad"));
    w.Run(3.5f);
    EXPECT_FALSE(w.Shown("HUD/PauseBox"));
}

// A level's own intro entry wins over the shared one of its index; with OwnCutScene the level's
// opening cutscene shows the box, and the generic flight neither flies nor opens it a second time.
TEST(LevelHud, ALevelsOwnIntroReplacesTheSharedFlight) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own cutscene" : "shared flight");
        LevelWorld w;
        w.Select(1, 0);
        w.Start();
        if (own) {
            // Level 0 of mode 1 needs just the entry at index 0. With no such entry the level
            // falls back on the shared flight, which is the other pass of this loop.
            w.gm->Total_Modes[1].CutSceneNo.resize(1);
            w.gm->Total_Modes[1].CutSceneNo[0].OwnCutScene = true;
        }
        w.gm->f_StartCutScene();
        EXPECT_EQ(w.Shown("IntroCamera"), !own);
        EXPECT_EQ(w.gm->StartScene, !own);
        // Longer than the three-second flight, so the box has had time to open in the shared case
        // and a second opening would show in the other.
        w.Run(3.5f);
        EXPECT_EQ(w.Shown("HUD/InfoBox"), !own);
    }
}

TEST(LevelHud, IntroFliesTowardsTheTargetKeepingItsTurnThenOpensTheBox) {
    LevelWorld w;
    w.Start();
    w.gm->f_StartCutScene();
    EXPECT_TRUE(w.Shown("IntroCamera"));
    EXPECT_FALSE(w.Shown("MainCamera"));
    Transform& cam = w.Obj("IntroCamera")->transform();
    // On the start point, nudged forward (+X for this one) by a frame's time.
    EXPECT_NEAR(glm::distance(cam.position(), Vec3(kFrame, 10, 0)), 0, 1e-5f);
    const Quat start = cam.rotation();
    w.Run(1.0f);
    EXPECT_NEAR(cam.position().x, 2.0f, 0.1f);  // 2 units a second towards x = 100
    // A dot product of 1 between unit quaternions means the same rotation: the camera moves
    // towards its target without turning to face it.
    EXPECT_NEAR(glm::dot(cam.rotation(), start), 1.0f, 1e-6f);
    // The total is now 2.9 seconds, just short of the flight's three; the next 0.2 passes it and
    // opens the box.
    w.Run(1.9f);
    EXPECT_FALSE(w.Shown("HUD/InfoBox"));
    w.Run(0.2f);
    EXPECT_TRUE(w.Shown("HUD/InfoBox"));
    EXPECT_FALSE(w.gm->StartScene);
    // Taken after the flight ends and compared a second later, so a camera that kept drifting
    // behind the box would fail.
    const Vec3 stopped = cam.position();
    w.Run(1.0f);
    EXPECT_EQ(cam.position(), stopped);
    EXPECT_TRUE(w.Shown("MainCamera"));
}

TEST(LevelHud, FadeTakesTwentyOneFramesEachWayAndHoldsWhilePaused) {
    LevelWorld w;
    w.Start();
    auto* group = w.Obj("HUD/Fade")->GetComponent<CanvasGroup>();
    w.gm->ImageFade();
    EXPECT_TRUE(w.Shown("HUD/Fade"));
    EXPECT_NEAR(group->alpha(), 0.05f, 1e-6f);  // the first raise, before the first wait
    w.gm->timescale();
    // The raises wait on game time, so thirty frames at time scale 0 must leave the alpha at its
    // first step.
    w.Step(30);
    EXPECT_NEAR(group->alpha(), 0.05f, 1e-6f);
    w.gm->Resume();
    // One raise was made before the pause, so 18 more make 19 * 0.05 = 0.95. The next two frames
    // bring it to exactly 1.
    w.Step(18);
    EXPECT_NEAR(group->alpha(), 0.95f, 1e-5f);  // one raise a frame
    w.Step(2);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // Held at full black for a second, then cleared one step a frame.
    int held = 0;
    while (group->alpha() >= 1.0f && held < 200) w.Step(), ++held;
    // The loop ends on the first lowering, so it counts the hold and one frame more. The tolerance
    // allows for rounding in the summed frame times.
    EXPECT_NEAR(held, 51, 1);
    EXPECT_NEAR(group->alpha(), 0.95f, 1e-5f);
    // Starts from 0.95, as the first lowering fell in the loop above. The limit of 200 in both
    // loops keeps a stuck fade from hanging the test.
    int clearing = 0;
    while (w.Shown("HUD/Fade") && clearing < 200) w.Step(), ++clearing;
    EXPECT_EQ(clearing, 21);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST(LevelHud, DialogueTutorialAndTargetButtons) {
    LevelWorld w;
    w.Start();
    GameObject* talk = w.world.CreateObject("Talk");
    auto* dialogue = talk->AddComponent<Talking_Checkpoint>();
    dialogue->DialogueText = w.world.CreateObject("Line")->AddComponent<Text>();
    dialogue->dialogue.resize(2);
    dialogue->dialogue[1].DialogueStatment = "second";
    // DialogueCheck finds the conversation through TriggerParticle, so this must be set first. The
    // talk starts at entry 0, and one press moves `i` to 1 and shows that entry's line.
    w.gm->TriggerParticle = talk;
    w.gm->DialogueCheck();
    EXPECT_EQ(dialogue->i, 1);
    EXPECT_EQ(dialogue->DialogueText->text, "second");
    GameObject* t1 = w.world.CreateObject("Tut1");
    GameObject* t2 = w.world.CreateObject("Tut2");
    w.gm->TutorialPanel = {t1, t2};
    w.gm->TutorialFun();
    EXPECT_FALSE(t1->activeSelf());
    EXPECT_FALSE(t2->activeSelf());
    // Two clicks by now, from the dialogue and the tutorial button.
    EXPECT_EQ(w.Clicks(), 2);
    w.gm->show_target(t1);
    EXPECT_TRUE(t1->activeSelf());
    w.gm->Hide_target(t1);
    EXPECT_FALSE(t1->activeSelf());
}

TEST(LevelHud, TrainingButtonsSitStandWalk) {
    LevelWorld w;
    // Set before Start. The value is also the index into the dogs below, so dog 1 is the one
    // expected to react while dog 0 serves as a check that others do not.
    w.Set("selecteddog", 1);
    w.Select(0, 11);
    w.Start();
    // The scene's cut-scene dogs: one per breed, each with its patrol switched off.
    GameObject* setObject = w.world.CreateObject("CutsceneDogs");
    auto* dogs = &setObject->AddComponent<selecteddogforcutscenes>()->dogs;
    std::vector<Animator*> animators;
    for (int i = 0; i < 4; ++i) {
        GameObject* dog = w.world.CreateObject("CutDog" + std::to_string(i), setObject);
        auto* a = dog->AddComponent<Animator>();
        a->runtimeAnimatorController = w.pug;
        animators.push_back(a);
        // Patrols start switched off, so an enabled one later on can only come from Walk.
        dog->AddComponent<Patrol>()->SetEnabled(false);
        dogs->emplace_back(dog);
    }
    GameObject* texts[3];
    for (int i = 0; i < 3; ++i) texts[i] = w.world.CreateObject("sptxt" + std::to_string(i + 1));
    w.gm->sptxt1 = texts[0], w.gm->sptxt2 = texts[1], w.gm->sptxt3 = texts[2];
    // Only the first hint shows at the start; every button press then hands over to the next hint.
    texts[1]->SetActive(false), texts[2]->SetActive(false);
    w.gm->Sit_Animation_btn = w.gm->skiplevelbtn;  // any three buttons of the HUD
    w.gm->Stand_Animation_btn = w.gm->NextMode;
    w.gm->Sleep_Animation_btn = w.gm->Watch_video;
    w.gm->NextMode->gameObject().SetActive(false);
    w.gm->Watch_video->gameObject().SetActive(false);
    auto* player = CharacterAnimator(w.gm->Player.get());

    w.gm->sit();
    EXPECT_EQ(animators[1]->currentState(), "sitting");
    EXPECT_EQ(player->currentState(), "sitgesture");
    EXPECT_FALSE(w.Shown("HUD/SkipLevel"));
    EXPECT_TRUE(texts[1]->activeSelf());
    EXPECT_FALSE(texts[0]->activeSelf());
    // The next button comes after a short wait: it is still hidden at 0.25 seconds and shown by
    // 0.35. Sit's own button goes at once, so the two are not on screen together.
    w.Run(0.25f);
    EXPECT_FALSE(w.Shown("HUD/NextMode"));
    w.Run(0.1f);
    EXPECT_TRUE(w.Shown("HUD/NextMode"));

    w.gm->Stand();
    EXPECT_EQ(animators[1]->currentState(), "standing");
    EXPECT_FALSE(w.Shown("HUD/NextMode"));
    EXPECT_TRUE(texts[2]->activeSelf());
    w.Run(0.35f);
    EXPECT_TRUE(w.Shown("HUD/WatchVideo"));

    // The last step brings up no further button or hint; it hides its own, starts the chosen dog's
    // patrol and turns on `lookAt`.
    w.gm->Walk();
    EXPECT_EQ(animators[1]->currentState(), "justwalk");
    EXPECT_TRUE(dogs->at(1)->GetComponent<Patrol>()->enabled());
    EXPECT_FALSE(dogs->at(0)->GetComponent<Patrol>()->enabled());
    EXPECT_FALSE(w.Shown("HUD/WatchVideo"));
    EXPECT_FALSE(texts[2]->activeSelf());
    EXPECT_TRUE(w.gm->lookAt);
    // The still camera keeps turning towards the chosen dog's focus point.
    w.Obj("Focus/focus1")->transform().SetPosition({10, 2, -5});
    w.Step();
    EXPECT_NEAR(glm::dot(w.Obj("StillCamera")->transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
    EXPECT_EQ(w.Clicks(), 3);
}

}  // namespace
}  // namespace bv::test
