/*
 * Drives a world's frame loop, object lifetime and scene changes on one thread of control. Step
 * fills the clock once, then runs services, component hooks, timers and sequences in a fixed
 * order, with destruction and scene loading last, when no hook is on the stack. Activation makes a
 * component live and queues it for Start; after Start it joins a dispatch list for each frame hook
 * its class has. Hooks may change nearly everything while they run, so the walks go by index or by
 * copy, check state again after a call, and put removals into queues. The objects_ vector owns the
 * objects, while scenes, parents and walk_ hold plain pointers that must be unlinked before an
 * object is freed.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world_internal.h"

namespace bv {

namespace {
World* g_current = nullptr;
}  // namespace

// Components that receive one per-frame hook, sorted by execution order and then first activation.
// Removal during a pass leaves a hole; additions during a pass join after it.
class World::DispatchList {
public:
    // Components come here already started and live. During a pass the entry waits in adds_,
    // because inserting into items_ would shift the indices that ForEach is walking.
    void Add(Component* c) {
        if (iterating_) {
            adds_.push_back({c->orderKey_, c});
            return;
        }
        Insert({c->orderKey_, c});
    }
    // The lookup is a binary search on orderKey_, so the key must not change while a component is
    // listed. A component that is in neither vector is ignored, which lets Disarm call this for
    // each hook of the class without asking first.
    void Remove(Component* c) {
        auto it = std::lower_bound(items_.begin(), items_.end(), c->orderKey_,
                                   [](const Entry& e, uint64_t key) { return e.key < key; });
        if (it != items_.end() && it->key == c->orderKey_ && it->c == c) {
            if (iterating_) {
                // Only the pointer is cleared. The hole keeps its key, so items_ stays sorted and
                // later searches in the same pass still work.
                it->c = nullptr;
                holes_ = true;
            } else {
                items_.erase(it);
            }
            return;
        }
        // Reached when a component was added and taken out again within one pass, or when its old
        // entry is already a hole: the live entry, if there is one, is then in adds_.
        for (size_t i = 0; i < adds_.size(); ++i)
            if (adds_[i].c == c) {
                adds_.erase(adds_.begin() + static_cast<long>(i));
                return;
            }
    }
    // Calls f on each component in order, each as game code behind the boundary (an exception is
    // logged as "Class.hook on 'object'" and the next component still runs).
    template <class F>
    void ForEach(const char* hook, F&& f) {
        iterating_ = true;
        // Kept outside the loop body because the error label is built after the hook has thrown.
        // By then the hook may have removed its own component, leaving items_[i].c null, while
        // current still points to it.
        Component* current = nullptr;
        GuardedEach([this] { return items_.size(); },
                    [&](size_t i) {
                        if ((current = items_[i].c)) f(current);
                    },
                    [&](size_t) { return current->className() + "." + hook + " on '" + current->gameObject().name + "'"; });
        iterating_ = false;
        // Holes go before the waiting entries are merged. A component removed and added again
        // during one pass has a hole and a waiting entry with the same key, and only the waiting
        // one may remain.
        if (holes_) {
            items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Entry& e) { return !e.c; }),
                         items_.end());
            holes_ = false;
        }
        for (const Entry& e : adds_) Insert(e);
        adds_.clear();
    }
    size_t size() const { return items_.size(); }

private:
    struct Entry {
        uint64_t key;
        Component* c;
    };
    // Keeps items_ sorted by key. With keys 5, 9 and 12 in the list, key 10 goes between 9 and 12,
    // wherever it was armed in the frame.
    void Insert(const Entry& e) {
        auto it = std::lower_bound(items_.begin(), items_.end(), e.key,
                                   [](const Entry& x, uint64_t key) { return x.key < key; });
        items_.insert(it, e);
    }
    std::vector<Entry> items_, adds_;
    bool iterating_ = false, holes_ = false;
};

// ---- world -------------------------------------------------------------------------------------

World::World()
    : active_(std::make_unique<Scene>()),
      persistent_(std::make_unique<Scene>()),
      updates_(std::make_unique<DispatchList>()),
      lateUpdates_(std::make_unique<DispatchList>()),
      fixedUpdates_(std::make_unique<DispatchList>()),
      sequences_(std::make_unique<SlotTable<SeqSlot>>()) {
    active_->name_ = "untitled";
    // Both built-in scenes are live from the start, so objects created in them are activated at
    // once. Staging scenes keep the default of false.
    active_->live_ = true;
    persistent_->name_ = "persistent";
    persistent_->live_ = true;
    // Worlds nest: the newest one becomes current and remembers the one before it, which the
    // destructor puts back.
    previousCurrent_ = g_current;
    g_current = this;
}

World::~World() {
    // Tear down with the usual hooks, so components can release what they hold elsewhere.
    TearDown(*active_);
    TearDown(*persistent_);
    // Staging scenes are freed without hooks. FreeObject does not unlink a root from its scene, so
    // each root is popped first.
    for (auto& st : staging_)
        while (!st->roots_.empty()) {
            GameObject* root = st->roots_.back();
            st->roots_.pop_back();
            FreeObject(root);
        }
    FreeAllSequences();
    // Objects go before services, so a component's destructor still finds the services in place.
    objects_.clear();
    services_.clear();
    // Only the current world restores its predecessor. A world destroyed while a newer one is
    // current leaves g_current as it is.
    if (g_current == this) g_current = previousCurrent_;
}

World* World::Current() { return g_current; }

// ---- frames ------------------------------------------------------------------------------------

// The clock takes the real frame time as it is (a NaN or negative one counts as 0); only the scaled
// step is clamped to maximumDeltaTime, so real-time waits and tweens keep up after a stall.
void World::Step(float realDeltaTime) {
    const float real = std::isfinite(realDeltaTime) && realDeltaTime > 0 ? realDeltaTime : 0.0f;
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = real;
    clock_.held = clockHold_ && clockHold_();
    // With a real time of 0.5, a maximum of 1/3 and a time scale of 2, the scaled step is about
    // 0.667, while unscaledTime still advances by 0.5. A held clock gives 0 whatever the scale.
    clock_.deltaTime = clock_.held ? 0.0f : std::min(real, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += real;
    // Taken as a copy because RunFixedSteps replaces clock_.deltaTime during each physics step and
    // needs this value to put it back.
    const float frameDelta = clock_.deltaTime;
    const FrameProfile::Ticks frameStart = profile_ ? FrameProfile::Now() : 0;

    ForEachService([](Service& s) { s.SampleInput(); });
    Phase(startSlot_, "first-frame hooks", [this] { RunStartPass(); });
    RunFixedSteps(frameDelta);
    Phase(startSlot_, "first-frame hooks", [this] { RunStartPass(); });

    Dispatch(*updates_, "Update", [](Component* c) { c->Update(); });
    ForEachService([](Service& s) { s.AfterUpdate(); });
    Phase(callsSlot_, "delayed calls", [this] { RunCalls(); });
    Phase(sequencesSlot_, "sequences", [this] { ResumeSequences(); });
    Dispatch(*lateUpdates_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    ForEachService([](Service& s) { s.Draw(); });
    Phase(endOfFrameSlot_, "end-of-frame waits", [this] { RunEndOfFrame(); });
    ForEachService([](Service& s) { s.EndFrame(); });
    // Destruction comes after drawing and end-of-frame waits, so an object destroyed in Update can
    // still be reached for the rest of the frame. It comes before scene loading, so the queue is
    // worked off against the scene it was filled in.
    Phase(destroySlot_, "destruction", [this] { ProcessDestroyQueue(); });
    Phase(loadSlot_, "scene loading", [this] { ProcessSceneLoad(); });
    if (profile_) profile_->EndFrame(FrameProfile::Now() - frameStart);
}

// ---- profiling ---------------------------------------------------------------------------------

void World::StartProfiling() {
    profile_ = std::make_unique<FrameProfile>();
    // Slot numbers belong to one FrameProfile. Every cached number is dropped here, so each phase,
    // class and service asks the new profile for its own.
    classSlots_.clear();
    startSlot_ = callsSlot_ = sequencesSlot_ = endOfFrameSlot_ = destroySlot_ = loadSlot_ = -1;
    for (auto& s : services_) s->profileSlot_ = -1;
}

std::unique_ptr<FrameProfile> World::StopProfiling() { return std::move(profile_); }

// Finds or creates the profile slot for a class and hook pair. Hook names are compared by address,
// which works because each hook is dispatched from one place with one literal. Call it only while
// profile_ is set.
int World::ClassSlot(const ClassInfoBase* c, const char* hook) {
    for (const ClassSlotKey& k : classSlots_)
        if (k.c == c && k.hook == hook) return k.slot;
    const int slot = profile_->Slot(c->name + "." + hook);
    classSlots_.push_back({c, hook, slot});
    return slot;
}

// Without a profile this is a plain call. Otherwise the slot is looked up by name on first use and
// kept in the caller's variable, where a negative value means not looked up yet.
template <class F>
void World::Phase(int& slot, const char* name, F&& f) {
    if (!profile_) return f();
    if (slot < 0) slot = profile_->Slot(name);
    const FrameProfile::Ticks from = FrameProfile::Now();
    f();
    // The phase may have stopped the profile (a script's last step); then there is nothing to add to.
    if (profile_) profile_->Add(slot, FrameProfile::Now() - from);
}

template <class F>
void World::Dispatch(DispatchList& list, const char* hook, F&& f) {
    if (!profile_) return list.ForEach(hook, f);
    const ClassInfoBase* run = nullptr;
    FrameProfile::Ticks since = FrameProfile::Now();
    list.ForEach(hook, [&](Component* c) {
        // The timer is read when the class changes, not for every component. For components of
        // classes A, A, B, A there are three timed runs, and both runs of A add to the same slot.
        if (c->class_ != run) {
            const FrameProfile::Ticks now = FrameProfile::Now();
            if (run && profile_) profile_->Add(ClassSlot(run, hook), now - since);
            run = c->class_;
            since = now;
        }
        f(c);
    });
    // The loop charges a run when the next one begins, so the last run is still open here. An
    // empty list leaves run null and records nothing.
    if (run && profile_) profile_->Add(ClassSlot(run, hook), FrameProfile::Now() - since);
}

// First-frame passes before each step's hooks and before its physics: a component armed by the
// previous step's triggers (a checkpoint switched on) or by this step's FixedUpdate has run Start
// before any physics-step hook or trigger reaches it.
void World::RunFixedSteps(float frameDelta) {
    // Scaled time collects here and is spent in whole steps, with the rest carried over. A frame
    // of 0.05 at a step of 0.02 runs two steps and leaves about 0.01. A held clock or a time scale
    // of 0 adds nothing.
    fixedAccumulator_ += frameDelta;
    const double fixedDt = clock_.fixedDeltaTime;
    // The small tolerance keeps rounding from pushing a step that is just due into the next frame.
    for (int steps = 0; fixedAccumulator_ + 1e-9 >= fixedDt; ++steps) {
        // Reached only when a further step is due after kMaxFixedSteps of them. A frame of 1/3
        // second at 0.02 would need 16 steps: it runs 8 and loses the others. Exactly 8 due steps
        // end the loop normally and keep the remainder.
        if (steps == kMaxFixedSteps) {
            fixedAccumulator_ = 0;  // a frame far too long: drop the backlog rather than spiral
            break;
        }
        // Step has just run this pass before the first physics step, so it is needed only between
        // steps.
        if (steps > 0) Phase(startSlot_, "first-frame hooks", [this] { RunStartPass(); });
        fixedAccumulator_ -= fixedDt;
        clock_.inFixedStep = true;
        // Hooks that read deltaTime inside a physics step get the fixed step. The frame's own
        // value returns after every step, so Update never sees the fixed one.
        clock_.deltaTime = clock_.fixedDeltaTime;
        Dispatch(*fixedUpdates_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        Phase(startSlot_, "first-frame hooks", [this] { RunStartPass(); });
        ForEachService([this](Service& s) { s.FixedStep(clock_.fixedDeltaTime); });
        ForEachService([](Service& s) { s.AfterFixedStep(); });
        clock_.inFixedStep = false;
        clock_.deltaTime = frameDelta;
    }
}

void World::StepFrames(int frames, float realDeltaTime) {
    for (int i = 0; i < frames; ++i) Step(realDeltaTime);
}

void World::StepSeconds(float seconds, float realDeltaTime) {
    // The number of frames is rounded up, so 0.25 seconds at 0.1 gives 3 frames. The small
    // subtraction stops a quotient such as 10.00001 from turning into an eleventh frame.
    // realDeltaTime is the divisor and must be above zero.
    const int frames = static_cast<int>(std::ceil(seconds / realDeltaTime - 1e-4));
    StepFrames(frames, realDeltaTime);
}

void World::SetTimeScale(float scale) {
    // Negative and NaN scales both fail the comparison and become 0. The running frame keeps its
    // deltaTime; the new scale counts from the next Step.
    clock_.timeScale = scale > 0 ? scale : 0.0f;
    for (size_t i = 0; i < timeScaleListeners_.size(); ++i)
        GuardCallback("time-scale listener", nullptr, [&] { timeScaleListeners_[i].second(clock_.timeScale); });
}

int World::AddTimeScaleListener(std::function<void(float)> l) {
    timeScaleListeners_.emplace_back(nextListenerId_, std::move(l));
    return nextListenerId_++;
}

void World::RunStartPass() {
    // A Start hook may arm more components. They land in startQueue_ while the batch is being
    // walked, and the loop takes them in another round of the same pass.
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        std::stable_sort(startBatch_.begin(), startBatch_.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            const Component* x = a.get();
            const Component* y = b.get();
            // References to components that no longer exist get the highest key and sort to the
            // end, where the loop skips them.
            return (x ? x->orderKey_ : UINT64_MAX) < (y ? y->orderKey_ : UINT64_MAX);
        });
        for (const Ref<Component>& r : startBatch_) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared before the checks, so a component skipped because it is switched off can be
            // queued again the next time it is armed.
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || DestroyRequested(c->owner_)) continue;
            c->started_ = true;
            if (c->class_->Has(kHookStart)) Guard(*c, "Start", [c] { c->Start(); });
            if (c->live_) AddToLists(c);
        }
        startBatch_.clear();
    }
}

// Destroy flags just the object it is given, so a child learns that it is about to go only by
// walking up through its parents.
bool World::DestroyRequested(const GameObject* go) {
    for (; go; go = go->parent_)
        if (go->destroyPending_) return true;
    return false;
}

void World::AddToLists(Component* c) {
    const uint32_t h = c->class_->hooks;
    if (h & kHookUpdate) updates_->Add(c);
    if (h & kHookLateUpdate) lateUpdates_->Add(c);
    if (h & kHookFixedUpdate) fixedUpdates_->Add(c);
}

void World::Arm(Component* c) {
    // The key is made once and kept, so a component switched off and on returns to its old place
    // in the order. Flipping the top bit makes signed execution orders compare correctly as
    // unsigned: -1 becomes 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes 0x80000001. The counter
    // fills the low half and breaks ties by first activation. It starts at 1, so a finished key is
    // not mistaken for the unset value 0.
    if (c->orderKey_ == 0) {
        const uint32_t order = static_cast<uint32_t>(c->class_->executionOrder) ^ 0x80000000u;
        c->orderKey_ = (static_cast<uint64_t>(order) << 32) | ++activationCounter_;
    }
    if (c->started_) {
        AddToLists(c);
    } else if (!c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.emplace_back(c);
    }
}

void World::Disarm(Component* c) {
    // A component that has not started is in no dispatch list. It may still be in the start queue,
    // and RunStartPass drops it there if it is still off.
    if (!c->started_) return;
    const uint32_t h = c->class_->hooks;
    if (h & kHookUpdate) updates_->Remove(c);
    if (h & kHookLateUpdate) lateUpdates_->Remove(c);
    if (h & kHookFixedUpdate) fixedUpdates_->Remove(c);
}

// ---- activation --------------------------------------------------------------------------------

// Hooks may add components or children, reparent children or switch objects on and off while
// these run: components go by index, children by a snapshot (on walk_), and each is re-checked
// against the object's state now before it is visited.
void World::Activate(GameObject* go) {
    // Set before any hook runs, because ActivateComponent makes a component live only while its
    // owner is active.
    go->activeInHierarchy_ = true;
    for (size_t i = 0; i < go->components_.size() && go->activeInHierarchy_; ++i) {
        Component* c = go->components_[i].get();
        if (!c->destroyPending_) ActivateComponent(c);
    }
    // Nested calls push their own children above this point and trim back to it, so one vector
    // serves the whole recursion. Entries are read by index because a nested push can move the
    // storage.
    const size_t base = walk_.size();
    const size_t count = go->children_.size();
    walk_.insert(walk_.end(), go->children_.begin(), go->children_.end());
    for (size_t i = base; i < base + count && go->activeInHierarchy_; ++i) {
        GameObject* child = walk_[i];
        if (child->parent_ == go && child->activeSelf_ && !child->activeInHierarchy_) Activate(child);
    }
    walk_.resize(base);
}

// A hook that switches the object back on (directly or through a parent) ends the walk: the object
// is active again, with every component live.
void World::Deactivate(GameObject* go) {
    go->activeInHierarchy_ = false;
    for (size_t i = 0; i < go->components_.size() && !go->activeInHierarchy_; ++i) {
        Component* c = go->components_[i].get();
        DeactivateComponent(c);
        // Sequences are stopped here for every component visited, live or not. DeactivateComponent
        // does not stop them by itself.
        StopSequencesOf(*c);
    }
    const size_t base = walk_.size();
    const size_t count = go->children_.size();
    walk_.insert(walk_.end(), go->children_.begin(), go->children_.end());
    for (size_t i = base; i < base + count && !go->activeInHierarchy_; ++i) {
        GameObject* child = walk_[i];
        if (child->parent_ == go && child->activeInHierarchy_) Deactivate(child);
    }
    walk_.resize(base);
}

// Awake runs once, on the first activation of the object, even for a disabled component. Only an
// enabled one goes on to OnEnable and the start queue.
void World::ActivateComponent(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        if (c->class_->Has(kHookAwake)) Guard(*c, "Awake", [c] { c->Awake(); });
    }
    // Tested after Awake because that hook may have disabled or destroyed the component, switched
    // its object off, or already made the component live through a nested call.
    if (!c->enabled_ || c->live_ || c->destroyPending_ || !c->owner_->activeInHierarchy_) return;
    c->live_ = true;
    if (c->class_->Has(kHookOnEnable)) Guard(*c, "OnEnable", [c] { c->OnEnable(); });
    if (c->live_) Arm(c);
}

void World::DeactivateComponent(Component* c) {
    if (!c->live_) return;
    // The flag falls and the lists are left before OnDisable runs, so a hook that leads back here
    // returns at once and the hook is not repeated.
    c->live_ = false;
    Disarm(c);
    if (c->class_->Has(kHookOnDisable)) Guard(*c, "OnDisable", [c] { c->OnDisable(); });
}

// ---- objects -----------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    return CreateObjectIn(parent ? *parent->scene_ : *active_, std::move(name), parent);
}

// With a parent, the parent's scene is used and the scene argument has no effect. The object is
// linked to its parent and scene before activation. In a scene that is not live it stays inactive.
GameObject* World::CreateObjectIn(Scene& scene, std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* go = owned.get();
    go->storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        parent->children_.push_back(go);
        go->parent_ = parent;
        go->scene_ = parent->scene_;
        if (parent->activeInHierarchy_) Activate(go);
    } else {
        scene.roots_.push_back(go);
        go->scene_ = &scene;
        if (scene.live_) Activate(go);
    }
    return go;
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    // The flag makes repeated calls harmless. The queue holds a Ref, so a child queued after its
    // parent resolves to null once the parent has taken it along.
    object->destroyPending_ = true;
    destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponents_.emplace_back(component);
}

void World::ProcessDestroyQueue() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The queue is swapped into a work vector because destruction hooks can queue more. The
        // outer loop then repeats until both queues stay empty.
        destroyComponentWork_.swap(destroyComponents_);
        for (const auto& r : destroyComponentWork_)
            if (Component* c = r.get()) DestroyComponentNow(c);
        destroyComponentWork_.clear();
        destroyWork_.swap(destroyObjects_);
        for (const auto& r : destroyWork_)
            if (GameObject* go = r.get()) DestroyNow(go);
        destroyWork_.clear();
    }
}

void World::DestroyNow(GameObject* go) {
    // The whole subtree gets OnDisable before its first OnDestroy.
    if (go->activeInHierarchy_) Deactivate(go);
    RunDestroyHooks(go);
    // Destruction hooks can end up freeing this very object, so its handle is checked before the
    // pointer is used again.
    if (!HandleTable::Resolve(go->handle())) return;
    if (go->parent_) {
        auto& siblings = go->parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), go));
        go->parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }
    FreeObject(go);
}

// Visits an object's own components first, then its children. Setting destroyPending_ turns later
// Destroy calls on the object into no-ops, and a component that never ran Awake gets no OnDestroy.
void World::RunDestroyHooks(GameObject* go) {
    go->destroyPending_ = true;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        StopSequencesOf(*c);
        if (c->awoken_ && c->class_->Has(kHookOnDestroy)) {
            c->awoken_ = false;  // once
            Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
        c->destroyPending_ = true;
    }
    for (size_t i = 0; i < go->children_.size(); ++i) RunDestroyHooks(go->children_[i]);
}

// Frees a subtree from the leaves up and runs no hooks. The caller must already have taken the
// object out of its parent's children or its scene's roots, since only links below it are cleared
// here.
void World::FreeObject(GameObject* go) {
    while (!go->children_.empty()) {
        GameObject* child = go->children_.back();
        go->children_.pop_back();
        child->parent_ = nullptr;
        FreeObject(child);
    }
    for (auto& c : go->components_) StopSequencesOf(*c);
    const size_t i = go->storeIndex_;
    if (i >= objects_.size() || objects_[i].get() != go) return;
    // Removal takes constant time by moving the last object into the gap. Freeing B from A, B, C,
    // D leaves A, D, C, with D's storeIndex_ set to 1, so objects_ does not keep creation order.
    std::swap(objects_[i], objects_.back());
    objects_[i]->storeIndex_ = i;
    objects_.pop_back();  // deletes the object and its components; their handles go stale
}

void World::RemoveRoot(GameObject* go) {
    if (!go->scene_) return;
    auto& roots = go->scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), go);
    if (it != roots.end()) roots.erase(it);
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->owner_;
    DeactivateComponent(c);
    StopSequencesOf(*c);
    if (c->awoken_ && c->class_->Has(kHookOnDestroy)) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
    auto& list = go->components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) {
            // Moved out first so that the component's destructor runs after the list has closed
            // the gap.
            std::unique_ptr<Component> doomed = std::move(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    // Built again from what is left, because another component may share a hook bit with the
    // removed one.
    go->hookMask_ = 0;
    for (auto& other : list) go->hookMask_ |= other->class_->hooks;
}

void World::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    // A child cannot be kept without its tree, since a scene lists roots only. The topmost
    // ancestor moves and takes everything below it along.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistent_.get()) return;
    RemoveRoot(root);
    persistent_->roots_.push_back(root);
    root->SetSceneRecursive(persistent_.get());
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out(persistent_->roots_);
    out.insert(out.end(), active_->roots_.begin(), active_->roots_.end());
    return out;
}

namespace {
// Goes depth first with parents before children, and skips the whole subtree of an inactive
// object.
void CollectTagged(GameObject* go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!go->activeInHierarchy() || (firstOnly && !out.empty())) return;
    if (go->tag == tag) out.push_back(go);
    for (GameObject* c : go->children()) CollectTagged(c, tag, out, firstOnly);
}
}  // namespace

GameObject* World::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    // Persistent roots come first here, so a kept object wins over one in the active scene with
    // the same tag. World::Find searches the other way round.
    for (GameObject* root : RootObjects()) {
        CollectTagged(root, tag, found, true);
        if (!found.empty()) return found.front();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* root : RootObjects()) CollectTagged(root, tag, found, false);
    return found;
}

// For "a/b/c" the root named "a" is looked up and the search for "b/c" is left to it. The first
// root with a matching name decides the result; later roots of the same name are not tried.
GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_)
        if (root->name == first)
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
}

GameObject* World::Find(std::string_view path) const {
    if (GameObject* go = active_->Find(path)) return go;
    return persistent_->Find(path);
}

// ---- scenes ------------------------------------------------------------------------------------

Scene* World::CreateStagingScene(std::string name) {
    staging_.push_back(std::make_unique<Scene>());
    staging_.back()->name_ = std::move(name);
    return staging_.back().get();
}

void World::DiscardStagingScene(Scene* scene) {
    for (size_t i = 0; i < staging_.size(); ++i)
        if (staging_[i].get() == scene) {
            while (!scene->roots_.empty()) {
                GameObject* root = scene->roots_.back();
                scene->roots_.pop_back();
                FreeObject(root);
            }
            // A pending switch to this scene is dropped with it, or the end of the frame would be
            // given a pointer to a freed scene.
            if (pendingSwitch_ == scene) pendingSwitch_ = nullptr;
            staging_.erase(staging_.begin() + static_cast<long>(i));
            return;
        }
}

void World::Adopt(GameObject* root, GameObject* parent, bool worldPositionStays) {
    if (!root || root->parent_) return;
    // The world pose is read before the object is linked to its new parent, because afterwards the
    // same local values would give a different one.
    const Vec3 pos = root->transform_.position();
    const Quat rot = root->transform_.rotation();
    RemoveRoot(root);
    if (parent) {
        parent->children_.push_back(root);
        root->parent_ = parent;
        root->SetSceneRecursive(parent->scene_);
    } else {
        active_->roots_.push_back(root);
        root->SetSceneRecursive(active_.get());
    }
    if (worldPositionStays) root->transform_.SetPositionAndRotation(pos, rot);
    const bool parentLive = parent ? parent->activeInHierarchy_ : true;
    if (root->activeSelf_ && parentLive) Activate(root);
}

void World::RequestLoad(std::string name) {
    // The first request wins and later ones are dropped, whether they name a scene or a staged
    // one. An empty name leaves nothing pending.
    if (loadPending()) return;
    pendingLoad_ = std::move(name);
}

void World::RequestSwitch(Scene* staged) {
    if (loadPending() || !staged) return;
    pendingSwitch_ = staged;
}

// From inside a hook or callback a load would free the component that is running: it becomes a
// request for the end of the frame instead.
bool World::LoadNow(std::string_view name, std::string* error) {
    if (InsideBoundary()) {
        const std::string why = "LoadNow of \"" + std::string(name) +
                                "\" from inside a hook or callback would free what is running; it loads at the end "
                                "of the frame instead";
        LogError(why);
        if (error) *error = why;
        RequestLoad(std::string(name));
        // False means that nothing was loaded yet, although the request may now be waiting.
        return false;
    }
    return LoadScene(name, error);
}

bool World::LoadScene(std::string_view name, std::string* error) {
    if (!builder_) {
        if (error) *error = "no scene builder is set";
        return false;
    }
    std::string why;
    // The new scene is built completely before the old one is touched. A builder that throws or
    // returns null therefore leaves the current scene running.
    Scene* next = nullptr;
    GuardCallback("scene builder", nullptr, [&] { next = builder_(*this, name, why); });
    if (!next) {
        if (error) *error = why;
        return false;
    }
    SwitchTo(next);
    return true;
}

int World::AddSceneLoadedListener(SceneListener l) {
    sceneListeners_.emplace_back(nextListenerId_, std::move(l));
    return nextListenerId_++;
}

int World::AddActiveListener(ActiveListener l) {
    activeListeners_.emplace_back(nextListenerId_, std::move(l));
    return nextListenerId_++;
}

namespace {
template <class L>
void EraseListener(std::vector<std::pair<int, L>>& list, int id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].first == id) {
            list.erase(list.begin() + static_cast<long>(i));
            return;
        }
}
}  // namespace

// All three kinds of listener take their ids from one counter, so an id matches in one list at
// most. An unknown id does nothing.
void World::RemoveListener(int id) {
    EraseListener(sceneListeners_, id);
    EraseListener(timeScaleListeners_, id);
    EraseListener(activeListeners_, id);
}

void World::NotifyActive(GameObject& go, bool active) {
    for (size_t i = 0; i < activeListeners_.size(); ++i)
        GuardCallback("active listener", &go, [&] { activeListeners_[i].second(go, active); });
}

void World::ProcessSceneLoad() {
    // The request is cleared before the switch, so hooks and listeners of the new scene can ask
    // for another load. That one waits for the next frame.
    if (Scene* staged = std::exchange(pendingSwitch_, nullptr)) {
        SwitchTo(staged);
        return;
    }
    if (pendingLoad_.empty()) return;
    const std::string name = std::exchange(pendingLoad_, {});
    std::string why;
    if (!LoadScene(name, &why)) LogError("scene \"" + name + "\" was not loaded: " + why);
}

void World::SwitchTo(Scene* next) {
    ForEachService([](Service& s) { s.BeforeSceneSwitch(); });
    // The old scene's objects get their disabled and destroyed hooks now; the persistent ones stay.
    TearDown(*active_);
    std::unique_ptr<Scene> incoming;
    for (size_t i = 0; i < staging_.size(); ++i)
        if (staging_[i].get() == next) {
            incoming = std::move(staging_[i]);
            staging_.erase(staging_.begin() + static_cast<long>(i));
            break;
        }
    if (!incoming) return;
    active_ = std::move(incoming);
    // Marked live before its roots are activated, so objects that their hooks create in this scene
    // become active at once.
    active_->live_ = true;
    // Walked as a copy because these hooks can add, move or destroy roots. Each one is checked
    // again before it is activated.
    const std::vector<GameObject*> roots(active_->roots_);
    for (GameObject* root : roots)
        if (HandleTable::Resolve(root->handle()) && root->activeSelf_ && !root->activeInHierarchy_ &&
            root->scene_ == active_.get())
            Activate(root);
    // Objects that removed themselves at creation (a second copy of a kept object) go now.
    ProcessDestroyQueue();
    ForEachService([](Service& s) { s.AfterSceneSwitch(); });
    for (size_t i = 0; i < sceneListeners_.size(); ++i)
        GuardCallback("scene-loaded listener", nullptr, [&] { sceneListeners_[i].second(*active_); });
}

// Destroys every object of the scene with the usual hooks, again and again while destruction hooks
// make more. A scene that keeps making objects is ended after kMaxTeardownRounds: it stops being live
// (so nothing new in it wakes up), its objects are switched off (services let go of them) and freed
// without their destruction hooks.
void World::TearDown(Scene& scene) {
    for (int round = 0; !scene.roots_.empty(); ++round) {
        if (round == kMaxTeardownRounds) {
            LogError("scene \"" + scene.name_ + "\": destruction hooks kept creating objects for " +
                     std::to_string(kMaxTeardownRounds) + " rounds; the rest were removed without their hooks");
            const bool live = scene.live_;
            scene.live_ = false;
            // Switching objects off still runs OnDisable, which can change the root list, so a
            // copy is walked and each handle is checked.
            for (GameObject* root : std::vector<GameObject*>(scene.roots_))
                if (HandleTable::Resolve(root->handle()) && root->activeInHierarchy_) Deactivate(root);
            while (!scene.roots_.empty()) {
                GameObject* root = scene.roots_.back();
                scene.roots_.pop_back();
                FreeObject(root);
            }
            scene.live_ = live;
            return;
        }
        for (GameObject* root : std::vector<GameObject*>(scene.roots_)) Destroy(root);
        ProcessDestroyQueue();
    }
}

// Builds the same label as Guard, so errors reported this way read like those caught at the
// boundary.
void World::LogHookError(Component& c, const char* what, const char* message) {
    detail::LogBoundaryError(c.className() + "." + what + " on '" + c.gameObject().name + "'", message);
}

}  // namespace bv
