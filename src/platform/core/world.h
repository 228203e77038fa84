// The World owns the scenes and their objects and runs frames. One frame, in order:
//   1. services sample input
//   2. first-frame pass (Start of components armed since the last pass)
//   3. zero or more fixed steps in scaled time: FixedUpdate hooks, then each service's FixedStep
//      (physics simulation and trigger events), then AfterFixedStep
//   4. first-frame pass again, for anything armed during the physics steps
//   5. Update hooks, then each service's AfterUpdate
//   6. delayed calls that fell due (by due time, then by scheduling order), then sequences that
//      resume (scaled waits, real-time waits, next-frame waits, conditions)
//   7. LateUpdate hooks
//   8. services draw
//   9. end-of-frame waits resume; services' EndFrame
//  10. destruction takes effect
//  11. a requested scene switch happens; objects kept across loads survive
// docs/engine.md states the whole contract.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/boundary.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/profile.h"
#include "platform/core/sequence.h"
#include "platform/core/slot_table.h"

namespace bv {

struct Clock {
    float deltaTime = 0;          // scaled; fixedDeltaTime inside physics steps; 0 at time scale 0
    float unscaledDeltaTime = 0;  // real
    float timeScale = 1;
    bool held = false;  // the game's clock stands still this frame (a full-screen ad is up): see World::HoldClockWhile
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are clamped to this
    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Engine subsystems (input, physics, tweens, audio, drawing) plug into the frame here; each hook runs
// once per frame (FixedStep once per physics step) in the order the services were added.
class Service {
public:
    virtual ~Service() = default;
    virtual void SampleInput() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterFixedStep() {}
    virtual void AfterUpdate() {}
    virtual void Draw() {}
    virtual void EndFrame() {}
    // The active scene is about to be torn down for another.
    virtual void BeforeSceneSwitch() {}
    virtual void AfterSceneSwitch() {}
    // The name its steps are profiled under ("physics", "navigation", "UI", ...).
    virtual const char* ProfileName() const { return "other services"; }
    World& world() const { return *world_; }

private:
    friend class World;
    World* world_ = nullptr;
    int profileSlot_ = -1;
};

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    bool live() const { return live_; }
    // The object at a slash-separated path of names from this scene's roots.
    GameObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class GameObject;
    std::string name_;
    std::vector<GameObject*> roots_;
    bool live_ = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world running frames now (the most recently created one that still exists).
    static World* Current();

    // ---- frames
    void Step(float realDeltaTime);
    void StepFrames(int frames, float realDeltaTime);
    void StepSeconds(float seconds, float realDeltaTime);
    const Clock& clock() const { return clock_; }
    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float dt) { clock_.fixedDeltaTime = dt; }
    int AddTimeScaleListener(std::function<void(float)> listener);
    // While `held` says so, the game's clock stands still whatever the time scale: frames run with a
    // scaled frame time of 0 and no physics step, real-time waits go on. The runtime holds it while a
    // full-screen ad is up or the app is in the background, as a phone stops the game then.
    void HoldClockWhile(std::function<bool()> held) { clockHold_ = std::move(held); }

    // ---- objects
    // A new active object, at the root of the active scene or under `parent`.
    GameObject* CreateObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // Destruction takes effect at the end of the frame; the rest of the caller still runs.
    void Destroy(GameObject* object);
    void Destroy(GameObject* object, float seconds);  // scaled time
    void Destroy(Component* component);
    void KeepAcrossLoads(GameObject* object);

    GameObject* FindWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every root of the persistent scene, then of the active scene, in order.
    std::vector<GameObject*> RootObjects() const;
    // An object by path from the roots (the active scene first).
    GameObject* Find(std::string_view path) const;
    size_t objectCount() const { return objects_.size(); }

    // ---- scenes
    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // A scene that is built but not live: objects made in it run no hooks until it is switched to
    // (scene loading) or its roots are adopted into the live world (templates).
    Scene* CreateStagingScene(std::string name);
    void DiscardStagingScene(Scene* scene);
    GameObject* CreateObjectIn(Scene& scene, std::string name, GameObject* parent = nullptr);
    // Moves a staging root under `parent` (or to the active scene's roots) and activates it.
    void Adopt(GameObject* root, GameObject* parent = nullptr, bool worldPositionStays = false);

