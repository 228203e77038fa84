// A tiny gameplay scene for the level-flow tests, built in code: the level controller with its roster
// on one object; flat ground; two humans, four breeds of dog and puppy, each with its capsule, input
// controller, mover and animation driver and an animated model; a branch per level of every mode with a start
// pose; the car and its parking places; the HUD with the touch buttons and every box; the follow and
// intro cameras; the coin keeper; the ad controller and the loading panel. Every reset of class-wide
// state the game keeps is done here, and the store is a fresh in-memory one.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_load.h"
#include "ads/ad_manager.h"
#include "ads/watch_video.h"
#include "level/game_manager.h"
#include "level/level_won_helpers.h"
#include "level/score_manager.h"
#include "level/success_trigger.h"
#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/touch_controls.h"
#include "platform/kits/ui.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/services/services.h"
#include "player/player_active.h"
#include "player/player_camera.h"
#include "player/player_control.h"
#include "player/roster_slots.h"
#include "support/test_support.h"

namespace bv::test {

inline constexpr float kFrame = 0.02f;

// Reward of level index i in the fixture: 100 + 10 i, so each level pays a different amount.
inline int FixtureReward(int level) { return 100 + 10 * level; }

class LevelWorld {
public:
    LevelWorld();
    ~LevelWorld();

    // Loads the gameplay scene (creation hooks run); the level starts on the first Step.
    void Load();
    // Loads tests/fixtures/<folder>/<scene>.yaml through the scene loader instead of the code-built
    // gameplay scene (content from the source tree unless BV_CONTENT says otherwise). False, with
    // the first error added to the test's failures, when it does not load.
    bool LoadFile(const std::string& folder, const std::string& scene);
    // Load, then one frame: the level has started.
    void Start() {
        Load();
        Step();
    }
    void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
    // Steps whole frames until `seconds` of real time have passed.
    void Run(float seconds) { world.StepSeconds(seconds, kFrame); }

    // Starts the ad SDKs and steps until every slot has loaded: a rewarded video is then at hand.
    void PreloadAds();
    // Steps until the full-screen ad that is up has closed (a video watched to its reward).
    void FinishAd();

    void Set(const std::string& key, int value) { Prefs::SetInt(key, value); }
    int Get(const std::string& key) const { return Prefs::GetInt(key); }
    bool Has(const std::string& key) const { return Prefs::HasKey(key); }
    // Starts the given level on this fresh store: mode, level and its unlock.
    void Select(int mode, int level);

    GameObject* Obj(const std::string& path) const;
    bool Shown(const std::string& path) const;  // active in the hierarchy
    GameObject* Branch(int mode, int level) const { return branches[mode][level]; }
    GameObject* Character(int rosterIndex) const;
    std::vector<std::string> ActiveCharacters() const;
    bool AnalyticsHas(const std::string& name) const;
    std::vector<std::string> Loads() const { return loads; }
    // The ad controller's show and hide requests, by operation name, oldest first (from the service
    // feed, so gates do not filter them).
    const std::vector<std::string>& AdRequests() const { return adRequests_; }
    int Clicks() const;  // click sounds played

    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    World world;
    GameManager* gm = nullptr;
    PlayerActive* roster = nullptr;
    ScoreManager* score = nullptr;
    std::vector<std::string> loads;  // scenes the level asked for
    std::vector<GameObject*> branches[3];
    const AudioClip* click = nullptr;
    const AudioClip* fail = nullptr;
    const AnimatorController* pug = nullptr;
    const AnimatorController* beagle = nullptr;

private:
    Scene* BuildGameplay();
    Scene* staging_ = nullptr;
    std::vector<std::string> adRequests_;
    int serviceListener_ = 0;
};

}  // namespace bv::test
