// Sending a character to a point over the navigation mesh and handing control back on arrival.
//   NavMeshMove  walks its object to `Destination` from the first frame, and keeps `distance` to it
//   NavMeshOff   a "dogs" arriving here stops walking, faces the volume's heading, and the controls
//                (unless `NotGUI`) and the next checkpoint come back
//   NavmeshOn    starts the first two walkers of its list `waittime` seconds after its first frame
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class NavMeshAgent;

class NavMeshMove : public Behaviour {
public:
    Ref<NavMeshAgent> agent;
    Ref<GameObject> Destination;
    float distance = 0;
    float StoppingDistance = 0;  // read by the footprint trail, not by the agent
    float speed = 0;
    bool run = false;

    void Start() override;
    void Update() override;

    void StarMove();

    static void Reflect(ClassInfo<NavMeshMove>& c);
};

class NavMeshOff : public Behaviour {
public:
    Ref<GameObject> Checkpoints;
    Ref<GameObject> player;
    bool NotGUI = false;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<NavMeshOff>& c);
};

class NavmeshOn : public Behaviour {
public:
    std::vector<Ref<NavMeshMove>> navMeshMove;
    float waittime = 0;

    void Start() override;

    void Wait();

    static void Reflect(ClassInfo<NavmeshOn>& c);
};

}  // namespace bv