    // Builds the named scene into a staging scene; returns null with a message when it cannot.
    using SceneBuilder = std::function<Scene*(World&, std::string_view name, std::string& error)>;
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    // Loads the named scene at the end of this frame. Requests made while one is pending collapse.
    void RequestLoad(std::string name);
    // Switches to an already built staging scene at the end of this frame.
    void RequestSwitch(Scene* staged);
    bool loadPending() const { return !pendingLoad_.empty() || pendingSwitch_; }
    // Runs a load at once (tools and tests outside a frame).
    bool LoadNow(std::string_view name, std::string* error = nullptr);
    using SceneListener = std::function<void(const Scene&)>;
    int AddSceneLoadedListener(SceneListener l);
    // Called whenever an object's own active flag changes (the trace watches checkpoints with it).
    using ActiveListener = std::function<void(GameObject&, bool active)>;
    int AddActiveListener(ActiveListener l);
    // Removes a scene-loaded, time-scale or active listener by the id it was added with.
    void RemoveListener(int id);

    // ---- profiling (profile.h): off unless started; then every frame is recorded until it stops
    void StartProfiling();
    // The recorded frames, handed over; profiling is off again.
    std::unique_ptr<FrameProfile> StopProfiling();
    FrameProfile* profile() { return profile_.get(); }
    const FrameProfile* profile() const { return profile_.get(); }

    // ---- services
    template <class T, class... A> T& AddService(A&&... args);
    template <class T> T* GetService() const;

    // ---- used by services (not game code)
    // Runs the first-frame pass now if anything is waiting for it: the physics service calls it before
    // each trigger event, so no component hears of a trigger before its Start.
    void RunPendingStarts() {
        if (!startQueue_.empty()) RunStartPass();
    }

    // ---- used by components (not game code)
    void ScheduleCall(Component& c, const Operation* op, float seconds);
    void CancelCalls(const Component& c, std::string_view op, bool all);
    bool HasCalls(const Component& c, std::string_view op) const;
    SequenceId StartSequence(Component& owner, Sequence s);
    void StopSequence(SequenceId id);
    void StopSequencesOf(Component& c);
    enum class Park : uint8_t { ScaledTime, RealTime, NextFrame, EndOfFrame, Until };
    void ParkSequence(uint32_t slot, Park park, float seconds, std::coroutine_handle<> leaf,
                      const std::function<bool()>* condition);
    // Runs a hook inside the exception boundary (boundary.h): an error names the class and object.
    template <class F> bool Guard(Component& c, const char* what, F&& f);
    void LogHookError(Component& c, const char* what, const char* message);

private:
    friend class GameObject;
    friend class Component;

public:
    struct Timer;

private:
    struct TimerKey;
    struct SeqSlot;
    struct ParkedSeq;
    class DispatchList;

    // world.cpp: the frame, activation, objects, destruction and scenes
    void RunStartPass();
    void RunFixedSteps(float frameDelta);
    void ProcessDestroyQueue();
    void ProcessSceneLoad();
    bool LoadScene(std::string_view name, std::string* error);
    void SwitchTo(Scene* next);
    void TearDown(Scene& scene);
    void NotifyActive(GameObject& go, bool active);
    void Activate(GameObject* go);
    void Deactivate(GameObject* go);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void Arm(Component* c);
    void Disarm(Component* c);
    void AddToLists(Component* c);
    static bool DestroyRequested(const GameObject* go);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunDestroyHooks(GameObject* go);
    void FreeObject(GameObject* go);
    void RemoveRoot(GameObject* go);
    template <class F>
    void ForEachService(F&& f) {
        if (profile_) return ProfileServices(f);
        for (size_t i = 0; i < services_.size(); ++i) f(*services_[i]);  // by index: a hook may add one
    }
    template <class F> void ProfileServices(F& f);
    // A hook's dispatch list, timed by runs of one class while profiling.
    template <class F> void Dispatch(DispatchList& list, const char* hook, F&& f);
    // Times `f` as the named phase while profiling.
    template <class F> void Phase(int& slot, const char* name, F&& f);
    int ClassSlot(const ClassInfoBase* c, const char* hook);
    // The frame number as stored with pending work (it wraps after years of frames, harmlessly).
    uint32_t Frame() const { return static_cast<uint32_t>(clock_.frameCount); }

    // timers.cpp: delayed calls and delayed destruction
    void RunCalls();
    void AddCall(const Timer& t, float seconds);
    void PushTimer(std::vector<TimerKey>& heap, const Timer& t);
    Timer PopTimer(std::vector<TimerKey>& heap);

