// Level trigger scripts that turn things and the view.
//   changercameraangle  holds the follow camera at a pitch of 30° inside a room, and gives back
//                       15..20 when anything walks out
//   lookat              keeps its object facing `Object`, or the chosen dog of `Players`
//   rotation            spins its object by (x, y, z) degrees every frame (per frame, not per second), for
//                       `time` seconds when `ofatertime` is set, otherwise for as long as it is on
//   rotatefailed        circles its object round `target` at 25° per second
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class changercameraangle : public Behaviour {
public:
    Ref<GameObject> Camera;  // carries the follow camera

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(ClassInfo<changercameraangle>& c);

private:
    void SetPitchLimits(float low, float high);
};

class lookat : public Behaviour {
public:
    bool ifplayer = false;
    std::vector<Ref<GameObject>> Players;  // by "selecteddog"
    Ref<GameObject> Object;
    Ref<GameObject> Player;

    void Awake() override;
    void Update() override;

    static void Reflect(ClassInfo<lookat>& c);
};

class rotation : public Behaviour {
public:
    int x = 0, y = 2, z = 0;  // degrees per frame
    bool ofatertime = false;
    float time = 0;
    bool stop = false;

    void Start() override;
    void Update() override;

    void StopRotating();

    static void Reflect(ClassInfo<rotation>& c);
};

class rotatefailed : public Behaviour {
public:
    Ref<GameObject> target;
    Vec3 point{0, 0, 0};  // where target stands this frame

    void Update() override;

    static void Reflect(ClassInfo<rotatefailed>& c);
};

}  // namespace bv
