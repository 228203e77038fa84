// Level cutscenes: the single-camera glide with its caption, look targets and endings by kind, the
// skip (of one shot, of a merged chain, of a scene in the middle of play), and the multi-camera
// manager's shots, last check and skip.
#include <string>
#include <vector>

#include "checkpoint_world.h"
#include "checkpoints/cutscenes.h"

namespace bv::test {
namespace {

// Switches cutscenes on in a prepared level and checks what they show while they run and what they
// leave behind. CutLevel builds Game_CutScene objects that share one camera, end point and
// caption; a test sets the flags that choose the kind of scene, then Go starts it. ShotsLevel
// hands a row of cameras to a Cutscene_Manager, which moves on when its check is called. Both
// kinds can be ended early by a skip button of the game manager. An info box at the end stops game
// time, so a test that must wait after it sets the time scale back to 1.
struct CutLevel : CheckpointWorld {
    GameObject* cam = Prop("CutCam", true);
    GameObject* final = Prop("Final", true);
    GameObject* panel = nullptr;
    Text* caption = nullptr;

    CutLevel() {
        cam->AddComponent<Camera>();
        // From here to the final point is 10 m along x with a quarter turn, so both the move and
        // the turn of a glide can be measured.
        cam->transform().SetPositionAndRotation({0, 5, -10}, EulerToQuat({0, 0, 0}));
        final->transform().SetPositionAndRotation({10, 5, -10}, EulerToQuat({0, 90, 0}));
        panel = world.CreateObject("Caption", world.Find("HUD"));
        panel->AddComponent<Image>();
        caption = world.CreateObject("Text", panel)->AddComponent<Text>();
        panel->SetActive(false);
        // The main camera is on and the skip button off beforehand, so a scene's changes to either
        // can be seen.
        gm->MainCamera->gameObject().SetActive(true);
        gm->SkipCutscene_btn->gameObject().SetActive(false);
    }
    // A cutscene on its own switched-off object; `Go` switches it on.
    Game_CutScene* Cut(const std::string& name, float sceneTime) {
        // Kept off so that a test can set more fields before the scene begins.
        GameObject* go = Prop(name, false);
        auto* c = go->AddComponent<Game_CutScene>();
        c->Camera = cam;
        c->FinalPoint = final;
        c->SceneTime = sceneTime;
        c->CutScenePanel = panel->GetComponent<Image>();
        c->CutSceneText = caption;
        // Each scene gets its own end object, named after it, so that Ended can tell the shots of
        // a chain apart.
        c->EnableEnd = {Prop(name + "End", false)};
        return c;
    }
    // Includes the scene's first frame, so times measured afterwards start from there.
    void Go(Game_CutScene* c) {
        c->gameObject().SetActive(true);
        Step();
    }
    bool Gone(const std::string& name) const { return world.Find("Levels/Mode0/0/" + name) == nullptr; }
    // An end object that cannot be found counts as not ended.
    bool Ended(const std::string& name) const {
        GameObject* end = world.Find("Levels/Mode0/0/" + name + "End");
        return end && end->activeSelf();
    }
    Button* skip() const { return gm->SkipCutscene_btn.get(); }
    bool InfoOpen() const { return gm->InfoBox->gameObject().activeSelf(); }
    bool MainCam() const { return gm->MainCamera->gameObject().activeSelf(); }
};

TEST(GameCutScene, CaptionTypesBeforeTheHoldWhileTheCameraGlides) {
    CutLevel w;
    auto* c = w.Cut("Intro", 3);
    // These three flags make it an opening scene that hands over to the main camera and the info
    // box.
    c->StartSceneInstruction = c->PersonCam = c->ShowInfo = true;
    c->TextString = "The dog wants a walk now.";  // 25 characters
    ASSERT_EQ(c->TextString.size(), 25u);
    w.Go(c);
    EXPECT_FALSE(w.MainCam());  // the game camera is off for an opening scene
    EXPECT_TRUE(w.panel->activeSelf());
    // The typed condition reads c, which is destroyed at about 4 s. Moments stops calling a
    // condition once it has held, so c is last read at about 0.96 s.
    Moments m(w, {{"typed", [&] { return w.caption->text == c->TextString; }},
                  {"glided", [&] { return Distance(w.cam->transform().position(), w.final->transform().position()) < 1e-4f; }},
                  {"skip shown", [&] { return w.skip()->gameObject().activeSelf(); }},
                  {"caption gone", [&] { return !w.panel->activeSelf(); }},
                  {"info", [&] { return w.InfoOpen(); }}});
    m.Run(4.2f);
    // The first of the 25 characters comes at 0, so the last comes at 24 × 0.04 = 0.96 s.
    ExpectAt(m["typed"], 0.96, "last character");  // one each 0.04 s from the first frame
    ExpectAt(m["glided"], 3, "glide over");
    // The button's 3 s do not depend on SceneTime: scenes of 4 and 5 s in the tests below also
    // have it by 3.1 s.
    ExpectAt(m["skip shown"], 3, "skip button");
    // Typing takes 25 × 0.04 = 1 s and the 3 s of SceneTime follow it, though the glide has been
    // running since the start.
    ExpectAt(m["caption gone"], 4, "1 s of typing, then SceneTime", 2);
    ExpectAt(m["info"], 4, "info box", 2);
    EXPECT_EQ(Audio::silent()->CountOf("fixture_click"), 25);
    EXPECT_EQ(w.caption->text, "");
    // The open info box pauses the game.
    EXPECT_EQ(w.TimeScale(), 0.0f);
    EXPECT_TRUE(w.MainCam());
    EXPECT_FALSE(w.cam->activeSelf());
    EXPECT_TRUE(w.Ended("Intro"));
    EXPECT_TRUE(w.Gone("Intro"));
}

TEST(GameCutScene, CaptionTypesCharactersNotBytes) {
    CutLevel w;
    auto* c = w.Cut("Intro", 1);
    c->TextString = "Ça va, Léo?";  // 11 characters in 13 bytes
    w.Go(c);
    const double typed = w.Until([&] { return w.caption->text == c->TextString; });
    // Ten intervals follow the first character. Typing by bytes would take 12 intervals, 0.48 s,
    // and click 13 times.
    EXPECT_NEAR(typed, 10 * 0.04, kFrame);
    EXPECT_EQ(Audio::silent()->CountOf("fixture_click"), 11);
}

// What is left once a cutscene of each kind has ended by itself, or been skipped at 3.1 s.
TEST(GameCutScene, EndingsByKindWhetherSkippedOrNot) {
    // The names stand for flag combinations set below: PersonInfo is an opening with PersonCam and
    // ShowInfo, Car an opening with CarCam, OpeningNeither an opening alone, Middle a MiddleScene
    // with PersonCam, and NoKind has none of them.
    enum Kind { PersonInfo, Car, OpeningNeither, Middle, NoKind };
    struct Case {
        Kind kind;
        bool gone, ended, info, mainCam;
    };
    // The same row holds whether the scene is skipped or runs out. OpeningNeither, for example,
    // switches its end object on but stays in the level and leaves the main camera off.
    const Case cases[] = {
        // kind          gone   ended  info   main camera
        {PersonInfo, true, true, true, true},
        {Car, true, true, false, false},
        {OpeningNeither, false, true, false, false},
        {Middle, true, true, false, true},
        {NoKind, false, false, false, false},
    };
    for (const Case& c : cases) {
        for (bool skipped : {false, true}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (skipped ? ", skipped" : ", to its end"));
            CutLevel w;
            // Four seconds leaves a gap between the button's arrival at 3 s and the scene's own
            // end, in which the skip can be pressed.
            auto* cut = w.Cut("Scene", 4);
            cut->StartSceneInstruction = c.kind != Middle && c.kind != NoKind;
            cut->PersonCam = c.kind == PersonInfo || c.kind == Middle;
            cut->ShowInfo = c.kind == PersonInfo;
            cut->CarCam = c.kind == Car;
            cut->MiddleScene = c.kind == Middle;
            // Switched off by hand, so that the false in the table shows that this ending does not
            // bring the camera back.
            if (c.kind == NoKind) w.gm->MainCamera->gameObject().SetActive(false);
            w.Go(cut);
            EXPECT_EQ(w.MainCam(), c.kind == Middle);
            w.Run(3.1f);
            ASSERT_TRUE(w.skip()->gameObject().activeSelf());
            if (skipped) {
                EXPECT_TRUE(w.skip()->Click());
            }
            // A skipped scene is looked at 4.2 s in, past the end it would have had; an unskipped
            // one at 5.2 s, well after its end.
            w.Run(skipped ? 1.1f : 2.1f);
            if (c.kind == NoKind && !skipped) {
                // Nothing more happens: the button stays for the player.
                EXPECT_TRUE(w.skip()->gameObject().activeSelf());
            } else {
                EXPECT_FALSE(w.skip()->gameObject().activeSelf());
            }
            EXPECT_EQ(w.Gone("Scene"), c.gone);
            EXPECT_EQ(w.Ended("Scene"), c.ended);
            EXPECT_EQ(w.InfoOpen(), c.info);
            EXPECT_EQ(w.MainCam(), c.mainCam);
            if (c.kind == Middle) {
                EXPECT_TRUE(w.gm->Map->GetBool("mapshow"));
            }
            if (!c.gone) {
                // Makes sure game time runs, as the wait below would prove nothing in a paused
                // game.
                w.world.SetTimeScale(1);
                // Longer than the button's 3 s delay, so a delay started again by the ending would
                // also show.
                w.Run(3.5f);  // no pending `on` brings a dead skip button back
                EXPECT_EQ(w.skip()->gameObject().activeSelf(), c.kind == NoKind && !skipped);
            }
        }
    }
}

TEST(GameCutScene, SkippingTheFirstShotOfAMergedChainEndsEveryShot) {
    CutLevel w;
    auto* first = w.Cut("Shot1", 5);
    auto* second = w.Cut("Shot2", 5);
    first->MergeScene = true;
    first->MergedScene = &second->gameObject();
    // Only the last shot carries the kind, so the info box and the main camera show that the skip
    // reached it through the chain.
    second->StartSceneInstruction = second->PersonCam = second->ShowInfo = true;
    w.Go(first);
    w.Run(3.1f);
    w.skip()->Click();
    // Gives the destroyed shots a frame to leave the scene.
    w.Step();
    EXPECT_TRUE(w.Ended("Shot1"));
    EXPECT_TRUE(w.Ended("Shot2"));
    EXPECT_TRUE(w.Gone("Shot1"));
    EXPECT_TRUE(w.Gone("Shot2"));
    EXPECT_TRUE(w.InfoOpen());  // through the instance: the second shot never had its first frame
    EXPECT_TRUE(w.MainCam());
    EXPECT_FALSE(w.skip()->gameObject().activeSelf());
}

TEST(GameCutScene, AMergedShotFadesIntoTheNext) {
    CutLevel w;
    auto* first = w.Cut("Shot1", 1);
    auto* second = w.Cut("Shot2", 1);
    first->MergeScene = true;
    first->MergedScene = &second->gameObject();
    w.Go(first);
    const double next = w.Until([&] { return second->gameObject().activeSelf(); });
    EXPECT_NEAR(next, 2, 2 * kFrame);  // SceneTime, then 1 s under the fade
    EXPECT_TRUE(w.Shown("HUD/Fade"));
    EXPECT_TRUE(w.Ended("Shot1"));
    // The first shot is still there when the second comes on and goes a frame later.
    w.Step();
    EXPECT_TRUE(w.Gone("Shot1"));
}

TEST(GameCutScene, StillCameraLooksAtTheChosenPuppyThenTheNewTarget) {
    CutLevel w;
    // Has to be set before the scene starts; it picks the puppy at index 1, which stands at x =
    // 10.
    w.Set("selectedpuppy", 1);
    auto* c = w.Cut("Look", 10);
    c->StillCamera = true;
    // Set as well, to show that the chosen puppy is preferred to the plain look target.
    c->CameraLookAt = w.final;
    c->lookat_diff_dogs = true;
    for (int i = 0; i < 4; ++i) {
        GameObject* pup = w.Prop("Pup" + std::to_string(i), true);
        pup->transform().SetPosition({float(i) * 10, 0, 0});
        c->dif_dogs.emplace_back(pup);
    }
    GameObject* toy = w.Prop("Toy", true);
    toy->transform().SetPosition({-10, 5, 0});
    c->change_target = true;
    c->new_target = toy;
    // A dot product above 0.9999 means within about 0.8 degrees, far less than the angle between
    // the puppy and the toy as seen from the camera.
    auto facing = [&](GameObject* target) {
        const Vec3 to = glm::normalize(target->transform().position() - w.cam->transform().position());
        return glm::dot(w.cam->transform().forward(), to) > 0.9999f;
    };
    w.Go(c);
    EXPECT_TRUE(facing(c->dif_dogs[1].get()));
    const double turned = w.Until([&] { return facing(toy); });
    EXPECT_NEAR(turned, 1.6, 2 * kFrame);  // 5 × 0.98 per frame drops below 1 after ln 5 s
    EXPECT_EQ(w.cam->transform().position(), Vec3(0, 5, -10));  // a still camera does not glide
}

TEST(GameCutScene, TheGlideRotationOverridesTheLookUntilItEnds) {
    CutLevel w;
    GameObject* target = w.Prop("Target", true);
    target->transform().SetPosition({0, 0, 20});
    auto* c = w.Cut("Glide", 1);
    c->CameraLookAt = target;
    w.Go(c);
    w.Run(0.5f);
    // The glide and the look both want the rotation, and while the glide runs it must have the
    // last word. The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(w.cam->transform().rotation(), Nlerp(c->SRP, c->FRP, c->timepassed))), 1.0f, 1e-5f);
    // Takes the time to 1.1 s, just past the 1 s scene, from where the look target decides the
    // rotation.
    w.Run(0.6f);
    const Vec3 to = glm::normalize(target->transform().position() - w.cam->transform().position());
    EXPECT_GT(glm::dot(w.cam->transform().forward(), to), 0.9999f);
}

// The manager stays off until its lists are filled, and only the first shot's camera is on at the
// start.
struct ShotsLevel : CheckpointWorld {
    GameObject* manager = Prop("Path", false);
    Cutscene_Manager* shots = manager->AddComponent<Cutscene_Manager>();
    std::vector<Camera*> cams;
    GameObject* both = Prop("Both", true);
    GameObject* endOn = Prop("EndOn", false);

