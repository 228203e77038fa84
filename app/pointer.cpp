/*
 * Presses, drags and releases the UI's pointer the way a user would, refusing elements a real
 * pointer could not press. Reach finds whether an element's centre is on the screen and not
 * covered by something else; ClickAsPointer and PointerGesture::Begin rely on it before they
 * press. A gesture then holds the pointer down between calls: Begin presses, Advance moves it by
 * the time passed, and either the last step or Cancel releases it.
 */
#include "pointer.h"

#include <algorithm>
#include <cstdio>

#include "platform/kits/ui.h"

namespace bv {
namespace {

// The root counts as within itself, so a hit on a button's own graphic or on its child label both
// pass.
bool Within(const GameObject& go, const GameObject& root) {
    for (const GameObject* g = &go; g; g = g->parent())
        if (g == &root) return true;
    return false;
}

std::string PointText(Vec2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

}  // namespace

// Each refusal sets why and returns r with reached still false. The layout runs first so that the
// centre read is up to date.
PointerReach Reach(UI& ui, const GameObject& element) {
    PointerReach r;
    if (!element.activeInHierarchy()) return r.why = "it is inactive", r;
    const auto* rect = element.GetComponent<RectTransform>();
    if (!rect) return r.why = "it is not an element of a canvas", r;
    ui.LayOut();
    r.point = rect->screenRect().center();
    const Vec2 screen = ui.screenSize();
    if (r.point.x < 0 || r.point.y < 0 || r.point.x > screen.x || r.point.y > screen.y)
        return r.why = "its centre " + PointText(r.point) + " is off the screen", r;
    const Graphic* hit = ui.PickGraphic(r.point);
    if (!hit) return r.why = "nothing at its centre " + PointText(r.point) + " takes the pointer", r;
    if (!Within(hit->gameObject(), element))
        return r.why = hit->gameObject().Path() + " lies on top of it at " + PointText(r.point), r;
    r.reached = true;
    return r;
}

bool ClickAsPointer(UI& ui, Button& button, std::string& why) {
    const GameObject& go = button.gameObject();
    if (!go.activeInHierarchy()) return why = go.Path() + " is inactive", false;
    if (!button.IsInteractable()) {
        // The button's own two switches are ruled out first, which leaves the canvas group as the
        // cause.
        why = go.Path() + (!button.interactable ? " is not interactable"
                           : !button.enabled()  ? "'s Button is disabled"
                                                : " is under a canvas group that is not interactable");
        return false;
    }
    const PointerReach reach = Reach(ui, go);
    if (!reach.reached) return why = go.Path() + " is out of the pointer's reach: " + reach.why, false;
    ui.PointerDown(reach.point);
    ui.PointerUp(reach.point);
    return true;
}

// Gives the spot's position now. Unlike Reach it ignores what covers the element, so a drag may
// end on a covered one.
bool PointerGesture::Where(const PointerSpot& spot, Vec2& out) const {
    if (!spot.isElement) return out = spot.point, true;
    if (!spot.element || !spot.element->activeInHierarchy()) return false;
    const auto* rect = spot.element->GetComponent<RectTransform>();
    if (!rect) return false;
    out = rect->screenRect().center();
    return true;
}

bool PointerGesture::Begin(UI& ui, const PointerSpot& from, const PointerSpot& to, double seconds,
                           std::string& why) {
    // A gesture still held is released first, even if this one is then refused. The members are
    // set only after both ends are resolved, so a refusal leaves no gesture active.
    Cancel(ui);
    Vec2 start{0, 0};
    if (from.isElement) {
        if (!from.element) return why = "the object to press on is gone", false;
        const PointerReach reach = Reach(ui, *from.element);
        if (!reach.reached)
            return why = from.element->Path() + " is out of the pointer's reach: " + reach.why, false;
        start = reach.point;
    } else {
        start = from.point;
    }
    Vec2 end{0, 0};
    if (!Where(to, end)) return why = "the object to move to is gone, inactive or not on a canvas", false;
    start_ = start;
    to_ = to;
    seconds_ = std::max(0.0, seconds);
    elapsed_ = 0;
    at_ = start;
    active_ = true;
    ui.PointerDown(start);
    return true;
}

PointerGesture::Step PointerGesture::Advance(UI& ui, double dt) {
    if (!active_) return Step::Done;
    elapsed_ += dt;
    Vec2 to{0, 0};
    // The target is looked up at every step, so a moving element is followed; if it is lost, the
    // pointer is released where it last was.
    if (!Where(to_, to)) {
        Cancel(ui);
        return Step::Lost;
    }
    // With 0.5 s and steps of 0.1 s, the second step gives t = 0.4: from x = 100 to 200 that is
    // 140. Zero seconds arrives at once, without dividing by zero.
    const float t = seconds_ <= 0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed_ / seconds_));
    const Vec2 next = start_ + (to - start_) * t;
    if (next != at_) ui.PointerMove(next);
    at_ = next;
    if (t < 1) return Step::Moving;
    ui.PointerUp(at_);
    active_ = false;
    return Step::Done;
}

void PointerGesture::Cancel(UI& ui) {
    if (!active_) return;
    ui.PointerUp(at_);
    active_ = false;
}

}  // namespace bv
