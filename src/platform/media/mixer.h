// The software mixer behind the desktop's audio output: a fixed set of voices, each playing a clip
// at a volume, once or looping, resampled to the output rate and summed into interleaved stereo
// floats. The output device's callback pulls from Mix() on its own thread, so every call locks;
// nothing allocates after construction.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace bv {

class AudioClip;

class Mixer {
public:
    using VoiceId = uint32_t;  // 0 is never a voice

    explicit Mixer(int outputRate = 48000, int maxVoices = 32);

    int outputRate() const { return outputRate_; }

    // Starts the clip from its beginning. When every voice is busy, the voice that started first
    // among the non-looping ones (or, failing that, the oldest) is taken over.
    VoiceId Play(const AudioClip& clip, float volume, bool loop);
    void Stop(VoiceId id);
    void StopAll();
    void SetVolume(VoiceId id, float volume);
    bool IsPlaying(VoiceId id) const;
    int activeVoices() const;
    void SetMasterVolume(float volume);

    // Writes `frames` stereo frames (2 * frames floats, left then right) of the mixed output, clipped
    // to -1..1, and advances every voice; finished voices free themselves.
    void Mix(float* out, int frames);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0;  // in source frames
        double step = 1;      // source frames per output frame
        float volume = 1;
        bool loop = false;
        uint32_t gen = 0;
        uint64_t started = 0;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    mutable std::mutex mutex_;
    int outputRate_;
    float master_ = 1;
    uint64_t counter_ = 0;
    std::vector<Voice> voices_;
};

}  // namespace bv
