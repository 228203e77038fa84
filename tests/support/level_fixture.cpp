/*
 * Builds a small Gameplay scene in code and returns class-wide state to a known start, so that
 * level logic can be tested without scene files. The constructor resets that state, installs
 * services and a listener, and registers a scene builder; Load then requests "Gameplay", which the
 * builder answers with BuildGameplay. That build sets the pointers to the controller, roster, coin
 * keeper and level branches, so helpers that read them need a load first. LoadFile takes the other
 * route and loads a scene from a fixture folder. The destructor undoes the global hooks.
 */
#include "support/level_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "activities/pickups.h"
#include "activities/washing.h"
#include "checkpoints/smart_checkpoint.h"
#include "checkpoints/stopping_walkers.h"
#include "checkpoints/task_game.h"
#include "frontend/cutscene_sets.h"
#include "frontend/dog_shop.h"
#include "frontend/level_selection.h"
#include "frontend/menu.h"
#include "frontend/mode_selection.h"
#include "frontend/splash.h"
#include "frontend/settings.h"
#include "frontend/warnings.h"
#include "npc/car.h"
#include "npc/patrol.h"
#include "npc/thief.h"
#include "platform/media/audio_clip.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/main_thread.h"
#include "player/player_abilities.h"
#include "player/twoplayer.h"
#include "ads/analytics.h"
#include "ads/banner_addition.h"
#include "ads/video_ad_setup.h"
#include "uifx/timer.h"

namespace bv::test {

namespace {

// The sound is a synthesised 0.1 s tone, so no audio file is read. Assets takes ownership and
// callers get a borrowed pointer; the name is what Clicks() later counts by.
const AudioClip* Clip(const std::string& name) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    std::string error;
    SynthesizeClip("tone 440 Hz 0.1 s", *clip, error);
    return static_cast<const AudioClip*>(Assets::Add(AudioClip::kAssetType, std::move(clip)));
}

// Declares by hand the parameters and states that game code refers to by name; a new name used by
// a component has to be added here too. Ownership goes to Assets, as in Clip.
const AnimatorController* Controller(const std::string& name) {
    auto c = std::make_unique<AnimatorController>();
    c->name = name;
    // The minimap's controller starts shown: the level start must hide it.
    c->Parameter("mapshow", AnimatorParameterType::Bool, name == "fixture_map" ? 1.0f : 0.0f);
    // What the character components write: the walk and run flags, the jog blend, the flying flags.
    for (const char* p : {"walk", "run", "flyingstart", "flyingend"}) c->Parameter(p, AnimatorParameterType::Bool);
    c->Parameter("Blend", AnimatorParameterType::Float);
    const int layer = c->AddLayer("Base");
    for (const char* s : {"idle", "sitting", "standing", "justwalk", "sitgesture", "surprised", "Jump"})
        c->State(layer, s);
    c->State(c->AddLayer("Flying", 0), "Grounded");
    return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
}

// The ad layer's and the timers' class-wide state.
void ResetAdsAndTimers() {
    TimersManager::ResetForTests();
    Banner_Addition::ResetForTests();
    Video_Ad_setup::ResetForTests();
    Analytics::ResetForTests();
}

// Static members outlive a World, so without this one test's level, score or ad state would reach
// the next. It runs at both ends of a LevelWorld's life; a game class that gains static state
// needs its reset listed here.
void ResetClassState() {
    GameManager::ResetForTests();
    PlayerActive::ResetForTests();
    twoplayer::ResetForTests();
    Player_Camera::ResetForTests();
    PlayerController::ResetForTests();
    ScoreManager::ResetForTests();
    AdManager::ResetForTests();
    AdLoad::ResetForTests();
    WatchVideo::ResetForTests();
    ResetAdsAndTimers();
    selecteddogforcutscenes::ResetForTests();
    selectedpupyforcytscene::ResetForTests();
    Smart_Checkpoint::ResetForTests();
    Task_Game::ResetForTests();
    MusicOn::ResetForTests();
    warnings::ResetForTests();
    DogShop::ResetForTests();
    Control_Manager::ResetForTests();
    modeselection::ResetForTests();
    GameLoad::ResetForTests();
    MenuManager::ResetForTests();
    Patrolling_AI_Bot::ResetForTests();
    pharmapatrolon::ResetForTests();
    TheifRun::ResetForTests();
    Run::ResetForTests();
    car_enter_exit::ResetForTests();
    bonethrower::ResetForTests();
    stop::ResetForTests();
    ObjectEnable::ResetForTests();
    Audio::Reset();
    ResetPlatformState();
}

}  // namespace

