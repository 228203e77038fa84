// The ball games: passes and control switching, kicks, throws and the father's pick-up.
#include <gtest/gtest.h>

#include "activities/football.h"
#include "activity_world.h"
#include "player/twoplayer.h"

namespace bv::test {
namespace {

// Gives the ball tests what a change of control touches: a second-player list with the four dogs,
// and a background dog and puppy, of which one is hidden and one shown. `Ball` must run before a
// test reads `ball`, and it is called once per world.
struct BallWorld : ActivityWorld {
    BallWorld() {
        GameObject* second = Prop("Second", true);
        auto* two = second->AddComponent<twoplayer>();
        // The breed number is the place in the list, so the dogs have to be added in the order 0
        // to 3.
        for (int breed = 0; breed < 4; ++breed) two->totalplayer.emplace_back(world.Find("Characters/Dog" + std::to_string(breed)));
        bgdog = Prop("BgDog", false);
        bgpuppy = Prop("BgPuppy", true);
        Step();
    }
    // The ball at z = 6: a solid sphere, a 2 m trigger box, a rigid body without gravity.
    template <class B>
    B* Ball(bool withButton, bool passing) {
        // Built inactive, so that the ball component starts only after its fields, its colliders
        // and its body are there. `SetActive` near the end lets it begin, and the step after it
        // runs its first frame.
        GameObject* go = Prop("Ball", false);
        go->tag = "football";
        go->transform().SetPosition({0, 0.3f, 6});
        go->AddComponent<SphereCollider>()->radius = 0.3f;
        auto* box = go->AddComponent<BoxCollider>();
        // The box only reports touches while the sphere stays solid. It is also the collider that
        // the passing game switches off after a kick.
        box->isTrigger = true;
        box->size = {2, 2, 2};
        go->AddComponent<Rigidbody>()->useGravity = false;
        B* b = go->AddComponent<B>();
        b->startpos = Prop("Aim", true);
        // Level with the ball and 10 m along +X, so a kick has a clear direction away from the
        // character.
        b->startpos->transform().SetPosition({10, 0.3f, 6});
        b->pass_and_pass = passing;
        if (withButton) b->Actionbtn = HudButton("Kick", false);
        b->puppyp1 = Character(3);
        b->bgdog = bgdog;
        b->bgpuppy = bgpuppy;
        b->power = 0;
        go->SetActive(true);
        Step();
        ball = go->GetComponent<Rigidbody>();
        return b;
    }
    // Puts the ball back at its spot, still, and walks the character into it.
    void Touch() {
        // Without a ball yet, only the walk is done. With one, both place and speed are reset, as
        // a ball kicked earlier would have rolled away from the spot.
        if (ball) {
            ball->SetPosition({0, 0.3f, 6});
            ball->SetVelocity({0, 0, 0});
        }
        Walk(hero, {0, 0, 6});
    }
    Rigidbody* ball = nullptr;
    static bool Controlled(GameObject* c) { return c->GetComponent<PlayerInputControllerC>()->enabled(); }
    GameObject* bgdog = nullptr;
    GameObject* bgpuppy = nullptr;
};

// An odd pass hands control to the dog and an even one to the puppy. Camera, input, background
// pair and active player must all change together, about 2 s after the press.
TEST(Football, ControlAlternatesByTheParityOfPasses) {
    BallWorld w;
    auto* ball = w.Ball<football_throw>(true, true);
    GameObject* dog = w.Character(2);
    GameObject* puppy = w.Character(3);
    auto* cam = w.world.Find("MainCamera")->GetComponent<Player_Camera>();
    cam->targetHeight = 0.4f;  // the puppy's framing from the level start
    cam->distance = 1.4f;
    struct After {
        int gotoPlayer;
        float height, distance;
        bool dogControlled;
    };
    // Three passes show the way there, back and there again: 2, 3, 2 in "goto_player", with the
    // camera at 0.7 and 2.2 for the dog and at 0.4 and 1.4 for the puppy.
    for (After want : {After{2, 0.7f, 2.2f, true}, After{3, 0.4f, 1.4f, false}, After{2, 0.7f, 2.2f, true}}) {
        SCOPED_TRACE(ball->Hitcounter + 1);
        // The character must leave first, so that `Touch` is a new entry and puts the button back
        // for the next pass.
        w.WalkAway();
        w.Touch();
        ASSERT_TRUE(ball->Actionbtn->Click());
        EXPECT_FALSE(ball->GetComponent<BoxCollider>()->enabled()) << "the passer cannot touch it again";
        EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
        w.Run(1.9f);
        // Until the switch the value still belongs to the pass before, so it must differ from the
        // one wanted.
        EXPECT_NE(w.Get("goto_player"), want.gotoPlayer) << "switched before 2 s";
        w.Run(0.2f);
        EXPECT_EQ(w.Get("goto_player"), want.gotoPlayer);
        EXPECT_FLOAT_EQ(cam->targetHeight, want.height);
        EXPECT_FLOAT_EQ(cam->distance, want.distance);
        EXPECT_EQ(w.Controlled(dog), want.dogControlled);
        EXPECT_EQ(w.Controlled(puppy), !want.dogControlled);
        EXPECT_EQ(w.bgdog->activeSelf(), want.dogControlled);
        EXPECT_EQ(w.bgpuppy->activeSelf(), !want.dogControlled);
        EXPECT_EQ(w.roster->activeplayer.get(), want.dogControlled ? dog : puppy);
        EXPECT_TRUE(ball->GetComponent<BoxCollider>()->enabled());
        EXPECT_TRUE(w.gm->ButonsCanvas->enabled());
    }
    // The set-up never fills `dogp2`, so the ball has found the dog itself.
    EXPECT_EQ(ball->dogp2.get(), dog);
}

TEST(Football, OneTouchOneListenerOnePass) {
    BallWorld w;
    auto* ball = w.Ball<football_throw>(true, true);
    w.Touch();
    EXPECT_TRUE(ball->look);
    w.WalkAway();
    EXPECT_FALSE(ball->Actionbtn->gameObject().activeSelf());
    EXPECT_EQ(ball->Actionbtn->listenerCount(), 0u) << "leaving removes the listener";
    EXPECT_FALSE(ball->look) << "and stops the ball turning to the character";
    w.Touch();
    EXPECT_EQ(ball->Actionbtn->listenerCount(), 1u);
    EXPECT_TRUE(ball->look);
    GameObject* other = w.Visitor("Puppy", "Player");
    // Half a metre from the ball's centre is inside the box, which reaches 1 m to each side, so
    // this is a real second touch while the first character is still there.
    w.Walk(other, {0.5f, 0, 6});
    EXPECT_EQ(ball->Actionbtn->listenerCount(), 1u) << "a second character touching adds no second listener";
    ball->Actionbtn->Click();
    // One press counts as one pass, and it also takes the listener away and stops the ball
    // turning.
    EXPECT_EQ(ball->Hitcounter, 1);
    EXPECT_EQ(ball->Actionbtn->listenerCount(), 0u);
    EXPECT_FALSE(ball->look);
    EXPECT_GT(glm::length(ball->rb->velocity()), 1.0f) << "the pass is a kick";
}

// Two taps on the kick button in one frame kick the ball once.
TEST(Football, AKickTappedTwiceInOneFrameKicksOnce) {
    float speed[2] = {};
    for (int taps : {1, 2}) {
        BallWorld w;
        auto* ball = w.Ball<football_throw>(true, false);
        w.Touch();
        // No frame runs between the clicks, so the second comes before the ball has moved at all.
        for (int i = 0; i < taps; ++i) ball->Actionbtn->Click();
        w.Step();
        speed[taps - 1] = glm::length(ball->rb->velocity());
    }
    // Needed beside the comparison below: two balls that never moved would have equal speeds too.
    EXPECT_GT(speed[0], 1.0f);
    EXPECT_NEAR(speed[1], speed[0], 0.01f);
}

TEST(Football, BallsWithoutTheirButton) {
    {
        SCOPED_TRACE("passing game: never reacts");
        BallWorld w;
        auto* ball = w.Ball<football_throw>(false, true);
        w.Touch();
        w.Run(0.3f);
        EXPECT_FALSE(ball->look);
        EXPECT_EQ(ball->Hitcounter, 0);
        EXPECT_LT(glm::length(ball->rb->velocity()), 0.5f) << "no kick (the character's push aside)";
    }
    {
        SCOPED_TRACE("kick game: kicks 0.1 s after the touch");
        BallWorld w;
        auto* ball = w.Ball<football_throw>(false, false);
        w.Touch();
        EXPECT_TRUE(ball->look);
        EXPECT_LT(glm::length(ball->rb->velocity()), 0.5f);
        // Past the 0.1 s delay. The low speed just before shows that the touch itself does not
        // kick.
        w.Run(0.15f);
        EXPECT_GT(glm::length(ball->rb->velocity()), 1.0f);
        EXPECT_FALSE(ball->look);
    }
}

// A goal scored between the press and the switch does not stop the switch. The two ball types
// differ in what follows: `football_throw` gives the buttons back, `FootBallPlayer` leaves them
// hidden.
TEST(Football, APassUnderWayAfterTheGoalKeepsTheControlsHidden) {
    for (bool player : {true, false}) {
        SCOPED_TRACE(player ? "FootBallPlayer" : "football_throw");
        BallWorld w;
        // Both branches are cast to the shared base, since a conditional needs one common type and
        // the two balls are different classes.
        KickedBall* ball = player ? static_cast<KickedBall*>(w.Ball<FootBallPlayer>(true, true))
                                  : static_cast<KickedBall*>(w.Ball<football_throw>(true, true));
        if (player) {
            EXPECT_EQ(w.Get("Succeess"), 0) << "written on the first frame";
        }
        w.Touch();
        ball->Actionbtn->Click();
        // Set after the press and well before the 2 s are over, so the pass is already under way
        // when the goal counts.
        w.Set("Succeess", 1);  // the goal
        w.Run(2.1f);
        EXPECT_EQ(w.Get("goto_player"), 2) << "the switch still happens";
        EXPECT_EQ(w.gm->ButonsCanvas->enabled(), !player);
    }
}

TEST(Football, FootBallPlayerKicksOffAfterATenthAndTakesThePuppyFromTheRoster) {
    BallWorld w;
    // Must be stored before the ball starts, since the ball picks its puppy by this number: 2
    // leads to "Puppy2".
    w.Set("selecteddog", 2);
    GameObject* go = w.Prop("Ball", false);
    go->AddComponent<SphereCollider>();
    go->AddComponent<Rigidbody>()->useGravity = false;
    auto* ball = go->AddComponent<FootBallPlayer>();
    ball->puupyselect = true;
    go->SetActive(true);
    // A few frames are enough for the puppy to be found but stay short of the 0.1 s after which
    // the ball is kicked.
    w.Step(3);
    EXPECT_EQ(ball->puppyp1.get(), w.world.Find("Characters/Puppy2"));
    EXPECT_LT(glm::length(ball->rb->velocity()), 0.01f);
    w.Run(0.1f);
    EXPECT_GT(glm::length(ball->rb->velocity()), 10.0f) << "the opening kick of 32";
    // The set-up turned gravity off, so the kick-off has turned it on.
    EXPECT_TRUE(ball->rb->useGravity);
}

TEST(Football, SoundOnlyWithSoundsOnAndOncePerSecond) {
    BallWorld w;
    auto* ball = w.Ball<football_throw>(true, false);
    ball->shootsound = w.click;
    // The setting reads the other way round from its name: 1 keeps the ball silent and 0 lets it
    // sound.
    w.Set("sounds", 1);
    ball->sound();
    EXPECT_EQ(w.Clicks(), 0);
    // More than a second, so the silent call before cannot hold back the next one.
    w.Run(1.1f);
    w.Set("sounds", 0);
    ball->sound();
    // Comes in the same moment as the call above and must add nothing, which leaves the count at
    // 1.
    ball->sound();
    EXPECT_EQ(w.Clicks(), 1);
    w.Run(1.1f);
    ball->sound();
    EXPECT_EQ(w.Clicks(), 2);
}

TEST(ThrowBallTest, SetsOffStraightAtTheTargetAfterOnePointThreeSeconds) {
    ActivityWorld w;
    GameObject* go = w.Prop("Thrown", false);
    go->transform().SetPosition({0, 5, 0});
    go->AddComponent<SphereCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* t = go->AddComponent<ThrowBall>();
    t->targetPosition = w.Prop("Target", true);
    // At the same height as the ball, so the throw is level. The distance is 8, and with a force
    // of 4 this gives 8 * 4 / 2 = 16, whose root is the speed of 4.
    t->targetPosition->transform().SetPosition({8, 5, 0});
    t->throwForce = 4;
    go->SetActive(true);
    // 1.25 s and then 0.1 s more put the start of the throw between 1.25 s and 1.35 s.
    w.Run(1.25f);
    EXPECT_LT(glm::length(body->velocity()), 0.01f);
    w.Run(0.1f);
    // Speed sqrt(|d| * throwForce / 2) = 4, toward +X.
    EXPECT_NEAR(body->velocity().x, 4, 0.05);
    EXPECT_NEAR(body->velocity().z, 0, 0.01);
}

// The second press comes while the first return is still waiting and does not cancel or move it:
// presses at 0 s and 2 s bring the ball back at 5 s and 7 s.
TEST(ThrowBallTest, ThrowBallComesBackFiveSecondsAfterEachPress) {
    ActivityWorld w;
    GameObject* go = w.Prop("Ball", false);
    go->transform().SetPosition({0, 0.3f, 0});
    go->AddComponent<SphereCollider>()->radius = 0.3f;
    go->AddComponent<Rigidbody>()->useGravity = false;
    auto* ball = go->AddComponent<throw_ball>();
    ball->force = 3;
    ball->hitpoint = w.Prop("Hit", true);
    ball->hitpoint->transform().SetPosition({0, 0.3f, 10});
    go->SetActive(true);
    w.Step();
    const Vec3 start = ball->ball_start_position;
    std::vector<double> returns;
    float last = 0;
    auto watch = [&](float seconds) {
        for (int f = 0; f < seconds / kFrame; ++f) {
            w.Step();
            const float d = glm::length(go->transform().position() - start);
            // A return is a jump, seen as a distance that falls below 30 % of the last frame's.
            // From 10 m to 0 m counts, from 10 m to 9.8 m does not. The 0.3 m limit keeps tiny
            // movements near the start from counting.
            if (last > 0.3f && d < 0.3f * last) returns.push_back(w.Now());
            last = d;
        }
    };
    const double t0 = w.Now();
    ball->throow();
    watch(2);
    ball->throow();
    // Makes 8 s in all, enough for the second return at 7 s and for a stray third one to be
    // noticed.
    watch(6);
    ASSERT_EQ(returns.size(), 2u);
    EXPECT_NEAR(returns[0] - t0, 5, 0.05);
    EXPECT_NEAR(returns[1] - t0, 7, 0.05);
    EXPECT_FALSE(ball->rb->useGravity);
    EXPECT_GT(glm::length(ball->rb->velocity()), 0.1f) << "the velocity is kept";
}

TEST(DadPickBall, TimelineFromTheBallsArrival) {
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "Hold" : "no Hold");
        BallWorld w;
        auto* pick = w.Checkpoint<dad_pick_ball>("Dad", {0, 0, 20});
        pick->Dad = w.Animated("DadModel", {"IdlePickGround", "PICKDOG"}, {"holdwalk"});
        pick->ball_position = w.Prop("BallSpot", true);
        pick->ball_position->transform().SetPosition({3, 1, 20});
        pick->main_cam = w.Prop("Main", true);
        pick->still_cam = w.Prop("Still", false);
        pick->Ball_in_hand = w.Prop("InHand", false);
        pick->Hold = hold;
        GameObject* ball = w.Prop("Ball", true);
        ball->tag = "football";
        ball->AddComponent<BoxCollider>();
        // The ball gets the same kind of controller as the visitors, so that `Walk` can carry it
        // into the volume.
        ball->AddComponent<CharacterController>()->center = {0, 1, 0};
        // Set up before the ball walks in, so each expected time below has the entry frame added.
        Moments m(w, {{"fade", [&] { return w.Shown("HUD/Fade"); }},
                      {"idle", [&] { return w.State(pick->Dad.get()) == "IdlePickGround"; }},
                      {"still", [&] { return pick->still_cam->activeSelf(); }},
                      {"lift", [&] { return w.State(pick->Dad.get()) == "PICKDOG"; }},
                      {"hand", [&] { return pick->Ball_in_hand->activeSelf(); }},
                      {"won", [&] { return w.gm->levelWon(); }}});
        w.Walk(ball, {0, 0, 20});
        EXPECT_FALSE(pick->GetComponent<BoxCollider>()->enabled());
        EXPECT_FALSE(ball->GetComponent<BoxCollider>()->enabled());
        EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
        m.Run(8.2f);
        // From the frame of the entry, one frame in.
        ExpectAt(m["fade"], kFrame + 1.0, "fade");
        ExpectAt(m["idle"], kFrame + 1.5, "IdlePickGround", 2);
        ExpectAt(m["still"], kFrame + 2.0, "still camera");
        ExpectAt(m["lift"], kFrame + 4.5, "PICKDOG", 3);
        ExpectAt(m["hand"], kFrame + 6.0, "ball in hand", 4);
        ExpectAt(m["won"], kFrame + 8.0, "won", 5);
        EXPECT_FALSE(ball->activeSelf());
        // The ball was walked to x = 0, so x = 3 shows that it was moved to `ball_position` before
        // it was hidden.
        EXPECT_NEAR(ball->transform().position().x, 3, 0.01);
        // The bool ends as the opposite of `Hold`: on without it, off with it.
        EXPECT_EQ(w.Bool(pick->Dad.get(), "holdwalk"), !hold);
        EXPECT_FALSE(pick->fade_chk);
    }
}

}  // namespace
}  // namespace bv::test
