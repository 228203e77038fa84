// Sound output and the sources that play it.
//
// Audio owns the process's backend: a silent one by default (it records every sound played, for
// tests and the headless trace), or a MixerBackend whose mixer the desktop's audio device pulls
// from. Listeners see every sound whatever the backend.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/media/audio_clip.h"
#include "platform/media/mixer.h"

namespace bv {

using VoiceId = uint32_t;  // 0 is no voice

struct PlayRequest {
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    const GameObject* source = nullptr;  // the object whose source plays it
    double time = 0;                     // unscaled seconds of the playing world
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId Play(const PlayRequest& request) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void StopAll() = 0;
};

// One sound that was started.
struct PlayedSound {
    std::string clip;
    std::string source;  // path of the source's object
    Ref<GameObject> object;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    double time = 0;       // unscaled seconds of the world that played it
    bool stopped = false;  // silenced before its end (silent backend only)
};

// Plays nothing and remembers everything.
class SilentAudioBackend : public AudioBackend {
public:
    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId, float) override {}
    void StopAll() override;

    const std::vector<PlayedSound>& played() const { return played_; }
    // How many times the clip was started (from the given object's sources, when one is named).
    int CountOf(std::string_view clip, const GameObject* source = nullptr) const;
    // Stop calls that reached a voice it had started.
    size_t stops() const { return stopped_; }
    void Clear();

private:
    std::vector<PlayedSound> played_;
    size_t stopped_ = 0;
};

// Sends sounds to a Mixer; the desktop opens the output device and calls mixer().Mix from its callback.
class MixerBackend : public AudioBackend {
public:
    explicit MixerBackend(int outputRate = 48000, int maxVoices = 32) : mixer_(outputRate, maxVoices) {}
    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override { mixer_.Stop(voice); }
    void SetVolume(VoiceId voice, float volume) override { mixer_.SetVolume(voice, volume); }
    void StopAll() override { mixer_.StopAll(); }
    Mixer& mixer() { return mixer_; }

private:
    Mixer mixer_;
};

class Audio {
public:
    static AudioBackend& backend();
    // The backend when it is the silent one (tests, headless runs), else null.
    static SilentAudioBackend* silent();
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Back to a fresh silent backend with no listeners (test fixtures).
    static void Reset();

    using PlayListener = std::function<void(const PlayedSound&)>;
    static int AddPlayListener(PlayListener listener);
    static void RemovePlayListener(int id);

    // Used by AudioSource: starts a voice on the backend and tells the listeners.
    static VoiceId Start(const PlayRequest& request);
};

// Plays clips on its object. A source with playOnAwake starts its clip each time it becomes enabled
// and active, from the beginning (the music restarts when its player is switched back on), and
// disabling it silences everything it plays. PlayOneShot layers a clip over whatever plays.
class AudioSource : public Behaviour {
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    void Play();
    void Stop();
    // Plays `shot` once at volume × volumeScale without touching the source's own clip.
    void PlayOneShot(AssetRef<AudioClip> shot, float volumeScale = 1);
    void PlayOneShot(const AudioClip* shot, float volumeScale = 1) { PlayOneShot(AssetRef<AudioClip>(shot), volumeScale); }
    // The source's clip, or a one-shot, is still sounding (loops until stopped).
    bool isPlaying() const;
    // Changes the volume of what is playing now as well as of later sounds.
    void SetVolume(float v);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(ClassInfo<AudioSource>& c);

private:
    static constexpr int kShots = 8;
    struct Voice {
        VoiceId id = 0;
        double end = 0;  // unscaled time it finishes
        bool loop = false;
    };
    float Effective(float scale) const { return mute ? 0.0f : volume * scale; }
    double Now() const;
    bool Sounding(const Voice& v) const { return v.id != 0 && (v.loop || Now() < v.end); }
    void Silence(Voice& v);

    Voice main_;
    Voice shots_[kShots];
    bool warnedInactive_ = false;
};

}  // namespace bv
