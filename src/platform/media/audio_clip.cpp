/*
 * Turns WAV bytes or a one-line text description into 16-bit samples in an AudioClip, and writes a
 * clip back out as WAV bytes. The loader registered at the bottom tries a .wav file first, through
 * LoadWavFile and DecodeWav. Without one it takes the name's description from the catalogue and
 * hands it to SynthesizeClip. DecodeWav and SynthesizeClip finish all their checks before they
 * write to the clip, so a refused input leaves it as it was. Failures come back as false or null,
 * with the reason in the error string.
 */
#include "platform/media/audio_clip.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/media/media_content.h"

namespace bv {
namespace {

// Joins the bytes by shifting, so the result doesn't depend on the host's byte order or on
// alignment: 44 AC gives 0xAC44, which is 44100. The caller must make sure the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift, because a top byte of 128 or more would not fit a
    // signed int after moving up 24 bits.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool Fail(std::string& error, const std::string& file, const std::string& what) {
    error = file + ": " + what;
    return false;
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, const std::string& file, AudioClip& out, std::string& error) {
    const size_t n = bytes.size();
    const uint8_t* b = bytes.data();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(error, file, "not a RIFF/WAVE file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // Needs a whole 8-byte chunk header, so a shorter tail ends the walk. It also keeps body at or
    // below n, which the subtraction below relies on.
    while (pos + 8 <= n) {
        const uint8_t* chunk = b + pos;
        const uint32_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        const std::string id(reinterpret_cast<const char*>(chunk), 4);
        // Compared with what is left rather than by adding size to body, so a huge declared size
        // cannot wrap around. Past this point the whole chunk body may be read.
        if (size > n - body)
            return Fail(error, file,
                        "chunk '" + id + "' at byte " + std::to_string(pos) + " declares " + std::to_string(size) +
                            " bytes but only " + std::to_string(n - body) + " remain (truncated file)");
        if (id == "fmt ") {
            if (size < 16) return Fail(error, file, "'fmt ' chunk is " + std::to_string(size) + " bytes, expected 16 or more");
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            blockAlign = U16(b + body + 12);
            bits = U16(b + body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
            if (format == 0xFFFE && size >= 40) format = U16(b + body + 24);
            haveFormat = true;
        } else if (id == "data") {
            // The samples are decoded as soon as their chunk is met, so their layout must already
            // be known.
            if (!haveFormat) return Fail(error, file, "'data' chunk comes before the 'fmt ' chunk");
            if (format != 1)
                return Fail(error, file, "sample format " + std::to_string(format) + " is not supported (PCM only)");
            if (channels != 1 && channels != 2)
                return Fail(error, file, std::to_string(channels) + " channels are not supported (mono or stereo only)");
            if (bits != 8 && bits != 16)
                return Fail(error, file, std::to_string(bits) + "-bit samples are not supported (8 or 16 only)");
            if (rate < 1000 || rate > 384000)
                return Fail(error, file, "sample rate " + std::to_string(rate) + " Hz is out of range");
            const uint32_t expectAlign = channels * (bits / 8u);
            // Once this passes, blockAlign is 1, 2 or 4, so the remainder taken below never
            // divides by zero.
            if (blockAlign != expectAlign)
                return Fail(error, file, "block align " + std::to_string(blockAlign) + " does not match " +
                                             std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");
            // Stereo 16-bit frames are 4 bytes, so 6 bytes of data would leave half a frame and
            // are refused.
            if (size % blockAlign != 0)
                return Fail(error, file, "'data' chunk of " + std::to_string(size) + " bytes is not a whole number of frames");
            // Counts single samples over both channels, not frames.
            const size_t count = size / (bits / 8u);
            out.samples.resize(count);
            const uint8_t* d = b + body;
            if (bits == 8) {
                // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                for (size_t i = 0; i < count; ++i) out.samples[i] = static_cast<int16_t>((d[i] - 128) * 256);
            } else {
                for (size_t i = 0; i < count; ++i) out.samples[i] = static_cast<int16_t>(U16(d + 2 * i));
            }
            out.channels = channels;
            out.sampleRate = static_cast<int>(rate);
            return true;
        }
        // A 5-byte chunk is followed by one pad byte, so the walk moves on by 6. Chunks with other
        // ids are skipped here too.
        pos = body + size + (size & 1u);  // chunks are padded to an even length
    }
    return Fail(error, file, haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk");
}

bool LoadWavFile(const std::string& path, AudioClip& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, path, "cannot be opened");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes, path, out, error);
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    // Written into a buffer sized once: a header of 44 bytes, then 16-bit little-endian samples.
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    // tag and put write at the running offset without a bounds check, so the header fields below
    // must add up to exactly 44 bytes.
    std::vector<uint8_t> v(44 + static_cast<size_t>(dataBytes));
    size_t at = 0;
    // Taking an array of 5 chars makes the compiler refuse a tag that isn't four letters plus the
    // terminator.
    auto tag = [&](const char (&text)[5]) {
        std::memcpy(v.data() + at, text, 4);
        at += 4;
    };
    auto put = [&](uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i) v[at++] = static_cast<uint8_t>((x >> (8 * i)) & 0xff);
    };
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes, hence 36 and not 44. One second of mono at 44100
    // Hz has 88200 data bytes and stores 88236.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(clip.channels), 2);
    put(static_cast<uint32_t>(clip.sampleRate), 4);
    put(static_cast<uint32_t>(clip.sampleRate * clip.channels * 2), 4);
    // Bytes per frame, which DecodeWav checks against channels and bits when it reads the file
    // back.
    put(static_cast<uint32_t>(clip.channels * 2), 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (int16_t s : clip.samples) put(static_cast<uint16_t>(s), 2);
    return v;
}

// ---- synthesis ---------------------------------------------------------------------------------

namespace {

enum class Wave { Sine, Square, Triangle, Saw };

float Oscillate(Wave w, double phase) {  // phase in cycles
    // Keeps only the fraction of the cycle, from 0 up to but not including 1, so phase may grow
    // without limit.
    const double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * f));
        case Wave::Square: return f < 0.5 ? 1.0f : -1.0f;
        // Rises from -1 at 0 to 1 at 0.5, then falls back: 0.25 and 0.75 both give 0.
        case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case Wave::Saw: return static_cast<float>(2.0 * f - 1.0);
    }
    return 0;
}

std::vector<std::string> Tokens(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        // Trailing spaces leave j equal to i, and this test keeps them from adding an empty token.
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseNumber(const std::string& t, double& v) {
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    // The whole token must be used up, so "0.2s" is no number and the unit needs a space before
    // it. "inf" and "nan" do parse, and are refused as not finite.
    return end && *end == '\0' && !t.empty() && std::isfinite(v);
}

}  // namespace

bool SynthesizeClip(std::string_view description, AudioClip& out, std::string& error, int sampleRate) {
    const std::string quoted = "\"" + std::string(description) + "\"";
    auto fail = [&](const std::string& why) {
        error = "sound " + quoted + ": " + why;
        return false;
    };
    std::vector<std::string> t = Tokens(description);
    if (t.empty()) return fail("is empty; expected tone, sweep, noise or silence");
    const std::string kind = t[0];
    if (kind != "tone" && kind != "sweep" && kind != "noise" && kind != "silence")
        return fail("unknown kind '" + kind + "'; expected tone, sweep, noise or silence");

    std::vector<double> freqs;
    // The -1 marks a duration that was never given, so the range check after the loop catches that
    // case as well.
    double seconds = -1, volume = 0.5;
    Wave wave = Wave::Sine;
    std::vector<double> pending;  // numbers waiting for their unit
    for (size_t i = 1; i < t.size(); ++i) {
        const std::string& w = t[i];
        double v = 0;
        if (ParseNumber(w, v)) {
            pending.push_back(v);
        } else if (w == "Hz" || w == "hz") {
            if (pending.empty()) return fail("'Hz' follows no number");
            // Takes every waiting number in order. In "sweep 300 900 Hz 0.25 s" both 300 and 900
            // become frequencies before 0.25 arrives and waits for its "s".
            freqs.insert(freqs.end(), pending.begin(), pending.end());
            pending.clear();
        } else if (w == "s" || w == "ms") {
            if (pending.size() != 1) return fail("'" + w + "' must follow exactly one number");
            seconds = w == "s" ? pending[0] : pending[0] / 1000.0;
            pending.clear();
        } else if (w == "volume") {
            if (i + 1 >= t.size() || !ParseNumber(t[i + 1], volume) || volume < 0 || volume > 1)
                return fail("'volume' needs a number from 0 to 1");
            ++i;
        } else if (w == "sine") wave = Wave::Sine;
        else if (w == "square") wave = Wave::Square;
        else if (w == "triangle") wave = Wave::Triangle;
        else if (w == "saw") wave = Wave::Saw;
        else return fail("unexpected word '" + w + "'");
    }
    if (!pending.empty()) return fail("a number has no unit (write Hz, s or ms after it)");
    if (seconds <= 0 || seconds > 600) return fail("needs a duration above 0 and at most 600 s (e.g. 0.2 s)");
    const size_t wantFreqs = kind == "tone" ? 1 : kind == "sweep" ? 2 : 0;
    // The rendering loop indexes freqs[0] and freqs[1] without checking, so the count must be
    // exact here.
    if (freqs.size() != wantFreqs)
        return fail(kind + " takes " + std::to_string(wantFreqs) + " frequenc" + (wantFreqs == 1 ? "y" : "ies") +
                    " in Hz, got " + std::to_string(freqs.size()));
    // Frequencies must stay below half the sample rate, the highest that samples can represent: at
    // 44100 Hz, 22050 is already refused.
    for (double f : freqs)
        if (f <= 0 || f >= sampleRate / 2.0) return fail("frequency " + std::to_string(f) + " Hz is out of range");

    const size_t frames = static_cast<size_t>(std::lround(seconds * sampleRate));
    out.sampleRate = sampleRate;
    out.channels = 1;
    out.samples.assign(frames, 0);
    // At 44100 Hz this is 220 frames. A clip of 100 frames gets 50, so the two fades never
    // overlap.
    const size_t fade = std::min(frames / 2, static_cast<size_t>(sampleRate / 200));
    uint32_t noise = 0x9E3779B9u;  // fixed seed: the same description always gives the same clip
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        float s = 0;
        if (kind == "noise") {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 give 0 to just under 2, and subtracting 1 centres
            // the noise on zero.
            s = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
        } else if (kind != "silence") {
            const double f = kind == "tone" ? freqs[0] : freqs[0] + (freqs[1] - freqs[0]) * (static_cast<double>(i) / frames);
            s = Oscillate(wave, phase);
            // Phase is summed step by step, so a sweep's waveform stays continuous while its
            // frequency changes.
            phase += f / sampleRate;
        }
        float env = 1;
        if (fade > 0) {
            if (i < fade) env = static_cast<float>(i) / fade;
            else if (i >= frames - fade) env = static_cast<float>(frames - 1 - i) / fade;
        }
        // All three factors stay within -1..1, so the product fits 16 bits. A full peak at volume
        // 0.5 gives 16384.
        out.samples[i] = static_cast<int16_t>(std::lround(s * env * volume * 32767.0));
    }
    return true;
}

