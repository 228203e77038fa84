// The camera checkpoint: the still-camera timeline, the quick variant, a car parking, the waits for
// the level's end, the sounds and the action button.
#include <string>

#include "checkpoint_world.h"
#include "checkpoints/camera_chkpoint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle.h"

namespace bv::test {
namespace {

// Steps a real level frame by frame and checks when a Camera_chkpoint acts after something enters
// its volume. CameraLevel wires one checkpoint to two cameras, a pair of items and a follow-up
// volume, and the tests then set the variant's fields before anyone walks in. Times are taken from
// the clock just after the entry step, and Until steps on until a condition holds, so most limits
// allow a frame or two of lateness. The long still-camera run and the short 0.3 s run share this
// set-up and differ mainly by lookatcam.
struct CameraLevel : CheckpointWorld {
    Camera_chkpoint* cp = Checkpoint<Camera_chkpoint>("CamCheck", {10, 0, 0});
    GameObject* next = Volume("Next", {20, 0, 0});
    GameObject* on = Prop("On", false);
    GameObject* off = Prop("Off", true);
    Camera* still = nullptr;

    CameraLevel() {
        GameObject* stillObject = Prop("Still", false);
        still = stillObject->AddComponent<Camera>();
        gm->MainCamera->gameObject().SetActive(true);
        cp->NextParticle = next;
        cp->OnItems = {on};
        cp->OffItems = {off};
        cp->Maincamera = gm->MainCamera;
        cp->Stillcam = still;
        // Gives the checkpoint a frame with its fields filled in before a test adds its own
        // settings and walks the character in.
        Step();
    }
    bool Gone() const { return world.Find("Levels/Mode0/0/CamCheck") == nullptr; }
    int Played(const char* clip) const { return Audio::silent()->CountOf(clip); }
};

TEST(CameraCheckpoint, StillCameraTimeline) {
    CameraLevel w;
    w.cp->lookatcam = true;
    w.WalkInto(&w.cp->gameObject());
    EXPECT_TRUE(w.Shown("HUD/Fade"));  // the fade starts at once
    EXPECT_FALSE(w.gm->Map->GetBool("mapshow"));
    const double entry = w.Now();
    w.Until([&] { return w.still->gameObject().activeSelf(); });
    EXPECT_NEAR(w.Now() - entry, 1.2, kFrame);  // the cut, in the dark of the fade
    const double cut = w.Now();
    EXPECT_FALSE(w.gm->MainCamera->enabled());
    w.Until([&] { return w.on->activeSelf(); });
    // The items switch 3 s after entry, about 1.8 s after the cut, so the still camera is already
    // showing when they change.
    EXPECT_NEAR(w.Now() - entry, 3.0, kFrame);
    EXPECT_FALSE(w.off->activeSelf());
    EXPECT_FALSE(w.next->activeSelf());
    w.Until([&] { return w.next->activeSelf(); });
    EXPECT_NEAR(w.Now() - cut, 5.0, kFrame);  // counted from the cut, so 6.2 s in
    EXPECT_TRUE(w.gm->MainCamera->enabled());
    EXPECT_FALSE(w.still->gameObject().activeSelf());
    // The follow-up appears first; the checkpoint's own object is looked for one frame later.
    w.Step();
    EXPECT_TRUE(w.Gone());
}

TEST(CameraCheckpoint, QuickVariantSwitchesAndChainsAtPointThree) {
    CameraLevel w;
    w.cp->animation = true;
    w.cp->animation_name = "pick";
    w.WalkInto(&w.cp->gameObject());
    EXPECT_EQ(w.State(w.heroModel), "pick");
    // lookatcam is left off here, so the switch comes without the dark of a fade.
    EXPECT_FALSE(w.Shown("HUD/Fade"));
    const double entry = w.Now();
    w.Until([&] { return w.Gone(); });
    EXPECT_NEAR(w.Now() - entry, 0.3, kFrame);
    EXPECT_TRUE(w.on->activeSelf());
    EXPECT_TRUE(w.next->activeSelf());
}

TEST(CameraCheckpoint, EndOnTimeCutsTheStillCameraShort) {
    CameraLevel w;
    w.cp->lookatcam = true;
    w.cp->endontime = true;
    w.cp->endtime = 2;
    w.WalkInto(&w.cp->gameObject());
    const double entry = w.Now();
    w.Until([&] { return w.Gone(); });
    // Two frames of slack: one for the end timer, one because the object goes a frame after it has
    // finished.
    EXPECT_NEAR(w.Now() - entry, 2.0, 2 * kFrame);
    EXPECT_TRUE(w.next->activeSelf());
    EXPECT_FALSE(w.on->activeSelf());  // its 3 s item switch went with it
}

TEST(CameraCheckpoint, ACarParksLikeACharacterTriggers) {
    CameraLevel w;
    GameObject* car = w.world.CreateObject("Family car", w.Branch(0, 0));
    car->tag = "Car";
    // Starts 40 m from the volume, so that it is the later Walk that brings the car in.
    car->transform().SetPosition({-30, 1, 0});
    car->AddComponent<BoxCollider>();
    auto* body = car->AddComponent<Rigidbody>();
    body->isKinematic = true;
    auto* drive = car->AddComponent<CarController>();
    GameObject* bay = w.Prop("Bay", true);
    bay->transform().SetPositionAndRotation({12, 0.5f, 3}, EulerToQuat({0, 45, 0}));
    w.cp->lookatcam = true;
    w.cp->changepositiom = true;
    w.cp->spawnposition = bay;
    // Aims at the volume's centre, 1 m up, where WalkInto would subtract that metre to put a
    // character's feet on the ground.
    w.Walk(car, w.cp->transform().position());
    EXPECT_EQ(w.cp->Player.get(), car);
    const double entry = w.Now();
    // The drag of 40 serves as the sign that the car has been parked, here 1 s after entry and so
    // before the 1.2 s cut.
    w.Until([&] { return body->drag == 40; });
    EXPECT_NEAR(w.Now() - entry, 1.0, kFrame);
    EXPECT_NEAR(glm::length(car->transform().position() - Vec3(12, 0.5f, 3)), 0.0f, 1e-4f);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(drive->enabled()) << "a parked car takes no more driving";
}

// With setpositionandrotation the character stands on the spawn point, turned as it is, at the cut.
TEST(CameraCheckpoint, PlacesTheCharacterOnItsSpawnPointAtTheCut) {
    CameraLevel w;
    GameObject* spot = w.Prop("Spot", true);
    spot->transform().SetPositionAndRotation({14, 0, 4}, EulerToQuat({0, 90, 0}));
    w.cp->lookatcam = true;
    w.cp->setpositionandrotation = true;
    w.cp->spawnpoint = spot;
    w.WalkInto(&w.cp->gameObject());
    w.Until([&] { return w.still->gameObject().activeSelf(); });
    EXPECT_LT(glm::length(w.hero->transform().position() - Vec3(14, 0, 4)), 1e-3f);
    // A quarter turn about the vertical takes forward (0, 0, 1) to (1, 0, 0), so an x near 1 shows
    // that the rotation was taken over.
    EXPECT_NEAR((w.hero->transform().rotation() * Vec3(0, 0, 1)).x, 1, 1e-3f);
}

TEST(CameraCheckpoint, LastTaskWinsAtOnceOrTwoSecondsLater) {
    for (bool wait : {false, true}) {
        SCOPED_TRACE(wait);
        CameraLevel w;
        // With no follow-up to switch on, this checkpoint is the level's last task and finishing
        // it wins the level. The wait adds 2 s to the usual 0.3 s, giving 2.3 s.
        w.cp->NextParticle = nullptr;
        w.cp->success_wait = wait;
        w.WalkInto(&w.cp->gameObject());
        const double entry = w.Now();
        w.Until([&] { return w.gm->levelWon(); });
        // Waiting, two delays one after the other: each may land a frame late.
        EXPECT_NEAR(w.Now() - entry, wait ? 2.3 : 0.3, wait ? 2 * kFrame : kFrame);
        w.Step();
        EXPECT_EQ(w.Gone(), !wait);  // waiting, it stays
    }
}

TEST(CameraCheckpoint, SoundsOffSilenceTheDelayedClipButNotTheActionSound) {
    // A stored "sounds" of 0 means sound is on, and 1 means it is off.
    for (int sounds : {0, 1}) {
        SCOPED_TRACE(sounds);
        CameraLevel w;
        w.Set("sounds", sounds);
        w.cp->sound = true;
        w.cp->clip = w.fail;
        w.cp->stime = 0.1f;
        w.cp->ActionSound = w.click;
        w.WalkInto(&w.cp->gameObject());
        // Long enough for the clip's 0.1 s delay, but short of the 0.3 s at which the checkpoint
        // goes, because cp is still used below.
        w.Run(0.2f);
        EXPECT_EQ(w.Played("fixture_click"), 1);
        EXPECT_EQ(w.Played("fixture_fail"), sounds == 0 ? 1 : 0);
        // Playing the delayed clip clears the flag; when the setting silences it, the flag stays
        // set.
        EXPECT_EQ(w.cp->sound, sounds != 0);
        w.cp->audio();  // as a button bound to it would
        EXPECT_EQ(w.Played("fixture_fail"), sounds == 0 ? 2 : 0);
    }
}

TEST(CameraCheckpoint, ButtonWaitsForThePress) {
    CameraLevel w;
    Button* button = w.ActionButton("Act");
    w.cp->ActionButton = button;
    w.WalkInto(&w.cp->gameObject());
    EXPECT_TRUE(button->gameObject().activeSelf());
    w.WalkAway();
    EXPECT_FALSE(button->gameObject().activeSelf());
    w.WalkInto(&w.cp->gameObject());
    // Well past the 0.3 s of the short run, so standing in the volume alone does not start it.
    w.Run(1);
    EXPECT_FALSE(w.on->activeSelf());
    button->Click();
    EXPECT_FALSE(button->gameObject().activeSelf());
    // Counts the 0.3 s from the click rather than from the entry, with a little room for the frame
    // in which the object goes.
    w.Run(0.34f);
    EXPECT_TRUE(w.on->activeSelf());
    EXPECT_TRUE(w.Gone());
}

}  // namespace
}  // namespace bv::test
