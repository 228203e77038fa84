// The UI toolkit: screen-space canvases of rectangles drawn in hierarchy order, with images, texts,
// buttons, scroll bars and canvas groups; pointer press, release, click and drag; and screen-space
// 2D triggers between images. The game shows and hides UI by activating objects, exactly as it does
// with the 3D world.
//
// Coordinates: screen pixels, origin at the bottom-left, +Y up. A root canvas places its object so
// that world positions under it are screen pixels (its centre sits at the screen's centre and its
// scale is its scale factor), so `transform().position()` of any element is where it is on screen
// and `transform().SetPosition(pointer)` puts an element under the pointer.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace bv {

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class UITrigger2D;

// ---- assets -------------------------------------------------------------------------------------

// An image's picture. Until art exists a sprite is a flat colour in a simple shape with a label that
// the desktop view prints on it. Content: content/sprites/<name>.sprite, lines "color: r g b [a]",
// "label: text" and "shape: rectangle | circle | arrow" (an arrow points down; the default is a
// rectangle filling the element).
enum class SpriteShape { Rectangle, Circle, Arrow };
struct Sprite : Asset {
    static constexpr const char* kAssetType = "sprite";
    Color color;
    std::string label;
    SpriteShape shape = SpriteShape::Rectangle;
    // Registers a sprite made in code (tests, built-in sprites) under a name not yet in use:
    // registering a name again replaces the asset that earlier references point at.
    static const Sprite* Make(const std::string& name, Color color, std::string label = {});
};

// A text face. "default" always exists; others are content/fonts/<name>.ttf or .otf.
struct Font : Asset {
    static constexpr const char* kAssetType = "font";
    std::string path;  // empty for the built-in face
};

// Parses the text of a .sprite file; on bad input returns false with "file:line: field: reason".
bool ParseSprite(const std::string& text, const std::string& file, Sprite& out, std::string& error);

// ---- geometry -----------------------------------------------------------------------------------

struct ScreenRect {
    Vec2 min{0, 0}, max{0, 0};
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const ScreenRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

// ---- layout -------------------------------------------------------------------------------------

// The rectangle of a UI element. Its pivot sits at the object's local position; the anchors are a
// point (or, when min and max differ, a stretch) in the parent's rectangle. The anchored position
// is the pivot's offset from that anchor point; the local scale is the transform's.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};  // the size itself when the anchors are a point

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    Vec2 size() const;
    void SetSize(Vec2 size);
    // The rectangle in the element's own space (pivot at 0,0).
    ScreenRect localRect() const;
    // Where the element is on screen (the bounds of its four corners).
    ScreenRect screenRect() const;
    // The same, given the object's local-to-world matrix (walks that already have it).
    ScreenRect ScreenRectWith(const Mat4& localToWorld) const;
    // The canvas this element belongs to (the nearest one above it, itself included).
    Canvas* canvas() const;

    static void Reflect(ClassInfo<RectTransform>& c);

private:
    Vec2 AnchorPoint() const;  // in the parent's local space
};

// A screen-space canvas. Draw order follows the hierarchy under it; canvases draw by sort order, then
// by their place in the hierarchy. Disabling the component hides and mutes everything under it.
class Canvas : public Component {
public:
    int sortOrder = 0;
    float scaleFactor = 1;  // screen pixels per canvas unit

    // The canvas's size in its own units (the screen divided by the scale factor for a root canvas).
    Vec2 size() const;
    bool isRootCanvas() const;
    // Places a root canvas over the screen (done by the UI every frame; public for tests). When the
    // canvas's size changes (a window of another shape than the reference), every element keeps
    // its offset from its anchors, so what is anchored to a corner stays in that corner.
    void FitToScreen(Vec2 screen);

    void Awake() override;
    void OnEnable() override;

    static void Reflect(ClassInfo<Canvas>& c);

private:
    Vec2 laidOut_{0, 0};  // the size the elements are placed for; 0: as the scene wrote them
};

// Fades and locks a whole subtree: the alpha multiplies every graphic under it and is kept in 0..1
// (so repeated +0.05 steps stop at 1); a group that is not interactable mutes the buttons under it;
// one that does not block raycasts lets the pointer through.
class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;

    float alpha() const { return Clamp01(alpha_); }
    void SetAlpha(float a) { alpha_ = Clamp01(a); }

    static void Reflect(ClassInfo<CanvasGroup>& c);

private:
    float alpha_ = 1;
};

// ---- graphics -----------------------------------------------------------------------------------

