// Music, sounds and steering: the saved keys, the on-markers, the music player carried across
// scenes, and the per-scene music switch.
#include "frontend/settings.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// A toggle button with its on-marker as first child.
Ref<Button> Toggle(World& world, const std::string& name, GameObject* parent) {
    auto* b = world.CreateObject(name, parent)->AddComponent<Button>();
    // Has to stay the first child, because MarkerShown() looks at child 0.
    world.CreateObject("On", &b->gameObject());
    return b;
}
bool MarkerShown(const Ref<Button>& b) { return b->gameObject().GetChild(0)->activeSelf(); }

// Builds the player but takes no step, so the caller must step the world before reading its state.
// The audio source sits on the same object, which is where the tests look for it.
MusicOn* MusicPlayer(LevelWorld& w, const std::string& name) {
    GameObject* go = w.world.CreateObject(name);
    go->AddComponent<AudioSource>()->loop = true;
    auto* player = go->AddComponent<MusicOn>();
    player->Music_b = Toggle(w.world, "Music", go);
    player->Sounds_b = Toggle(w.world, "Sounds", go);
    return player;
}

TEST(Settings, FreshInstallHasMusicSoundsAndArrowButtons) {
    LevelWorld w;
    MusicOn* player = MusicPlayer(w, "Music");
    auto* kit = w.world.CreateObject("Kit")->AddComponent<VehicleSettings>();
    // Turned on beforehand, so that ending up with Buttons shows that a choice was applied over
    // the kit's own setting.
    kit->tiltSteering = true;
    auto* controls = w.world.CreateObject("Controls")->AddComponent<Controls_Setting>();
    w.Step();
    EXPECT_TRUE(player->GetComponent<AudioSource>()->enabled());
    EXPECT_TRUE(MarkerShown(player->Music_b));
    EXPECT_TRUE(MarkerShown(player->Sounds_b));
    // The keys are stored the other way round: 0 is on and 1 is off, so a fresh install without
    // saved keys has both on.
    EXPECT_EQ(w.Get("music"), 0);
    EXPECT_EQ(w.Get("sounds"), 0);
    EXPECT_EQ(kit->mode(), SteeringMode::Buttons);
    EXPECT_EQ(w.Get("Controls"), 0);
    EXPECT_TRUE(controls->isActiveAndEnabled());
}

