// Sound clips: 16-bit PCM held in memory, decoded from WAV files in content/audio/ or synthesised
// from a one-line description ("tone 440 Hz 0.2 s") so the game has its sounds before real
// recordings exist. Clips are assets: loaded once by name and kept for the whole run.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"

namespace bv {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetType = "audio";

    int sampleRate = 44100;
    int channels = 1;              // 1 mono, 2 stereo (interleaved)
    std::vector<int16_t> samples;  // frames() * channels values

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0; }
};

// Decodes a RIFF/WAVE image (PCM, 8 or 16 bits, mono or stereo). On failure returns false and
// `error` starts with `file` and says what is wrong with it.
bool DecodeWav(std::span<const uint8_t> bytes, const std::string& file, AudioClip& out, std::string& error);
bool LoadWavFile(const std::string& path, AudioClip& out, std::string& error);

// Encodes a clip as a 16-bit PCM WAV image (tools, and tests that need a file on disk).
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

// Builds a clip from a description, one sound per line of text:
//   tone 440 Hz 0.2 s [sine|square|triangle|saw] [volume 0.5]
//   sweep 300 900 Hz 0.25 s [waveform] [volume V]   (frequency glides from the first to the second)
//   noise 0.3 s [volume V]
//   silence 0.5 s
// Every sound gets a 5 ms fade at both ends so it starts and stops without a click.
bool SynthesizeClip(std::string_view description, AudioClip& out, std::string& error,
                    int sampleRate = 44100);

}  // namespace bv