    explicit ShotsLevel(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* go = Prop("Shot" + std::to_string(i), i == 0);
            cams.push_back(go->AddComponent<Camera>());
            shots->Total_Cams.emplace_back(cams.back());
        }
        // The same object is in both lists, so its state afterwards tells which list was applied
        // last.
        shots->OffItems = {both};
        shots->OnItems = {both};
        shots->OnItems_end = {endOn};
        gm->MainCamera->gameObject().SetActive(false);
        manager->SetActive(true);
        Step();
    }
    // Returns the index of the one camera that is on, -1 for none and -2 for several, so comparing
    // with an index also proves that the other cameras are off.
    int Live() const {
        int live = -1;
        for (size_t i = 0; i < cams.size(); ++i)
            if (cams[i]->gameObject().activeSelf()) live = live == -1 ? static_cast<int>(i) : -2;
        return live;
    }
    Button* skip() const { return gm->Skip_Mypath_cutscene_btn.get(); }
};

TEST(CutsceneManager, ShotsFollowEachCheckAndTheLastOpensTheInfoBox) {
    ShotsLevel w(3);
    EXPECT_TRUE(w.skip()->gameObject().activeSelf());
    EXPECT_TRUE(w.both->activeSelf());  // off first, then on
    for (int shot = 1; shot < 3; ++shot) {
        w.shots->check();
        // The next camera comes 1 s after the check: at 0.96 s the old one must still be on, and
        // at 1.02 s the new one alone.
        w.Run(0.96f);
        EXPECT_EQ(w.Live(), shot - 1);
        w.Run(0.06f);
        EXPECT_EQ(w.Live(), shot);
    }
    // No camera is left after index 2, so this check ends the cutscene at once, without the 1 s
    // delay.
    w.shots->check();
    EXPECT_FALSE(w.skip()->gameObject().activeSelf());
    EXPECT_TRUE(w.gm->InfoBox->gameObject().activeSelf());
    EXPECT_EQ(w.TimeScale(), 0.0f);
    EXPECT_TRUE(w.gm->MainCamera->gameObject().activeSelf());
    EXPECT_TRUE(w.endOn->activeSelf());
    EXPECT_FALSE(w.manager->activeSelf());
}

