#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace bv {

// ---- internal types ----------------------------------------------------------------------------

enum TimerKind : uint8_t { kCall, kDestroyObject, kResume, kCancelled };

struct World::Timer {
    double due;
    uint64_t seq;    // scheduling order, breaks ties between equal due times
    Handle target;   // component (calls), object (destruction), or sequence slot and generation
    const Operation* op;
    uint32_t frame;  // the frame it was set in: nothing fires in the frame that set it
    TimerKind kind;
};

struct World::SeqSlot {
    uint32_t gen = 1;
    uint32_t nextFree = 0;
    Handle owner;
    std::coroutine_handle<> root, leaf;
    bool used = false, running = false, stop = false;
};

// What a heap holds: the order key of a timer and its place in the pool. Small, so heap moves are
// cheap; the scheduling order sits in the high bits of `order`, the pool index in the low 24.
struct World::TimerKey {
    double due;
    uint64_t order;
    uint32_t index() const { return static_cast<uint32_t>(order & 0xFFFFFF); }
};

struct World::ParkedSeq {
    uint32_t slot, gen;
    uint32_t frame;
    const std::function<bool()>* condition;
};

namespace {
struct Later {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};

Component* ResolveComponent(Handle h) { return static_cast<Component*>(HandleTable::Resolve(h)); }
GameObject* ResolveObject(Handle h) { return static_cast<GameObject*>(HandleTable::Resolve(h)); }

World* g_current = nullptr;
}  // namespace

// Components that receive one per-frame hook, sorted by execution order and then first activation.
// Removal during a pass leaves a hole; additions during a pass join after it.
class World::DispatchList {
public:
    void Add(Component* c) {
        if (iterating_) {
            adds_.push_back({c->orderKey_, c});
            return;
        }
        Insert({c->orderKey_, c});
    }
    void Remove(Component* c) {
        auto it = std::lower_bound(items_.begin(), items_.end(), c->orderKey_,
                                   [](const Entry& e, uint64_t key) { return e.key < key; });
        if (it != items_.end() && it->key == c->orderKey_ && it->c == c) {
            if (iterating_) {
                it->c = nullptr;
                holes_ = true;
            } else {
                items_.erase(it);
            }
            return;
        }
        for (size_t i = 0; i < adds_.size(); ++i)
            if (adds_[i].c == c) {
                adds_.erase(adds_.begin() + static_cast<long>(i));
                return;
            }
    }
    template <class F>
    void ForEach(F&& f) {
        iterating_ = true;
        for (size_t i = 0; i < items_.size(); ++i)
            if (Component* c = items_[i].c) f(c);
        iterating_ = false;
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
      fixedUpdates_(std::make_unique<DispatchList>()) {
    active_->name_ = "untitled";
    active_->live_ = true;
    persistent_->name_ = "persistent";
    persistent_->live_ = true;
    slots_.resize(1);  // slot 0 is never used: SequenceId{0} means "none"
    previousCurrent_ = g_current;
    g_current = this;
}

World::~World() {
    // Tear down with the usual hooks, so components can release what they hold elsewhere.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (int round = 0; round < 8 && !s->roots_.empty(); ++round) {
            for (GameObject* root : std::vector<GameObject*>(s->roots_)) Destroy(root);
            ProcessDestroyQueue();
        }
    for (auto& st : staging_)
        while (!st->roots_.empty()) {
            GameObject* root = st->roots_.back();
            st->roots_.pop_back();
            FreeObject(root);
        }
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].used) {
            slots_[i].running = false;
            FreeSlot(i);
        }
    objects_.clear();
    services_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

World* World::Current() { return g_current; }

// ---- frames ------------------------------------------------------------------------------------

void World::Step(float realDeltaTime) {
    const float real = std::clamp(realDeltaTime, 0.0f, clock_.maximumDeltaTime);
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = real;
    clock_.deltaTime = real * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += real;
    const float frameDelta = clock_.deltaTime;

    ForEachService([](Service& s) { s.SampleInput(); });
    RunStartPass();

    fixedAccumulator_ += frameDelta;
    const double fixedDt = clock_.fixedDeltaTime;
    for (int steps = 0; fixedAccumulator_ + 1e-9 >= fixedDt; ++steps) {
        if (steps == kMaxFixedSteps) {
            fixedAccumulator_ = 0;  // a frame far too long: drop the backlog rather than spiral
            break;
        }
        fixedAccumulator_ -= fixedDt;
        clock_.inFixedStep = true;
        clock_.deltaTime = clock_.fixedDeltaTime;
        fixedUpdates_->ForEach([this](Component* c) { Guard(*c, "FixedUpdate", [c] { c->FixedUpdate(); }); });
        ForEachService([this](Service& s) { s.FixedStep(clock_.fixedDeltaTime); });
        ForEachService([](Service& s) { s.AfterFixedStep(); });
        clock_.inFixedStep = false;
        clock_.deltaTime = frameDelta;
    }
    RunStartPass();

    updates_->ForEach([this](Component* c) { Guard(*c, "Update", [c] { c->Update(); }); });
    ForEachService([](Service& s) { s.AfterUpdate(); });
    RunTimers();
    lateUpdates_->ForEach([this](Component* c) { Guard(*c, "LateUpdate", [c] { c->LateUpdate(); }); });
    ForEachService([](Service& s) { s.Draw(); });
    RunEndOfFrame();
    ForEachService([](Service& s) { s.EndFrame(); });
    ProcessDestroyQueue();
    ProcessSceneLoad();
}