LevelWorld::LevelWorld() {
    // The reset comes first so that it cannot wipe what the following lines set up.
    ResetClassState();
    // Prefs works on this fixture's own store, which is why the destructor detaches it before the
    // store is destroyed.
    Prefs::Use(store.get());
    InstallPlatformServices(world);
    // The listener captures this, so it must be removed before the object goes away. It keeps the
    // subject of each ad request, in order.
    serviceListener_ = AddServiceListener([this](const ServiceEvent& e) {
        if (e.service == "ad_manager" && e.action == "request") adRequests_.emplace_back(e.subject);
    });
    // These are made before any scene is built because BuildGameplay hands them to the level
    // controller.
    click = Clip("fixture_click");
    fail = Clip("fixture_fail");
    pug = Controller("fixture_pug");
    beagle = Controller("fixture_beagle");
    // Any name other than "Gameplay" gets an empty scene and is noted in loads, so a test can see
    // where the game tried to go without that scene existing.
    world.SetSceneBuilder([this](World&, std::string_view name, std::string&) -> Scene* {
        if (name == "Gameplay") return BuildGameplay();
        loads.emplace_back(name);
        return world.CreateStagingScene(std::string(name));
    });
}

// The body runs before the members are destroyed, so the world and its objects still exist while
// the hooks are removed and the class state is reset.
LevelWorld::~LevelWorld() {
    RemoveServiceListener(serviceListener_);
    Prefs::Use(nullptr);
    ResetClassState();
}

// The mode is stored counting from 0 but the level's key counts modes from 1: Select(2, 7) stores
// Saved_Mode = 2 and M3 = 7.
void LevelWorld::Select(int mode, int level) {
    Set("Saved_Mode", mode);
    Set("M" + std::to_string(mode + 1), level);
}

// Needs a loaded scene, since AdManager::instance comes from an object in it. A failed ASSERT
// leaves only this function; the calling test goes on.
void LevelWorld::PreloadAds() {
    AdManager* ads = AdManager::instance.get();
    ASSERT_NE(ads, nullptr);
    ads->InitializeAds();
    // Waits up to 20 frames for all three ad kinds, but only the rewarded one is required
    // afterwards, so a test may switch the others off.
    for (int i = 0; i < 20 && !(ads->_rewardedAd && ads->_rewardedInterstitialAd && ads->_appOpenAd); ++i) Step();
    Step();  // the slots' handlers are registered on the next update
    ASSERT_TRUE(ads->_rewardedAd);
}

// Steps until no main-thread task is waiting and no full-screen ad is up. The limit of 20 frames
// ends the loop even if something posts a new task every frame.
void LevelWorld::FinishAd() {
    for (int i = 0; i < 20 && (MainThread::pending() > 0 || AdsSdk::screen().fullScreen); ++i) Step();
}

void LevelWorld::Load() {
    std::string error;
    ASSERT_TRUE(world.LoadNow("Gameplay", &error)) << error;
}

