// The Family levels' household routines.
//   WakeUp          the dog barks at the sleeping girl and she gets up and moves to her new place
//   DogStretch      at a marker, Run sends the chosen dog to a destination, and the next step arms
//   TakShower       the character walks into the shower; under a fade the scene becomes the shower panel
//   TakeBreakFast   at the bowl: the character waits, the food-drop button pours, the animations play,
//                   and the level is won (once)
//   TakeMilk        the same for milk, ending with the camera handed back instead of the win
//   DadPick_First   the ball rolls to Dad, who picks it up; a cutscene follows and the dog is placed
//   girlpickbotle   the girl picks up the bottle and the level is won
//   mom_animation   Mom picks up food, walks her route, sets it down and the level is won
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator_controller.h"
#include "platform/media/render.h"

namespace bv {

class Animator;
class SmoothLerp;
class pla;

class WakeUp : public Behaviour {
public:
    Ref<GameObject> Player;
    Ref<GameObject> mainModel;
    std::string Animation_name;  // the dog's bark
    Ref<Animator> girlAnimator;
    AssetRef<AnimationClip> Anima_1, Anima_2;  // not read
    Ref<GameObject> Camera;
    Ref<SmoothLerp> smoothLerp;
    Ref<bv::MeshRenderer> MeshRenderer;  // the sleep bubble
    Ref<GameObject> CheckPoint;
    AssetRef<Material> SleepingEmji;
    Ref<Button> Barking;
    Ref<GameObject> NewPosition;

    void OnTriggerEnter(Collider& other) override;

    void Bark();

    static void Reflect(ClassInfo<WakeUp>& c);

private:
    Sequence WakingUp();

    Button::ListenerId listener_ = 0;
};

class DogStretch : public Behaviour {
public:
    std::vector<Ref<GameObject>> SelectedDog;  // by "selecteddog"
    Ref<Button> RunBtn;
    Ref<GameObject> Destinations;
    Ref<GameObject> Player;
    Ref<GameObject> mainModel;
    AssetRef<AnimationClip> anim;
    Ref<GameObject> NextCheckpoint;
    Ref<GameObject> Joystick;

    void OnTriggerEnter(Collider& other) override;

    void RunPressed();

    static void Reflect(ClassInfo<DogStretch>& c);

private:
    Button::ListenerId listener_ = 0;
};

class TakShower : public Behaviour {
public:
    Ref<GameObject> Player;
    Ref<GameObject> ModelPlayer;  // the character as seen in the shower
    Ref<GameObject> PersanCamera;
    Ref<GameObject> CutsceneCamera;
    Ref<Image> ShowerPanel;

    void OnTriggerEnter(Collider& other) override;

    void Switch();

    static void Reflect(ClassInfo<TakShower>& c);
};

// The bowl routine that TakeBreakFast and TakeMilk share.
class BowlRoutine : public Behaviour {
public:
    Ref<GameObject> personcam, othercam, NewCamera;
    Ref<GameObject> player;  // plays "Stillfood" while waiting
    std::string Animation_name;  // not read
    Ref<GameObject> food, particles;
    Ref<GameObject> fooddrop_btn;
    Ref<GameObject> chkpoint;
    Ref<GameObject> player_position;
    std::vector<Ref<pla>> playanims;  // four
    Ref<GameObject> Setting, pause, skiplevel, Scorebar;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    void ButtonStep();
    void medcine_drop();
    void PourEnd();
    void Finish();

protected:
    virtual void Entered(GameObject&) {}
    virtual void BeforeButton() {}
    virtual void Poured() {}
    virtual void Finished() = 0;

    template <class T>
    static void ReflectBowl(ClassInfo<T>& c);
};

class TakeBreakFast : public BowlRoutine {
public:
    bool success_chk = true;  // the level is won once

    static void Reflect(ClassInfo<TakeBreakFast>& c);

protected:
    void Poured() override;
    void Finished() override;
};

class TakeMilk : public BowlRoutine {
public:
    Ref<GameObject> Model;   // the entering object
    Ref<GameObject> Player;  // not read

    static void Reflect(ClassInfo<TakeMilk>& c);

protected:
    void Entered(GameObject& who) override;
    void BeforeButton() override;
    void Finished() override;
};

class DadPick_First : public Behaviour {
public:
    Ref<GameObject> Dad;
    Ref<GameObject> Football;
    Ref<GameObject> ball_position;
    Ref<GameObject> main_cam, still_cam;
    Ref<GameObject> Ball_in_hand;
    bool fade_chk = true;  // the fade has not run yet
    bool Hold = false;     // leave Dad's "holdwalk" alone
    Ref<GameObject> Cutsceneon;
    Ref<GameObject> PlayerPos;
    std::vector<Ref<GameObject>> Player;  // the dogs, by "selecteddog"

    void OnTriggerEnter(Collider& other) override;

    void fade();
    void small_wait();
    void pick();
    void Pick_Anim();
    void Pick();
    void Success();
    void PlayerPosSet();

    static void Reflect(ClassInfo<DadPick_First>& c);
};

class girlpickbotle : public Behaviour {
public:
    Ref<GameObject> girl;
    Ref<Animator> anim;
    Ref<GameObject> Selecteddog;
    std::vector<Ref<GameObject>> Off;
    Ref<GameObject> bottle, bottle_in_hand;
    Ref<GameObject> FinalPoint, Lookat;
    bool rotate = false;

    void Start() override;
    void Update() override;

    void on();
    void off();
    void pick();
    void botle_onoff();
    void Success();

    static void Reflect(ClassInfo<girlpickbotle>& c);
};

class mom_animation : public Behaviour {
public:
    Ref<GameObject> food;
    Ref<GameObject> player;  // Mom
    std::string Animation_name;  // not read
    Ref<GameObject> particles;
    Ref<GameObject> FoodinHand, FoodOnTablel;
    float time = 0;
    float Droptime = 0;

    void Start() override;

    void OnFoodInHand();
    void OnPatrol();
    void dropfood();

    static void Reflect(ClassInfo<mom_animation>& c);

private:
    Sequence SetDown();
};

}  // namespace bv
