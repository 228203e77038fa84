// The pointer of scripts and the bot, made the way the desktop mouse makes it: a press lands on the
// topmost raycast target under the point (the UI's own hit test), so a button covered by an image,
// a panel or an open box is as out of reach for them as for a player. Clicks, drags and held presses
// go through the UI's pointer queue, like the window's mouse and touches.
#pragma once
#include <string>

#include "platform/core/engine.h"

namespace bv {

class Button;
class UI;

// Where the pointer presses an element (its rectangle's centre on screen) and whether a press there
// lands on it or on one of its children; else `why` says what is in the way.
struct PointerReach {
    bool reached = false;
    Vec2 point{0, 0};
    std::string why;  // "ShopCanvas/Lock1 lies on top of it", "it is off the screen", ...
};
PointerReach Reach(UI& ui, const GameObject& element);

// A click as the mouse makes it: when `button` is shown, interactable and reached, a press and a
// release at its centre, delivered at the start of this frame's UI pass. False with the reason else.
bool ClickAsPointer(UI& ui, Button& button, std::string& why);

// One end of a drag: an element (its centre, followed while it moves) or a screen point.
struct PointerSpot {
    Ref<GameObject> element;
    bool isElement = false;
    Vec2 point{0, 0};
    static PointerSpot At(Vec2 p) { return {{}, false, p}; }
    static PointerSpot On(GameObject& go) { return {Ref<GameObject>(&go), true, {0, 0}}; }
};

// A press that travels from one spot to another over a time and is let go there; a held press is
// one whose two ends are the same. Played a frame at a time: the press on the first, moves on each
// frame after it, the release once the time is up.
class PointerGesture {
public:
    // Starts the gesture: presses at `from` when it is reached (else false with the reason, and
    // nothing is pressed).
    bool Begin(UI& ui, const PointerSpot& from, const PointerSpot& to, double seconds, std::string& why);
    enum class Step { Moving, Done, Lost };
    // Moves the pointer by this frame's time, from where it was pressed toward the far end (an
    // element is followed while it moves); Done once released, Lost (released where it was) when the
    // far end has gone.
    Step Advance(UI& ui, double dt);
    // Lets go where the pointer is now (nothing when no gesture is on).
    void Cancel(UI& ui);
    bool active() const { return active_; }
    Vec2 position() const { return at_; }

private:
    bool Where(const PointerSpot& spot, Vec2& out) const;

    bool active_ = false;
    Vec2 start_{0, 0};
    PointerSpot to_;
    double seconds_ = 0, elapsed_ = 0;
    Vec2 at_{0, 0};
};

}  // namespace bv
