// The UI service: canvas order, hit testing, pointer delivery and 2D triggers.
#include <algorithm>
#include <array>

#include "platform/kits/ui.h"
#include "platform/kits/ui_internal.h"

namespace bv {
namespace {

// A position in the hierarchy that sorts like draw order: the active scene's roots before the
// persistent ones (kept panels draw over the scene), then sibling indices from the root down.
struct HierarchyKey {
    // The first slot is 0 or 1 for persistent, the second the root's index in its scene, the rest
    // sibling indices; slots past depth are unused and are not compared.
    std::array<uint32_t, 32> path{};
    size_t depth = 0;

    // Needs a non-null object, because the root is read from the last chain entry. For the third
    // child of the active scene's first root the key becomes {0, 0, 2}; the same place under a
    // persistent root gives {1, 0, 2}, which sorts later.
    explicit HierarchyKey(const GameObject* go) {
        std::array<const GameObject*, 32> chain{};
        size_t n = 0;
        // The chain runs from the object up to its root, so the path is filled by walking it
        // backwards.
        for (const GameObject* g = go; g && n < chain.size(); g = g->parent()) chain[n++] = g;
        const GameObject* root = chain[n - 1];
        const Scene* scene = root->scene();
        uint32_t rootIndex = 0;
        if (scene) {
            const auto& roots = scene->roots();
            // A root missing from the list gets the index roots.size() and so sorts after those
            // listed.
            rootIndex = static_cast<uint32_t>(std::find(roots.begin(), roots.end(), root) - roots.begin());
        }
        const bool persistent = scene && &root->world().persistentScene() == scene;
        path[depth++] = persistent ? 1 : 0;
        path[depth++] = rootIndex;
        for (size_t i = n - 1; i-- > 0 && depth < path.size();) path[depth++] = static_cast<uint32_t>(chain[i]->siblingIndex());
    }
    // A parent's key is a prefix of its child's, and the shorter one sorts first: {0, 1} comes
    // before {0, 1, 0}, just as a parent draws below its children.
    bool operator<(const HierarchyKey& o) const {
        return std::lexicographical_compare(path.begin(), path.begin() + depth, o.path.begin(), o.path.begin() + o.depth);
    }
};

// A disabled handler does not count, so the search in HandlerObject goes on to the ancestors.
bool HasLivePointerHandler(const GameObject& go) {
    for (const auto& c : go.components())
        if ((uikind::Of(*c) & uikind::kPointer) && c->isActiveAndEnabled()) return true;
    return false;
}

// The same matrix as Transform::localToWorld builds for one level.
Mat4 LocalMatrix(const Transform& t) {
    Mat4 m = glm::mat4_cast(t.localRotation);
    // Scaling the rotation's columns equals rotation times scale, so a point is scaled first, then
    // rotated, then moved by the translation in column 3.
    m[0] *= t.localScale.x;
    m[1] *= t.localScale.y;
    m[2] *= t.localScale.z;
    m[3] = Vec4(t.localPosition, 1);
    return m;
}

// Walks a canvas's subtree in draw order, calling `fn(graphic, rect, alpha, blocksRaycasts)` with
// each enabled graphic's screen rectangle. Matrices are carried down instead of rebuilt per element.
template <class F>
void VisitGraphics(const GameObject& go, const Mat4& parentToWorld, float alpha, bool blocks, bool isCanvasRoot,
                   F& fn) {
    // An inactive object hides its whole subtree, so testing activeSelf on the way down is enough;
    // what lies above the canvas was already covered by isActiveAndEnabled in SortedCanvases.
    if (!go.activeSelf()) return;
    const RectTransform* rt = nullptr;
    bool hasGraphic = false;
    for (const auto& c : go.components()) {
        const uint8_t k = uikind::Of(*c);
        // A disabled nested canvas takes its subtree with it. The root canvas is exempt because
        // SortedCanvases has already checked it.
        if ((k & uikind::kCanvas) && !isCanvasRoot && !c->enabled()) return;
        if ((k & uikind::kGroup) && c->enabled()) {
            auto* g = static_cast<const CanvasGroup*>(c.get());
            // Group alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. Once a group stops
            // blocking raycasts, no group below can turn that back on. Both values are passed by
            // copy, so siblings are unaffected.
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts;
        }
        if ((k & uikind::kRect) && !rt) rt = static_cast<const RectTransform*>(c.get());
        hasGraphic = hasGraphic || (k & uikind::kGraphic);
    }
    // The root takes its full world matrix, as it may have parents of its own, and ignores
    // parentToWorld; each level below needs just one multiplication.
    const Mat4 m = isCanvasRoot ? go.transform().localToWorld() : parentToWorld * LocalMatrix(go.transform());
    if (hasGraphic && rt) {
        const ScreenRect rect = rt->ScreenRectWith(m);
        // A second pass, because a CanvasGroup or RectTransform may come after the graphic in the
        // component list and still has to apply to it.
        for (const auto& c : go.components())
            if ((uikind::Of(*c) & uikind::kGraphic) && c->enabled()) fn(*static_cast<Graphic*>(c.get()), rect, alpha, blocks);
    }
    // Parents come before children and siblings go in order, so later calls draw on top. An object
    // without a RectTransform shows no graphics itself, but its children are still visited.
    for (const GameObject* child : go.children()) VisitGraphics(*child, m, alpha, blocks, false, fn);
}

}  // namespace

UI::UI() {
    queue_.reserve(16);
    work_.reserve(16);
    pointers_.reserve(4);
    scratch_.reserve(16);
}

// The service is created on the first request in a world; later calls return that same one.
UI& UI::Of(World& world) {
    if (auto* ui = world.GetService<UI>()) return *ui;
    return world.AddService<UI>();
}

Graphic* UI::Pick(Vec2 screenPos) {
    World* w = World::Current();
    return w ? Of(*w).PickGraphic(screenPos) : nullptr;
}

bool UI::Click(Button& button) { return button.Click(); }

// Runs once, to pick up canvases and triggers that were enabled before the service existed. Later
// ones must come in through RegisterCanvas and RegisterTrigger.
void UI::FindExisting() {
    if (scanned_) return;
    scanned_ = true;
    for (Canvas* c : world().FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) RegisterCanvas(*c);
    for (UITrigger2D* t : world().FindObjectsOfType<UITrigger2D>())
        if (t->isActiveAndEnabled()) RegisterTrigger(*t);
}

// Registering twice is harmless. Without the search a canvas listed twice would be visited twice,
// and its graphics drawn twice.
void UI::RegisterCanvas(Canvas& c) {
    Ref<Canvas> r(&c);
    if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(r);
}

// A trigger listed twice would be tested against itself in CheckTriggers and form a pair with
// itself, hence the search.
void UI::RegisterTrigger(UITrigger2D& t) {
    Ref<UITrigger2D> r(&t);
    if (std::find(triggers_.begin(), triggers_.end(), r) == triggers_.end()) triggers_.push_back(r);
}

// Fills `out` with the live root canvases, back to front. CollectDrawList, PickGraphic and LayOut
// share sorted_ for this and refill it on each call, so its raw pointers are not meant to be kept
// between calls.
void UI::SortedCanvases(std::vector<Canvas*>& out) {
    FindExisting();
    out.clear();
    // Dead, disabled and hidden canvases leave the list; they come back with their OnEnable.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c || !c->isActiveAndEnabled(); });
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.get();
        // Nested canvases stay registered but are left out here, since VisitGraphics reaches them
        // through their root.
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    auto before = [](const Canvas* a, const Canvas* b) {
        // A higher sortOrder draws later, so on top; canvases with equal orders fall back to their
        // place in the hierarchy.
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return HierarchyKey(&a->gameObject()) < HierarchyKey(&b->gameObject());
    };
    // An insertion sort: stable like std::stable_sort, without the buffer that one takes from the
    // heap every frame (a scene has a handful of root canvases).
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

void UI::CollectDrawList(std::vector<DrawItem>& out) {
    out.clear();
    SortedCanvases(sorted_);
    for (const Canvas* canvas : sorted_) {
        // Runs once per visible graphic in draw order, so the list can be painted from front to
        // end. The raw pointers in an item last as long as the graphic does.
        auto emit = [&](Graphic& g, const ScreenRect& rect, float alpha, bool) {
            DrawItem item;
            item.graphic = &g;
            const uint8_t k = uikind::Of(g);
            item.image = (k & uikind::kImage) ? static_cast<const Image*>(&g) : nullptr;
            item.text = (k & uikind::kText) ? static_cast<const Text*>(&g) : nullptr;
            item.rect = rect;
            item.color = g.color;
            // The group alpha scales the graphic's own: 0.8 under a group of 0.5 gives 0.4.
            item.color.a = g.color.a * alpha;
            // This is the root canvas's order, also for graphics under a nested canvas.
            item.canvasOrder = canvas->sortOrder;
            out.push_back(item);
        };
        VisitGraphics(canvas->gameObject(), Mat4(1), 1.0f, true, true, emit);
    }
}

Graphic* UI::PickGraphic(Vec2 screenPos) {
    SortedCanvases(sorted_);
    // Front to back: the last canvas drawn first, and within it the last graphic hit.
    for (size_t i = sorted_.size(); i-- > 0;) {
        Graphic* hit = nullptr;
        // Each hit overwrites the one before, which leaves the topmost. The alpha is ignored, so a
        // fully transparent graphic still catches the pointer if it is a raycast target.
        auto test = [&](Graphic& g, const ScreenRect& rect, float, bool blocks) {
            if (blocks && g.raycastTarget && rect.Contains(screenPos)) hit = &g;
        };
        VisitGraphics(sorted_[i]->gameObject(), Mat4(1), 1.0f, true, true, test);
        if (hit) return hit;
    }
    return nullptr;
}

// Looks for a button on the very object that would receive the pointer. If a nearer object has a
// live handler, a button further up is not found; a button that is not interactable gives null.
Button* UI::PickButton(Vec2 screenPos) {
    GameObject* target = HandlerObject(PickGraphic(screenPos));
    if (!target) return nullptr;
    Button* b = target->GetComponent<Button>();
    return b && b->IsInteractable() ? b : nullptr;
}

GameObject* UI::HandlerObject(Graphic* hit) {
    if (!hit) return nullptr;
    // Climbs from the graphic to the nearest object with a live handler, so a press on a button's
    // label reaches the button. The root canvas object itself is still tested before the climb
    // ends there.
    for (GameObject* go = &hit->gameObject(); go; go = go->parent()) {
        if (HasLivePointerHandler(*go)) return go;
        if (const Canvas* c = uikind::Find<Canvas>(*go); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

// The event waits in the queue until SampleInput, while the observer hears of it at once, before a
// UI handler does. PointerMove and PointerUp work alike.
void UI::PointerDown(Vec2 pos, int pointerId) {
    queue_.push_back({PointerKind::Down, pointerId, pos});
    if (pointerObserver_) pointerObserver_(PointerAction::Down, pos, pointerId);
}
void UI::PointerMove(Vec2 pos, int pointerId) {
    queue_.push_back({PointerKind::Move, pointerId, pos});
    if (pointerObserver_) pointerObserver_(PointerAction::Move, pos, pointerId);
}
void UI::PointerUp(Vec2 pos, int pointerId) {
    queue_.push_back({PointerKind::Up, pointerId, pos});
    if (pointerObserver_) pointerObserver_(PointerAction::Up, pos, pointerId);
}

// Finds or creates the state of a pointer id. The reference holds until another new id is added,
// since that may move the vector's contents.
UI::PointerState& UI::Pointer(int id) {
    for (PointerState& p : pointers_)
        if (p.id == id) return p;
    PointerState& p = pointers_.emplace_back();
    p.id = id;
    return p;
}

void UI::Send(GameObject* target, PointerCall call, const PointerEvent& ev) {
    // A press on nothing, or a target destroyed since, ends here, so Dispatch need not check.
    if (!target) return;
    // Collected first: a handler may add or remove components. Re-entrant through the start index.
    const size_t start = scratch_.size();
    for (const auto& c : target->components())
        if (uikind::Of(*c) & uikind::kPointer) scratch_.emplace_back(c.get());
    // Goes by index because a nested Send may grow scratch_ and move its contents; that call trims
    // its own entries before it returns.
    for (size_t i = start; i < scratch_.size(); ++i) {
        Component* c = scratch_[i].get();
        // An earlier handler may have destroyed or disabled this component, so it is checked again
        // just before its call.
        if (!c || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        switch (call) {
            case PointerCall::Down: world().Guard(*c, "OnPointerDown", [&] { h->OnPointerDown(ev); }); break;
            case PointerCall::Up: world().Guard(*c, "OnPointerUp", [&] { h->OnPointerUp(ev); }); break;
            case PointerCall::Click: world().Guard(*c, "OnPointerClick", [&] { h->OnPointerClick(ev); }); break;
            case PointerCall::BeginDrag: world().Guard(*c, "OnBeginDrag", [&] { h->OnBeginDrag(ev); }); break;
            case PointerCall::Drag: world().Guard(*c, "OnDrag", [&] { h->OnDrag(ev); }); break;
            case PointerCall::EndDrag: world().Guard(*c, "OnEndDrag", [&] { h->OnEndDrag(ev); }); break;
        }
    }
    // Drops this call's entries and leaves those of an outer call in place.
    scratch_.resize(start);
}

void UI::Dispatch(const PointerInput& in) {
    PointerState& p = Pointer(in.id);
    PointerEvent ev;
    ev.pointerId = in.id;
    ev.position = in.pos;
    // Measured from the pointer's last known position, so it must be taken before p.pos is
    // overwritten below.
    ev.delta = in.pos - p.pos;
    switch (in.kind) {
        case PointerKind::Down: {
            if (p.down) return;  // a second press without a release: ignored
            p.down = true;
            p.dragging = false;
            p.pos = p.pressPos = in.pos;
            ev.delta = Vec2(0);
            ev.pressPosition = in.pos;
            GameObject* target = HandlerObject(PickGraphic(in.pos));
            // The press fixes the target for the whole gesture: drags and the release go to it
            // even when the pointer has left it. It is held as a Ref, so a destroyed target reads
            // as null.
            p.target = Ref<GameObject>(target);
            Send(target, PointerCall::Down, ev);
            return;
        }
        case PointerKind::Move:
        case PointerKind::Up: {
            ev.pressPosition = p.pressPos;
            // Compared before p.pos is updated; afterwards it would be false for every event.
            const bool moved = in.pos != p.pos;
            p.pos = in.pos;
            // Without a press, just the position is tracked, so the next delta is right.
            if (!p.down) return;
            GameObject* target = p.target.get();
            // The distance is the straight line from the press point. With a threshold of 10, a
            // press at (0, 0) moved to (6, 8) is exactly 10 away and starts the drag. A release at
            // a new position can start one too.
            if (moved && !p.dragging && glm::length(in.pos - p.pressPos) >= dragThreshold) {
                p.dragging = true;
                Send(target, PointerCall::BeginDrag, ev);
            }
            // The event that starts a drag also delivers its first Drag. The target is read again
            // because the BeginDrag handler may have destroyed it.
            if (moved && p.dragging) Send(p.target.get(), PointerCall::Drag, ev);
            if (in.kind == PointerKind::Move) return;
            p.down = false;
            target = p.target.get();
            Send(target, PointerCall::Up, ev);
            // A click needs the release to resolve to the same handler object as the press,
            // whether or not there was a drag. The order is Up, Click, EndDrag.
            if (target && HandlerObject(PickGraphic(in.pos)) == target) Send(target, PointerCall::Click, ev);
            if (p.dragging) Send(p.target.get(), PointerCall::EndDrag, ev);
            p.dragging = false;
            p.target.Reset();
            return;
        }
    }
}

float UI::screenScale() const {
    // Until both sizes are known the scale is 1, which also avoids dividing by zero.
    if (reference_.x <= 0 || reference_.y <= 0 || screen_.x <= 0 || screen_.y <= 0) return 1;
    // The smaller ratio makes the whole reference area fit: 1000x600 on a 2000x900 screen gives
    // min(2, 1.5) = 1.5.
    return std::min(screen_.x / reference_.x, screen_.y / reference_.y);
}

void UI::LayOut() {
    SortedCanvases(sorted_);
    for (Canvas* c : sorted_) c->FitToScreen(screen_);
}

void UI::SampleInput() {
    // Layout comes first so that the hit tests below see rectangles for the current screen size.
    LayOut();
    // Events queued by handlers while these run wait for the next frame.
    work_.swap(queue_);
    for (const PointerInput& in : work_) Dispatch(in);
    // Must end up empty: the next swap hands this buffer to queue_, and leftover events would be
    // dispatched again.
    work_.clear();
}

// Returns the id that RemoveClickObserver needs; ids count up and are not reused after a removal.
int UI::AddClickObserver(ClickObserver fn) {
    clickObservers_.emplace_back(nextObserver_, std::move(fn));
    return nextObserver_++;
}

void UI::RemoveClickObserver(int id) {
    std::erase_if(clickObservers_, [id](const auto& o) { return o.first == id; });
}

void UI::NotifyClick(const Button& b) {
    for (auto& observer : clickObservers_)
        GuardCallback("click observer", &b.gameObject(), [&] { observer.second(b); });
}

void UI::AfterUpdate() { CheckTriggers(); }

// Finds overlaps between triggers and turns changes into enter and exit calls. pairs_ carries the
// overlaps from frame to frame: a new pair is fresh and gets an enter, and one not found again
// gets an exit and is dropped.
void UI::CheckTriggers() {
    FindExisting();
    // Must come first, as the loops below use each trigger without a null check.
    std::erase_if(triggers_, [](const Ref<UITrigger2D>& t) { return !t; });
    std::erase_if(pairs_, [](const Pair& p) { return !p.a || !p.b; });  // destroyed: no exit
    // The overlap pass sets this again for pairs that still touch; those left false have ended,
    // also when one side was disabled.
    for (Pair& p : pairs_) p.touching = false;

    // Each live trigger's rectangle once; an empty one for those out of play.
    const size_t n = triggers_.size();
    // rects_ and live_ run parallel to triggers_. A slot that is not live may hold an old
    // rectangle, so live_ is tested before rects_ is used.
    rects_.resize(n);
    live_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        UITrigger2D* t = triggers_[i].get();
        const RectTransform* rt = t->isActiveAndEnabled() ? uikind::Find<RectTransform>(t->gameObject()) : nullptr;
        live_[i] = rt != nullptr;
        if (rt) rects_[i] = rt->screenRect();
    }
    for (size_t i = 0; i < n; ++i) {
        if (!live_[i]) continue;
        // Starting at i + 1 tests each pair once and no trigger against itself: 4 live triggers
        // make 6 tests.
        for (size_t j = i + 1; j < n; ++j) {
            if (!live_[j] || !rects_[i].Overlaps(rects_[j])) continue;
            UITrigger2D* a = triggers_[i].get();
            UITrigger2D* b = triggers_[j].get();
            // Either order matches, because a trigger that was hidden and enabled again moves to
            // the end of triggers_.
            auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
                return (p.a == a && p.b == b) || (p.a == b && p.b == a);
            });
            if (it != pairs_.end()) it->touching = true;
            else pairs_.push_back({Ref<UITrigger2D>(a), Ref<UITrigger2D>(b), true, true});
        }
    }

    // Tell both sides. Handlers may enable triggers or start overlaps: those count next frame.
    auto deliver = [&](UITrigger2D& self, UITrigger2D& other, bool enter) {
        // Uses scratch_ as a stack in the same way as Send, so the two can nest.
        const size_t start = scratch_.size();
        for (const auto& c : self.gameObject().components())
            if (uikind::Of(*c) & uikind::kTrigger) scratch_.emplace_back(c.get());
        for (size_t k = start; k < scratch_.size(); ++k) {
            Component* c = scratch_[k].get();
            // A handler on an inactive object is skipped. When one trigger's object is hidden, its
            // own handlers hear no exit while those of its partner do.
            if (!c || !c->isActiveAndEnabled() || !self.gameObject().activeInHierarchy()) continue;
            auto* h = dynamic_cast<Trigger2DHandler*>(c);
            if (enter) world().Guard(*c, "OnTrigger2DEnter", [&] { h->OnTrigger2DEnter(other); });
            else world().Guard(*c, "OnTrigger2DExit", [&] { h->OnTrigger2DExit(other); });
        }
        scratch_.resize(start);
    };
    // Snapshot by index: handlers cannot change pairs_ (it is only written here).
    for (size_t k = 0; k < pairs_.size(); ++k) {
        Pair& p = pairs_[k];
        if (p.fresh) {
            // Cleared before the handlers run, so the pair gets its enter once; from the next
            // frame on it can only stay or exit.
            p.fresh = false;
            // Held as Refs and tested before each side, since the first side's handlers may
            // destroy either trigger.
            Ref<UITrigger2D> a = p.a, b = p.b;
            if (a && b) deliver(*a.get(), *b.get(), true);
            if (a && b) deliver(*b.get(), *a.get(), true);
        } else if (!p.touching) {
            Ref<UITrigger2D> a = p.a, b = p.b;
            if (a && b) deliver(*a.get(), *b.get(), false);
            if (a && b) deliver(*b.get(), *a.get(), false);
        }
    }
    // Once an ended pair is gone, a later overlap of the same two makes a fresh one and a new
    // enter.
    std::erase_if(pairs_, [](const Pair& p) { return !p.touching; });
    // Hidden triggers have had their exits; they cost nothing until they are enabled again.
    std::erase_if(triggers_, [](const Ref<UITrigger2D>& t) { return !t->isActiveAndEnabled(); });
}

}  // namespace bv
