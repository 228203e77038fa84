// Level trigger scripts that switch minimap markers, fade the screen and cut to other cameras.
//   map_marker_on_start  `time` after its first frame, the dogs' minimap markers come on
//   fade_and_on          walking in takes its marker off the map and fades; with `A_drive`, the
//                        drive's cut-scene starts and the character is put at `spawm_p`
//   misguide             fades, then cuts to the still camera as the puppy runs off
//   juston               walking in fades and puts the character and the dog at their spots
//   updown               the climb over an obstacle, played as a cut with an animated double,
//                        which wins the level
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class Camera;

class map_marker_on_start : public Behaviour {
public:
    std::vector<Ref<GameObject>> dogs;
    float time = 0;

    void Start() override;

    void MarkersOn();

    static void Reflect(ClassInfo<map_marker_on_start>& c);
};

class fade_and_on : public Behaviour {
public:
    bool A_drive = false;
    bool P_change = false;  // not read
    Ref<GameObject> Player;
    Ref<GameObject> spawm_p;
    Ref<GameObject> Cutscene;
    Ref<GameObject> marker_on_enter;

    void OnTriggerEnter(Collider& other) override;

    void StartDrive();

    static void Reflect(ClassInfo<fade_and_on>& c);
};

class misguide : public Behaviour {
public:
    Ref<GameObject> stillcam;
    Ref<GameObject> puppy;

    void Start() override;

    void CutToPuppy();

    static void Reflect(ClassInfo<misguide>& c);
};

class juston : public Behaviour {
public:
    Ref<GameObject> Player;
    Ref<GameObject> Dog;
    Ref<GameObject> player_pos;
    Ref<GameObject> Dog_pos;

    void OnTriggerEnter(Collider& other) override;

    void PlaceBoth();

    static void Reflect(ClassInfo<juston>& c);
};

class updown : public Behaviour {
public:
    bool fader = false;
    Ref<GameObject> dummy;  // the animated double
    Ref<GameObject> Player;
    Ref<bv::Camera> stillcam;
    Original SuccessParticles;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<updown>& c);

private:
    Sequence Climb();
};

}  // namespace bv
