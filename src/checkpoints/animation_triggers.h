// Level trigger scripts that start animations.
//   pla                     plays `Animation_name` on its own animator when first on (with
//                           `ScondTime`, again 0.6 s and 1.1 s later)
//   play                    sets its own animator's "walk" on the first frame
//   playanimation           plays "justwalk" on its own animator on the first frame
//   playanimationaftertime  plays `Animationname` on `Model` `time` seconds after its first frame
//   playanim                a throw: the ball shows in the hand, flies off as the real ball, then
//                           the thrower claps
//   animation               after 2 s starts walking straight ahead, 0.8 units per second
//   idle                    a dog walking in stands idle
//   falldog                 once armed (`chk`), the next dog walking in falls down with a bark
//   onitems                 Dad takes his food when the character comes by; the briefcase swaps
//                           in and the level is won
#pragma once
#include <string>

#include "platform/core/engine.h"

namespace bv {

class Animator;

class pla : public Behaviour {
public:
    std::string Animation_name;
    Ref<Animator> anim;
    bool ScondTime = false;

    void Start() override;

    static void Reflect(ClassInfo<pla>& c);

private:
    Sequence PlayAgain();
};

class play : public Behaviour {
public:
    Ref<Animator> anim;

    void Start() override;

    static void Reflect(ClassInfo<play>& c);
};

class playanimation : public Behaviour {
public:
    void Start() override;

    static void Reflect(ClassInfo<playanimation>& c);
};

class playanimationaftertime : public Behaviour {
public:
    Ref<GameObject> Model;
    std::string Animationname;
    float time = 0;
    bool SecondAnimation = false;  // not read

    void Start() override;

    void PlayOnModel();

    static void Reflect(ClassInfo<playanimationaftertime>& c);
};

class playanim : public Behaviour {
public:
    std::string Animation;
    Ref<Animator> anim;
    Ref<GameObject> ball_in_hand;
    Ref<GameObject> orignl_ball;

    void Start() override;

    static void Reflect(ClassInfo<playanim>& c);

private:
    Sequence Throw();
};

class animation : public Behaviour {
public:
    bool foranotherlevel = false;
    std::string animation_name_foranother;
    Ref<Animator> anim;
    bool run = false;

    void Start() override;
    void Update() override;

    void StartWalking();

    static void Reflect(ClassInfo<animation>& c);
};

class idle : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<idle>& c);
};

class falldog : public Behaviour {
public:
    bool chk = false;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<falldog>& c);
};

class onitems : public Behaviour {
public:
    Ref<GameObject> pehlywala_brief;
    Ref<GameObject> briefcase;
    Ref<GameObject> dad;
    std::string Animation_name;  // not read

    void OnTriggerStay(Collider& other) override;

    static void Reflect(ClassInfo<onitems>& c);

private:
    Sequence SwapAndWin();
};

}  // namespace bv
