// Scripted motion of scene objects.
//   SmoothLerp   glides its object into a target pose once, from its first frame
//   Lerp         moves one object onto another's pose over a set time while `lerp` is on
//   LerpMe       turns the character toward a pose once it walks in, and hands the camera back
//   ThrowObject  the shock-and-collapse reaction: a zap at 1.3 s, the fall at 2.3 s
#pragma once
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"

namespace bv {

class GameManager;

class SmoothLerp : public Behaviour {
public:
    Ref<GameObject> targetTransform;
    float lerpSpeed = 0;  // the glide lasts half of this

    void Start() override;

    void SmoothMoveAndRotate();

    static void Reflect(ClassInfo<SmoothLerp>& c);

private:
    Sequence Glide();
};

// In its own namespace: bv::Lerp is the math helper. Scene data knows it as "Lerp".
namespace npc {
class Lerp : public Behaviour {
public:
    bool lerp = false;
    float TotalTime = 0;
    float Timepassed = 0;
    Vec3 startp{0, 0, 0};
    Quat startR = kIdentity;
    Ref<GameObject> Obj;
    Ref<GameObject> Endp;

    void Start() override;
    void Update() override;

    static void Reflect(ClassInfo<Lerp>& c);
};
}  // namespace npc

class LerpMe : public Behaviour {
public:
    Ref<GameObject> LerpPos;
    bool Move = false;  // never cleared: the turn goes on for as long as the component lives
    Ref<GameObject> Player;
    Ref<GameManager> GM;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void Update() override;

    static void Reflect(ClassInfo<LerpMe>& c);
};

class ThrowObject : public Behaviour {
public:
    Ref<GameObject> targetPosition;  // not read
    float lerpSpeed = 2;             // not read
    Ref<GameObject> Girl;
    AssetRef<AudioClip> ElectricShock;
    Ref<GameObject> Starparticles;

    void Start() override;

    void StartLerping();
    void LerpToTargetPosition();

    static void Reflect(ClassInfo<ThrowObject>& c);

private:
    Sequence Collapse();
};

}  // namespace bv
