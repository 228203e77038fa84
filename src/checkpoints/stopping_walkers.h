// Level trigger scripts that stop walkers and set companions going.
//   stopdog              a dog walking in sits (or stands), and the level is won `time` later
//   level10stop          the cut-scene dog stops patrolling and stands; the level is won 2 s later
//   girlstop             anything but the character walking in stops the girl, who claps
//   stop                 the pharmacist's counter: stops whoever patrols in; with `med`, the
//                        medicine is put on the counter
//   mom_position_change  Mum is put back at a spot when the character walks in
//   script_changer       a lost dog that follows the character once found; the fourth find of a
//                        round arms the dog's `checkpoint`
//   onstart              switches on the companion `follow` above it on its first frame
//   collectfruits        1 s in, the shopkeeper starts walking and the HUD goes
//   CollectMutton        1 s in, the shopkeeper starts walking, the touch controls go and the
//                        clock shows
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class NavMeshAgent;

class stopdog : public Behaviour {
public:
    bool sitdog = false;
    bool otherModeanim = false;
    Ref<GameObject> Model;
    std::string animation_name;
    float time = 2;

    void OnTriggerEnter(Collider& other) override;

    void Finish();

    static void Reflect(ClassInfo<stopdog>& c);
};

class level10stop : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

    void StandDog();
    void Finish();

    static void Reflect(ClassInfo<level10stop>& c);
};

class girlstop : public Behaviour {
public:
    Ref<GameObject> girl;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<girlstop>& c);
};

class stop : public Behaviour {
public:
    Ref<GameObject> pharmacist;
    bool med = false;  // set by the medicine task
    Ref<GameObject> medoncounter;
    Ref<GameObject> medinhand;

    static Ref<stop> Instance;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void PutOnCounter();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<stop>& c);
};

class mom_position_change : public Behaviour {
public:
    Ref<GameObject> mom_follow;
    Ref<GameObject> spawn_pos;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<mom_position_change>& c);
};

class script_changer : public Behaviour {
public:
    bool b_Animator = false;
    std::vector<Ref<GameObject>> total_Player;  // one per breed, by "selecteddog"
    Ref<GameObject> Player;
    Ref<GameObject> mainModel;
    float MoveSpeed = 1;  // not read
    float MinDist = 0.5f;
    float DetectDistance = 0;
    Ref<NavMeshAgent> agent;
    Ref<GameObject> followimage;
    bool check = true;  // not found yet
    Ref<GameObject> checkpoint;

    void Start() override;
    void Update() override;

    void HideFollowImage();

    static void Reflect(ClassInfo<script_changer>& c);

private:
    void CountFind();
    void StartRunning();
    void SetRun(bool on);
};

class onstart : public Behaviour {
public:
    void Start() override;

    static void Reflect(ClassInfo<onstart>& c);
};

class collectfruits : public Behaviour {
public:
    Ref<GameObject> shopkeeper;

    void Start() override;

    void ShopkeeperWalks();

    static void Reflect(ClassInfo<collectfruits>& c);
};

class CollectMutton : public Behaviour {
public:
    Ref<GameObject> shopkeeper;
    Ref<GameObject> CLockon;

    void Start() override;

    void ShopkeeperWalks();

    static void Reflect(ClassInfo<CollectMutton>& c);
};

}  // namespace bv
