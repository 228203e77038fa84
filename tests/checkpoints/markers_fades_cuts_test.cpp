// Markers switched on and off, the fades and cuts, and the climb that wins the level.
#include "checkpoints/markers_fades_cuts.h"
#include "npc/thief.h"
#include "platform/media/render.h"
#include "player/player_control.h"
#include "trigger_world.h"

namespace bv::test {
namespace {

TEST(Markers, MapMarkerOnStartEnablesTheDogsMarkersAfterItsTime) {
    TriggerWorld w;
    std::vector<MinimapMarker*> markers;
    // Built inactive so that time and dogs are filled in before the object first runs; the 1.5 s
    // count from the SetActive call below.
    auto* on = w.Prop("Markers", false)->AddComponent<map_marker_on_start>();
    on->time = 1.5f;
    for (int i = 0; i < 2; ++i) {
        GameObject* dog = w.Prop("Dog" + std::to_string(i), true);
        markers.push_back(dog->AddComponent<MinimapMarker>());
        markers.back()->SetEnabled(false);
        on->dogs.push_back(dog);
    }
    on->gameObject().SetActive(true);
    // The moment needs both markers, so a list handled only in part never records a time.
    Moments m(w, {{"on", [&] { return markers[0]->enabled() && markers[1]->enabled(); }}});
    m.Run(2);
    ExpectAt(m["on"], 1.5, "markers on", 2);
}

TEST(Fades, FadeAndOnClearsTheMarkerFadesAndWithADrivePlacesThePlayer) {
    // Both rows expect the marker off and the fade up. The cut-scene and the move to the spawn
    // point belong to A_drive alone, and -1 below is the expected time of a moment that must not
    // come.
    for (bool drive : {false, true}) {
        SCOPED_TRACE(drive);
        TriggerWorld w;
        auto* f = w.Checkpoint<fade_and_on>("Drive", {6, 0, 0});
        f->A_drive = drive;
        f->Player = w.hero;
        f->spawm_p = w.Prop("Spawn", true);
        f->spawm_p->transform().SetPosition({-20, 0, 5});
        f->Cutscene = w.Prop("Cutscene", false);
        f->marker_on_enter = w.Prop("Marker", true);
        auto* marker = f->marker_on_enter->AddComponent<MinimapMarker>();
        // The dog goes in first, while the marker is still on; after the player's entry there
        // would be nothing left to show that the dog was ignored.
        w.Walk(w.Walker("Dog", "dogs"), {6, 0.5f, 0});
        EXPECT_TRUE(marker->isActive) << "only the character";
        w.WalkInto(&f->gameObject());
        EXPECT_FALSE(marker->isActive);
        EXPECT_TRUE(w.Shown("HUD/Fade"));
        Moments m(w, {{"cut", [&] { return f->Cutscene->activeSelf(); }},
                      {"placed", [&] { return Distance(w.hero->transform().position(), {-20, 0, 5}) < 0.1f; }}});
        m.Run(1.3f);
        ExpectAt(m["cut"], drive ? 1 : -1, "cut-scene");
        ExpectAt(m["placed"], drive ? 1 : -1, "placed");
        // Holds for both rows: whether or not the player was moved, this component must be enabled
        // at the end.
        EXPECT_TRUE(w.hero->GetComponent<Player_Gravity_Move>()->enabled());
    }
}

TEST(Fades, MisguideFadesThenCutsToThePuppyRunningOff) {
    TriggerWorld w;
    w.gm->ShowCanvas();
    auto* g = w.Prop("Misguide", false)->AddComponent<misguide>();
    g->stillcam = w.Prop("Still", false);
    g->puppy = w.Prop("Puppy", true);
    // The bv:: is needed because inside a TEST body the bare name Run finds the member function of
    // testing::Test first.
    auto* run = g->puppy->AddComponent<bv::Run>();
    // Off beforehand, so that finding it enabled in the moment below proves the cut switched it
    // on.
    run->SetEnabled(false);
    g->gameObject().SetActive(true);
    w.Step();
    EXPECT_TRUE(w.Shown("HUD/Fade"));
    // All three conditions must hold in the same frame, so the time recorded is that of the last
    // change, not the first.
    Moments m(w, {{"cut", [&] { return g->stillcam->activeSelf() && run->enabled() && !w.gm->ButonsCanvas->enabled(); }}});
    m.Run(1.3f);
    ExpectAt(m["cut"], 1, "still camera and runner");
}

TEST(Fades, JustonPutsCharacterAndDogAtTheirSpotsBehindTheFade) {
    TriggerWorld w;
    w.gm->ShowCanvas();
    auto* j = w.Checkpoint<juston>("Spots", {6, 0, 0});
    j->Player = w.hero;
    j->Dog = w.Prop("Dog", true);
    j->player_pos = w.Prop("HeroSpot", true);
    // Only the character's spot is turned, which lets the last check tell a copied rotation from a
    // copied position.
    j->player_pos->transform().SetPositionAndRotation({-10, 0, 0}, EulerToQuat({0, 90, 0}));
    j->Dog_pos = w.Prop("DogSpot", true);
    j->Dog_pos->transform().SetPosition({-12, 0, 0});
    w.WalkInto(&j->gameObject());
    EXPECT_TRUE(w.Shown("HUD/Fade"));
    EXPECT_FALSE(w.gm->Joystick->activeSelf());
    // The character is allowed 0.1 of drift, against 1e-4 for the dog, which is a plain prop here.
    // The joystick is part of the same moment, so control may not stay off after the placement.
    Moments m(w, {{"placed", [&] {
                       return Distance(w.hero->transform().position(), {-10, 0, 0}) < 0.1f &&
                              Distance(j->Dog->transform().position(), {-12, 0, 0}) < 1e-4f &&
                              w.gm->Joystick->activeSelf();
                   }}});
    m.Run(1.3f);
    ExpectAt(m["placed"], 1, "both placed, joystick back");
    EXPECT_NEAR(w.hero->transform().eulerAngles().y, 90, 0.5);
}

TEST(Climb, UpdownTimelineEndsWithTheCharacterAtTheDoubleAndTheLevelWon) {
    TriggerWorld w;
    w.gm->ShowCanvas();
    GameObject* maincam = w.Prop("Maincam", true);
    w.gm->Maincam = maincam;
    auto* u = w.Checkpoint<updown>("Climb", {6, 0, 0});
    // The two markers are children of the volume and are not assigned to any field of it, yet both
    // must be hidden on entry.
    GameObject* marker0 = w.world.CreateObject("Marker0", &u->gameObject());
    GameObject* marker1 = w.world.CreateObject("Marker1", &u->gameObject());
    // Set here and expected false straight after entry, while the fade is already showing.
    u->fader = true;
    u->dummy = w.Prop("Double", false);
    // The double stands 8 units along z from the volume, so a character left where it entered
    // cannot pass the 0.05 distance checks.
    u->dummy->transform().SetPosition({6, 0, 8});
    u->stillcam = w.Prop("Still", false)->AddComponent<Camera>();
    GameObject* sparkle = w.Prop("Sparkle", false);
    u->SuccessParticles.object = sparkle;
    // Searching with rfind from position 0 is a prefix test, so a copy with something added after
    // Sparkle still counts. Only root objects of the active scene are looked at, not children.
    auto copies = [&] {
        int n = 0;
        for (GameObject* root : w.world.activeScene().roots()) n += root->name.rfind("Sparkle", 0) == 0;
        return n;
    };
    w.WalkInto(&u->gameObject());
    EXPECT_EQ(u->Player.get(), w.hero);
    EXPECT_FALSE(marker0->activeSelf());
    EXPECT_FALSE(marker1->activeSelf());
    EXPECT_FALSE(u->fader);
    EXPECT_TRUE(w.Shown("HUD/Fade"));
    EXPECT_FALSE(TriggerWorld::BoxOn(&u->gameObject()));
    GameObject* still = &u->stillcam->gameObject();
    // The second fade uses the same HUD object as the first. Without this flag the fade moment
    // would be recorded at the very start, when the first fade is already up, instead of at 4 s.
    bool firstFadeGone = false;
    Moments m(w, {{"cut", [&] {
                       return !w.hero->activeSelf() && still->activeSelf() && u->dummy->activeSelf() &&
                              !maincam->activeSelf() && !w.gm->ButonsCanvas->enabled();
                   }},
                  {"fade", [&] { return firstFadeGone && w.Shown("HUD/Fade"); }},
                  {"back", [&] {
                       // The character must be back at the double's spot in the same frame as the
                       // cameras change over; a later correction would push this moment past its
                       // time.
                       return w.hero->activeSelf() && !still->activeSelf() && !u->dummy->activeSelf() &&
                              maincam->activeSelf() && Distance(w.hero->transform().position(), {6, 0, 8}) < 0.05f;
                   }},
                  {"won", [&] { return w.Won(); }}});
    m.Run(2.5f);  // the first fade is over
    // The test hides the first fade by hand, so a fade seen from here on can only be a new one.
    // The flag is raised after the hiding for the same reason.
    w.gm->FadeImage->gameObject().SetActive(false);
    firstFadeGone = true;
    // Times carry on from the first run: 2.5 + 3.2 = 5.7 s in all, just enough to reach the win
    // expected at 5.5 s.
    m.Run(3.2f);
    ExpectAt(m["cut"], 1, "cut to the double", 2);
    ExpectAt(m["fade"], 4, "second fade", 3);
    ExpectAt(m["back"], 5, "back to the character", 4);
    ExpectAt(m["won"], 5.5, "level complete", 5);
    EXPECT_NEAR(Distance(w.hero->transform().position(), {6, 0, 8}), 0, 0.05);
    EXPECT_EQ(copies(), 1) << "success particles";
}

}  // namespace
}  // namespace bv::test