void World::StepFrames(int frames, float realDeltaTime) {
    for (int i = 0; i < frames; ++i) Step(realDeltaTime);
}

void World::StepSeconds(float seconds, float realDeltaTime) {
    const int frames = static_cast<int>(std::ceil(seconds / realDeltaTime - 1e-4));
    StepFrames(frames, realDeltaTime);
}

void World::SetTimeScale(float scale) {
    clock_.timeScale = std::max(0.0f, scale);
    for (auto& l : timeScaleListeners_) l.second(clock_.timeScale);
}

int World::AddTimeScaleListener(std::function<void(float)> l) {
    timeScaleListeners_.emplace_back(nextListenerId_, std::move(l));
    return nextListenerId_++;
}

void World::PushTimer(std::vector<TimerKey>& heap, const Timer& t) {
    uint32_t index;
    if (!freeTimers_.empty()) {
        index = freeTimers_.back();
        freeTimers_.pop_back();
        timerPool_[index] = t;
    } else {
        index = static_cast<uint32_t>(timerPool_.size());
        timerPool_.push_back(t);
    }
    heap.push_back({t.due, (t.seq << 24) | index});
    std::push_heap(heap.begin(), heap.end(), Later{});
}

World::Timer World::PopTimer(std::vector<TimerKey>& heap) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    const uint32_t index = heap.back().index();
    heap.pop_back();
    freeTimers_.push_back(index);
    return timerPool_[index];
}

void World::RunStartPass() {
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        std::stable_sort(startBatch_.begin(), startBatch_.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            const Component* x = a.get();
            const Component* y = b.get();
            return (x ? x->orderKey_ : UINT64_MAX) < (y ? y->orderKey_ : UINT64_MAX);
        });
        for (const Ref<Component>& r : startBatch_) {
            Component* c = r.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || DestroyRequested(c->owner_)) continue;
            c->started_ = true;
            if (c->class_->Has(kHookStart)) Guard(*c, "Start", [c] { c->Start(); });
            if (c->live_) AddToLists(c);
        }
        startBatch_.clear();
    }
}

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
    if (!c->started_) return;
    const uint32_t h = c->class_->hooks;
    if (h & kHookUpdate) updates_->Remove(c);
    if (h & kHookLateUpdate) lateUpdates_->Remove(c);
    if (h & kHookFixedUpdate) fixedUpdates_->Remove(c);
}

// ---- activation --------------------------------------------------------------------------------

void World::Activate(GameObject* go) {
    go->activeInHierarchy_ = true;
    // By index and re-checking: a hook may add components or children, or switch this object off.
    for (size_t i = 0; i < go->components_.size() && go->activeInHierarchy_; ++i) {
        Component* c = go->components_[i].get();
        if (!c->destroyPending_) ActivateComponent(c);
    }
    for (size_t i = 0; i < go->children_.size() && go->activeInHierarchy_; ++i) {
        GameObject* child = go->children_[i];
        if (child->activeSelf_ && !child->activeInHierarchy_) Activate(child);
    }
}

void World::Deactivate(GameObject* go) {
    go->activeInHierarchy_ = false;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        DeactivateComponent(c);
        StopSequencesOf(*c);
    }
    for (size_t i = 0; i < go->children_.size(); ++i) {
        GameObject* child = go->children_[i];
        if (child->activeInHierarchy_) Deactivate(child);
    }
}

void World::ActivateComponent(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        if (c->class_->Has(kHookAwake)) Guard(*c, "Awake", [c] { c->Awake(); });
    }
    if (!c->enabled_ || c->live_ || c->destroyPending_ || !c->owner_->activeInHierarchy_) return;
    c->live_ = true;
    if (c->class_->Has(kHookOnEnable)) Guard(*c, "OnEnable", [c] { c->OnEnable(); });
    if (c->live_) Arm(c);
}

