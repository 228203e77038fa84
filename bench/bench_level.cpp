// A gameplay frame of the level flow in steady state: the level controller, the roster, the second
// animal and the coin keeper, with every level of the three modes loaded and one of them active, both
// while the level is played and while the intro camera flies with the still camera tracking the dog.
// Reports heap allocations per frame ("allocs/frame"; the target is none).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <string>
#include <vector>

#include "level/game_manager.h"
#include "level/score_manager.h"
#include "level/success_trigger.h"
#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/prefs/prefs.h"
#include "player/player_active.h"
#include "player/player_control.h"
#include "player/twoplayer.h"

namespace bv {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kPropsPerLevel = 20;

// A gameplay scene built in code, without a scene file. The store is declared before the world and
// so outlives it, as members are destroyed in reverse order.
struct Gameplay {
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    World world;
    GameManager* gm = nullptr;

    Gameplay() {
        // The in-memory store has to be in use before the SetInt calls below, so that they write
        // to it.
        Prefs::Use(store.get());
        UI::Of(world);
        Input::Of(world);
        Prefs::SetInt("Saved_Mode", 1);
        Prefs::SetInt("M2", 4);
        GameObject* root = world.CreateObject("GameManager");
        // Kept inactive while the fields are filled in and switched on as the constructor's last
        // step, so the components do not become active on a half-built scene.
        root->SetActive(false);
        gm = root->AddComponent<GameManager>();
        root->AddComponent<Success_Trigger>();
        auto* roster = root->AddComponent<PlayerActive>();
        for (const char* name : {"HumanA", "HumanB", "Dog", "Puppy"}) {
            GameObject* c = world.CreateObject(name);
            c->AddComponent<PlayerInputControllerC>();
            c->AddComponent<PlayerAnimationC>();
            c->AddComponent<Player_Gravity_Move>();
            world.CreateObject("SuccessCam", c)->SetActive(false);
            (std::string(name).rfind("Human", 0) == 0 ? roster->Player : roster->Dogs).emplace_back(c);
        }
        // Dogs holds Dog and Puppy at this point. The second is copied to Puppies before the
        // resize drops it from Dogs; the other order would leave Puppies with an empty reference.
        roster->Puppies = {roster->Dogs.size() > 1 ? roster->Dogs[1] : Ref<GameObject>()};
        roster->Dogs.resize(1);
        // Pads the two humans with two empty references.
        roster->Player.resize(4);
        for (int m = 0; m < 3; ++m) {
            GameManager::Mode mode;
            // The modes get 20, 20 and 15 levels, 55 in all. With its branch, 20 props and a start
            // marker, each level adds 22 objects, or 1210 together.
            for (int id = 0; id < (m == 2 ? 15 : 20); ++id) {
                GameObject* branch = world.CreateObject("Level");
                branch->SetActive(false);
                for (int p = 0; p < kPropsPerLevel; ++p) world.CreateObject("Prop", branch);
                mode.Levels.emplace_back(branch);
                mode.Instruction.emplace_back("Find the ball");
                mode.Start_position.emplace_back(world.CreateObject("Start"));
            }
            gm->Total_Modes.push_back(std::move(mode));
        }
        for (int id = 0; id < 20; ++id) {
            GameManager::StartCutScene intro;
            intro.StartPoint = world.CreateObject("From");
            intro.TargetPoint = world.CreateObject("To");
            // Far from the start point, to give the intro camera a long way to fly.
            intro.TargetPoint->transform().SetPosition({1000, 0, 0});
            gm->CutSceneNo.push_back(intro);
        }
        GameObject* still = world.CreateObject("StillCamera");
        gm->level11camerastill = still;
        gm->focusdogs = {world.CreateObject("Focus")};
        gm->CutSceneCam = world.CreateObject("IntroCamera")->AddComponent<Camera>();
        GameObject* hud = world.CreateObject("HUD");
        hud->AddComponent<Canvas>();
        for (int i = 0; i < 4; ++i) gm->CfppButtons.emplace_back(world.CreateObject("Button", hud));
        GameObject* coins = world.CreateObject("Coins", hud);
        coins->AddComponent<ScoreManager>()->Totalcoins = world.CreateObject("Total", hud)->AddComponent<Text>();
        GameObject* second = world.CreateObject("Second");
        auto* two = second->AddComponent<twoplayer>();
        // The same dog as in the roster, not a second one, so both components refer to one object.
        two->totalplayer = {roster->Dogs[0]};
        two->map1 = world.CreateObject("map1");
        root->SetActive(true);
    }
    // Runs before the members are destroyed, so Prefs no longer points at the store when the store
    // goes.
    ~Gameplay() { Prefs::Use(nullptr); }
};

void RunFrames(benchmark::State& state, World& w) {
    bench::RunFrames(state, [&] { w.Step(kDt); });
    state.counters["objects"] = static_cast<double>(w.objectCount());
}
void BM_GameplayFrame(benchmark::State& state) {
    Gameplay g;
    // Called directly, since this scene has no instruction box whose button could be clicked.
    g.gm->InfoOK();
    RunFrames(state, g.world);
}
BENCHMARK(BM_GameplayFrame);

void BM_GameplayFrameIntroAndTracking(benchmark::State& state) {
    Gameplay g;
    // The order matters: CancelInvoke can only remove a call that is already pending, so the
    // cutscene has to be started first. `lookAt` is then set by hand, so that the camera's flight
    // and the tracking are measured in the same frames.
    g.gm->f_StartCutScene();
    g.gm->CancelInvoke("ShowInfoBox");  // keep the camera flying for the whole run
    g.gm->lookAt = true;
    RunFrames(state, g.world);
}
BENCHMARK(BM_GameplayFrameIntroAndTracking);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
