// Effects that run every frame: a masked sprite sliding back and forth along one axis (real time), a
// sprite that fades out and then switches itself off (game time), and a sky that darkens over a set
// time while the fog turns from white to black (game time).
#pragma once
#include "platform/core/engine.h"
#include "platform/media/render.h"

namespace bv {

enum class MaskAxis { X = 0, Y = 1, Z = 2 };

class UIMaskEffect : public Behaviour {
public:
    bool playOnEnable = false;
    Ref<GameObject> maskedSprite;
    MaskAxis Axis = MaskAxis::X;
    float positionDelta = 300;
    float speed = 200;
    float loopTime = 3;
    Vec3 startPosition{0, 0, 0};
    Vec3 endPosition{0, 0, 0};

    void OnEnable() override;
    // Starts another run; runs are not merged.
    void PlayEffect();
    void StopEffect();
    void OnDisable() override;
    static void Reflect(ClassInfo<UIMaskEffect>& c);

private:
    Sequence Effect();
};

class SpriteFade : public Behaviour {
public:
    float fadeSpeed = 0.5f;
    Ref<SpriteRenderer> spriteRenderer;

    void Start() override;
    void Update() override;
    static void Reflect(ClassInfo<SpriteFade>& c);
};

class SkyboxExposureDecrease : public Behaviour {
public:
    float duration = 10;
    float initialExposure = 1;
    float finalExposure = 0.2f;
    AssetRef<Material> skyboxMaterial;
    float elapsedTime = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(ClassInfo<SkyboxExposureDecrease>& c);

private:
    // The sky material lives for the whole run: its exposure goes back when this goes.
    bool exposureSaved_ = false;
    float savedExposure_ = 1;
};

}  // namespace bv
