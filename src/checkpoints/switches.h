// Small building blocks levels use beside the checkpoints.
//   Switch_Off     the character switches off a switchboard in a three-shot cutscene ending in a throw
//   enable_disable after `onoffTime`, switches two prop sets
//   OnOffObject    after `GivenTime`, switches two prop sets
//   On_After_Time  blinks `House` off and on, then wins the level
// The timed ones start when they are first switched on.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator.h"
#include "platform/media/audio_clip.h"
#include "platform/media/render.h"

namespace bv {

class ThrowObject;

class Switch_Off : public Behaviour {
public:
    Ref<GameObject> Player;
    Ref<GameObject> mainModel;
    Ref<Button> SwitchOff;
    std::string Animation_name;  // the character's state
    Ref<GameObject> PerscondCamera;
    Ref<GameObject> CutsceneCamera;
    Ref<GameObject> CutsceneCamera_1;
    Ref<Animator> switchBoardAnim;
    Ref<GameObject> Particles;  // the marker
    Ref<ThrowObject> throw_Ball;
    Ref<SpriteRenderer> SwitchBoard;
    AssetRef<Sprite> OffBoard;
    AssetRef<AudioClip> Switchoff;

    void OnTriggerEnter(Collider& other) override;

    // The switch button's press: the three shots.
    void Press();

    static void Reflect(ClassInfo<Switch_Off>& c);

private:
    Sequence Shots();
    bool attached_ = false;
};

class enable_disable : public Behaviour {
public:
    std::vector<Ref<GameObject>> OnItems;
    std::vector<Ref<GameObject>> OffItems;
    float onoffTime = 0.6f;

    void Start() override;

    static void Reflect(ClassInfo<enable_disable>& c);

private:
    Sequence Switch();
};

class OnOffObject : public Behaviour {
public:
    float GivenTime = 0;
    std::vector<Ref<GameObject>> EnableObject;
    std::vector<Ref<GameObject>> DisEnableObject;

    void Start() override;

    static void Reflect(ClassInfo<OnOffObject>& c);

private:
    Sequence Switch();
};

class On_After_Time : public Behaviour {
public:
    Ref<GameObject> House;

    void Start() override;

    static void Reflect(ClassInfo<On_After_Time>& c);

private:
    Sequence BlinkAndWin();
};

}  // namespace bv
