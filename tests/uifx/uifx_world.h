// A tiny canvas for the UI effect tests: a root canvas of 1280 x 720 under which elements are made,
// and an event counter for the animations' start and end events.
#pragma once
#include "support/level_fixture.h"
#include "uifx/ui_animation.h"

namespace bv::test {

// Counts the calls an event list makes on it.
class EventCounter : public Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void Reflect(ClassInfo<EventCounter>& c) { c.Operation("Hit", &EventCounter::Hit); }
    // An event list with one call of Hit on this counter.
    EventList Event() { return {CallBinding{Ref<Component>(this), classInfo().FindOperation("Hit"), {}}}; }
};

struct CanvasWorld {
    LevelWorld level;
    World& world = level.world;
    GameObject* canvas;

    CanvasWorld() {
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // An inactive element under the canvas (activate it to start what it carries).
    GameObject* Element(const char* name, GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent ? parent : canvas);
        go->SetActive(false);
        go->AddComponent<RectTransform>();
        return go;
    }
    EventCounter* Counter(const char* name) { return world.CreateObject(name)->AddComponent<EventCounter>(); }
    void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
    void Run(float seconds) { world.StepSeconds(seconds, kFrame); }
};

}  // namespace bv::test
