// The level controller of the gameplay scene. That one scene holds every level of the three modes as
// inactive branches; GameManager switches on the branch of the saved mode and level, places the
// character the level is played with, parks the family car, and owns the HUD and the boxes that
// interrupt play: instruction, pause, settings, success, failure and skip. It runs the level intro
// flight and the screen fade, pays the level's coins and advances the saved progress when the level
// is won. Everything else in a level reaches it through `Instance`.
#pragma once
#include <string>
#include <vector>

#include "level/object_steps.h"
#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/media/render.h"

namespace bv {

class GameManager : public Behaviour {
public:
    // One level's intro flight: from StartPoint towards TargetPoint, then the instruction box.
    // OwnCutScene: the level opens with a cutscene of its own, which shows the box; no flight.
    struct StartCutScene {
        Ref<GameObject> StartPoint;
        Ref<GameObject> TargetPoint;
        float TimeOfScene = 3;
        bool OwnCutScene = false;
        bool given() const { return StartPoint || OwnCutScene; }
        static void Reflect(RecordInfo<StartCutScene>& r);
    };
    // One mode's levels: per level index, the branch root, the instruction text and the start pose;
    // and the entries a level of this mode gives over the shared per-index tables (an intro without
    // a start point and reward -1 fall back to CutSceneNo and LevelScore; docs/behaviour-notes.md).
    // The level files fill them.
    struct Mode {
        std::vector<Ref<GameObject>> Levels;
        std::vector<std::string> Instruction;
        std::vector<Ref<GameObject>> Start_position;
        std::vector<StartCutScene> CutSceneNo;
        std::vector<int> LevelScore;
        static void Reflect(RecordInfo<Mode>& r);
    };

    // ---- level start and layout
    std::vector<Mode> Total_Modes;            // by mode number
    std::vector<StartCutScene> CutSceneNo;    // by level index
    std::string key_M1 = "M1", key_M2 = "M2", key_M3 = "M3";
    int check_currunt_mode = 0;
    int ID = 0;
    bool StartScene = false;  // the intro camera is flying
    bool lookAt = false;      // the still camera keeps turning towards the dog
    int level_20_value = 0;
    int add = 0;
    std::vector<Ref<GameObject>> iList;  // touch buttons remembered by HideGameGUI
    Ref<GameObject> Player;              // the active character
    Ref<GameObject> targetdog;
    std::vector<Ref<GameObject>> focusdogs;
    Ref<GameObject> Environment, Park;
    Ref<Camera> MainCamera;
    Ref<Camera> CutSceneCam;
    Ref<Animator> Map;
    Ref<GameObject> MapCanvas;
    Ref<Canvas> ButonsCanvas;
    Ref<GameObject> Joystick;
    std::vector<Ref<GameObject>> CfppButtons;  // touch buttons 0..3
    Ref<GameObject> CFSprint;
    AssetRef<Sprite> humansprint, Animalsprint;
    Ref<Button> skiplevelbtn;
    Ref<GameObject> Car;
    Ref<GameObject> Carpos, Carposlevel7, CarPosMode3;
    Ref<GameObject> door_pet, gg, doginhand;
    std::vector<Ref<GameObject>> PlayerSpawnPosition;
    Ref<GameObject> level11camerastill;
    Ref<GameObject> racedog, racedog_2, racedog_3;
    AssetRef<AnimatorController> BeagleAnimator, PugAnimator;
    AssetRef<Material> skyboxMaterial;
    std::vector<int> LevelScore;  // coin reward by level index
    // Held for level scripts.
    // picksound_ is the field the level scripts mean by "GameManager.picksound".
    AssetRef<AudioClip> Breakthings, Handwash, dogbark, hitsount, picksound_, Hit_withcones;
    // What the coin, bone, hit and breakage scripts copy: a template, or a model kept in the scene.
    Original COinsModel, BoneModel;
    Ref<Text> cointext, bonetext;
    Original HitParticle, BrokenCrate, BrokenDrum;
    Ref<GameObject> joystickHand;
    Ref<GameObject> coindeduction_box;
    Ref<Text> coindeduction;
    Ref<GameObject> Maincam;

