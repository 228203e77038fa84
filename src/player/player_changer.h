// A scripted reaction when the ball rolls into its volume: the touch controls go away, the ball stops
// counting as a collider, and nine seconds later the active character looks surprised. Once only.
#pragma once
#include "platform/core/engine.h"

namespace bv {

class player_changer : public Behaviour {
public:
    bool fader = true;  // cleared by the first ball, so the reaction runs once
    Ref<GameObject> map_marker;
    Ref<GameObject> Next_checkpoint;
    Ref<GameObject> Dog_position;
    Ref<GameObject> Player_position;
    Ref<GameObject> Camera;

    void OnTriggerEnter(Collider& other) override;
    void justfade();
    void play();

    static void Reflect(ClassInfo<player_changer>& c);
};

}  // namespace bv
