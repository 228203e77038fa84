// Audio: WAV decoding and its errors, synthesised sounds, sources (one-shots, play-on-enable
// restart, loops) as the silent backend records them, and the mixer's sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/audio.h"
#include "support/test_support.h"

namespace bv {
namespace {

// A bad description fails the calling test with the synthesiser's own message.
AudioClip Tone(const char* description) {
    AudioClip c;
    std::string error;
    EXPECT_TRUE(SynthesizeClip(description, c, error)) << error;
    return c;
}

// The name given here is what the playback records carry, so tests look sounds up by it, as in
// CountOf("test-bark", ...).
const AudioClip* AddClip(const std::string& name, const char* description) {
    auto c = std::make_unique<AudioClip>(Tone(description));
    c->name = name;
    return static_cast<const AudioClip*>(Assets::Add(AudioClip::kAssetType, std::move(c)));
}

// Appends the low bytes of x, least significant first, as WAV requires. Put(v, 8000, 4) adds 40 1F
// 00 00 in hex.
void Put(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Overwrites four bytes in place, low byte first, without growing the vector, so at + 3 must
// already be inside it.
void Patch32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}
void Patch16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}

// A mono 8-bit file at 8 kHz with an odd-sized LIST chunk (padded to even) before its data.
std::vector<uint8_t> EightBitWav(std::vector<uint8_t> data) {
    // The four zeros at offset 4 hold the place of the RIFF size, which is patched in once the
    // total is known.
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The format chunk, 16 bytes long: PCM (1), one channel, 8000 samples a second, 8000 bytes a
    // second, 1 byte per frame, 8 bits per sample.
    Put(v, 16, 4), Put(v, 1, 2), Put(v, 1, 2), Put(v, 8000, 4), Put(v, 8000, 4), Put(v, 1, 2), Put(v, 8, 2);
    // Declares 3 bytes but occupies 4. A decoder that skipped just the declared size would look
    // for the next chunk one byte too early and miss the data.
    v.insert(v.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put(v, static_cast<uint32_t>(data.size()), 4);
    v.insert(v.end(), data.begin(), data.end());
    // The RIFF size leaves out its own tag and size field, 8 bytes. With three data bytes the file
    // is 59 bytes long and the field holds 51.
    Patch32(v, 4, static_cast<uint32_t>(v.size() - 8));
    return v;
}

TEST(Wav, DecodesWhatItEncodes) {
    AudioClip stereo;
    stereo.sampleRate = 22050;
    stereo.channels = 2;
    // Covers both ends of the 16-bit range. Six interleaved values over two channels give the
    // three frames expected below.
    stereo.samples = {0, 1000, -32768, 32767, 5, -5};
    AudioClip back;
    std::string error;
    ASSERT_TRUE(DecodeWav(EncodeWav(stereo), "s.wav", back, error)) << error;
    EXPECT_EQ(back.samples, stereo.samples);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.frames(), 3u);

    // 8-bit samples are unsigned around 128; chunks the decoder does not use are skipped.
    ASSERT_TRUE(DecodeWav(EightBitWav({128, 255, 0}), "e.wav", back, error)) << error;
    // Each byte becomes (value - 128) * 256: 128 gives 0, 255 gives 32512 and 0 gives -32768. The
    // clip is reused from above, so its earlier six samples must be replaced, not added to.
    EXPECT_EQ(back.samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
    EXPECT_EQ(back.sampleRate, 8000);
}

TEST(Wav, BadFilesAreRefusedWithTheFileNamed) {
    AudioClip mono;
    // Four mono 16-bit samples are 8 data bytes after a 44-byte header, 52 bytes in total. The
    // offsets in the table below rely on this layout.
    mono.samples = {1, 2, 3, 4};
    const std::vector<uint8_t> good = EncodeWav(mono);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* fragment;
    };
    // Offset 20 holds the sample format, 22 the channel count, 32 the block align, 34 the bits per
    // sample and 40 the data size. The half-frame row declares 7 bytes and trims the file to
    // match, so it fails on the 2-byte frame size and not as truncated. Cutting at 36 ends the
    // file right after the format chunk, and renaming the tag at offset 12 makes a data chunk come
    // first.
    const Case cases[] = {
        {"not RIFF", [](auto& v) { v[0] = 'X'; }, "not a RIFF/WAVE file"},
        {"too short", [](auto& v) { v.resize(10); }, "not a RIFF/WAVE file"},
        {"float samples", [](auto& v) { Patch16(v, 20, 3); }, "sample format 3 is not supported"},
        {"three channels", [](auto& v) { Patch16(v, 22, 3); }, "3 channels are not supported"},
        {"24-bit", [](auto& v) { Patch16(v, 34, 24); }, "24-bit samples are not supported"},
        {"block align", [](auto& v) { Patch16(v, 32, 4); }, "block align 4 does not match"},
        {"truncated data", [](auto& v) { v.resize(v.size() - 3); }, "truncated"},
        {"half a frame", [](auto& v) { Patch32(v, 40, 7); v.resize(44 + 7); }, "not a whole number of frames"},
        {"no data chunk", [](auto& v) { v.resize(36); }, "no 'data' chunk"},
        {"no fmt chunk", [](auto& v) { v = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}; }, "no 'fmt ' chunk"},
        {"data first", [](auto& v) { v[12] = 'd', v[13] = 'a', v[14] = 't', v[15] = 'a'; }, "before the 'fmt ' chunk"},
    };
    for (const Case& c : cases) {
        // Spoils a copy, so each row differs from the good file by its own change alone.
        std::vector<uint8_t> v = good;
        c.spoil(v);
        AudioClip out;
        std::string error;
        EXPECT_FALSE(DecodeWav(v, "content/audio/bark.wav", out, error)) << c.what;
        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the message begins with the file name.
        EXPECT_EQ(error.rfind("content/audio/bark.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Synthesis, DescriptionsMakeClipsOrSayWhatIsWrong) {
    struct Good {
        const char* text;
        float seconds;
    };
    for (const Good& g : {Good{"tone 440 Hz 0.2 s", 0.2f}, Good{"sweep 300 900 Hz 250 ms square", 0.25f},
                          Good{"noise 0.5 s volume 0.2", 0.5f}, Good{"silence 1 s", 1.0f}}) {
        AudioClip c = Tone(g.text);
        // The tolerance leaves room for rounding the duration to a whole number of samples.
        EXPECT_NEAR(c.length(), g.seconds, 1e-4) << g.text;
    }
    AudioClip a = Tone("tone 440 Hz 0.2 s volume 0.5");
    int16_t peak = 0;
    for (int16_t s : a.samples) peak = std::max<int16_t>(peak, s);
    // Half of full scale is about 16384. The margin of 400 allows for samples that do not land
    // exactly on the crest of the wave.
    EXPECT_NEAR(peak, 0.5 * 32767, 400);
    EXPECT_EQ(a.samples.front(), 0);  // faded in, so it starts without a click

    struct Bad {
        const char* text;
        const char* fragment;
    };
    // A unit applies to the numbers waiting before it. In "tone 440 0.2 s" two numbers wait for
    // the s, which accepts one, while in "noise 2" the text ends with a number still waiting.
    for (const Bad& b : {Bad{"", "is empty"}, Bad{"beep 440 Hz 1 s", "unknown kind 'beep'"},
                         Bad{"tone 440 0.2 s", "'s' must follow exactly one number"},
                         Bad{"tone 440 Hz", "needs a duration"}, Bad{"tone 0.2 s", "takes 1 frequency"},
                         Bad{"tone 440 Hz 0.2 s volume 3", "'volume' needs a number from 0 to 1"},
                         Bad{"tone 440 Hz 0.2 s loud", "unexpected word 'loud'"},
                         Bad{"tone 30000 Hz 1 s", "out of range"}, Bad{"noise 2", "has no unit"}}) {
        AudioClip c;
        std::string error;
        EXPECT_FALSE(SynthesizeClip(b.text, c, error)) << b.text;
        EXPECT_NE(error.find(b.fragment), std::string::npos) << b.text << ": " << error;
    }
}

TEST(AudioLoader, FindsWavFilesThenTheSoundList) {
    test::TempDir dir;
    const std::string old = Assets::ContentDir();
    std::filesystem::create_directories(dir.File("audio"));
    {
        AudioClip w;
        // 441 samples at the clip's default rate last 0.01 s, the length checked after loading.
        w.samples.assign(441, 100);
        const auto bytes = EncodeWav(w);
        // Binary mode keeps the bytes unchanged on platforms that translate line ends. The
        // temporary stream closes with the statement, before the loader opens the file.
        std::ofstream(dir.File("audio/loader-woof.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(dir.File("audio/loader-bad.wav")) << "RIFF?";
        // One good entry and one with an unknown kind: the good one must load although its
        // neighbour is faulty.
        std::ofstream(dir.File("audio/sounds.yaml")) << "loader-ding: tone 880 Hz 0.1 s\nloader-odd: hum 1 s\n";
    }
    Assets::SetContentDir(dir.path());
    std::string error;
    const auto* woof = Assets::Get<AudioClip>("loader-woof", &error);
    ASSERT_TRUE(woof) << error;
    EXPECT_NEAR(woof->length(), 0.01f, 1e-6);
    const auto* ding = Assets::Get<AudioClip>("loader-ding", &error);
    ASSERT_TRUE(ding) << error;
    EXPECT_NEAR(ding->length(), 0.1f, 1e-4);

    EXPECT_FALSE(Assets::Get<AudioClip>("loader-bad", &error));
    EXPECT_NE(error.find("loader-bad.wav: not a RIFF/WAVE file"), std::string::npos) << error;
    EXPECT_FALSE(Assets::Get<AudioClip>("loader-odd", &error));
    EXPECT_NE(error.find("sounds.yaml: loader-odd: sound \"hum 1 s\": unknown kind"), std::string::npos) << error;
    EXPECT_FALSE(Assets::Get<AudioClip>("loader-none", &error));
    // With neither a WAV file nor a list entry, the message mentions both places that were tried.
    EXPECT_NE(error.find("loader-none.wav and no entry in"), std::string::npos) << error;
    Assets::SetContentDir(old);

    test::TempDir broken;
    std::filesystem::create_directories(broken.File("audio"));
    std::ofstream(broken.File("audio/sounds.yaml")) << "ok: tone 100 Hz 1 s\nlist: [1, 2\n";
    Assets::SetContentDir(broken.path());
    // The name is not in the list at all, yet the error is the list's syntax error: a list that
    // cannot be parsed is reported as such, not as a missing sound.
    EXPECT_FALSE(Assets::Get<AudioClip>("loader-any", &error));
    EXPECT_NE(error.find("sounds.yaml:3:"), std::string::npos) << error;
    Assets::SetContentDir(old);
}

struct SourceScene : ::testing::Test {
    test::LogCapture log;
    World world;
    const AudioClip* bark = AddClip("test-bark", "tone 600 Hz 0.25 s");
    const AudioClip* music = AddClip("test-music", "tone 220 Hz 0.5 s");

    // Audio state is shared by the whole process. Clearing it here makes played() start empty, so
    // tests can use fixed indexes into it.
    SourceScene() { Audio::Reset(); }
    // The body runs before the members are destroyed, so the reset happens while the world and its
    // sources still exist.
    ~SourceScene() override { Audio::Reset(); }
    // Returns the backend's own list, not a copy. Entries change later, for instance when stopped
    // becomes true, so tests read it afresh after each action.
    const std::vector<PlayedSound>& played() { return Audio::silent()->played(); }

    // A source on an object that is switched on only once its fields are set, like a loaded scene.
    AudioSource* MakeSource(const char* name, const AudioClip* clip, bool loop, bool playOnAwake) {
        GameObject* go = world.CreateObject(name);
        // Switched off before the component is added. Otherwise the source would be enabled with
        // no clip and default flags, and playOnAwake would be acted on too early.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->playOnAwake = playOnAwake;
        go->SetActive(true);
        return s;
    }
};

// A play listener that throws is logged and the sound still plays.
TEST_F(SourceScene, AThrowingPlayListenerStillLetsTheSoundPlay) {
    test::LogCapture log;
    // Throws an int, so a guard that caught std::exception alone would let it through.
    const int id = Audio::AddPlayListener([](const PlayedSound&) { throw 3; });
    // Play-on-enable with a null clip starts nothing, which is why a single record is expected
    // after the one-shot.
    AudioSource* gm = MakeSource("GameManager", nullptr, false, true);
    gm->PlayOneShot(bark, 1);
    Audio::RemovePlayListener(id);
    EXPECT_EQ(played().size(), 1u);
    EXPECT_TRUE(log.Contains("an audio play listener"));
}

TEST_F(SourceScene, OneShotsAreRecordedWithTheirSourceAndVolume) {
    std::vector<std::string> heard;
    Audio::AddPlayListener([&](const PlayedSound& s) { heard.push_back(s.clip + "@" + s.source); });
    AudioSource* gm = MakeSource("GameManager", nullptr, false, true);
    AudioSource* player = MakeSource("Player", nullptr, false, true);
    player->volume = 0.5f;
    struct Shot {
        AudioSource* source;
        float scale;
        float recorded;
    };
    // The recorded volume is the source volume times the scale: for the player, 0.5 * 0.4 = 0.2.
    for (const Shot& s : {Shot{gm, 1, 1}, Shot{gm, 0.3f, 0.3f}, Shot{player, 0.4f, 0.2f}}) s.source->PlayOneShot(bark, s.scale);
    ASSERT_EQ(played().size(), 3u);
    EXPECT_FLOAT_EQ(played()[1].volume, 0.3f);
    EXPECT_FLOAT_EQ(played()[2].volume, 0.2f);  // the source's own volume scales it
    EXPECT_EQ(played()[2].source, "Player");
    EXPECT_TRUE(played()[2].oneShot);
    // Counts by clip and object together, so the player's shot of the same clip is left out and
    // the result is 2, not 3.
    EXPECT_EQ(Audio::silent()->CountOf("test-bark", &gm->gameObject()), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"test-bark@GameManager", "test-bark@GameManager", "test-bark@Player"}));

    EXPECT_TRUE(gm->isPlaying());
    world.StepFrames(20, 1 / 60.0f);  // a third of a second: the 0.25 s bark is over
    EXPECT_FALSE(gm->isPlaying());

    player->SetEnabled(false);
    player->PlayOneShot(bark, 1);
    // A second refused call, so the count below shows that the warning is not repeated.
    player->PlayOneShot(bark, 1);
    EXPECT_EQ(played().size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot play while disabled"), 1);
}

TEST_F(SourceScene, EnablingAPlayOnEnableSourceRestartsItFromTheBeginning) {
    AudioSource* tune = MakeSource("MusicOn", music, true, true);
    ASSERT_EQ(played().size(), 1u);  // switched on: playing
    EXPECT_TRUE(played()[0].loop);
    // 90 frames at 60 a second are 1.5 s, three times the 0.5 s clip.
    world.StepFrames(90, 1 / 60.0f);
    EXPECT_TRUE(tune->isPlaying());  // a loop outlasts its clip

    tune->SetEnabled(false);
    EXPECT_FALSE(tune->isPlaying());
    EXPECT_TRUE(played()[0].stopped);
    tune->SetEnabled(true);
    ASSERT_EQ(played().size(), 2u);  // a new start, not a resume
    EXPECT_FALSE(played()[1].stopped);

    // Switches off the object while the component stays enabled, a different route to silence from
    // SetEnabled above.
    tune->gameObject().SetActive(false);  // the object going dark silences it too
    EXPECT_TRUE(played()[1].stopped);
    tune->gameObject().SetActive(true);
    EXPECT_EQ(played().size(), 3u);

    AudioSource* once = MakeSource("once", bark, false, false);
    EXPECT_EQ(played().size(), 3u);  // not play-on-enable
    once->Play();
    once->Play();  // Play restarts: the first voice is stopped
    // Three records exist from the music, so the two Play calls add entries 3 and 4, and the first
    // of them is the one cut off.
    EXPECT_TRUE(played()[3].stopped);
    // A third of a second outlasts the 0.25 s clip, so the restarted voice has ended by itself.
    world.StepFrames(20, 1 / 60.0f);
    EXPECT_FALSE(once->isPlaying());
}

TEST(Mixer, SumsVoicesAtTheirVolumesAndFreesFinishedOnes) {
    AudioClip flat;
    flat.sampleRate = 1000;
    flat.samples.assign(10, 16384);  // 0.5 full scale, 10 ms
    // An output rate of 1000 makes one frame one millisecond, and the limit of two voices is small
    // enough to fill on purpose.
    Mixer m(1000, 2);
    // Room for 20 stereo frames: frame n has its left sample at 2 * n and its right one at 2 * n +
    // 1.
    std::vector<float> out(2 * 20);

    const auto a = m.Play(flat, 0.5f, false);
    const auto b = m.Play(flat, 1.0f, true);
    // Twenty frames run past the ten of the clip, so the one-shot ends inside this call while the
    // loop wraps round.
    m.Mix(out.data(), 20);
    EXPECT_FLOAT_EQ(out[0], 0.75f);       // 0.5 * 0.5 + 0.5 * 1, left
    EXPECT_FLOAT_EQ(out[1], 0.75f);       // and right, from a mono clip
    EXPECT_FLOAT_EQ(out[2 * 15], 0.5f);   // the one-shot has ended, the loop carries on
    EXPECT_FALSE(m.IsPlaying(a));
    EXPECT_TRUE(m.IsPlaying(b));

    // Every voice busy: the next sound takes the oldest non-looping voice, never the loop.
    const auto c = m.Play(flat, 1, false);
    // The first sound took the place freed by the finished one-shot, so both voices are busy here.
    // The loop is older, yet the one-shot c is the one replaced.
    const auto d = m.Play(flat, 1, false);
    EXPECT_TRUE(m.IsPlaying(b));
    EXPECT_FALSE(m.IsPlaying(c));
    EXPECT_TRUE(m.IsPlaying(d));
    m.SetVolume(b, 4);
    // The loop alone gives 0.5 * 4 = 2, and d adds 0.5; the sum is limited to 1.
    m.Mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // clipped
    m.StopAll();
    EXPECT_EQ(m.activeVoices(), 0);

    // A clip at half the output rate lasts twice as many output frames.
    AudioClip slow = flat;
    // Ten samples at 500 a second last 20 ms, which is 20 output frames, so frame 19 still has
    // sound.
    slow.sampleRate = 500;
    m.Play(slow, 1, false);
    m.Mix(out.data(), 20);
    EXPECT_GT(out[2 * 19], 0.0f);
    m.Mix(out.data(), 1);
    // The clip is used up, and an exact 0 also shows that Mix overwrites the buffer instead of
    // adding to what the last call left there.
    EXPECT_EQ(out[0], 0.0f);
}

}  // namespace
}  // namespace bv