// Loads a scene file instead of the scene built in code. It does not set gm, roster or score, so
// helpers that use those pointers are not for scenes loaded this way.
bool LevelWorld::LoadFile(const std::string& folder, const std::string& scene) {
    // This source file is two folders below the project root, so three parent steps lead from its
    // path to the root.
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    const char* fixtures = std::getenv("BV_FIXTURES");
    // A non-empty BV_FIXTURES replaces the default tests/fixtures folder; an empty one counts as
    // unset.
    const std::filesystem::path dir =
        (fixtures && *fixtures ? std::filesystem::path(fixtures) : root / "tests" / "fixtures") / folder;
    // When BV_CONTENT is set, the content directory is left as it is.
    if (!std::getenv("BV_CONTENT")) Assets::SetContentDir((root / "content").string());
    SceneFiles::SetScenesDir(dir.string());
    SceneLoader& loader = SceneLoader::Of(world);
    loader.UseAsSceneBuilder();
    const bool loaded = loader.LoadNow(scene);
    // The scenes folder is put back before the result is checked, so a failed load does not leave
    // it changed either.
    SceneFiles::SetScenesDir({});
    // Reports the loader's first error, or just the scene name when it recorded none.
    EXPECT_TRUE(loaded) << (loader.errors().empty() ? scene : loader.errors()[0].message);
    return loaded;
}

// A missing object fails the test but does not stop it, and null is returned, so callers must
// check before using the result, as Shown does.
GameObject* LevelWorld::Obj(const std::string& path) const {
    GameObject* go = world.Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
}

// Asks about the whole parent chain: an active object under an inactive parent does not count as
// shown.
bool LevelWorld::Shown(const std::string& path) const {
    GameObject* go = Obj(path);
    return go && go->activeInHierarchy();
}

// Slots 0 and 1 are the two humans. BuildGameplay leaves slots 2 and 3 empty, so those give null
// until something fills them.
GameObject* LevelWorld::Character(int rosterIndex) const {
    return roster->Player[static_cast<size_t>(rosterIndex)].get();
}

// Looks at each character's own switch and not at its parents, and lists names in the order the
// characters were created. It needs the "Characters" root, so a scene must be loaded.
std::vector<std::string> LevelWorld::ActiveCharacters() const {
    std::vector<std::string> out;
    for (GameObject* c : world.Find("Characters")->children())
        if (c->activeSelf()) out.push_back(c->name);
    return out;
}

bool LevelWorld::AnalyticsHas(const std::string& name) const {
    const auto& ev = AnalyticsSink::events();
    return std::any_of(ev.begin(), ev.end(), [&](const AnalyticsEvent& e) { return e.name == name; });
}

// Counts plays of the button sound by clip name; with no silent audio output there is nothing to
// count and the answer is 0.
int LevelWorld::Clicks() const { return Audio::silent() ? Audio::silent()->CountOf("fixture_click") : 0; }