void World::DeactivateComponent(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    Disarm(c);
    if (c->class_->Has(kHookOnDisable)) Guard(*c, "OnDisable", [c] { c->OnDisable(); });
}

// ---- objects -----------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    return CreateObjectIn(parent ? *parent->scene_ : *active_, std::move(name), parent);
}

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
    object->destroyPending_ = true;
    destroyObjects_.emplace_back(object);
}

void World::Destroy(GameObject* object, float seconds) {
    if (!object) return;
    AddCall(Timer{clock_.time + std::max(0.0f, seconds), ++timerSeq_, object->handle(), nullptr, Frame(), kDestroyObject},
            seconds);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponents_.emplace_back(component);
}

void World::ProcessDestroyQueue() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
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
    if (go->activeInHierarchy_) Deactivate(go);
    RunDestroyHooks(go);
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
            std::unique_ptr<Component> doomed = std::move(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    go->hookMask_ = 0;
    for (auto& other : list) go->hookMask_ |= other->class_->hooks;
}

void World::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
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
void CollectTagged(GameObject* go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!go->activeInHierarchy() || (firstOnly && !out.empty())) return;
    if (go->tag == tag) out.push_back(go);
    for (GameObject* c : go->children()) CollectTagged(c, tag, out, firstOnly);
}
}  // namespace

GameObject* World::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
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
            if (pendingSwitch_ == scene) pendingSwitch_ = nullptr;
            staging_.erase(staging_.begin() + static_cast<long>(i));
            return;
        }
}

void World::Adopt(GameObject* root, GameObject* parent, bool worldPositionStays) {
    if (!root || root->parent_) return;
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
    if (loadPending()) return;
    pendingLoad_ = std::move(name);
}

void World::RequestSwitch(Scene* staged) {
    if (loadPending() || !staged) return;
    pendingSwitch_ = staged;
}

