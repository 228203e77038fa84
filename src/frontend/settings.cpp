/*
 * Applies the saved music, sound and steering settings to the running scene and writes back each
 * change the player makes. The music and sound panels share the toggles of SoundToggles and differ
 * in the audio source they hand out through MusicSource(). Their Start settles that source and
 * lets ApplySaved replay the saved values through the same on and off methods the buttons use, so
 * picture, source and saved value move together. The music and sound keys store 0 for on and 1 for
 * off, while PrefToggle stores 1 for on.
 */
#include "frontend/settings.h"

#include "frontend/screen_helpers.h"
#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"

namespace bv {

namespace {
// An unset button is skipped, so a panel may carry only one of the two buttons.
void ShowMarker(const Ref<Button>& button, bool shown) {
    if (GameObject* marker = button ? button->gameObject().GetChild(0) : nullptr) marker->SetActive(shown);
}
}  // namespace

// ---- the toggles --------------------------------------------------------------------------------

template <class T>
void SoundToggles::ReflectToggles(ClassInfo<T>& c) {
    // This template is defined in the source file, which works because the classes that
    // instantiate it, MusicOn and Setting_managment, reflect themselves here. A panel class in
    // another source file would not link until the definition moves to the header.
    c.Operation("music_on", &SoundToggles::music_on)
        .Operation("music_off", &SoundToggles::music_off)
        .Operation("sound_on", &SoundToggles::sound_on)
        .Operation("sound_off", &SoundToggles::sound_off)
        .Operation("music_handle", &SoundToggles::music_handle)
        .Operation("Sound_handle", &SoundToggles::Sound_handle);
}

void SoundToggles::music_on() {
    // The marker and the saved value are updated even when there is no source to switch.
    if (AudioSource* source = MusicSource()) source->SetEnabled(true);
    ShowMarker(Music_b, true);
    Prefs::SetInt(keys::kMusic, 0);
}

void SoundToggles::music_off() {
    if (AudioSource* source = MusicSource()) source->SetEnabled(false);
    ShowMarker(Music_b, false);
    Prefs::SetInt(keys::kMusic, 1);
}

void SoundToggles::sound_on() {
    ShowMarker(Sounds_b, true);
    Prefs::SetInt(keys::kSounds, 0);
}

void SoundToggles::sound_off() {
    ShowMarker(Sounds_b, false);
    Prefs::SetInt(keys::kSounds, 1);
}

// Decides by the state of the source itself, not by the saved value.
void SoundToggles::music_handle() {
    AudioSource* source = MusicSource();
    if (source && source->enabled()) music_off();
    else music_on();
}

// Sound effects have no single source to ask, so the saved value decides: 1 leads to sound_on,
// which stores 0, and 0 leads to sound_off, which stores 1.
void SoundToggles::Sound_handle() {
    if (Prefs::GetInt(keys::kSounds) != 0) sound_on();
    else sound_off();
}

void SoundToggles::ApplySaved() {
    if (Prefs::GetInt(keys::kMusic) != 0) music_off();
    else music_on();
    if (Prefs::GetInt(keys::kSounds) != 0) sound_off();
    else sound_on();
}

// ---- the music player ---------------------------------------------------------------------------

Ref<MusicOn> MusicOn::instance;

void MusicOn::Reflect(ClassInfo<MusicOn>& c) {
    c.Field("Music_b", &MusicOn::Music_b).Field("Sounds_b", &MusicOn::Sounds_b);
    ReflectToggles(c);
}
BV_REGISTER_COMPONENT(MusicOn);

void MusicOn::Start() {
    ApplySaved();
    // The newcomer wins: the earlier player's whole object is destroyed, otherwise two kept
    // players would sound at once. The comparison with this keeps a player from destroying itself.
    if (instance && instance.get() != this) world().Destroy(&instance->gameObject());
    instance = this;
    world().KeepAcrossLoads(&gameObject());
}

// ---- a settings panel ---------------------------------------------------------------------------

void Setting_managment::Reflect(ClassInfo<Setting_managment>& c) {
    c.Field("Music_b", &Setting_managment::Music_b)
        .Field("Sounds_b", &Setting_managment::Sounds_b)
        .Field("mainscene", &Setting_managment::mainscene)
        .Field("Music_source", &Setting_managment::Music_source);
    ReflectToggles(c);
}
BV_REGISTER_COMPONENT(Setting_managment);

void Setting_managment::Start() {
    // The source has to be settled before ApplySaved, which reaches it through MusicSource(). With
    // mainscene set but no music player alive, Music_source keeps the value it already had.
    if (!mainscene) Music_source = GetComponent<AudioSource>();
    else if (MusicOn::instance) Music_source = MusicOn::instance->GetComponent<AudioSource>();
    ApplySaved();
}

// ---- steering -----------------------------------------------------------------------------------

void Controls_Setting::Reflect(ClassInfo<Controls_Setting>& c) {
    c.Field("steer", &Controls_Setting::steer)
        .Field("arrow", &Controls_Setting::arrow)
        .Field("tilt", &Controls_Setting::tilt)
        .Field("o_steer", &Controls_Setting::o_steer)
        .Field("o_arrow", &Controls_Setting::o_arrow)
        .Field("o_tilt", &Controls_Setting::o_tilt)
        .Field("g_steer", &Controls_Setting::g_steer)
        .Field("g_arrow", &Controls_Setting::g_arrow)
        .Field("g_tilt", &Controls_Setting::g_tilt)
        .Operation("change_controls", &Controls_Setting::change_controls);
}
BV_REGISTER_COMPONENT(Controls_Setting);

void Controls_Setting::Start() { change_controls(Prefs::GetInt(keys::kControls)); }

namespace {
void SetPicture(const Ref<Button>& button, const AssetRef<Sprite>& sprite) {
    if (auto* image = button ? button->GetComponent<Image>() : nullptr) image->sprite = sprite;
}
}  // namespace

void Controls_Setting::change_controls(int index) {
    if (index >= 0 && index <= 2) {
        // The search runs once per component, even when it finds nothing; kitLooked_ tells "none
        // found" from "not looked yet".
        if (!kitLooked_) {
            kit_ = world().FindObjectOfType<VehicleSettings>(true);
            kitLooked_ = true;
        }
        // Arrow buttons are the case where both flags are false. Index 1, for example, sets tilt
        // true and wheel false, and gives g_tilt to the tilt button and the o_ pictures to the
        // other two.
        if (kit_) {
            kit_->tiltSteering = index == 1;
            kit_->wheelSteering = index == 2;
        }
        SetPicture(steer, index == 2 ? g_steer : o_steer);
        SetPicture(arrow, index == 0 ? g_arrow : o_arrow);
        SetPicture(tilt, index == 1 ? g_tilt : o_tilt);
    }
    Prefs::SetInt(keys::kControls, index);
}

// ---- a scene's own music ------------------------------------------------------------------------

void load_music::Reflect(ClassInfo<load_music>& c) { c.Field("backgroundmusic", &load_music::backgroundmusic); }
BV_REGISTER_COMPONENT(load_music);

void load_music::Start() {
    if (!backgroundmusic) backgroundmusic = world().FindWithTag("mus");
    auto* source = backgroundmusic ? backgroundmusic->GetComponent<AudioSource>() : nullptr;
    if (!source) {
        LogWarning("load_music on '" + gameObject().name + "': no music object with an audio source");
        return;
    }
    source->SetEnabled(Prefs::GetInt(keys::kMusic) == 0);
}

void PrefToggle::Reflect(ClassInfo<PrefToggle>& c) {
    c.Field("key", &PrefToggle::key).Field("onByDefault", &PrefToggle::onByDefault).Operation("Flip", &PrefToggle::Flip);
}
BV_REGISTER_COMPONENT(PrefToggle);

void PrefToggle::Start() { Show(); }

void PrefToggle::Flip() {
    // On() already counts the default, so the first flip of a key never saved with onByDefault
    // true stores 0.
    Prefs::SetInt(key, On() ? 0 : 1);
    Show();
}

bool PrefToggle::On() const { return Prefs::GetInt(key, onByDefault ? 1 : 0) != 0; }

void PrefToggle::Show() {
    if (!gameObject().children().empty()) gameObject().children().front()->SetActive(On());
}

}  // namespace bv
