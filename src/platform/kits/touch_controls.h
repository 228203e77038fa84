// The on-screen controls of the touch-controls kit. They are ordinary UI objects that the game shows
// and hides (GameManager's `Joystick` and `CfppButtons`); while shown they feed the Input service's
// named axes and buttons. Hiding a control while a finger is on it lets go of what it was holding.
#pragma once
#include <string>

#include "platform/kits/ui.h"

namespace bv {

// The stick: dragging inside it sets two axes in -1..1 from the offset to its centre (a full
// `radius` is 1); letting go, or hiding it, sets them back to 0. The optional knob follows the finger.
class Joystick : public Behaviour, public PointerHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 100;  // canvas units
    Ref<RectTransform> knob;

    Vec2 value() const { return value_; }

    void OnPointerDown(const PointerEvent& e) override { Follow(e.position); }
    void OnDrag(const PointerEvent& e) override { Follow(e.position); }
    void OnPointerUp(const PointerEvent&) override { Set(Vec2(0)); }
    void OnDisable() override { Set(Vec2(0)); }

    static void Reflect(ClassInfo<Joystick>& c);

private:
    void Follow(Vec2 screenPos);
    void Set(Vec2 v);
    Vec2 value_{0, 0};
};

// A button of the kit ("Sprint", "Jump", "Fire1", ...): held while a finger is on it.
class TouchButton : public Behaviour, public PointerHandler {
public:
    std::string buttonName;

    bool pressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnDisable() override;

    static void Reflect(ClassInfo<TouchButton>& c);

private:
    bool pressed_ = false;
};

// Shows a touch button's neutral sprite, or its pressed sprite while a finger is on it, on the
// object's image. The game swaps the neutral sprite at run time (the sprint button's look per dog).
class TouchButtonSprite : public Behaviour, public PointerHandler {
public:
    AssetRef<Sprite> neutralSprite;
    AssetRef<Sprite> pressedSprite;

    void SetNeutralSprite(AssetRef<Sprite> s);

    void OnEnable() override { Show(false); }
    void OnPointerDown(const PointerEvent&) override { Show(true); }
    void OnPointerUp(const PointerEvent&) override { Show(false); }

    static void Reflect(ClassInfo<TouchButtonSprite>& c);

private:
    void Show(bool pressed);
    bool pressed_ = false;
};

// The look-around area: dragging adds the finger's movement, times `sensitivity`, to two per-frame
// axes ("Mouse X", "Mouse Y").
class TouchPad : public Behaviour, public PointerHandler {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 0.1f;

    void OnDrag(const PointerEvent& e) override;

    static void Reflect(ClassInfo<TouchPad>& c);
};

}  // namespace bv