    // sequences.cpp
    void ResumeSequences();
    void RunEndOfFrame();
    void ResumeSlot(uint32_t slot);
    void ResumeParked(uint32_t slot, uint32_t gen);
    void ResumeDue(std::vector<TimerKey>& heap, double now);
    void FreeSlot(uint32_t slot);
    void FreeAllSequences();

    static constexpr int kMaxFixedSteps = 8;
    static constexpr int kMaxTeardownRounds = 100;

    Clock clock_;
    double fixedAccumulator_ = 0;
    std::vector<std::pair<int, std::function<void(float)>>> timeScaleListeners_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unique_ptr<Scene> active_, persistent_;
    std::vector<std::unique_ptr<Scene>> staging_;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::type_index> serviceTypes_;

    std::unique_ptr<DispatchList> updates_, lateUpdates_, fixedUpdates_;
    std::unique_ptr<FrameProfile> profile_;
    std::function<bool()> clockHold_;
    struct ClassSlotKey {
        const ClassInfoBase* c;
        const char* hook;
        int slot;
    };
    std::vector<ClassSlotKey> classSlots_;
    int startSlot_ = -1, callsSlot_ = -1, sequencesSlot_ = -1, endOfFrameSlot_ = -1, destroySlot_ = -1,
        loadSlot_ = -1;
    std::vector<Ref<Component>> startQueue_, startBatch_;
    uint32_t activationCounter_ = 0;
    std::vector<GameObject*> walk_;  // children being (de)activated: a stack of snapshots

    std::vector<Timer> timerPool_;  // every pending timer; the heaps below hold keys into it
    std::vector<uint32_t> freeTimers_;
    std::vector<TimerKey> calls_;        // heap: delayed calls and delayed destruction (scaled)
    std::vector<TimerKey> scaledWaits_;  // heap: sequences waiting in scaled time
    std::vector<TimerKey> realWaits_;    // heap: sequences waiting in real time
    std::vector<TimerKey> deferred_;     // fell due in the frame they were set; retried next frame
    std::vector<Timer> deferredCalls_;   // calls not to fire in the frame that set them (see AddCall)
    std::vector<ParkedSeq> nextFrame_, nextFrameWork_, endOfFrame_, endOfFrameWork_, until_, untilWork_;
    std::unique_ptr<SlotTable<SeqSlot>> sequences_;
    uint64_t timerSeq_ = 0;
    bool runningCalls_ = false;

    std::vector<Ref<GameObject>> destroyObjects_, destroyWork_;
    std::vector<Ref<Component>> destroyComponents_, destroyComponentWork_;

    SceneBuilder builder_;
    std::string pendingLoad_;
    Scene* pendingSwitch_ = nullptr;
    std::vector<std::pair<int, SceneListener>> sceneListeners_;
    std::vector<std::pair<int, ActiveListener>> activeListeners_;
    int nextListenerId_ = 1;
    World* previousCurrent_ = nullptr;
};

// ---- templates

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (GameObject* root : RootObjects())
        if (includeInactive || root->activeInHierarchy())
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* root : RootObjects())
        if (includeInactive || root->activeInHierarchy())
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T, class... A>
T& World::AddService(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    s->world_ = this;
    services_.push_back(std::move(s));
    serviceTypes_.emplace_back(typeid(T));
    return ref;
}

template <class T>
T* World::GetService() const {
    for (size_t i = 0; i < services_.size(); ++i)
        if (serviceTypes_[i] == typeid(T)) return static_cast<T*>(services_[i].get());
    for (const auto& s : services_)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

template <class F>
bool World::Guard(Component& c, const char* what, F&& f) {
    return Guarded(f, [&] { return c.className() + "." + what + " on '" + c.gameObject().name + "'"; });
}

template <class F>
void World::ProfileServices(F& f) {
    FrameProfile::Ticks from = FrameProfile::Now();  // one reading between two services
    for (size_t i = 0; i < services_.size(); ++i) {
        Service& s = *services_[i];
        f(s);
        if (!profile_) return;
        if (s.profileSlot_ < 0) s.profileSlot_ = profile_->Slot(s.ProfileName());
        const FrameProfile::Ticks to = FrameProfile::Now();
        profile_->Add(s.profileSlot_, to - from);
        from = to;
    }
}

}  // namespace bv