// Something drawn in a rectangle: an image or a text. Its `enabled` flag (draw or not) is separate
// from its object's active flag. A raycast target takes pointer hits.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    // The colour's alpha, kept in 0..1; red, green and blue stay.
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = Clamp01(a); }
    RectTransform* rectTransform() const;
    // The product of the alphas of the canvas groups above it.
    float groupAlpha() const;

    void Awake() override;  // gives the object a RectTransform when it has none
};

enum class ImageType { Simple, Filled };

class Image : public Graphic {
public:
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;

    float fillAmount() const { return Clamp01(fillAmount_); }
    void SetFillAmount(float f) { fillAmount_ = Clamp01(f); }

    static void Reflect(ClassInfo<Image>& c);

private:
    float fillAmount_ = 1;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    AssetRef<Font> font;

    static void Reflect(ClassInfo<Text>& c);
};

// ---- pointer ------------------------------------------------------------------------------------

struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0, 0};       // screen pixels
    Vec2 delta{0, 0};          // since the last event of this pointer
    Vec2 pressPosition{0, 0};  // where the press began
};

// Mixed into a component to receive the pointer on its object. The pointer goes to the nearest object,
// from the topmost hit graphic upward, that has a live component with this mix-in; every such component
// on that object gets the event. Release and end-drag go to the object that got the press, click only
// when the release is over that object again.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

// ---- controls -----------------------------------------------------------------------------------

// A clickable element. A click runs the scene's bindings (operation plus argument) in order, then the
// run-time listeners in the order added. Duplicated listeners run once per copy; a listener whose owner
// has been destroyed is skipped (and dropped).
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    EventList onClick;

    using ListenerId = int;
    // `owner` is the object the listener belongs to; once it is destroyed the listener no longer runs.
    // Without an owner the listener runs for as long as it is attached.
    ListenerId AddListener(std::function<void()> fn, Ref<Object> owner = {});
    bool RemoveListener(ListenerId id);
    // Removes the run-time listeners; the scene's bindings stay.
    void RemoveAllListeners();
    size_t listenerCount() const;

    // Own flag, enabled, active, and every canvas group above it interactable.
    bool IsInteractable() const;
    // Clicks it as the pointer would; false (and nothing runs) when it is not interactable.
    bool Click();

    void OnPointerClick(const PointerEvent&) override { Click(); }

    static void Reflect(ClassInfo<Button>& c);

private:
    struct Listener {
        ListenerId id = 0;  // 0 once removed
        std::function<void()> fn;
        Ref<Object> owner;
    };
    void Compact();
    std::deque<Listener> listeners_;  // a deque: adding during a click keeps running entries in place
    ListenerId nextId_ = 1;
    int dispatching_ = 0;
};

// Lets a key press the button on its object: E the shown action-like one (ACTION, NEXT, OK), Enter
// the one that confirms a box, Escape the one that goes back, closes a box or pauses. The window and
// scripts press it the way a pointer would: only while a click at its centre would land on it.
enum class ShortcutRole { Action, Confirm, Back };
class KeyShortcut : public Component {
public:
    ShortcutRole role = ShortcutRole::Action;

    static void Reflect(ClassInfo<KeyShortcut>& c);
};

// A scroll bar's handle position, 0..1, and the handle's size.
class Scrollbar : public Component {
public:
    float value() const { return Clamp01(value_); }
    void SetValue(float v) { value_ = Clamp01(v); }
    float size() const { return Clamp01(size_); }
    void SetSize(float s) { size_ = Clamp01(s); }

    static void Reflect(ClassInfo<Scrollbar>& c);

private:
    float value_ = 0;
    float size_ = 0.2f;
};

// ---- 2D triggers --------------------------------------------------------------------------------

// Mixed into a component to hear the screen-space triggers of its object.
class Trigger2DHandler {
public:
    virtual ~Trigger2DHandler() = default;
    virtual void OnTrigger2DEnter(UITrigger2D& /*other*/) {}
    virtual void OnTrigger2DExit(UITrigger2D& /*other*/) {}
};

// Makes an element's screen rectangle a trigger: whenever two of them start or stop overlapping,
// both objects hear it (the other's object tag tells what touched). Checked once per frame, after the
// every-frame hooks. Disabling or hiding one while it overlaps gives an exit; destroying one does not.
class UITrigger2D : public Component {
public:
    void OnEnable() override;
    static void Reflect(ClassInfo<UITrigger2D>& c);
};

// ---- the UI service -----------------------------------------------------------------------------

// One rectangle to draw, in draw order, with its alpha already multiplied by its canvas groups.
struct DrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    ScreenRect rect;
    Color color;
    int canvasOrder = 0;
};

