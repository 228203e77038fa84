/*
 * Turns Play calls into voices and sums them into one buffer on demand. Play claims a slot and
 * returns an id, which Stop, SetVolume and IsPlaying resolve through Find. Mix reads each busy
 * voice at its fractional position, advances it and frees a one-shot that has run out. A null clip
 * pointer marks a free slot, and Find takes no lock itself because its callers already hold the
 * mutex.
 */
#include "platform/media/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/audio_clip.h"

namespace bv {

// A voice id packs the slot (low 8 bits) and the slot's generation, so a stale id never reaches the
// sound that took its slot over.
namespace {
constexpr uint32_t kSlotBits = 8;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
}  // namespace

// The clamp to 1..255 voices keeps each slot within the id's 8 bits and gives Play at least one
// voice to take over.
Mixer::Mixer(int outputRate, int maxVoices)
    : outputRate_(outputRate > 0 ? outputRate : 48000),
      voices_(static_cast<size_t>(std::clamp(maxVoices, 1, static_cast<int>(kSlotMask)))) {}

Mixer::Voice* Mixer::Find(VoiceId id) {
    const uint32_t slot = id & kSlotMask;
    if (id == 0 || slot >= voices_.size()) return nullptr;
    Voice& v = voices_[slot];
    return v.clip && v.gen == (id >> kSlotBits) ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

// The voice keeps a pointer to the clip, so the clip must outlive its playback.
Mixer::VoiceId Mixer::Play(const AudioClip& clip, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    // Mix wraps loops with fmod by the frame count, which must therefore never be zero.
    if (clip.frames() == 0) return 0;
    size_t slot = voices_.size();
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].clip) {
            slot = i;
            break;
        }
    if (slot == voices_.size()) {
        // Take over the oldest one-shot; music and other loops go last.
        auto older = [](const Voice& a, const Voice& b) {
            if (a.loop != b.loop) return !a.loop;
            return a.started < b.started;
        };
        slot = static_cast<size_t>(std::min_element(voices_.begin(), voices_.end(), older) - voices_.begin());
    }
    Voice& v = voices_[slot];
    v.clip = &clip;
    v.position = 0;
    // A 24000 Hz clip on a 48000 Hz output steps 0.5, so each source frame spans two output
    // frames.
    v.step = static_cast<double>(clip.sampleRate) / outputRate_;
    v.volume = std::max(0.0f, volume);
    v.loop = loop;
    // The generation wraps within 24 bits and skips 0, so no id is ever 0. Slot 3 at generation 2
    // gives 2 * 256 + 3 = 515.
    v.gen = (v.gen + 1) & ((1u << (32 - kSlotBits)) - 1);
    if (v.gen == 0) v.gen = 1;
    v.started = ++counter_;
    return (v.gen << kSlotBits) | static_cast<uint32_t>(slot);
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->clip = nullptr;
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v.clip = nullptr;
}

void Mixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->volume = std::max(0.0f, volume);
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

int Mixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::max(0.0f, volume);
}

void Mixer::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    constexpr float kScale = 1.0f / 32768.0f;
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const AudioClip& c = *v.clip;
        const size_t n = c.frames();
        const int ch = c.channels;
        const int16_t* s = c.samples.data();
        const float gain = v.volume * master_ * kScale;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= static_cast<double>(n)) {
                if (!v.loop) {
                    v.clip = nullptr;
                    break;
                }
                // Keeping the remainder avoids a jump at the seam: 100.5 in a 100-frame loop
                // becomes 0.5.
                v.position = std::fmod(v.position, static_cast<double>(n));
            }
            // Linear interpolation between neighbouring source frames; a loop blends into its start.
            const size_t i0 = static_cast<size_t>(v.position);
            size_t i1 = i0 + 1;
            // A one-shot's last frame has no neighbour, so it blends with itself instead of
            // reading past the samples.
            if (i1 >= n) i1 = v.loop ? 0 : i0;
            const float t = static_cast<float>(v.position - static_cast<double>(i0));
            float l, r;
            if (ch == 1) {
                l = r = s[i0] + (s[i1] - s[i0]) * t;
            } else {
                l = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * t;
                r = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * t;
            }
            out[2 * i] += l * gain;
            out[2 * i + 1] += r * gain;
            v.position += v.step;
        }
    }
    // Clipping waits until all voices are summed, so loud voices of opposite sign can still
    // cancel.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace bv
