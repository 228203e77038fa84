// Level cutscenes.
//   Game_CutScene     one camera gliding from where it stands to a final point (or holding still),
//                     maybe looking at a target or the chosen puppy, with a caption that types itself;
//                     it ends by handing over to play, fading into the next merged shot, or fading
//                     back from a scene in the middle of play; the player can skip it
//   Cutscene_Manager  a list of shots (usually cameras flying along paths) switched one after another;
//                     at the end it opens the info box and gives the game camera back
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/render.h"

namespace bv {

class GameManager;

class Game_CutScene : public Behaviour {
public:
    Ref<GameManager> GM;  // replaced by the instance on the first frame
    Ref<GameObject> Camera;
    Ref<GameObject> InitialPoint;
    Ref<GameObject> FinalPoint;  // the glide's end pose
    Ref<GameObject> CameraLookAt;
    Vec3 Initial{0, 0, 0};
    Vec3 Final{0, 0, 0};
    Quat SRP = kIdentity;
    Quat FRP = kIdentity;
    float SceneTime = 0;  // the glide, and the hold before the end
    float timepassed = 0;
    bool StillCamera = false;
    bool MergeScene = false;  // fade into MergedScene at the end
    Ref<GameObject> MergedScene;
    bool StartSceneInstruction = false;  // the level's opening cutscene
    bool MiddleScene = false;            // a cutscene during play
    bool CarCam = false;
    bool PersonCam = false;
    bool ShowInfo = false;
    std::vector<Ref<GameObject>> EnableSt;
    std::vector<Ref<GameObject>> DisableSt;
    std::vector<Ref<GameObject>> EnableEnd;
    std::vector<Ref<GameObject>> DisableEnd;
    Ref<Image> CutScenePanel;
    Ref<Text> CutSceneText;
    std::string TextString;  // the caption; empty: none
    bool lookat_diff_dogs = false;  // look at the chosen puppy
    std::vector<Ref<GameObject>> dif_dogs;
    bool change_target = false;  // then at new_target
    float changetarget_time = 5;
    Ref<GameObject> new_target;
    bool no_cutscene_skip = false;
    Ref<GameObject> playIdle;

    void Start() override;
    void Update() override;

    void SkipCutscene();
    void on();
    void EnableStart();
    void DisableStart();
    void EnableLast();
    void DisableLast();

    static void Reflect(ClassInfo<Game_CutScene>& c);

private:
    GameManager* Gm() const;
    Sequence Scene();
    Sequence MiddleEnding();
    void EndSwitch();
    void HandOver();
    void RetireSkipButton();

    SequenceId scene_;
    Ref<GameObject> puppy_;  // the chosen puppy the camera looks at, found at the start
};

class Cutscene_Manager : public Behaviour {
public:
    std::vector<Ref<bv::Camera>> Total_Cams;  // the shots; shot 0's is on at the start
    int i = 0;
    Ref<Button> Skip;
    std::vector<Ref<GameObject>> OnItems;
    std::vector<Ref<GameObject>> OffItems;
    std::vector<Ref<GameObject>> OnItems_end;
    std::vector<Ref<GameObject>> OffItems_end;

    void Start() override;

    void check();
    void nextcamon();
    void skipcutscene();
    void ItemChange();
    void ItemChange_end();

    static void Reflect(ClassInfo<Cutscene_Manager>& c);

private:
    bool LastShot() const { return i + 1 >= static_cast<int>(Total_Cams.size()); }
    Button::ListenerId listener_ = 0;
};

}  // namespace bv
