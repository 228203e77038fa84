// The player's settings: background music, sound effects and the car's steering.
//   MusicOn            the music player that carries the music from scene to scene; a newer one
//                      replaces it; also a music and sound panel for its own source
//   Setting_managment  a music and sound panel, for its own source or the music player's
//   Controls_Setting   the three steering choices of the vehicle kit
//   load_music         switches a scene's own music on or off by the "music" setting
//   PrefToggle         a switch for one saved on/off setting (the task pointer's "TaskPointer")
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"
#include "platform/physics/vehicle.h"

namespace bv {

// The toggles of a music and sound panel; the first child of each button is its on-marker.
class SoundToggles : public Behaviour {
public:
    Ref<Button> Music_b, Sounds_b;

    void music_on();
    void music_off();
    void sound_on();
    void sound_off();
    void music_handle();
    void Sound_handle();

protected:
    virtual AudioSource* MusicSource() const = 0;
    // Puts the panel and the source in line with the saved settings.
    void ApplySaved();

    template <class T>
    static void ReflectToggles(ClassInfo<T>& c);
};

class MusicOn : public SoundToggles {
public:
    static Ref<MusicOn> instance;

    void Start() override;

    static void ResetForTests() { instance = nullptr; }
    static void Reflect(ClassInfo<MusicOn>& c);

protected:
    AudioSource* MusicSource() const override { return GetComponent<AudioSource>(); }
};

class Setting_managment : public SoundToggles {
public:
    bool mainscene = false;  // the panel drives the music player's source
    Ref<AudioSource> Music_source;

    void Start() override;

    static void Reflect(ClassInfo<Setting_managment>& c);

protected:
    AudioSource* MusicSource() const override { return Music_source.get(); }
};

class Controls_Setting : public Behaviour {
public:
    Ref<Button> steer, arrow, tilt;
    AssetRef<Sprite> o_steer, o_arrow, o_tilt;  // not selected
    AssetRef<Sprite> g_steer, g_arrow, g_tilt;  // selected

    void Start() override;
    // 0 arrow buttons, 1 tilt, 2 steering wheel.
    void change_controls(int index);

    static void Reflect(ClassInfo<Controls_Setting>& c);

private:
    Ref<VehicleSettings> kit_;
    bool kitLooked_ = false;
};

class load_music : public Behaviour {
public:
    Ref<GameObject> backgroundmusic;  // unset: the object tagged "mus"

    void Start() override;

    static void Reflect(ClassInfo<load_music>& c);
};

// A button that switches one saved setting (1 on, 0 off; `onByDefault` when never saved); the
// first child of its object shows while the setting is on.
class PrefToggle : public Behaviour {
public:
    std::string key;
    bool onByDefault = true;

    void Start() override;
    void Flip();

    static void Reflect(ClassInfo<PrefToggle>& c);

private:
    bool On() const;
    void Show();
};

}  // namespace bv