// ---- the asset loader --------------------------------------------------------------------------

namespace {

// A clip named N is content/audio/N.wav, or else the line for N in content/audio/sounds.yaml.
std::unique_ptr<Asset> LoadAudioClip(std::string_view name, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(Assets::ContentDir()) / "audio";
    const fs::path wav = dir / (std::string(name) + ".wav");
    auto clip = std::make_unique<AudioClip>();
    if (fs::exists(wav)) {
        // A WAV file that exists but cannot be decoded is an error; the catalogue is not tried
        // instead.
        if (!LoadWavFile(wav.string(), *clip, error)) return nullptr;
        return clip;
    }
    const fs::path catalogue = dir / "sounds.yaml";
    std::string description;
    if (!FindSoundDescription(catalogue.string(), name, description, error)) {
        // False with an empty error means the name isn't listed, while a broken catalogue has
        // already filled in its own message.
        if (error.empty())
            error = "audio clip \"" + std::string(name) + "\": no " + wav.string() + " and no entry in " +
                    catalogue.string();
        return nullptr;
    }
    if (!SynthesizeClip(description, *clip, error)) {
        error = catalogue.string() + ": " + std::string(name) + ": " + error;
        return nullptr;
    }
    return clip;
}

// Registration runs while static objects are initialised, so RegisterLoader must work before main
// starts. The comma expression only gives the constant a value.
[[maybe_unused]] const bool kAudioLoader = (Assets::RegisterLoader(AudioClip::kAssetType, LoadAudioClip), true);

}  // namespace
}  // namespace bv
