/*
 * Sends characters over the navigation mesh and gives the controls back when they arrive.
 * NavMeshMove hands its agent the speed and the goal in one go, and after that only measures how
 * far is left. That distance does not end the walk here: a NavMeshOff volume does, when an object
 * tagged "dogs" enters it. NavmeshOn is the delayed start, enabling walkers from its list.
 */
#include "npc/nav_moves.h"

#include "level/game_manager.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "player/roster_slots.h"

namespace bv {

// ---- NavMeshMove ----------------------------------------------------------------------------------

void NavMeshMove::Reflect(ClassInfo<NavMeshMove>& c) {
    c.Field("agent", &NavMeshMove::agent)
        .Field("Destination", &NavMeshMove::Destination)
        .Field("distance", &NavMeshMove::distance)
        .Field("StoppingDistance", &NavMeshMove::StoppingDistance)
        .Field("speed", &NavMeshMove::speed)
        .Field("run", &NavMeshMove::run)
        .Operation("StarMove", &NavMeshMove::StarMove);
}
BV_REGISTER_COMPONENT(NavMeshMove);

void NavMeshMove::Start() { StarMove(); }

void NavMeshMove::StarMove() {
    agent = GetComponent<NavMeshAgent>();
    // The goal's position is read once, so a Destination that moves later is not followed until
    // StarMove is called again. Without an agent the run animation below is still set.
    if (agent) {
        agent->speed = speed;
        if (Destination) agent->SetDestination(Destination->transform().position());
    }
    if (run)
        if (Animator* a = CharacterAnimator(&gameObject())) a->SetBool("run", true);
}

void NavMeshMove::Update() {
    // Straight-line distance, not the length of the path around obstacles.
    if (Destination) distance = Distance(transform().position(), Destination->transform().position());
}

// ---- NavMeshOff -----------------------------------------------------------------------------------

void NavMeshOff::Reflect(ClassInfo<NavMeshOff>& c) {
    c.Field("Checkpoints", &NavMeshOff::Checkpoints)
        .Field("player", &NavMeshOff::player)
        .Field("NotGUI", &NavMeshOff::NotGUI);
}
BV_REGISTER_COMPONENT(NavMeshOff);

void NavMeshOff::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("dogs")) return;
    GameObject& dog = other.gameObject();
    player = &dog;
    Vec3 facing = dog.transform().eulerAngles();
    // Only the heading is taken over: a dog at (5, 90, 0) entering a volume turned to 200 ends at
    // (5, 200, 0).
    facing.y = transform().eulerAngles().y;
    dog.transform().SetEulerAngles(facing);
    if (Animator* a = CharacterAnimator(&dog)) a->SetBool("run", false);
    if (auto* walker = dog.GetComponent<NavMeshMove>()) walker->SetEnabled(false);
    if (Checkpoints) Checkpoints->SetActive(true);
    if (auto gm = GameManager::Instance; gm && !NotGUI) {
        level::SetShown(gm->Joystick, true);
        gm->ShowControlButton(0, true);
    }
    // Switching the volume off keeps later arrivals from repeating the hand-over until something
    // activates it again.
    gameObject().SetActive(false);
}

// ---- NavmeshOn ------------------------------------------------------------------------------------

void NavmeshOn::Reflect(ClassInfo<NavmeshOn>& c) {
    c.Field("navMeshMove", &NavmeshOn::navMeshMove)
        .Field("waittime", &NavmeshOn::waittime)
        .Operation("Wait", &NavmeshOn::Wait);
}
BV_REGISTER_COMPONENT(NavmeshOn);

void NavmeshOn::Start() { Invoke(&NavmeshOn::Wait, waittime); }

void NavmeshOn::Wait() {
    // Entries 0 and 1; a shorter list starts what it has.
    for (size_t i = 0; i < 2 && i < navMeshMove.size(); ++i)
        if (navMeshMove[i]) navMeshMove[i]->SetEnabled(true);
}

}  // namespace bv