bool World::LoadNow(std::string_view name, std::string* error) {
    if (!builder_) {
        if (error) *error = "no scene builder is set";
        return false;
    }
    std::string why;
    Scene* next = builder_(*this, name, why);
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

void World::RemoveListener(int id) {
    EraseListener(sceneListeners_, id);
    EraseListener(timeScaleListeners_, id);
    EraseListener(activeListeners_, id);
}

void World::NotifyActive(GameObject& go, bool active) {
    for (size_t i = 0; i < activeListeners_.size(); ++i) activeListeners_[i].second(go, active);
}

void World::ProcessSceneLoad() {
    if (Scene* staged = std::exchange(pendingSwitch_, nullptr)) {
        SwitchTo(staged);
        return;
    }
    if (pendingLoad_.empty()) return;
    const std::string name = std::exchange(pendingLoad_, {});
    std::string why;
    if (!LoadNow(name, &why)) LogError("scene \"" + name + "\" was not loaded: " + why);
}

void World::SwitchTo(Scene* next) {
    ForEachService([](Service& s) { s.BeforeSceneSwitch(); });
    // The old scene's objects get their disabled and destroyed hooks now; the persistent ones stay.
    for (int round = 0; round < 8 && !active_->roots_.empty(); ++round) {
        for (GameObject* root : std::vector<GameObject*>(active_->roots_)) Destroy(root);
        ProcessDestroyQueue();
    }
    std::unique_ptr<Scene> incoming;
    for (size_t i = 0; i < staging_.size(); ++i)
        if (staging_[i].get() == next) {
            incoming = std::move(staging_[i]);
            staging_.erase(staging_.begin() + static_cast<long>(i));
            break;
        }
    if (!incoming) return;
    active_ = std::move(incoming);
    active_->live_ = true;
    const std::vector<GameObject*> roots(active_->roots_);
    for (GameObject* root : roots)
        if (HandleTable::Resolve(root->handle()) && root->activeSelf_ && !root->activeInHierarchy_ &&
            root->scene_ == active_.get())
            Activate(root);
    // Objects that removed themselves at creation (a second copy of a kept object) go now.
    ProcessDestroyQueue();
    ForEachService([](Service& s) { s.AfterSceneSwitch(); });
    for (size_t i = 0; i < sceneListeners_.size(); ++i) sceneListeners_[i].second(*active_);
}

// ---- delayed calls -----------------------------------------------------------------------------

void World::ScheduleCall(Component& c, const Operation* op, float seconds) {
    AddCall(Timer{clock_.time + std::max(0.0f, seconds), ++timerSeq_, c.handle(), op, Frame(), kCall}, seconds);
}

// Nothing fires in the frame that set it. A call due at once, or one set while the due calls run,
// waits aside and joins the heap after this frame's calls, so the heap never holds one that is due
// but too young and its loop needs no such check.
void World::AddCall(const Timer& t, float seconds) {
    if (runningCalls_ || seconds <= 0) deferredCalls_.push_back(t);
    else PushTimer(calls_, t);
}

namespace {
bool IsCallOf(const World::Timer& t, const Component& c, std::string_view op, bool any) {
    return t.kind == kCall && t.target == c.handle() && (any || t.op->name == op);
}
}  // namespace

void World::CancelCalls(const Component& c, std::string_view op, bool all) {
    for (const TimerKey& k : calls_)
        if (IsCallOf(timerPool_[k.index()], c, op, all)) timerPool_[k.index()].kind = kCancelled;
    for (const TimerKey& k : deferred_)
        if (IsCallOf(timerPool_[k.index()], c, op, all)) timerPool_[k.index()].kind = kCancelled;
    for (Timer& t : deferredCalls_)
        if (IsCallOf(t, c, op, all)) t.kind = kCancelled;
}

bool World::HasCalls(const Component& c, std::string_view op, bool any) const {
    for (const TimerKey& k : calls_)
        if (IsCallOf(timerPool_[k.index()], c, op, any)) return true;
    for (const TimerKey& k : deferred_)
        if (IsCallOf(timerPool_[k.index()], c, op, any)) return true;
    for (const Timer& t : deferredCalls_)
        if (IsCallOf(t, c, op, any)) return true;
    return false;
}

void World::RunTimers() {
    const uint32_t frame = Frame();
    // Calls set aside in an earlier frame (after its calls ran) are old enough now.
    size_t kept = 0;
    for (const Timer& t : deferredCalls_) {
        if (t.frame != frame) PushTimer(calls_, t);
        else deferredCalls_[kept++] = t;
    }
    deferredCalls_.resize(kept);
    runningCalls_ = true;
    while (!calls_.empty() && calls_.front().due <= clock_.time) {
        const Timer t = PopTimer(calls_);
        if (t.kind == kCall) {
            if (Component* c = ResolveComponent(t.target))
                Guard(*c, t.op->name.c_str(), [&] { t.op->call(*c, Value{}); });
        } else if (t.kind == kDestroyObject) {
            Destroy(ResolveObject(t.target));
        }
    }
    runningCalls_ = false;
    for (const Timer& t : deferredCalls_) PushTimer(calls_, t);
    deferredCalls_.clear();

    auto resumeDue = [&](std::vector<TimerKey>& heap, double now) {
        while (!heap.empty() && heap.front().due <= now) {
            if (timerPool_[heap.front().index()].frame == frame) {
                deferred_.push_back(heap.front());
                std::pop_heap(heap.begin(), heap.end(), Later{});
                heap.pop_back();
                continue;
            }
            const Timer t = PopTimer(heap);
            if (slots_[t.target.index].used && slots_[t.target.index].gen == t.target.gen) ResumeSlot(t.target.index);
        }
        for (const TimerKey& k : deferred_) {
            heap.push_back(k);
            std::push_heap(heap.begin(), heap.end(), Later{});
        }
        deferred_.clear();
    };
    resumeDue(scaledWaits_, clock_.time);
    resumeDue(realWaits_, clock_.unscaledTime);

    nextFrameWork_.swap(nextFrame_);
    for (const ParkedSeq& p : nextFrameWork_) {
        if (p.frame == frame) nextFrame_.push_back(p);
        else if (slots_[p.slot].used && slots_[p.slot].gen == p.gen) ResumeSlot(p.slot);
    }
    nextFrameWork_.clear();

    untilWork_.swap(until_);
    for (const ParkedSeq& p : untilWork_) {
        if (!slots_[p.slot].used || slots_[p.slot].gen != p.gen) continue;
        bool ready = false;
        if (p.frame != frame) {
            Component* owner = ResolveComponent(slots_[p.slot].owner);
            if (owner) Guard(*owner, "WaitUntil", [&] { ready = (*p.condition)(); });
        }
        if (ready) ResumeSlot(p.slot);
        else until_.push_back(p);
    }
    untilWork_.clear();
}

void World::RunEndOfFrame() {
    endOfFrameWork_.swap(endOfFrame_);
    for (const ParkedSeq& p : endOfFrameWork_)
        if (slots_[p.slot].used && slots_[p.slot].gen == p.gen) ResumeSlot(p.slot);
    endOfFrameWork_.clear();
}

// ---- sequences ---------------------------------------------------------------------------------

SequenceId World::StartSequence(Component& owner, Sequence s) {
    if (!s.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        LogWarning("a sequence of " + owner.className() + " was not started: '" + owner.gameObject().name +
                   "' is inactive");
        return {};
    }
    uint32_t idx = freeSlot_;
    if (idx != 0) {
        freeSlot_ = slots_[idx].nextFree;
    } else {
        idx = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Sequence::Handle h = s.Release();
    h.promise().world = this;
    h.promise().slot = idx;
    SeqSlot& slot = slots_[idx];
    slot.used = true;
    slot.stop = false;
    slot.owner = owner.handle();
    slot.root = h;
    slot.leaf = h;
    owner.sequences_.push_back(idx);
    const SequenceId id{idx, slot.gen};
    ResumeSlot(idx);
    return id;
}

void World::ResumeSlot(uint32_t idx) {
    if (!slots_[idx].used) return;
    Component* owner = ResolveComponent(slots_[idx].owner);
    if (!owner) {
        FreeSlot(idx);
        return;
    }
    slots_[idx].running = true;
    const std::coroutine_handle<> leaf = slots_[idx].leaf;
    leaf.resume();
    SeqSlot& slot = slots_[idx];  // the table may have grown while the sequence ran
    slot.running = false;
    auto root = Sequence::Handle::from_address(slot.root.address());
    if (root.done()) {
        if (root.promise().error) {
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& e) {
                LogHookError(*owner, "sequence", e.what());
            } catch (...) {
                LogHookError(*owner, "sequence", "unknown exception");
            }
        }
        FreeSlot(idx);
    } else if (slot.stop) {
        FreeSlot(idx);
    }
}

void World::FreeSlot(uint32_t idx) {
    SeqSlot& slot = slots_[idx];
    if (!slot.used) return;
    if (slot.running) {
        slot.stop = true;  // it finishes its current step, then is dropped
        return;
    }
    const std::coroutine_handle<> root = slot.root;
    if (Component* owner = ResolveComponent(slot.owner)) {
        auto& list = owner->sequences_;
        list.erase(std::remove(list.begin(), list.end(), idx), list.end());
    }
    slot.used = false;
    slot.stop = false;
    slot.root = slot.leaf = {};
    if (++slot.gen == 0) slot.gen = 1;
    slot.nextFree = freeSlot_;
    freeSlot_ = idx;
    root.destroy();
}

void World::StopSequence(SequenceId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    if (slots_[id.index].used && slots_[id.index].gen == id.gen) FreeSlot(id.index);
}

void World::StopSequencesOf(Component& c) {
    for (size_t i = c.sequences_.size(); i-- > 0;)
        if (i < c.sequences_.size()) FreeSlot(c.sequences_[i]);
}

void World::ParkSequence(uint32_t idx, int kind, float seconds, std::coroutine_handle<> leaf,
                         const std::function<bool()>* condition) {
    if (idx == 0 || idx >= slots_.size() || !slots_[idx].used) return;
    SeqSlot& slot = slots_[idx];
    slot.leaf = leaf;
    const uint32_t frame = Frame();
    const Handle target{idx, slot.gen};
    switch (kind) {
        case 0:
            PushTimer(scaledWaits_, Timer{clock_.time + std::max(0.0f, seconds), ++timerSeq_, target, nullptr, frame,
                                         kResume});
            break;
        case 1:
            PushTimer(realWaits_, Timer{clock_.unscaledTime + std::max(0.0f, seconds), ++timerSeq_, target, nullptr,
                                       frame, kResume});
            break;
        case 2: nextFrame_.push_back({idx, slot.gen, frame, nullptr}); break;
        case 3: endOfFrame_.push_back({idx, slot.gen, frame, nullptr}); break;
        default: until_.push_back({idx, slot.gen, frame, condition}); break;
    }
}

namespace detail {
void ParkScaled(Sequence::Handle h, float s) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, 0, s, h, nullptr);
}
void ParkReal(Sequence::Handle h, float s) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, 1, s, h, nullptr);
}
void ParkNextFrame(Sequence::Handle h) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, 2, 0, h, nullptr);
}
void ParkEndOfFrame(Sequence::Handle h) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, 3, 0, h, nullptr);
}
void ParkUntil(Sequence::Handle h, const std::function<bool()>* condition) {
    if (World* w = h.promise().world) w->ParkSequence(h.promise().slot, 4, 0, h, condition);
}
}  // namespace detail

void World::LogHookError(Component& c, const char* what, const char* message) {
    LogError("exception in " + c.className() + "." + what + " on '" + c.gameObject().name + "': " + message);
}

}  // namespace bv
