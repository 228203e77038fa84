// The character's input controller, mover and animation driver on the fixture's characters: sprint
// start and stop, jumping, the walk and run flags, flying and the press-and-hold jog.
#include <functional>
#include <string>
#include <vector>

#include "support/level_fixture.h"
#include "platform/media/animation.h"
#include "player/player_abilities.h"

namespace bv::test {
namespace {

// A level played with the given character: Family 0 is the first human, Training 1 the dog.
struct Played {
    // The level has to be selected before Start, and the character can be read from gm->Player
    // only after it. With dog false nothing is selected, so the level is the one a new LevelWorld
    // begins with.
    explicit Played(bool dog) {
        if (dog) w.Select(1, 1);
        w.Start();
        body = w.gm->Player.get();
        input = body->GetComponent<PlayerInputControllerC>();
        mover = body->GetComponent<Player_Gravity_Move>();
        driver = body->GetComponent<PlayerAnimationC>();
        animator = CharacterAnimator(body);
        w.Step(3);  // settled on the ground
    }
    // The raw pointers below are borrowed from objects of this world, so they must not be used
    // after the Played that holds it is gone.
    LevelWorld w;
    GameObject* body = nullptr;
    PlayerInputControllerC* input = nullptr;
    Player_Gravity_Move* mover = nullptr;
    PlayerAnimationC* driver = nullptr;
    Animator* animator = nullptr;
};

// Runs each stop condition in a fresh level: push the stick, start a sprint, apply the stop, then
// read the flag and the speed after one more frame.
TEST(Sprint, StopConditionsWithAndWithoutStartRun) {
    struct Case {
        const char* name;
        // Takes the world because one of the stops has to run a frame of its own between two
        // inputs.
        std::function<void(LevelWorld&)> stop;
        bool startRun;
        bool sprinting;  // after the stop
        float speed;
    };
    auto stickBack = [](LevelWorld&) { Input::SetAxis("Vertical", 0); };
    auto fire = [](LevelWorld&) { Input::TapButton("Fire1"); };
    // The key must be seen down for a frame before letting go of it counts as a release. The
    // release itself is read by the step after c.stop, as with the other stops.
    auto shift = [](LevelWorld& w) {
        Input::PressKey(Key::LeftShift);
        w.Step();
        Input::ReleaseKey(Key::LeftShift);
    };
    // Relies on the test still holding "Sprint" from the start of the run. The other three stops
    // leave the button held.
    auto release = [](LevelWorld&) { Input::ReleaseButton("Sprint"); };
    // With StartRun on, three of the four stops are ignored and the speed stays 6; letting go of
    // "Sprint" ends the run either way. A stopped sprint drops to speed 1, not back to the 3 the
    // mover had before it.
    const Case cases[] = {
        {"stick released", stickBack, false, false, 1},   {"stick released", stickBack, true, true, 6},
        {"Fire1 pressed", fire, false, false, 1},         {"Fire1 pressed", fire, true, true, 6},
        {"Left Shift released", shift, false, false, 1},  {"Left Shift released", shift, true, true, 6},
        {"Sprint released", release, false, false, 1},    {"Sprint released", release, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.startRun ? " with StartRun" : ""));
        Played p(true);
        p.input->StartRun = c.startRun;
        Input::SetAxis("Vertical", 1);
        p.w.Step();
        EXPECT_EQ(p.mover->speed, 3);  // the editor speed until the first sprint
        Input::PressButton("Sprint");
        p.w.Step();
        EXPECT_TRUE(p.input->sprint);
        EXPECT_EQ(p.mover->speed, 3);  // the speed follows a frame later
        p.w.Step();
        EXPECT_EQ(p.mover->speed, 6);
        c.stop(p.w);
        // The start needed a second frame for the speed to follow the flag. After the stop a
        // single frame must show both changes.
        p.w.Step();
        EXPECT_EQ(p.input->sprint, c.sprinting);
        EXPECT_EQ(p.mover->speed, c.speed);
    }
}

// checktutorial decides by the saved "joy" value whether the hand appears, and a later frame takes
// it away when the stick is pushed far enough. A push of 0.5 is enough and 0.2 is not; the exact
// limit between them is not pinned here. With unableToMove set even a full push leaves the hand
// up.
TEST(StickHint, ShownOncePerInstallationAndGoneAtTheFirstForwardPush) {
    struct Case {
        const char* name;
        int joy;  // saved before
        bool unableToMove;
        float push;
        bool shownAfterCall, shownAfterPush;
    };
    const Case cases[] = {
        {"first run", 0, false, 0.5f, true, false},
        {"a push too small", 0, false, 0.2f, true, true},
        {"movement hint suppressed", 0, true, 1, true, true},
        {"shown before", 1, false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played p(true);
        // Saved after the level has started and settled, so the call below reads exactly this
        // value.
        p.w.Set("joy", c.joy);
        GameObject* hand = p.w.world.CreateObject("Hand");
        // Hidden first, so a visible hand after the call can only come from the call.
        hand->SetActive(false);
        p.input->handImage = hand;
        p.input->unableToMove = c.unableToMove;
        p.input->checktutorial();
        EXPECT_EQ(hand->activeSelf(), c.shownAfterCall);
        // Holds in all four cases: a first showing writes the 1, and a value already there is
        // kept.
        EXPECT_EQ(p.w.Get("joy"), 1);
        Input::SetAxis("Vertical", c.push);
        p.w.Step();
        EXPECT_EQ(hand->activeSelf(), c.shownAfterPush);
    }
}

TEST(Jump, AgainOnlyOnTheGroundAndAfterTheCooldown) {
    struct Case {
        float jumpSpeed;
        std::vector<float> gaps;  // between jumps, with "Jump" held for 4 s
    };
    // Under 20 m/s2 a jump at 8 m/s is 0.8 s in the air: the 1.2 s cooldown sets the pace. At 16 m/s
    // it is 1.6 s: the cooldown is over in mid-air, and the held button counts again at the landing.
    const Case cases[] = {{8, {1.2f, 1.2f, 1.2f}}, {16, {1.6f, 1.6f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("jump speed " + std::to_string(c.jumpSpeed));
        Played p(true);
        p.mover->jumpSpeed = c.jumpSpeed;
        Input::PressButton("Jump");
        std::vector<double> jumps;
        for (int frame = 0; frame < 200; ++frame) {
            // The mover's jump flag is true while a jump is allowed and falls to false in the
            // frame that takes off. Comparing it before and after the step therefore finds each
            // take-off once, however long the button is held.
            const bool before = p.mover->jump;
            p.w.Step();
            if (before && !p.mover->jump) {
                jumps.push_back(p.w.world.clock().time);
                // The speed is read after the step, when gravity may already have taken some of
                // it: 200 frames make 4 s, so a frame is 0.02 s and costs 20 * 0.02 = 0.4 m/s. A
                // margin of 1 covers that.
                EXPECT_GT(p.mover->moveDirection.y, c.jumpSpeed - 1);
                EXPECT_TRUE(p.animator->IsInState("Jump"));
            }
        }
        // In 4 s the slow case takes off at about 0, 1.2, 2.4 and 3.6 s, the fast one at 0, 1.6
        // and 3.2 s, which is one jump more than there are gaps. This must be an ASSERT because
        // the loop below indexes jumps by the number of gaps.
        ASSERT_EQ(jumps.size(), c.gaps.size() + 1);
        // Take-offs fall on whole frames, and both the landing and the cooldown are noticed at a
        // frame, so a gap may be off by 2.5 frames, or 0.05 s.
        for (size_t i = 0; i < c.gaps.size(); ++i)
            EXPECT_NEAR(jumps[i + 1] - jumps[i], c.gaps[i], 2.5 * kFrame) << "after jump " << i;
    }
}

TEST(Mover, PullingBackWalksBackwardsAtTheMoverSpeed) {
    Played p(true);
    p.driver->b_Animator = true;
    const Vec3 from = p.body->transform().position();
    Input::SetAxis("Vertical", -1);
    p.w.Run(1);
    const Vec3 moved = p.body->transform().position() - from;
    // The dot product with the heading gives a signed distance: 3 m/s backwards for 1 s is -3. No
    // sprint has happened yet, so the speed is still the 3 that the Sprint test finds before its
    // first run. The heading is read after the move, so a character that turned on the way would
    // fail here.
    EXPECT_NEAR(glm::dot(moved, p.body->transform().forward()), -3, 0.1f);
    EXPECT_TRUE(p.animator->GetBool("walk"));
}

// Covers the two rule sets of the driver. A sprinting human keeps the walk flag and gets a faster
// animator (1.3 instead of 0.9), while a sprinting animal changes from walk to run and its
// animator speed is left alone. Walk and run are not set together in any case. Pulling back counts
// as walking for both, and for the human it leaves the speed as it was.
TEST(AnimationDriver, FlagsForHumanAndAnimal) {
    struct Case {
        bool human;
        float stick;
        bool sprint;
        bool walk, run;
        float speed;  // of the animator; 0.5 is the value it had before
        bool hintHidden;  // the human's stick hand, the animal's sprint hint
    };
    const Case cases[] = {
        {true, 1, true, true, false, 1.3f, false},  {true, 1, false, true, false, 0.9f, true},
        {true, -1, false, true, false, 0.5f, false}, {true, 0, false, false, false, 0.9f, false},
        {false, 1, true, false, true, 0.5f, true},   {false, 1, false, true, false, 0.5f, false},
        {false, -1, false, true, false, 0.5f, false}, {false, 0, false, false, false, 0.5f, false},
        {false, 0.3f, false, true, false, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.human ? "human" : "animal") + " stick " + std::to_string(c.stick) +
                     (c.sprint ? " sprinting" : ""));
        Played p(!c.human);
        p.driver->b_Animator = true;
        // Set to match the character loaded above, so each case changes the model and the driver's
        // rules together.
        p.driver->mom = c.human;
        GameObject* hand = p.w.world.CreateObject("Hand");
        p.w.gm->joystickHand = hand;
        std::vector<Ref<GameObject>> panels;
        // Three panels are needed because the animal's sprint hint is entry 2 of the list.
        for (int i = 0; i < 3; ++i) panels.emplace_back(p.w.world.CreateObject("Tutorial" + std::to_string(i)));
        p.w.gm->TutorialPanel = panels;
        // The driver writes 0.9 or 1.3 in these cases, so a 0.5 found after the step means that it
        // did not touch the speed.
        p.animator->speed = 0.5f;
        // The sprint is set directly, without pressing the button, so no release of "Sprint" can
        // end it during the step. StartRun goes with it because it makes the controller ignore the
        // other stop conditions.
        p.input->sprint = c.sprint;
        p.input->StartRun = c.sprint;
        Input::SetAxis("Vertical", c.stick);
        p.w.Step();
        EXPECT_EQ(p.animator->GetBool("walk"), c.walk);
        EXPECT_EQ(p.animator->GetBool("run"), c.run);
        EXPECT_FLOAT_EQ(p.animator->speed, c.speed);
        GameObject* hint = c.human ? hand : panels[2].get();
        // Both hints are created visible, so a hidden one was switched off by the driver in this
        // single frame.
        EXPECT_EQ(!hint->activeSelf(), c.hintHidden);
    }
}

TEST(AnimationDriver, ARunLooksForTheSprintHintOnceAndWarnsOnceWhenItIsMissing) {
    Played p(true);
    p.driver->b_Animator = true;
    // The list has entry 0 only, so the lookup of entry 2 at the start of a run has to fail.
    p.w.gm->TutorialPanel = {p.w.world.CreateObject("Tutorial0")};
    p.input->sprint = true;
    p.input->StartRun = true;
    Input::SetAxis("Vertical", 1);
    const char* warning = "GameManager.TutorialPanel has no entry 2";
    p.w.Step(5);
    EXPECT_TRUE(p.animator->GetBool("run"));
    // Five running frames give one warning, so the lookup belongs to the start of the run and is
    // not repeated while it lasts.
    EXPECT_EQ(p.w.log.Count(LogLevel::Warning, warning), 1);
    // Centring the stick ends the run for the driver even though the sprint flag stays set under
    // StartRun. Pushing it again counts as a new run.
    Input::SetAxis("Vertical", 0);
    p.w.Step();
    Input::SetAxis("Vertical", 1);
    p.w.Step(5);
    EXPECT_EQ(p.w.log.Count(LogLevel::Warning, warning), 2);  // a new run looks again
}

TEST(AnimationDriver, WritesNothingWhileTimeStands) {
    Played p(true);
    p.driver->b_Animator = true;
    Input::SetAxis("Vertical", 1);
    p.w.Step();
    // The test needs a walk flag that is already on; otherwise finding it on after the pause would
    // prove nothing.
    ASSERT_TRUE(p.animator->GetBool("walk"));
    p.w.world.SetTimeScale(0);
    Input::SetAxis("Vertical", 0);
    // Frames still pass at time scale 0, and the driver sees the centred stick in each of them
    // without acting on it. The stick is a state and not an event, so the first frame after the
    // pause picks the change up.
    p.w.Step(3);
    EXPECT_TRUE(p.animator->GetBool("walk"));
    p.w.world.SetTimeScale(1);
    p.w.Step();
    EXPECT_FALSE(p.animator->GetBool("walk"));
}

// Follows one flight through its three gravity values: 300 on the ground, 0 while flying and 100
// while falling after a stop in the air.
TEST(Flying, GroundFlyingFallingAndGroundAgain) {
    Played p(true);
    auto* fly = p.body->AddComponent<PlayerFlyingBehaviour>();
    auto button = [&](const char* name) {
        GameObject* go = p.w.world.CreateObject(name);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    };
    fly->FlyIn = button("FlyIn");
    fly->FlyOut = button("FlyOut");
    fly->FlyUp = p.w.world.CreateObject("FlyUp");
    fly->FlyDown = p.w.world.CreateObject("FlyDown");
    // All four controls are assigned before the first step, so the behaviour's first frames
    // already find them.
    p.w.Step(2);
    // On the ground every frame stops flying: heavy gravity, the fly-in button, no flying layer.
    EXPECT_EQ(p.mover->gravity, 300);
    EXPECT_TRUE(fly->FlyIn->gameObject().activeSelf());
    EXPECT_FALSE(fly->FlyOut->gameObject().activeSelf());
    EXPECT_FALSE(fly->FlyUp->activeSelf());
    EXPECT_EQ(p.input->walkSpeed, 4);
    EXPECT_FALSE(p.animator->GetBool("flyingend"));

    const float ground = p.body->transform().position().y;
    // The checks that follow run without a step in between, so they see what the call itself does,
    // including the lift of 2 m. That lift also takes the character off the ground, where each
    // frame would stop the flight again.
    fly->f_Flying();
    EXPECT_NEAR(p.body->transform().position().y, ground + 2, 0.01f);
    EXPECT_EQ(p.mover->gravity, 0);
    EXPECT_EQ(p.mover->speed, 4);
    EXPECT_EQ(p.input->walkSpeed, 6);
    EXPECT_EQ(p.animator->GetLayerWeight(1), 1);
    EXPECT_TRUE(p.animator->GetBool("flyingstart"));
    EXPECT_FALSE(p.animator->GetBool("flyingend"));
    EXPECT_TRUE(fly->FlyUp->activeSelf() && fly->FlyDown->activeSelf());
    EXPECT_TRUE(fly->FlyOut->gameObject().activeSelf());
    EXPECT_FALSE(fly->FlyIn->gameObject().activeSelf());

    // Stopping in the air: falling, the flying layer stays until it lands.
    fly->f_FlyingOut();
    EXPECT_EQ(p.mover->gravity, 100);
    EXPECT_EQ(p.animator->GetLayerWeight(1), 1);
    EXPECT_TRUE(p.animator->GetBool("flyingend"));
    EXPECT_FALSE(fly->FlyUp->activeSelf());
    EXPECT_TRUE(fly->FlyIn->gameObject().activeSelf());
    EXPECT_EQ(p.input->walkSpeed, 4);
    // A fall of 2 m at gravity 100 takes about sqrt(2 * 2 / 100) = 0.2 s, so one second leaves
    // ample time to land and for the ground rules to apply again.
    p.w.Run(1);
    EXPECT_NEAR(p.body->transform().position().y, ground, 0.05f);
    EXPECT_EQ(p.mover->gravity, 300);
    EXPECT_EQ(p.animator->GetLayerWeight(1), 0);
    EXPECT_FALSE(p.animator->GetBool("flyingend"));

    fly->FlyOutSingle();
    EXPECT_EQ(p.mover->speed, 4);
}

TEST(Jog, HoldFillsReleaseDrainsAndTheLevelIsWonOnce) {
    Played p(true);
    GameObject* holder = p.w.world.CreateObject("Jog", p.w.Branch(1, 1));
    auto* jog = holder->AddComponent<jogg>();
    jog->puppies = p.w.roster->Puppies;
    GameObject* bar = p.w.world.CreateObject("Bar");
    jog->fillimage = bar->AddComponent<Image>();
    jog->fillimage->SetFillAmount(0);
    jog->pressandhold = p.w.world.CreateObject("PressAndHold");
    jog->hold_text = p.w.world.CreateObject("HoldText");
    jog->success = true;
    GameObject* puppy = p.w.Obj("Characters/Puppy0");
    auto* bark = puppy->AddComponent<AudioSource>();
    // Off at first, so that finding it on at the end shows that the win switched it on.
    bark->SetEnabled(false);
    Animator* puppyAnim = CharacterAnimator(puppy);
    p.w.Step();

    jog->OnPointerDown({});
    p.w.Run(2);
    EXPECT_NEAR(jog->value, 2, 0.03f);
    EXPECT_NEAR(jog->fillimage->fillAmount(), 0.2f, 0.003f);
    EXPECT_FALSE(jog->pressandhold->activeSelf() || jog->hold_text->activeSelf());
    // The puppies taken from the roster follow the jog: their animators get the same value the
    // holder counts.
    EXPECT_FLOAT_EQ(puppyAnim->GetFloat("Blend"), jog->value);
    jog->OnPointerUp({});
    p.w.Run(1);
    EXPECT_NEAR(jog->value, 1, 0.03f);
    EXPECT_NEAR(jog->fillimage->fillAmount(), 0.1f, 0.003f);
    EXPECT_TRUE(jog->pressandhold->activeSelf() && jog->hold_text->activeSelf());

    jog->OnPointerDown({});
    p.w.Run(8.9f);
    EXPECT_FALSE(p.w.gm->levelWon());
    p.w.Run(0.2f);
    EXPECT_TRUE(p.w.gm->levelWon());
    // Set to true before the start and cleared by the win, so it no longer stands for a level
    // still to be won.
    EXPECT_FALSE(jog->success);
    EXPECT_TRUE(bark->enabled());
    // The value can pass 4 by the part of one frame in which it gets there. The bar goes on to 1
    // regardless, so it can't be computed from this value.
    EXPECT_LE(jog->value, 4 + kFrame);  // the blend stops rising at 4
    EXPECT_EQ(jog->fillimage->fillAmount(), 1);
}

TEST(EatingAndSwimming, EatsOnTheButtonAndSwimsWhileInTheWater) {
    Played p(true);
    GameObject* model = p.input->mainModel.get();
    auto clip = std::make_unique<AnimationClip>();
    clip->name = "fixture_eat";
    auto* clips = model->AddComponent<Animation>();
    // Assets::Add takes the clip over and hands back a pointer of its general asset type, hence
    // the cast. The driver plays the clip in its jump field when "Eating" is tapped, so the eating
    // clip goes there.
    p.driver->jump = static_cast<const AnimationClip*>(Assets::Add(AnimationClip::kAssetType, std::move(clip)));
    clips->AddClip(p.driver->jump);
    GameObject* pond = p.w.world.CreateObject("Pond", p.w.Branch(1, 1));
    auto* swim = pond->AddComponent<PlayerController>();
    swim->GameManage = &p.w.gm->gameObject();
    swim->Player = p.body;
    // The buttons have to be visible first, or their disappearance during the meal could not be
    // seen.
    p.w.gm->ShowCanvas();
    p.w.Step();
    EXPECT_EQ(PlayerController::Instance.get(), swim);

    Input::TapButton("Eating");
    p.w.Step();
    EXPECT_TRUE(clips->IsPlaying("fixture_eat"));
    EXPECT_EQ(clips->state("fixture_eat")->layer, 1);
    EXPECT_FALSE(p.w.Shown("HUD/Buttons/Button0"));
    // The buttons come back about 3 s after the tap: one frame plus 2.9 s is still too early, and
    // 0.2 s more is enough.
    p.w.Run(2.9f);
    EXPECT_FALSE(p.w.Shown("HUD/Buttons/Button0"));
    p.w.Run(0.2f);
    EXPECT_TRUE(p.w.Shown("HUD/Buttons/Button0"));

    auto* capsule = p.body->GetComponent<CharacterController>();
    GameObject* stone = p.w.world.CreateObject("Stone");
    auto* stoneCollider = stone->AddComponent<SphereCollider>();
    // The trigger messages are sent to the pond by hand, so it needs no collider and the character
    // needn't be moved into it.
    pond->SendTriggerStay(*stoneCollider);  // neither "Player" nor "Ally"
    EXPECT_FALSE(swim->Swim);
    pond->SendTriggerStay(*capsule);
    EXPECT_TRUE(swim->Swim);
    EXPECT_FLOAT_EQ(model->transform().position().y, -2.4f);
    EXPECT_FALSE(p.w.log.Contains("In Stay Condition")) << "a debug line, off unless asked for";
    // The switch is global, so it is turned off again right after the one message it is needed
    // for.
    SetDebugLogging(true);
    pond->SendTriggerStay(*capsule);
    SetDebugLogging(false);
    EXPECT_EQ(p.w.log.Count(LogLevel::Debug, "In Stay Condition"), 1);
    pond->SendTriggerExit(*capsule);
    EXPECT_FALSE(swim->Swim);
    EXPECT_FLOAT_EQ(model->transform().position().y, -2.4f);  // not raised again
    EXPECT_EQ(p.w.log.Count(LogLevel::Info, "In Exit Condition"), 1);
}

}  // namespace
}  // namespace bv::test
