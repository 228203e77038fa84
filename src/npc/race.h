// Traffic, races and the drive-along ending.
//   Traffic_Car         drives its route once and stays at the last point
//   RaceStart           the race button: the dog sprints, the opponent runs its route
//   RaceResult          the finish line (and the football goal): decides the race once
//   level_c_auto_drive  the drive-along ending: the camera cut at 1.5 s, the level won 2 s later
//   stoptyre            a "deeesal" arriving stops the wheels spinning
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator_controller.h"

namespace bv {

class NavMeshAgent;

class Traffic_Car : public Behaviour {
public:
    std::vector<Ref<GameObject>> points;
    Ref<GameObject> destination;
    Ref<NavMeshAgent> agent;
    float Stoping_Distance = 0;
    float Speed = 0;
    float change_destination_time = 0.5f;  // a distance in metres, despite the name
    Ref<GameObject> FL, FR, RL, RR;        // not read
    int counter = 0;
    bool Route_complete = false;

    void Start() override;
    void Update() override;

    void NextPoint();

    static void Reflect(ClassInfo<Traffic_Car>& c);

private:
    void SendTo(int index);
};

class RaceStart : public Behaviour {
public:
    Ref<Button> RaceButton;
    std::vector<Ref<GameObject>> Player;  // the player's dogs, by "selecteddog"
    Ref<GameObject> Opp_Player;

    void Start() override;

    void StarRace();

    static void Reflect(ClassInfo<RaceStart>& c);
};

class RaceResult : public Behaviour {
public:
    Ref<GameObject> Particle;
    Ref<GameObject> Oppenent;
    Original SuccesParticles;
    std::vector<Ref<GameObject>> Oppenent1;                   // the other runners, stopped with `Oppenent`
    AssetRef<AnimationClip> EatingOpponent, PlayerShowOff;  // not read

    void OnTriggerEnter(Collider& other) override;

    // The line has decided the race (or the goal was scored); later arrivals change nothing.
    bool decided() const { return decided_; }

    static void Reflect(ClassInfo<RaceResult>& c);

private:
    void DogWins(GameObject& dog);
    void StopOpponent(GameObject* runner);
    void OpponentWins(GameObject& opponent);
    void Goal(GameObject& ball);
    void CloseLine();
    bool decided_ = false;
};

class level_c_auto_drive : public Behaviour {
public:
    Ref<GameObject> mom_camera, rotate_cam;

    void Start() override;

    static void Reflect(ClassInfo<level_c_auto_drive>& c);

private:
    Sequence Ending();
};

class stoptyre : public Behaviour {
public:
    Ref<GameObject> t1, t2;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<stoptyre>& c);
};

// Stops a runner where it is: its agent, its patrol and (unless `keepAnimator`) its animator off.
void StopRunner(GameObject* runner, bool keepAnimator);

}  // namespace bv
