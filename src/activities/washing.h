// The care levels' washing activities.
//   CleanWound     the dog's wound cleaned and bandaged in a close-up scene, with two button presses
//   washdog        a family member washes the dog while a timer fills, and the level is won
//   handface_wash  a character washes hands and face at a basin for 4 s
//   The bath, a screen-space mini-game: drag the soap over the dog until the bar fills, then the water.
//   ObjectEnable   the bath controller: tool bar, hints, the fill bar and the two stages
//   Detect         a soap spot: each pass of the soap, in or out, adds to the bar and leaves bubbles
//   waterDetect    a rinse spot: the water's first touch adds to the bar and the spot goes
//   waterDrag      a draggable bath image that fades while dragged; faded out, the dog is clean
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio_clip.h"

namespace bv {

class Animator;
class SpriteFade;

class CleanWound : public Behaviour {
public:
    Ref<GameObject> PersonCamera;
    Ref<GameObject> CutscneCamera;
    std::vector<Ref<Button>> ActionButton;  // 0 starts the cleaning, 1 applies the bandage
    Ref<GameObject> Player;
    Ref<GameObject> mainModel;
    std::vector<Ref<GameObject>> cleanParticles;  // four
    std::vector<Ref<SpriteFade>> spriteFades;     // four
    std::string Anim_name;                        // not read
    std::vector<Ref<GameObject>> banageOn;        // four
    bool NeedLerp = false;
    bool Startlerp = false;
    Ref<GameObject> Item;
    Vec3 Startp{0, 0, 0};
    Quat StartR = kIdentity;
    Ref<GameObject> Endp;
    float TotalTime = 0;  // the carry's length, and the base of every wait of the scene
    float TimePassed = 0;
    Ref<GameObject> SetPos;
    Ref<GameObject> Particles;
    Ref<GameObject> NextParticles;
    AssetRef<AudioClip> Cleansound;
    Ref<GameObject> Bandage;

    void OnTriggerEnter(Collider& other) override;
    void Update() override;

    void StartCleaning();
    void SceneSetup();
    void BandagePressed();
    void Applyebanage();
    void SceneEnd();
    void HandBack();

    static void Reflect(ClassInfo<CleanWound>& c);

private:
    Sequence Scene();

    bool started_ = false;   // the start button acts once
    bool bandaged_ = false;  // so does the bandage button
};

class washdog : public Behaviour {
public:
    Ref<GameObject> mom;
    bool joystick = true;  // cleared for good once anything stays in the volume
    Ref<GameObject> foam;
    Ref<GameObject> bubbles;
    Ref<Image> timer;
    Ref<Image> fillimage;
    float totaltime = 0;
    float timepassed = 0;

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    void rub();
    void stopwashing();
    void success();

    static void Reflect(ClassInfo<washdog>& c);
};

class handface_wash : public Behaviour {
public:
    Ref<Animator> anim;  // set in the editor: the task acts on entry
    Ref<Button> action_button;
    Ref<GameObject> next_chkpoint;
    Ref<GameObject> mainModel;
    Ref<GameObject> Player;
    bool joystickoff = false;
    bool success = false;
    bool rotation = false;
    Ref<GameObject> lookat;
    Ref<GameObject> position;
    Ref<GameObject> particle;
    Ref<GameObject> camera;

    void OnTriggerEnter(Collider& other) override;

    void CheckPointTask();
    void disable_washinng();
    void comp();

    static void Reflect(ClassInfo<handface_wash>& c);

private:
    Button::ListenerId listener_ = 0;
};

class ObjectEnable : public Behaviour {
public:
    static Ref<ObjectEnable> Instance;

    Ref<Image> PickBar;
    Ref<Image> Soap;
    std::vector<Ref<Image>> tutorial;  // 0 the start hint, 1 the soap hint, 2 the water hint
    Ref<Image> FillBar;
    Ref<Image> FillingBar;
    Ref<Image> water;
    Ref<GameObject> Bubbles;
    Ref<GameObject> OffDog;
    Ref<GameObject> OnDog;
    Ref<GameObject> camera;
    Ref<Button> showerButton;
    Ref<Button> WaterButton;
    Ref<GameObject> Particles;

    void Awake() override;
    void Start() override;

    void soapSetup();
    void SoapFillBar(float value);
    void WaterSetup();
    void waterBar(float value);

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<ObjectEnable>& c);

private:
    void ShowHint(size_t index, bool shown);
    Sequence ShowBarAfterHint();
    Sequence CleanDog();
};

class Detect : public Behaviour, public Trigger2DHandler {
public:
    Original Bubble;  // the bubble effect left at the soap
    Ref<GameObject> DesiredParent;
    float triggerCount = 0;

    void OnTrigger2DEnter(UITrigger2D& other) override;
    void OnTrigger2DExit(UITrigger2D& other) override;

    static void Reflect(ClassInfo<Detect>& c);

private:
    void Rubbed(UITrigger2D& soap);
};

class waterDetect : public Behaviour, public Trigger2DHandler {
public:
    float triggerCount = 0;

    void OnTrigger2DEnter(UITrigger2D& other) override;

    static void Reflect(ClassInfo<waterDetect>& c);
};

class waterDrag : public Behaviour, public PointerHandler {
public:
    Ref<Image> WaterImage;
    Ref<GameObject> BubbleParticleles;
    std::vector<Ref<GameObject>> selectedDog;  // one clean dog per breed, by "selecteddog"
    Ref<GameObject> selectedDogoff;
    Ref<GameObject> Camera;
    float initialAlpha = 1;

    void Start() override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    static void Reflect(ClassInfo<waterDrag>& c);

private:
    Sequence FadeOut();

    SequenceId fade_;
};

}  // namespace bv