TEST(Settings, TogglesWriteTheirKeysAndFollowTheMarkers) {
    LevelWorld w;
    MusicOn* p = MusicPlayer(w, "Music");
    w.Step();
    auto* source = p->GetComponent<AudioSource>();
    struct Step {
        // A pointer to a SoundToggles method, called on a MusicOn, which inherits it. This lets
        // the table name the operation of each row.
        void (SoundToggles::*op)();
        int music, sounds;
        bool musicOn, soundOn;
    };
    // One player runs through all rows, so each row starts from the state the previous one left
    // and their order matters. The handle methods flip: music goes 0 to 1 and back to 0. The on
    // and off methods set a fixed value. Rows that change the sounds must leave the music source
    // as it was.
    const Step steps[] = {
        {&SoundToggles::music_handle, 1, 0, false, true},
        {&SoundToggles::music_handle, 0, 0, true, true},
        {&SoundToggles::Sound_handle, 0, 1, true, false},
        {&SoundToggles::Sound_handle, 0, 0, true, true},
        {&SoundToggles::music_off, 1, 0, false, true},
        {&SoundToggles::sound_off, 1, 1, false, false},
        {&SoundToggles::music_on, 0, 1, true, false},
        {&SoundToggles::sound_on, 0, 0, true, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        (p->*s.op)();
        EXPECT_EQ(w.Get("music"), s.music);
        EXPECT_EQ(w.Get("sounds"), s.sounds);
        EXPECT_EQ(source->enabled(), s.musicOn);
        EXPECT_EQ(MarkerShown(p->Music_b), s.musicOn);
        EXPECT_EQ(MarkerShown(p->Sounds_b), s.soundOn);
    }
}

TEST(Settings, SteeringChoice) {
    LevelWorld w;
    auto* kit = w.world.CreateObject("Kit")->AddComponent<VehicleSettings>();
    auto* c = w.world.CreateObject("Controls")->AddComponent<Controls_Setting>();
    const Sprite* o = Sprite::Make("fixture_off", Color{0, 0, 0, 1});
    const Sprite* g = Sprite::Make("fixture_on", Color{1, 1, 1, 1});
    // The three controls share one "off" and one "on" picture, so a single comparison per button
    // is enough to build the string of selected ones.
    c->o_steer = c->o_arrow = c->o_tilt = o;
    c->g_steer = c->g_arrow = c->g_tilt = g;
    Image* pictures[3];
    Ref<Button>* buttons[3] = {&c->steer, &c->arrow, &c->tilt};
    for (int i = 0; i < 3; ++i) {
        GameObject* b = w.world.CreateObject("B" + std::to_string(i));
        *buttons[i] = b->AddComponent<Button>();
        pictures[i] = b->AddComponent<Image>();
    }
    // Saved before the first step, since that is when the choice is read and handed to the kit.
    w.Set("Controls", 2);
    w.Step();
    EXPECT_EQ(kit->mode(), SteeringMode::Wheel);  // the saved choice at the first frame
    struct Row {
        int index;
        SteeringMode mode;
        const char* selected;  // steer, arrow, tilt: 1 selected picture
    };
    // The saved numbers do not follow the order of the buttons: 0 is the arrows, 1 tilt and 2 the
    // wheel, so index 0 selects the middle digit, "010". The unknown index 7 is still saved as
    // given, and the wheel is expected to be in use after it.
    const Row rows[] = {{0, SteeringMode::Buttons, "010"}, {1, SteeringMode::Tilt, "001"},
                        {2, SteeringMode::Wheel, "100"}, {7, SteeringMode::Wheel, "100"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        c->change_controls(r.index);
        EXPECT_EQ(w.Get("Controls"), r.index);
        EXPECT_EQ(kit->mode(), r.mode);
        std::string selected;
        for (Image* p : pictures) selected += p->sprite.get() == g ? '1' : '0';
        EXPECT_EQ(selected, r.selected);
    }
}

TEST(Settings, MusicPlayerReplacedAndLevelStartsWithMusicOff) {
    LevelWorld w;
    MusicOn* first = MusicPlayer(w, "Music");
    // Notices when the player is destroyed; the raw pointer could not tell and must not be
    // followed after that.
    Ref<MusicOn> firstRef(first);
    w.Step();
    ASSERT_EQ(MusicOn::instance.get(), first);
    // The menu's settings panel turns the player's music off.
    auto* panel = w.world.CreateObject("Panel")->AddComponent<Setting_managment>();
    // This panel has no audio source of its own and switches the player's. The level panel further
    // down leaves the flag alone and is checked on the source of its own object.
    panel->mainscene = true;
    panel->Music_b = Toggle(w.world, "Music", &panel->gameObject());
    panel->Sounds_b = Toggle(w.world, "Sounds", &panel->gameObject());
    w.Step();
    panel->music_handle();
    EXPECT_FALSE(first->GetComponent<AudioSource>()->enabled());
    EXPECT_EQ(w.Get("music"), 1);

    // A level: its own music and its own settings panel start with music off.
    w.world.RequestLoad("Level");
    // The load happens during this step. The level's objects are created after it, so that they
    // belong to the new scene and are not cleared along with the old one.
    w.Step();
    EXPECT_EQ(MusicOn::instance.get(), first);  // carried across the load
    GameObject* music = w.world.CreateObject("LevelMusic");
    // No field connects this source to load_music; the tag is all the test gives it to be found
    // by.
    music->tag = "mus";
    auto* levelSource = music->AddComponent<AudioSource>();
    w.world.CreateObject("Switch")->AddComponent<load_music>();
    GameObject* box = w.world.CreateObject("SettingBox");
    auto* own = box->AddComponent<AudioSource>();
    auto* levelPanel = box->AddComponent<Setting_managment>();
    // Sounds_b stays unset here, so the panel has to start with just one of its buttons.
    levelPanel->Music_b = Toggle(w.world, "Music", box);
    w.Step();
    // Nothing was switched off by hand in this scene: the saved music = 1 from the menu must reach
    // the level's music, the panel's own source and the marker.
    EXPECT_FALSE(levelSource->enabled());
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(MarkerShown(levelPanel->Music_b));

    // Back to the scene that holds the player: the new player replaces the carried one.
    MusicOn* second = MusicPlayer(w, "Music2");
    w.Step(2);
    EXPECT_EQ(MusicOn::instance.get(), second);
    // The old player must really be destroyed, not merely replaced as the instance, or two music
    // sources would live on side by side.
    EXPECT_FALSE(firstRef);
}

}  // namespace
}  // namespace bv::test