Scene* LevelWorld::BuildGameplay() {
    Scene* scene = world.CreateStagingScene("Gameplay");
    // Puts every object into the scene being staged, at the root when no parent is given. An
    // inactive object is switched off at once, before the caller adds components to it.
    auto make = [&](const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = world.CreateObjectIn(*scene, name, parent);
        if (!active) go->SetActive(false);
        return go;
    };
    // Returns the object it placed, so creating and placing can be written as one expression.
    auto at = [](GameObject* go, Vec3 p, float yaw = 0) {
        go->transform().SetPositionAndRotation(p, EulerToQuat({0, yaw, 0}));
        return go;
    };

    // ---- flat ground under everything, its top at y = 0
    GameObject* ground = at(make("Ground"), {0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {2000, 1, 2000};

    // ---- characters: child 0 the success camera, 1 and 2 the camera poses, "Model" the animator
    GameObject* chars = make("Characters");
    // The three character components must point at the same model, because that child carries the
    // Animator. Each character also gets a controller of its own, named after it.
    auto character = [&](const std::string& name, bool active = true) {
        GameObject* c = make(name, chars, active);
        c->tag = "Player";
        make("SuccessCam", c, false);
        make("CamRest", c);
        make("CamStart", c);
        GameObject* model = make("Model", c);
        model->AddComponent<Animator>()->runtimeAnimatorController = Controller("fixture_" + name);
        c->AddComponent<CharacterController>()->center = {0, 1, 0};
        c->AddComponent<PlayerInputControllerC>()->mainModel = model;
        c->AddComponent<PlayerAnimationC>()->mainModel = model;
        c->AddComponent<Player_Gravity_Move>()->mainModel = model;
        return c;
    };
    GameObject* humanA = character("HumanA");
    GameObject* humanB = character("HumanB");
    std::vector<Ref<GameObject>> dogs, puppies;
    // The animals of every breed wait switched off; the roster shows the one a level plays.
    for (int breed = 0; breed < 4; ++breed) dogs.emplace_back(character("Dog" + std::to_string(breed), false));
    // Both lists are indexed by breed, so one index picks matching dog and puppy. The camera and
    // the roster receive the same two lists and must stay in step.
    for (int breed = 0; breed < 4; ++breed) puppies.emplace_back(character("Puppy" + std::to_string(breed), false));

    // ---- HUD
    GameObject* hud = make("HUD");
    hud->AddComponent<Canvas>();
    // HUD images start hidden unless asked otherwise, while buttons and texts start active, so a
    // test that expects a panel to be shown sees a real change.
    auto image = [&](const std::string& name, bool active = false) {
        GameObject* go = make(name, hud, active);
        return go->AddComponent<Image>();
    };
    auto button = [&](const std::string& name, GameObject* parent, bool active = true) {
        GameObject* go = make(name, parent, active);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    };
    auto text = [&](const std::string& name) { return make(name, hud)->AddComponent<Text>(); };
    GameObject* buttons = make("Buttons", hud);
    auto* buttonsCanvas = buttons->AddComponent<Canvas>();
    GameObject* joystick = make("Joystick", buttons);
    joystick->AddComponent<Image>();
    joystick->AddComponent<bv::Joystick>();
    std::vector<Ref<GameObject>> touch;
    for (int i = 0; i < 4; ++i) touch.emplace_back(&button("Button" + std::to_string(i), buttons)->gameObject());
    GameObject* sprint = make("Sprint", buttons);
    sprint->AddComponent<Image>();
    sprint->AddComponent<TouchButtonSprite>();

    // ---- cameras: the follow camera starts switched off, so it is created after the level start
    GameObject* mainCam = make("MainCamera", nullptr, false);
    auto* followCam = mainCam->AddComponent<Camera>();
    auto* follow = mainCam->AddComponent<Player_Camera>();
    // Same layout as the roster's Player list: two humans, then two empty slots for the animals.
    follow->Players = {humanA, humanB, nullptr, nullptr};
    follow->dogs = dogs;
    follow->Puppies = puppies;
    GameObject* introCam = make("IntroCamera", nullptr, false);
    auto* cutCam = introCam->AddComponent<Camera>();

    // ---- levels of every mode, each with its start pose and intro points
    GameObject* levels = make("Levels");
    std::vector<GameManager::Mode> modes(3);
    std::vector<GameManager::StartCutScene> intros;
    for (int m = 0; m < 3; ++m) {
        GameObject* modeRoot = make("Mode" + std::to_string(m), levels);
        // A second load on the same LevelWorld builds the scene again, so the branches of the
        // earlier scene have to be dropped first.
        branches[m].clear();
        // The first two modes have 20 levels and the last has 15. Levels, Instruction and
        // Start_position grow together, so a level's id is its index in all three.
        for (int id = 0; id < (m == 2 ? 15 : 20); ++id) {
            GameObject* branch = make(std::to_string(id), modeRoot, false);
            branches[m].push_back(branch);
            modes[m].Levels.emplace_back(branch);
            modes[m].Instruction.push_back("Mode " + std::to_string(m) + " level " + std::to_string(id));
            // Every level gets a pose of its own, so a test can tell which one was applied: level
            // 7 of mode 1 starts at (7, 0, 1) turned by 70 degrees.
            modes[m].Start_position.emplace_back(at(make("Start" + std::to_string(id), modeRoot),
                                                    {float(id), 0, float(m)}, 10.0f * id));
        }
    }
    GameObject* introRoot = make("Intro");
    // There are 20 intro records, enough for the longest mode. Each camera path runs 100 units
    // along x at a height of 10.
    for (int id = 0; id < 20; ++id) {
        GameManager::StartCutScene rec;
        rec.StartPoint = at(make("From" + std::to_string(id), introRoot), {0, 10, 0}, 90);
        rec.TargetPoint = at(make("To" + std::to_string(id), introRoot), {100, 10, 0});
        intros.push_back(rec);
    }

    // ---- the car and the props of the per-level table
    GameObject* car = at(make("Car"), {-50, 0, 0});
    car->AddComponent<BoxCollider>()->isTrigger = true;
    // The three car positions differ in both place and angle, so the car's pose shows which of
    // them was used.
    GameObject* carpos = at(make("Carpos"), {1, 0, 1}, 30);
    GameObject* carpos7 = at(make("Carposlevel7"), {7, 0, 7}, 70);
    GameObject* carposM3 = at(make("CarPosMode3"), {3, 0, 3}, 33);
    GameObject* doorPet = make("door_pet");
    GameObject* gg = make("gg");
    gg->AddComponent<BoxCollider>();
    GameObject* dogInHand = make("doginhand", nullptr, false);
    GameObject* spawns = make("Spawns");
    std::vector<Ref<GameObject>> spawnList;
    for (int i = 0; i < 7; ++i) spawnList.emplace_back(make("Spawn" + std::to_string(i), spawns, false));
    std::vector<Ref<GameObject>> racers;
    for (const char* name : {"racedog", "racedog_2", "racedog_3"}) {
        GameObject* r = make(name);
        // The racers' animators and map markers start disabled, so it shows when a level turns
        // them on.
        r->AddComponent<Animator>()->SetEnabled(false);
        r->AddComponent<MinimapMarker>()->SetEnabled(false);
        racers.emplace_back(r);
    }
    GameObject* focus = make("Focus");
    std::vector<Ref<GameObject>> focusdogs;
    for (int i = 0; i < 4; ++i) focusdogs.emplace_back(make("focus" + std::to_string(i), focus));

    // ---- the level controller, its level-won sequence and the roster, on one object
    GameObject* gmObject = make("GameManager");
    gm = gmObject->AddComponent<GameManager>();
    gmObject->AddComponent<Success_Trigger>();
    roster = gmObject->AddComponent<PlayerActive>();
    gmObject->AddComponent<AudioSource>()->playOnAwake = false;
    roster->Player = {humanA, humanB, nullptr, nullptr};
    roster->Dogs = dogs;
    roster->Puppies = puppies;

    // These assignments copy the lists, so levels or intros added to the local vectors after this
    // point would not reach the controller.
    gm->Total_Modes = modes;
    gm->CutSceneNo = intros;
    gm->focusdogs = focusdogs;
    gm->Environment = make("Environment", nullptr, false);
    gm->Park = make("Park", nullptr, false);
    gm->MainCamera = followCam;
    gm->CutSceneCam = cutCam;
    GameObject* mapCanvas = make("MapCanvas", hud, false);
    auto* map = mapCanvas->AddComponent<Animator>();
    // Controller() treats this exact name specially and starts its "mapshow" at 1; under another
    // name the map would begin hidden and hiding it would prove nothing.
    map->runtimeAnimatorController = Controller("fixture_map");
    gm->Map = map;
    gm->MapCanvas = mapCanvas;
    gm->ButonsCanvas = buttonsCanvas;
    gm->Joystick = joystick;
    gm->CfppButtons = touch;
    gm->CFSprint = sprint;
    gm->humansprint = Sprite::Make("fixture_human_sprint", {1, 0, 0, 1});
    gm->Animalsprint = Sprite::Make("fixture_animal_sprint", {0, 1, 0, 1});
    gm->skiplevelbtn = button("SkipLevel", hud);
    gm->Car = car;
    gm->Carpos = carpos;
    gm->Carposlevel7 = carpos7;
    gm->CarPosMode3 = carposM3;
    gm->door_pet = doorPet;
    gm->gg = gg;
    gm->doginhand = dogInHand;
    gm->PlayerSpawnPosition = spawnList;
    gm->level11camerastill = at(make("StillCamera"), {0, 2, -5});
    gm->racedog = racers[0];
    gm->racedog_2 = racers[1];
    gm->racedog_3 = racers[2];
    // These two controllers are made once in the constructor and not per build, so a test can
    // compare an animator's controller with them by pointer after any load.
    gm->PugAnimator = pug;
    gm->BeagleAnimator = beagle;
    // Fills indices 0 to 20, one more than the 20 levels of the longest mode.
    for (int i = 0; i < 21; ++i) gm->LevelScore.push_back(FixtureReward(i));

    gm->SuccessBox = image("SuccessBox");
    gm->BannerImage = image("BannerImage");
    gm->RateBox = &image("RateBox")->gameObject();
    gm->Success_box_1 = &image("Success_box_1")->gameObject();
    gm->Newmodebox = image("Newmodebox");
    gm->NextMode = button("NextMode", hud);
    gm->NextModeSprite = {Sprite::Make("fixture_training", {0, 0, 1, 1}), Sprite::Make("fixture_adventure", {1, 1, 0, 1})};
    gm->blackImage = image("blackImage");
    gm->FailedBox = image("FailedBox");
    gm->SkipBox = image("SkipBox");
    gm->VideoNotAvailPopup = image("VideoNotAvailPopup");
    gm->PlayerReward = text("PlayerReward");
    // The one HUD image that starts active.
    gm->Donjob = image("Donjob", true);
    gm->Levelcompletepop = image("Levelcompletepop");
    gm->Watch_video = button("WatchVideo", hud);
    GameObject* vehicleHud = make("VehicleHUD", hud);
    gm->VehicleCanvas = vehicleHud->AddComponent<Canvas>();
    gm->FailSound = fail;
    // This is the clip that Clicks() counts, so the two must keep sharing the name
    // "fixture_click".
    gm->ButtonSound = click;
    gm->InfoBox = image("InfoBox");
    gm->InfoText = text("InfoText");
    gm->PauseBox = image("PauseBox");
    gm->pause_txt = text("pause_txt");
    gm->SettingBox = image("SettingBox");
    gm->SkipCutscene_btn = button("SkipCutscene", hud);
    gm->Skip_Mypath_cutscene_btn = button("SkipMyPath", hud);
    gm->RacePanel = image("RacePanel");
    gm->RacePanel_2 = image("RacePanel_2");
    // The fade starts inactive and carries a CanvasGroup next to its Image; the controller's field
    // refers to the Image.
    GameObject* fade = make("Fade", hud, false);
    fade->AddComponent<Image>();
    fade->AddComponent<CanvasGroup>();
    gm->FadeImage = fade->GetComponent<Image>();

    // ---- the coin keeper
    GameObject* coins = make("Coins", hud);
    score = coins->AddComponent<ScoreManager>();
    score->Totalcoins = text("TotalCoins");
    score->CoinText = text("CoinText");

    // ---- the ad controller and the loading panel (kept across loads)
    make("AdManager")->AddComponent<AdManager>();
    GameObject* panel = make("AdLoad");
    GameObject* panelCanvas = make("LoadingCanvas", panel);
    auto* adLoad = panel->AddComponent<AdLoad>();
    adLoad->loadingCanvas = panelCanvas->AddComponent<Canvas>();
    return scene;
}

}  // namespace bv::test