    // ---- level outcome
    Ref<Image> SuccessBox;
    Ref<Image> BannerImage;
    Ref<GameObject> RateBox;
    Ref<GameObject> Success_box_1;
    Ref<Image> Newmodebox;
    Ref<Button> NextMode;
    std::vector<AssetRef<Sprite>> NextModeSprite;  // 0 Training, 1 Adventure
    Ref<Image> blackImage;
    Ref<Image> FailedBox;
    Ref<Image> SkipBox;
    Ref<Image> VideoNotAvailPopup;
    Ref<Text> PlayerReward;
    Ref<Image> Donjob, Levelcompletepop;
    Ref<Button> Watch_video;
    Ref<Canvas> VehicleCanvas;
    AssetRef<AudioClip> FailSound;
    AssetRef<AudioClip> ButtonSound;

    // ---- HUD, pause and info box
    Ref<Image> InfoBox;
    Ref<Text> InfoText;
    Ref<Image> PauseBox;
    Ref<Text> pause_txt;
    Ref<Image> SettingBox;
    Ref<Button> SkipCutscene_btn, Skip_Mypath_cutscene_btn;
    Ref<Image> RacePanel, RacePanel_2;
    Ref<GameObject> TriggerParticle;
    std::vector<Ref<GameObject>> TutorialPanel;
    Ref<Button> Sit_Animation_btn, Stand_Animation_btn, Sleep_Animation_btn;
    Ref<GameObject> sptxt1, sptxt2, sptxt3;

    // ---- intro and fade
    Ref<Image> FadeImage;

    static Ref<GameManager> Instance;
    // Whether the level's last checkpoint is done (the checkpoints' class-wide flag); installed by
    // the checkpoint layer. Unset reads as "not done".
    static bool (*TasksDone)();

    // ---- hooks
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- level start (game_manager.cpp)
    void CarPosiTion();
    void HideCanvas();
    void ShowCanvas();
    // Shows or hides touch button `index` of `CfppButtons`; a missing entry is warned and skipped.
    void ShowControlButton(int index, bool shown);

    // ---- level outcome (level_outcome.cpp)
    void OnSuccessCam();
    void OffSuccessCam();
    void LevelComplete();
    void LevelUP();
    void ShowSuccessBox();
    void ShowLargeBanner();
    void ShowAd();
    void SuccessNext();
    void SuccessRestart();
    void newmodes();
    void Restart();
    void Home();
    void RateUs();
    void NoRate();
    void DoubleCoins();
    void ShowFailedBox();
    void FailedBox1();
    void SkipWindow();
    void SkipYes();
    void SkipNO();
    void sKIPLevel();
    void NotAvilableOff();

    // ---- HUD, pause and info box (level_hud.cpp)
    void ButtonClickSound();
    void Play(AssetRef<AudioClip> clip) { Play(clip, 1.0f); }
    void Play(AssetRef<AudioClip> clip, float volume);
    void PlayByName(std::string clip);  // bindings: a clip by asset name, at full volume
    void HideGameGUI();
    void ShowGameGUI();
    void ShowInfoBox();
    void HideInfoBox();
    void InfoOK();
    void Pause();
    void Resume();
    void settings();
    void off_setting();
    void timescale();
    void DialogueCheck();
    void TutorialFun();
    void sit();
    void Stand();
    void Walk();
    void show_target(Ref<GameObject> target);
    void Hide_target(Ref<GameObject> target);

    // ---- intro and fade (level_intro.cpp)
    void f_StartCutScene();
    void ImageFade();
    void FadeImageFalse();

    // The level-won sequence ran in this scene (it runs once; see Success_Trigger).
    bool levelWon() const { return levelWon_; }
    void MarkLevelWon() { levelWon_ = true; }

    static void ResetForTests();
    static void Reflect(ClassInfo<GameManager>& c);

private:
    const Mode* CurrentMode() const;
    // key_M1, key_M2 or key_M3 for the mode (a valid one).
    const std::string& NextLevelKey(int mode) const;
    void ChoosePreset();
    void ApplyLevelProps();
    void SetCarCollider(bool on);
    void SetTimeScale(float scale);
    void SetMapShown(bool shown);
    GameObject* Roster(int index) const;
    void SetSlopeAndStep(int rosterIndex, float slope, float step);
    GameObject* CutsceneDog() const;
    void ShowVideoNotAvailable();
    int LevelReward(int index) const;
    // Builds the walkable mesh of the level as laid out at its start (or takes it from the cache).
    void BakeWalkableMesh();
    // The intro of level `ID` in the current mode: the mode's own entry, else the shared one; null
    // when neither exists.
    const StartCutScene* Intro() const;
    Sequence FadeIn();
    Sequence FadeOut();
    Sequence ShowLater(Ref<Button> button, float seconds);

    bool levelWon_ = false;
};

}  // namespace bv