// Runs the UI for one world: fits root canvases to the screen, delivers queued pointer input to
// the elements under it (at the start of the frame), and checks the 2D triggers (after the
// every-frame hooks). Pointer sources (the script, SDL mouse and touch) call Pointer*.
class UI : public Service {
public:
    const char* ProfileName() const override { return "UI"; }
    UI();

    // The world's UI, added on first use. Add it when the world is set up: services must not be
    // added from inside another service's pass. Canvases and triggers enabled before it are found.
    static UI& Of(World& world);
    // Conveniences on the current world's UI.
    static Graphic* Pick(Vec2 screenPos);
    static bool Click(Button& button);

    void SetScreenSize(Vec2 size) { screen_ = size; }
    Vec2 screenSize() const { return screen_; }
    // The screen the UI was laid out for (the window sets 1280x720): root canvases scale by
    // screenScale() on top of their own scale factor, so a smaller or larger window shows the whole
    // UI with every anchor kept. Unset (0x0), the scale is 1.
    void SetReferenceResolution(Vec2 size) { reference_ = size; }
    // The smaller of the screen's width and height ratios to the reference.
    float screenScale() const;
    Vec2 referenceResolution() const { return reference_; }

    // The topmost raycast-target graphic under the point: canvases by sort order, then hierarchy
    // order; inactive objects, disabled graphics and canvases, and groups that let the pointer through
    // are skipped.
    Graphic* PickGraphic(Vec2 screenPos);
    // The button a press there would click, or null when the topmost element is not an interactable
    // button (a muted button still blocks what is under it).
    Button* PickButton(Vec2 screenPos);
    // Fits the root canvases to the screen (done at the start of every frame; pointer sources that
    // aim at an element call it first, so a scene loaded this frame is where it will be drawn).
    void LayOut();
    // Every visible graphic, back to front.
    void CollectDrawList(std::vector<DrawItem>& out);

    // Pointer input, queued and delivered at the start of the next frame.
    void PointerDown(Vec2 pos, int pointerId = 0);
    void PointerMove(Vec2 pos, int pointerId = 0);
    void PointerUp(Vec2 pos, int pointerId = 0);
    // Movement past this many pixels from the press starts a drag.
    float dragThreshold = 5;
    // Called with every pointer input queued from now on (a recorder of the session's input).
    enum class PointerAction { Down, Move, Up };
    void SetPointerObserver(std::function<void(PointerAction, Vec2, int pointerId)> observer) {
        pointerObserver_ = std::move(observer);
    }

    // Observers of every click (the trace).
    using ClickObserver = std::function<void(const Button&)>;
    int AddClickObserver(ClickObserver fn);
    void RemoveClickObserver(int id);
    void NotifyClick(const Button& b);

    void SampleInput() override;
    void AfterUpdate() override;

    // Used by the components.
    void RegisterCanvas(Canvas& c);
    void RegisterTrigger(UITrigger2D& t);

private:
    enum class PointerKind { Down, Move, Up };
    struct PointerInput {
        PointerKind kind;
        int id;
        Vec2 pos;
    };
    struct PointerState {
        int id = -1;
        bool down = false;
        bool dragging = false;
        Vec2 pos{0, 0}, pressPos{0, 0};
        Ref<GameObject> target;
    };
    enum class PointerCall { Down, Up, Click, BeginDrag, Drag, EndDrag };

    void FindExisting();
    void Dispatch(const PointerInput& in);
    PointerState& Pointer(int id);
    GameObject* HandlerObject(Graphic* hit);
    void Send(GameObject* target, PointerCall call, const PointerEvent& ev);
    void SortedCanvases(std::vector<Canvas*>& out);
    void CheckTriggers();

    Vec2 screen_{1280, 720};
    Vec2 reference_{0, 0};
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<PointerInput> queue_, work_;
    std::function<void(PointerAction, Vec2, int)> pointerObserver_;
    std::vector<PointerState> pointers_;
    std::vector<Ref<Component>> scratch_;
    std::vector<Ref<UITrigger2D>> triggers_;
    struct Pair {
        Ref<UITrigger2D> a, b;
        bool touching;  // overlapping in this frame's check
        bool fresh;     // began overlapping in this frame's check
    };
    std::vector<Pair> pairs_;
    std::vector<ScreenRect> rects_;  // per trigger, this frame
    std::vector<char> live_;
    std::vector<std::pair<int, ClickObserver>> clickObservers_;
    int nextObserver_ = 1;
    bool scanned_ = false;
};

}  // namespace bv