TEST(CutsceneManager, SkipBetweenShotsCancelsTheNextShot) {
    ShotsLevel w(3);
    // Here the camera component is off as well as its object, so the skip has to enable both.
    w.gm->MainCamera->SetEnabled(false);
    w.shots->check();
    // Half of the 1 s delay, so the next shot is still pending when the skip comes.
    w.Run(0.5f);
    EXPECT_TRUE(w.skip()->Click());
    EXPECT_TRUE(w.gm->InfoBox->gameObject().activeSelf());
    EXPECT_TRUE(w.gm->MainCamera->enabled());
    EXPECT_TRUE(w.endOn->activeSelf());
    EXPECT_FALSE(w.manager->activeSelf());
    w.world.SetTimeScale(1);
    // The pending shot was due 0.5 s after the skip. Had it survived, i and the live camera would
    // now be 1.
    w.Run(1);
    EXPECT_EQ(w.shots->i, 0);
    EXPECT_EQ(w.Live(), 0);
}

TEST(CutsceneManager, ExtraChecksNeverRunPastTheLastCamera) {
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        ShotsLevel w(count);
        if (count == 2) {
            w.shots->check();
            // Both calls fall within the same delay and together move on by one shot, not two.
            w.shots->check();  // a second check for the same shot
            w.Run(1.1f);
            EXPECT_EQ(w.shots->i, 1);
            EXPECT_EQ(w.Live(), 1);
        }
        w.shots->check();
        EXPECT_TRUE(w.gm->InfoBox->gameObject().activeSelf());
        // Called directly, as a leftover delayed call would arrive after the end; i must stay on
        // the last camera, or at 0 when there are none.
        w.shots->nextcamon();
        EXPECT_EQ(w.shots->i, count == 0 ? 0 : 1);
    }
}

}  // namespace
}  // namespace bv::test
