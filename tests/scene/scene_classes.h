// Small component classes with one field of every kind the scene files can set, for the scene tests.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/template.h"

namespace bv::test {

enum class Mood { Calm, Happy = 5, Angry };

struct Icon : Asset {
    static constexpr const char* kAssetType = "test-icon";
};

// A record like the level controller's per-mode settings.
struct Level {
    std::vector<Ref<GameObject>> Levels;
    std::vector<std::string> Instruction;
    std::vector<int> LevelScore;
    static void Reflect(RecordInfo<Level>& r);
};

// The target of calls bound in scene data; remembers what it was given.
class Listener : public Behaviour {
public:
    int got = 0;
    float gotFloat = 0;
    std::string gotText;
    Ref<GameObject> gotObject;
    Ref<Listener> gotListener;
    int pings = 0;

    void Ping() { ++pings; }
    void Take(int v) { got = v; }
    void TakeFloat(float v) { gotFloat = v; }
    void TakeText(std::string v) { gotText = std::move(v); }
    void TakeObject(Ref<GameObject> o) { gotObject = o; }
    void TakeListener(Ref<Listener> l) { gotListener = l; }
    static void Reflect(ClassInfo<Listener>& c);
};

// A subclass, for references typed by the base class.
class LoudListener : public Listener {
public:
    static void Reflect(ClassInfo<LoudListener>& c);
};

class Probe : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 size{0, 0};
    Vec3 offset{0, 0, 0};
    Vec4 weights{0, 0, 0, 0};
    Quat turn = kIdentity;
    Color tint;
    Mood mood = Mood::Calm;
    Ref<GameObject> target;
    Ref<Listener> listener;
    AssetRef<Icon> icon;
    AssetRef<Template> spawn;
    std::vector<Level> Total_Modes;
    std::vector<Ref<GameObject>> items;
    CallBinding onTap;
    EventList onDone;

    // What the creation hook saw: fields are all in place before any hook runs.
    int countAtAwake = -1;
    bool targetAtAwake = false;
    static int awakes, destroys;

    void Awake() override {
        ++awakes;
        countAtAwake = count;
        targetAtAwake = static_cast<bool>(target);
    }
    void OnDestroy() override { ++destroys; }
    void Bark() { ++count; }
    static void Reflect(ClassInfo<Probe>& c);
};

// Keeps its object across scene loads, like the music player.
class Keeper : public Behaviour {
public:
    void Awake() override { world().KeepAcrossLoads(&gameObject()); }
};

// The fixtures folder: $BV_FIXTURES, else next to this source file.
std::string Fixtures();
// Points scene and template lookups at the fixtures (or at `scenesDir`).
void UseFixtureFiles(const std::string& scenesDir = {});

}  // namespace bv::test
