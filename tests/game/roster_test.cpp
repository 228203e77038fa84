// The character roster: start-up, the character switch and its short form, the second animal and the
// ball reaction.
#include <string>
#include <vector>

#include "support/level_fixture.h"
#include "player/player_changer.h"
#include "player/twoplayer.h"

namespace bv::test {
namespace {

// Sets the stored choices a test needs, starts the level in a LevelWorld, and checks which
// character objects are shown and what the roster, the camera and the level controller point at.
// The stored breed and character are written before Start or Load, because start-up fills the
// slots from them. A full switch moves the roster, the camera and the controller together, while
// the short one moves just the stored number and the roster. The last two tests add a component to
// an object of their own: a second animal held at a pose, and a trigger zone that reacts to a
// ball.
TEST(Roster, ChosenBreedFillsTheAnimalSlotsOfRosterAndCamera) {
    for (int breed = 0; breed < 4; ++breed) {
        SCOPED_TRACE("breed " + std::to_string(breed));
        LevelWorld w;
        w.Set("selecteddog", breed);
        w.Start();
        const std::string k = std::to_string(breed);
        EXPECT_EQ(w.Character(2), w.Obj("Characters/Dog" + k));
        EXPECT_EQ(w.Character(3), w.Obj("Characters/Puppy" + k));
        w.Obj("MainCamera")->SetActive(true);
        auto* cam = w.Obj("MainCamera")->GetComponent<Player_Camera>();
        EXPECT_EQ(cam->Players[2].get(), w.Obj("Characters/Dog" + k));
        EXPECT_EQ(cam->Players[3].get(), w.Obj("Characters/Puppy" + k));
    }
}

TEST(Roster, BreedOutsideTheListsLeavesTheSlotsEmptyAndSaysSo) {
    LevelWorld w;
    // Breeds 0 to 3 fill the slots; 9 has no entry, so the dog slot must stay empty instead of
    // reading past the list.
    w.Set("selecteddog", 9);
    w.Start();
    EXPECT_FALSE(w.roster->Player[2]);
    EXPECT_EQ(w.log.Count(LogLevel::Warning, "PlayerActive.Dogs has no entry 9"), 1);
    // The rest of start-up still runs, and the default character is shown.
    EXPECT_EQ(w.ActiveCharacters(), std::vector<std::string>{"HumanA"});
}

TEST(Roster, FirstFrameShowsOnlyTheActiveCharacter) {
    LevelWorld w;
    w.Select(1, 1);  // the dog
    w.Start();
    EXPECT_EQ(w.ActiveCharacters(), std::vector<std::string>{"Dog0"});
}

TEST(Roster, SwitchFromDogToPuppy) {
    LevelWorld w;
    w.Select(1, 1);
    w.Start();
    w.Obj("MainCamera")->SetActive(true);
    auto* cam = w.Obj("MainCamera")->GetComponent<Player_Camera>();
    cam->Players[2] = nullptr;  // a script pointed the camera's dog slot elsewhere
    w.roster->SwitchCharacter(3);
    EXPECT_EQ(w.Get("goto_player"), 3);
    // The dog stays visible: a switch shows the new character without hiding the one it leaves.
    EXPECT_EQ(w.ActiveCharacters(), (std::vector<std::string>{"Dog0", "Puppy0"}));
    EXPECT_EQ(w.roster->activeplayer.get(), w.Obj("Characters/Puppy0"));
    EXPECT_EQ(w.gm->Player.get(), w.Obj("Characters/Puppy0"));
    EXPECT_EQ(cam->target.get(), w.Obj("Characters/Puppy0"));
    // The switch also refills the camera's slots from the roster, so the null written above is
    // Dog0 again although the switch went to slot 3.
    EXPECT_EQ(cam->Players[2].get(), w.Obj("Characters/Dog0"));
}

TEST(Roster, ShortSwitchLeavesCameraAndLevelControllerAlone) {
    LevelWorld w;
    w.Select(1, 1);
    w.Start();
    w.Obj("MainCamera")->SetActive(true);
    auto* cam = w.Obj("MainCamera")->GetComponent<Player_Camera>();
    w.roster->SwitchCharacterShort(3);
    EXPECT_EQ(w.Get("goto_player"), 3);
    EXPECT_EQ(w.roster->activeplayer.get(), w.Obj("Characters/Puppy0"));
    // The short form doesn't show the character it selects; a caller that wants it visible has to
    // do that itself.
    EXPECT_FALSE(w.Shown("Characters/Puppy0"));
    EXPECT_EQ(cam->target.get(), w.Obj("Characters/Dog0"));
    EXPECT_EQ(w.gm->Player.get(), w.Obj("Characters/Dog0"));
}

TEST(Roster, SecondAnimalStandsStillAtItsPoseAndMapStaysHidden) {
    LevelWorld w;
    w.Set("selecteddog", 2);
    w.Select(1, 1);  // the player's dog is Dog2; the second animal is the puppy of the same breed
    // Load is used here instead of Start, so that the holder and its fields are in place before
    // the Step below runs.
    w.Load();
    GameObject* holder = w.world.CreateObject("TwoPlayer", w.Branch(1, 1));
    GameObject* pose = w.world.CreateObject("SecondPose");
    pose->transform().SetPositionAndRotation({4, 0, 9}, EulerToQuat({0, 45, 0}));
    GameObject* map1 = w.world.CreateObject("map1");
    auto* two = holder->AddComponent<twoplayer>();
    // The second animal is picked from this list by the stored breed, so 2 gives Puppy2.
    two->totalplayer = w.roster->Puppies;
    two->sec_position = pose;
    two->map1 = map1;
    w.Step();
    GameObject* puppy = w.Obj("Characters/Puppy2");
    EXPECT_EQ(twoplayer::Instance.get(), two);
    EXPECT_EQ(two->secndplayer.get(), puppy);
    EXPECT_TRUE(puppy->activeSelf());  // shown although the roster hid every other character
    // These three components would move or animate the puppy, so they must be off for it to keep
    // its pose.
    EXPECT_FALSE(puppy->GetComponent<PlayerInputControllerC>()->enabled());
    EXPECT_FALSE(puppy->GetComponent<PlayerAnimationC>()->enabled());
    EXPECT_FALSE(puppy->GetComponent<Player_Gravity_Move>()->enabled());
    EXPECT_EQ(puppy->transform().position(), Vec3(4, 0, 9));
    EXPECT_FALSE(map1->activeSelf());
    // Another script shows the map during the frame: it is hidden again late in the frame.
    struct ShowMap : Behaviour {
        Ref<GameObject> map;
        void Update() override {
            if (map) map->SetActive(true);
        }
    };
    w.world.CreateObject("Shower")->AddComponent<ShowMap>()->map = map1;
    // ShowMap's Update keeps showing the map, so hiding it once at start-up would fail here.
    w.Step(2);
    EXPECT_FALSE(map1->activeSelf());
}

TEST(Roster, BallReactionRunsOnce) {
    LevelWorld w;
    w.Start();
    w.gm->ShowCanvas();
    GameObject* zone = w.world.CreateObject("BallZone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    auto* changer = zone->AddComponent<player_changer>();
    auto ball = [&](const std::string& name, const char* tag) {
        GameObject* b = w.world.CreateObject(name);
        b->tag = tag;
        return b->AddComponent<BoxCollider>();
    };
    BoxCollider* stone = ball("Stone", "Untagged");
    // Without the football tag the collider is ignored: fader stays true and the stone stays
    // enabled.
    zone->SendTriggerEnter(*stone);
    EXPECT_TRUE(changer->fader);
    EXPECT_TRUE(stone->enabled());

    BoxCollider* first = ball("Ball1", "football");
    zone->SendTriggerEnter(*first);
    EXPECT_FALSE(changer->fader);
    EXPECT_FALSE(first->enabled());
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick"));
    BoxCollider* second = ball("Ball2", "football");
    zone->SendTriggerEnter(*second);
    EXPECT_TRUE(second->enabled());  // the second ball does nothing

    auto* model = CharacterAnimator(w.gm->Player.get());
    // The reaction comes about nine seconds after the first ball: not yet at 8.9 s, but there at
    // 8.9 + 0.2 = 9.1 s.
    w.Run(8.9f);
    EXPECT_NE(model->currentState(), "surprised");
    w.Run(0.2f);
    EXPECT_EQ(model->currentState(), "surprised");
}

}  // namespace
}  // namespace bv::test
