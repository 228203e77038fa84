// Animation: the legacy clip player. It holds named clips and plays them by name, each with its own
// speed and layer; playing a clip stops the others on its layer, cross-fading blends them out. A clip
// that does not loop stops at its end. Clip events call operations on the object's components.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/media/animator_controller.h"

namespace bv {

// The playback state of one clip of an Animation.
struct AnimationState {
    std::string name;
    AssetRef<AnimationClip> clip;
    float speed = 1;
    int layer = 0;
    float time = 0;    // seconds into the clip
    float weight = 0;  // 0..1 blend
    bool enabled = false;

    float length() const { return clip ? clip->length : 0.0f; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }

private:
    friend class Animation;
    float target = 0;  // weight being faded to
    float rate = 0;    // weight change per second; 0 = jump at once
    uint32_t generation = 0;
};

class Animation : public Behaviour {
public:
    AssetRef<AnimationClip> clip;  // the default clip
    std::vector<AssetRef<AnimationClip>> clips;
    bool playAutomatically = true;

    // Plays the default clip, or the named one, from its start; false when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    // Fades the named clip in over `fadeLength` seconds and the others of its layer out. A clip that
    // is already playing carries on.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // The named clip's state, to set its speed or layer; null (with a warning) when there is none.
    AnimationState* state(std::string_view name);
    AnimationState* operator[](std::string_view name) { return state(name); }
    // Adds a clip under a name of its own (the clip's name when empty).
    void AddClip(AssetRef<AnimationClip> c, std::string name = {});
    size_t clipCount();

    void OnEnable() override;
    void Update() override;

    // For bindings and animation events.
    void PlayClip(std::string_view name) { Play(name); }

    static void Reflect(ClassInfo<Animation>& c);

private:
    void EnsureStates();
    AnimationState* Find(std::string_view name);
    AnimationState* FindOrWarn(std::string_view name);
    void Begin(AnimationState& s, float fade);

    std::vector<AnimationState> states_;
    size_t seen_ = 0;  // clips of the fields already turned into states
};

}  // namespace bv
