/*
 * Turns requests to play a clip into voices on one process-wide backend and keeps track of which
 * voices each source still has sounding. A source builds a PlayRequest and passes it to
 * Audio::Start, which plays it on the current backend, tells the listeners and returns the voice
 * id. The backend never reports that a sound has finished: sources work that out from the clip
 * length and the world's unscaled clock. The silent backend records requests instead of sounding
 * them.
 */
#include "platform/media/audio.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace bv {

// ---- backends ------------------------------------------------------------------------------------

namespace {
// What a request plays, as the record and the listeners see it.
PlayedSound Describe(const PlayRequest& r) {
    PlayedSound s;
    // The name and path are copied as text at the moment of playing, so the record keeps them
    // whatever later happens to the clip or object.
    s.clip = r.clip ? r.clip->name : std::string();
    if (r.source) {
        s.source = r.source->Path();
        s.object = Ref<GameObject>(r.source);
    }
    s.volume = r.volume;
    s.loop = r.loop;
    s.oneShot = r.oneShot;
    s.time = r.time;
    return s;
}
}  // namespace

VoiceId SilentAudioBackend::Play(const PlayRequest& r) {
    played_.push_back(Describe(r));
    // The id is the record's position plus one: the first sound gets 1 and sits at played_[0],
    // which leaves 0 free to mean no voice.
    return static_cast<VoiceId>(played_.size());
}

void SilentAudioBackend::Stop(VoiceId voice) {
    if (voice == 0 || voice > played_.size()) return;
    PlayedSound& s = played_[voice - 1];
    // A repeated stop returns here, so each record adds at most one to the count.
    if (s.stopped) return;
    s.stopped = true;
    ++stopped_;
}

void SilentAudioBackend::StopAll() {
    for (VoiceId v = 1; v <= played_.size(); ++v) Stop(v);
}

int SilentAudioBackend::CountOf(std::string_view clip, const GameObject* source) const {
    int n = 0;
    for (const PlayedSound& s : played_)
        if (s.clip == clip && (!source || s.object.get() == source)) ++n;
    return n;
}

void SilentAudioBackend::Clear() {
    played_.clear();
    stopped_ = 0;
}

VoiceId MixerBackend::Play(const PlayRequest& r) {
    return r.clip ? mixer_.Play(*r.clip, r.volume, r.loop) : 0;
}

// ---- the process's audio -----------------------------------------------------------------------

namespace {
struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    std::vector<std::pair<int, Audio::PlayListener>> listeners;
    int nextId = 1;
};
AudioState& S() {
    static AudioState s;
    return s;
}
}  // namespace

AudioBackend& Audio::backend() { return *S().backend; }
SilentAudioBackend* Audio::silent() { return dynamic_cast<SilentAudioBackend*>(S().backend.get()); }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // A null backend selects a new silent one, because backend() dereferences the pointer without
    // a check.
    S().backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void Audio::Reset() {
    S().backend = std::make_unique<SilentAudioBackend>();
    // nextId keeps counting across a reset, so an id from before it cannot remove a listener added
    // afterwards.
    S().listeners.clear();
}

int Audio::AddPlayListener(PlayListener listener) {
    const int id = S().nextId++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Audio::RemovePlayListener(int id) {
    std::erase_if(S().listeners, [id](const auto& p) { return p.first == id; });
}

VoiceId Audio::Start(const PlayRequest& r) {
    AudioState& s = S();
    const VoiceId id = s.backend->Play(r);
    if (!s.listeners.empty()) {
        const PlayedSound p = Describe(r);
        for (const auto& listener : s.listeners)
            Guarded([&] { listener.second(p); }, [] { return std::string("an audio play listener"); });
    }
    return id;
}

// ---- sources -------------------------------------------------------------------------------------

void AudioSource::Reflect(ClassInfo<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

double AudioSource::Now() const { return world().clock().unscaledTime; }

void AudioSource::Silence(Voice& v) {
    // A voice past its end time is forgotten without a Stop call, so the silent backend marks only
    // sounds that were cut short.
    if (Sounding(v)) Audio::backend().Stop(v.id);
    v = {};
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        if (!warnedInactive_)
            LogWarning("AudioSource on '" + gameObject().name + "': cannot play while disabled or inactive");
        warnedInactive_ = true;
        return;
    }
    // Runs before the clip check, so Play with no clip still ends the previous sound.
    Silence(main_);
    if (!clip) return;
    PlayRequest r{clip.get(), Effective(1), loop, false, &gameObject(), Now()};
    main_.id = Audio::Start(r);
    main_.loop = loop;
    // A 2 s clip started at 10 s ends at 12 s; for a looping voice Sounding ignores this value.
    main_.end = Now() + clip->length();
}

void AudioSource::Stop() { Silence(main_); }

void AudioSource::PlayOneShot(AssetRef<AudioClip> shot, float volumeScale) {
    if (!shot) {
        LogWarning("AudioSource on '" + gameObject().name + "': PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        if (!warnedInactive_)
            LogWarning("AudioSource on '" + gameObject().name + "': cannot play while disabled or inactive");
        warnedInactive_ = true;
        return;
    }
    // A free slot, or else the one that ends first.
    Voice* slot = &shots_[0];
    for (Voice& v : shots_) {
        if (!Sounding(v)) {
            slot = &v;
            break;
        }
        // Reached only while every slot so far is busy: with ends 12, 11 and 14 the second is
        // chosen, and on a tie the earlier slot stays.
        if (v.end < slot->end) slot = &v;
    }
    Silence(*slot);
    PlayRequest r{shot.get(), Effective(volumeScale), false, true, &gameObject(), Now()};
    slot->id = Audio::Start(r);
    slot->loop = false;
    slot->end = Now() + shot->length();
}

bool AudioSource::isPlaying() const {
    if (Sounding(main_)) return true;
    return std::any_of(std::begin(shots_), std::end(shots_), [this](const Voice& v) { return Sounding(v); });
}

void AudioSource::SetVolume(float v) {
    volume = v;
    // Passing the effective volume keeps a muted source at 0.
    if (main_.id != 0) Audio::backend().SetVolume(main_.id, Effective(1));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Silence(main_);
    for (Voice& v : shots_) Silence(v);
}

// Repeating OnDisable is harmless, since Silence has already reset the voices to id 0.
void AudioSource::OnDestroy() { OnDisable(); }

BV_REGISTER_COMPONENT(AudioSource);

}  // namespace bv
