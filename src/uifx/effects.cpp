/*
 * Three independent components that change a visual value over time. The mask slides in an endless
 * coroutine, begun by enabling or PlayEffect and ended by StopEffect or disabling. The other two
 * advance in Update and end themselves: the fade deactivates its whole object, the sky only
 * disables its component. The sky also writes to global render settings and to its material, of
 * which the exposure alone is put back on destruction.
 */
#include "uifx/effects.h"

#include <algorithm>

namespace bv {

// ---- sliding mask

void UIMaskEffect::Reflect(ClassInfo<UIMaskEffect>& c) {
    c.Enum<MaskAxis>({{"X", MaskAxis::X}, {"Y", MaskAxis::Y}, {"Z", MaskAxis::Z}})
        .Field("playOnEnable", &UIMaskEffect::playOnEnable)
        .Field("maskedSprite", &UIMaskEffect::maskedSprite)
        .Field("Axis", &UIMaskEffect::Axis)
        .Field("positionDelta", &UIMaskEffect::positionDelta)
        .Field("speed", &UIMaskEffect::speed)
        .Field("loopTime", &UIMaskEffect::loopTime)
        .Field("startPosition", &UIMaskEffect::startPosition)
        .Field("endPosition", &UIMaskEffect::endPosition)
        .Operation("PlayEffect", &UIMaskEffect::PlayEffect)
        .Operation("StopEffect", &UIMaskEffect::StopEffect);
}
BV_REGISTER_COMPONENT(UIMaskEffect);

void UIMaskEffect::OnEnable() {
    // The enum values 0, 1 and 2 serve directly as the index of the vector component.
    const int axis = static_cast<int>(Axis);
    // Both ends are rebuilt on every enable, so stored values are overwritten. The defaults give
    // (300, 0, 0) and (-300, 0, 0).
    startPosition = endPosition = Vec3(0, 0, 0);
    startPosition[axis] = positionDelta;
    endPosition[axis] = -positionDelta;
    if (playOnEnable) PlayEffect();
}

void UIMaskEffect::PlayEffect() { StartSequence(Effect()); }

void UIMaskEffect::StopEffect() { StopAllSequences(); }

void UIMaskEffect::OnDisable() { StopAllSequences(); }

// Each phase moves the sprite towards one end every frame for `loopTime` seconds of real time.
Sequence UIMaskEffect::Effect() {
    for (int phase = 0;; phase = 1 - phase) {
        for (float passed = 0; passed < loopTime;) {
            co_await NextFrame();
            const float dt = time().unscaledDeltaTime;
            // Time is counted before the sprite check, so a missing sprite still lets the phase
            // run out.
            passed += dt;
            if (!maskedSprite) continue;
            Transform& t = maskedSprite->transform();
            // Phase 0 heads for the start position, phase 1 for the end. By default 200 units a
            // second for 3 seconds covers about 600, the full span from 300 to -300; a smaller
            // product turns back before reaching the end.
            t.localPosition = MoveTowards(t.localPosition, phase == 0 ? startPosition : endPosition, speed * dt);
        }
        // With a `loopTime` of zero or less the inner loop never waits, and this is the one wait
        // that keeps the outer loop from spinning forever within a frame.
        if (phase == 1) co_await NextFrame();
    }
}

// ---- fading sprite

void SpriteFade::Reflect(ClassInfo<SpriteFade>& c) {
    c.Field("fadeSpeed", &SpriteFade::fadeSpeed).Field("spriteRenderer", &SpriteFade::spriteRenderer);
}
BV_REGISTER_COMPONENT(SpriteFade);

void SpriteFade::Start() {
    // Replaces any renderer assigned in the scene with the one on this object.
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (!spriteRenderer) LogError("SpriteFade: no SpriteRenderer component found on " + gameObject().name);
}

void SpriteFade::Update() {
    if (!spriteRenderer) return;
    SpriteRenderer& sprite = *spriteRenderer.get();
    if (sprite.color.a > 0) sprite.SetAlpha(sprite.color.a - fadeSpeed * time().deltaTime);
    // Read again after the change, so the object goes off in the same frame the alpha runs out.
    // From alpha 1 at speed 0.5 that takes about two seconds.
    if (sprite.color.a > 0) return;
    LogInfo("Fade complete!");
    gameObject().SetActive(false);
}

// ---- darkening sky

void SkyboxExposureDecrease::Reflect(ClassInfo<SkyboxExposureDecrease>& c) {
    c.Field("duration", &SkyboxExposureDecrease::duration)
        .Field("initialExposure", &SkyboxExposureDecrease::initialExposure)
        .Field("finalExposure", &SkyboxExposureDecrease::finalExposure)
        .Field("skyboxMaterial", &SkyboxExposureDecrease::skyboxMaterial)
        .Field("elapsedTime", &SkyboxExposureDecrease::elapsedTime);
}
BV_REGISTER_COMPONENT(SkyboxExposureDecrease);

void SkyboxExposureDecrease::Start() {
    RenderSettings::skybox = skyboxMaterial;
    RenderSettings::fog = true;
    if (skyboxMaterial && skyboxMaterial->HasFloat("_Exposure")) {
        // Must be read before the first Update overwrites it. The flag keeps OnDestroy from
        // writing the default 1 when nothing was read.
        savedExposure_ = skyboxMaterial->GetFloat("_Exposure");
        exposureSaved_ = true;
    }
}

void SkyboxExposureDecrease::Update() {
    if (!skyboxMaterial) return;
    elapsedTime += time().deltaTime;
    // A duration of zero or less jumps to the final state without dividing. With the defaults, 5
    // seconds in gives t = 0.5, exposure 0.6 and mid-grey fog.
    const float t = duration > 0 ? Clamp01(elapsedTime / duration) : 1;
    skyboxMaterial->SetFloat("_Exposure", initialExposure + (finalExposure - initialExposure) * t);
    const float grey = 1 - t;
    RenderSettings::fogColor = Color{grey, grey, grey, 1};
    // The elapsed time is kept, so enabling the component again applies the end state once and
    // switches it off.
    if (elapsedTime >= duration) SetEnabled(false);
}

void SkyboxExposureDecrease::OnDestroy() {
    if (exposureSaved_ && skyboxMaterial) skyboxMaterial->SetFloat("_Exposure", savedExposure_);
}

}  // namespace bv
