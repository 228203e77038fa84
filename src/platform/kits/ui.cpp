// The UI components and their assets; the UI service lives in ui_service.cpp.
#include "platform/kits/ui.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/kits/ui_internal.h"

namespace bv {

// ---- kinds --------------------------------------------------------------------------------------

uint8_t uikind::Of(const Component& c) {
    // Sorts a component into a bit set of kinds. Each class pays for the dynamic_casts once; later
    // calls find it by comparing ClassInfoBase pointers, which is why hierarchy walks can afford
    // to ask for every component they pass.
    struct Entry {
        const ClassInfoBase* cls;
        uint8_t kind;
    };
    // The toolkit's own classes by identity, then every other class met so far.
    static const ClassInfoBase* const rect = &ClassOf<RectTransform>();
    static const ClassInfoBase* const image = &ClassOf<Image>();
    static const ClassInfoBase* const text = &ClassOf<Text>();
    const ClassInfoBase* cls = &c.classInfo();
    // The three classes with a static pointer are answered without searching the list. An Image
    // carries kGraphic as well as kImage, so a test for either bit finds it.
    if (cls == rect) return kRect;
    if (cls == image) return kGraphic | kImage;
    if (cls == text) return kGraphic | kText;
    static std::vector<Entry> seen;
    for (const Entry& e : seen)
        if (e.cls == cls) return e.kind;
    // The tests are independent, not a chain, because one class can have several kinds.
    // PointerHandler and Trigger2DHandler are mix-ins unrelated to Component, so only a
    // dynamic_cast can reach them from here; a Button, for example, ends up with kPointer.
    uint8_t k = 0;
    if (dynamic_cast<const RectTransform*>(&c)) k |= kRect;
    if (dynamic_cast<const Canvas*>(&c)) k |= kCanvas;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= kGroup;
    if (dynamic_cast<const Graphic*>(&c)) k |= kGraphic;
    if (dynamic_cast<const Image*>(&c)) k |= kImage;
    if (dynamic_cast<const Text*>(&c)) k |= kText;
    if (dynamic_cast<const PointerHandler*>(&c)) k |= kPointer;
    if (dynamic_cast<const Trigger2DHandler*>(&c)) k |= kTrigger;
    seen.push_back({cls, k});
    return k;
}

// ---- assets -------------------------------------------------------------------------------------

const Sprite* Sprite::Make(const std::string& name, Color color, std::string label) {
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->color = color;
    // An empty label falls back to the name, so a sprite made without one still has something to
    // print.
    s->label = label.empty() ? name : std::move(label);
    return static_cast<const Sprite*>(Assets::Add(kAssetType, std::move(s)));
}

namespace {

// Removes spaces, tabs and the carriage return that getline leaves on lines ending in CR LF. Blank
// text returns early, before npos could enter the length arithmetic.
std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

// Reads numbers separated by blanks or commas in any mix: "1, 0.5 0" gives got = 3. Fails on text
// that is not a number and on fewer than minCount or more than maxCount numbers; out may be partly
// written by then.
bool ParseFloats(const std::string& text, float* out, int minCount, int maxCount, int& got) {
    got = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == ',')) ++p;
        if (p == end) break;
        // Tested before the write, so out needs room for maxCount values and no more. Separators
        // after the last number were already skipped, so they do not count as an extra one.
        if (got == maxCount) return false;
        auto [next, ec] = std::from_chars(p, end, out[got]);
        if (ec != std::errc() || next == p) return false;
        p = next;
        ++got;
    }
    return got >= minCount;
}

}  // namespace

// Fills out line by line, so a failure can leave it half changed and the caller should drop it. A
// repeated field takes its last value, and a field that is absent keeps what out held before the
// call.
bool ParseSprite(const std::string& text, const std::string& file, Sprite& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool haveColor = false;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Only the first colon splits the line, so "label: a: b" gives the label "a: b". A # is a
        // comment only at the start of a line; further on it belongs to the value.
        size_t colon = t.find(':');
        const std::string where = file + ":" + std::to_string(lineNo) + ": ";
        if (colon == std::string::npos) {
            error = where + "expected \"field: value\"";
            return false;
        }
        std::string field = Trim(std::string_view(t).substr(0, colon));
        std::string value = Trim(std::string_view(t).substr(colon + 1));
        if (field == "color") {
            // Alpha starts at 1, so a colour given as three numbers is opaque.
            float c[4] = {1, 1, 1, 1};
            int got = 0;
            if (!ParseFloats(value, c, 3, 4, got)) {
                error = where + "color: expected 3 or 4 numbers (r g b [a], each 0..1), got \"" + value + "\"";
                return false;
            }
            for (int i = 0; i < got; ++i)
                if (c[i] < 0 || c[i] > 1) {
                    error = where + "color: components must lie in 0..1, got \"" + value + "\"";
                    return false;
                }
            out.color = {c[0], c[1], c[2], c[3]};
            haveColor = true;
        } else if (field == "label") {
            out.label = value;
        } else if (field == "shape") {
            if (value == "rectangle") out.shape = SpriteShape::Rectangle;
            else if (value == "circle") out.shape = SpriteShape::Circle;
            else if (value == "arrow") out.shape = SpriteShape::Arrow;
            else {
                error = where + "shape: expected rectangle, circle or arrow, got \"" + value + "\"";
                return false;
            }
        } else {
            error = where + field + ": unknown field (expected color, label or shape)";
            return false;
        }
    }
    // The colour is the one required field. There is no line to blame for its absence, so the
    // message carries the number of the last line read, 0 for an empty file.
    if (!haveColor) {
        error = file + ":" + std::to_string(lineNo) + ": color: missing";
        return false;
    }
    return true;
}

namespace {

// ok reports only whether the file opened. An empty file is therefore ok with empty text, and a
// sprite loaded from it fails later for its missing colour.
std::string ReadFile(const std::filesystem::path& p, bool& ok) {
    std::ifstream f(p, std::ios::binary);
    ok = static_cast<bool>(f);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The lambda runs while this unit's statics are initialised, which registers both loaders without
// a call from elsewhere; the bool exists only to give it something to initialise.
const bool kLoadersRegistered = [] {
    Assets::RegisterLoader(Sprite::kAssetType, [](std::string_view name, std::string& error)
                                                   -> std::unique_ptr<Asset> {
        const auto path = std::filesystem::path(Assets::ContentDir()) / "sprites" / (std::string(name) + ".sprite");
        bool ok = false;
        std::string text = ReadFile(path, ok);
        if (!ok) {
            error = "no sprite \"" + std::string(name) + "\" (" + path.string() + " not found)";
            return nullptr;
        }
        auto s = std::make_unique<Sprite>();
        // Set before parsing so that a "label:" line can replace it; without one the sprite shows
        // its asset name.
        s->label = std::string(name);
        if (!ParseSprite(text, path.string(), *s, error)) return nullptr;
        return s;
    });
    Assets::RegisterLoader(Font::kAssetType, [](std::string_view name, std::string& error)
                                                 -> std::unique_ptr<Asset> {
        auto f = std::make_unique<Font>();
        // The built-in face is returned with an empty path before the disk is looked at, so it
        // loads even when there is no fonts directory.
        if (name == "default") return f;
        const auto dir = std::filesystem::path(Assets::ContentDir()) / "fonts";
        // The order decides when both files exist: the .ttf wins.
        for (const char* ext : {".ttf", ".otf"}) {
            auto p = dir / (std::string(name) + ext);
            if (std::filesystem::is_regular_file(p)) {
                f->path = p.string();
                return f;
            }
        }
        error = "no font \"" + std::string(name) + "\" (" + (dir / name).string() + ".ttf or .otf not found)";
        return nullptr;
    });
    return true;
}();

// The parent's rectangle, for anchors: none (a point at the origin) when the parent is not UI.
const RectTransform* ParentRect(const GameObject& go) {
    // Only the direct parent counts. An object without a RectTransform between two elements cuts
    // the link, and the lower one is then anchored to a point at the origin.
    return go.parent() ? uikind::Find<RectTransform>(*go.parent()) : nullptr;
}

}  // namespace

// ---- RectTransform ------------------------------------------------------------------------------

Vec2 RectTransform::AnchorPoint() const {
    const RectTransform* parent = ParentRect(gameObject());
    if (!parent) return Vec2(0);
    // With stretched anchors the pivot picks the point between them. Example: both anchors at (1,
    // 1) in a 200x100 parent with pivot (0.5, 0.5) give (0.5, 0.5) * (200, 100) = (100, 50), the
    // parent's top right corner measured from its pivot.
    const Vec2 a = anchorMin + (anchorMax - anchorMin) * pivot;
    return (a - parent->pivot) * parent->size();
}

// Nothing stores the anchored position; it is worked out from the local position on each call, so
// moving the transform or resizing the parent changes the result.
Vec2 RectTransform::anchoredPosition() const { return Vec2(transform().localPosition) - AnchorPoint(); }

void RectTransform::SetAnchoredPosition(Vec2 p) {
    // The inverse of anchoredPosition(). Only x and y are written, so the element keeps its local
    // z.
    const Vec2 local = p + AnchorPoint();
    transform().localPosition.x = local.x;
    transform().localPosition.y = local.y;
}

Vec2 RectTransform::size() const {
    // A root canvas takes its size from the screen, whatever its sizeDelta says. This is also
    // where the climb through stretched parents ends, if no parent with point anchors ends it
    // sooner.
    if (const Canvas* c = uikind::Find<Canvas>(gameObject()); c && c->isRootCanvas()) return c->size();
    if (anchorMin == anchorMax) return sizeDelta;
    const RectTransform* parent = ParentRect(gameObject());
    const Vec2 ps = parent ? parent->size() : Vec2(0);
    // Between stretched anchors sizeDelta is an addition to the anchored span: a parent 200 wide,
    // anchors 0 to 1 and a sizeDelta of -20 give 180. On an axis where the anchors coincide the
    // span is 0 and sizeDelta is the size.
    return ps * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSize(Vec2 s) {
    if (anchorMin == anchorMax) {
        sizeDelta = s;
        return;
    }
    const RectTransform* parent = ParentRect(gameObject());
    const Vec2 ps = parent ? parent->size() : Vec2(0);
    // Solves size() for sizeDelta against the parent's present size; when the parent is resized
    // later, a stretched element changes with it.
    sizeDelta = s - ps * (anchorMax - anchorMin);
}

ScreenRect RectTransform::localRect() const {
    const Vec2 s = size();
    // Example: size 100x40 with pivot (0.5, 0) gives min (-50, 0) and max (50, 40).
    return {-pivot * s, (Vec2(1) - pivot) * s};
}

ScreenRect RectTransform::screenRect() const { return ScreenRectWith(transform().localToWorld()); }

ScreenRect RectTransform::ScreenRectWith(const Mat4& m) const {
    const ScreenRect r = localRect();
    // Starts inside out so that the first corner sets both ends. All four corners are needed
    // because under rotation any of them can be the extreme: a 100x100 square turned by 45 degrees
    // has bounds about 141 wide.
    ScreenRect out{Vec2(1e30f), Vec2(-1e30f)};
    for (Vec2 c : {r.min, Vec2(r.max.x, r.min.y), r.max, Vec2(r.min.x, r.max.y)}) {
        const Vec2 p = Vec2(m * Vec4(c, 0, 1));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void RectTransform::Reflect(ClassInfo<RectTransform>& c) {
    c.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

// ---- Canvas -------------------------------------------------------------------------------------

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself. A disabled canvas further up
    // still makes this one nested.
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (uikind::Find<Canvas>(*p)) return false;
    return true;
}

// Screen pixels per canvas unit of a root canvas: its own factor times the window's scale.
// The parent's rectangle grew by `grown`: each child's anchor point moved by its share of that, and
// so does the child; a child stretched between anchors grows too, and its own children follow.
static void KeepAnchors(GameObject& parent, const RectTransform& parentRect, Vec2 grown) {
    for (GameObject* child : parent.children()) {
        const RectTransform* rt = uikind::Find<RectTransform>(*child);
        if (!rt) continue;
        const Vec2 anchor = rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot;
        // Example: a parent with its pivot in the middle grows by 200 in width. A child anchored
        // at the right edge moves by (1 - 0.5) * 200 = 100, one at the left edge by -100, and a
        // centred one stays.
        const Vec2 shift = (anchor - parentRect.pivot) * grown;
        child->transform().localPosition += Vec3(shift, 0);
        const Vec2 childGrown = (rt->anchorMax - rt->anchorMin) * grown;
        // An element with point anchors keeps its size, so its children's local positions are
        // still right and the walk stops there. A stretched one passes on its own growth, not its
        // parent's.
        if (childGrown != Vec2(0)) KeepAnchors(*child, *rt, childGrown);
    }
}

static float RootScale(const Canvas& c) {
    const UI* ui = c.world().GetService<UI>();
    // A factor of zero or less counts as 1, which keeps the divisions by this scale meaningful.
    // Example: a factor of 2 in a window at screenScale 0.5 gives 1 pixel per unit.
    return (c.scaleFactor > 0 ? c.scaleFactor : 1.0f) * (ui ? ui->screenScale() : 1.0f);
}

Vec2 Canvas::size() const {
    if (isRootCanvas()) {
        const UI* ui = world().GetService<UI>();
        const Vec2 screen = ui ? ui->screenSize() : Vec2(1280, 720);
        return screen / RootScale(*this);
    }
    // A nested canvas is an ordinary rectangle. RectTransform::size() asks the canvas back only
    // when it is a root, so the two functions do not call each other in a circle.
    const RectTransform* rt = uikind::Find<RectTransform>(gameObject());
    return rt ? rt->size() : Vec2(0);
}

void Canvas::FitToScreen(Vec2 screen) {
    Transform& t = transform();
    const float s = RootScale(*this);
    t.SetPosition(Vec3(screen * 0.5f, 0));
    t.SetRotation(kIdentity);
    Vec3 parentScale(1);
    if (const GameObject* p = gameObject().parent()) parentScale = p->transform().lossyScale();
    // Dividing by the parent's world scale cancels it, so one canvas unit covers s pixels: under a
    // parent scaled by 2, with s = 1, the local scale becomes 0.5.
    t.localScale = Vec3(s, s, 1) / parentScale;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // The object was just placed at the screen's centre, so the pivot has to be the middle for the
    // rectangle to cover the screen.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.5f);
    rt->sizeDelta = screen / s;
    // Scenes are written for the reference screen (or, without one, for the first screen seen).
    if (laidOut_ == Vec2(0)) {
        const UI* ui = world().GetService<UI>();
        const Vec2 reference = ui ? ui->referenceResolution() : Vec2(0);
        // Divided by the canvas's own factor alone, since screenScale() is 1 at the reference
        // size. Example: reference 1280x720, window 1600x720, factor 1: the scale is the smaller
        // ratio, 1, the canvas becomes 1600 wide, and the elements are adjusted for a growth of
        // 320.
        laidOut_ = reference.x > 0 && reference.y > 0 ? reference / (scaleFactor > 0 ? scaleFactor : 1.0f) : rt->sizeDelta;
    }
    if (rt->sizeDelta != laidOut_) KeepAnchors(gameObject(), *rt, rt->sizeDelta - laidOut_);
    // Remembering the new size makes the next call a no-op while the screen stays the same.
    // KeepAnchors adds to positions, so without this the elements would drift further with every
    // layout.
    laidOut_ = rt->sizeDelta;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Without a UI yet, the UI finds this canvas when it is added.
    if (UI* ui = world().GetService<UI>()) {
        ui->RegisterCanvas(*this);
        // Fitted at once, not at the next layout, so code that runs after this in the same frame
        // already sees screen positions. A nested canvas is placed by its parents.
        if (isRootCanvas()) FitToScreen(ui->screenSize());
    }
}

void Canvas::Reflect(ClassInfo<Canvas>& c) {
    c.Field("sortOrder", &Canvas::sortOrder).Field("scaleFactor", &Canvas::scaleFactor);
}

// ---- CanvasGroup --------------------------------------------------------------------------------

void CanvasGroup::Reflect(ClassInfo<CanvasGroup>& c) {
    c.Field("alpha", &CanvasGroup::alpha_)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// ---- graphics -----------------------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return uikind::Find<RectTransform>(gameObject()); }

float Graphic::groupAlpha() const {
    // The walk begins at the graphic's own object, so a group there counts too; disabled groups do
    // not. Two nested groups at 0.5 give 0.25. The static_cast relies on the kGroup bit tested
    // just before it.
    float a = 1;
    for (const GameObject* go = &gameObject(); go; go = go->parent())
        for (const auto& c : go->components())
            if (uikind::Of(*c) & uikind::kGroup)
                if (auto* g = static_cast<const CanvasGroup*>(c.get()); g->enabled()) a *= g->alpha();
    return a;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Image::Reflect(ClassInfo<Image>& c) {
    c.Enum<ImageType>({{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    // Graphic has no Reflect of its own, so Image and Text each list its color and raycastTarget.
    // fillAmount is bound to the raw member, past the clamp in SetFillAmount; that is why the
    // getter clamps again.
    c.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("type", &Image::type)
        .Field("fillAmount", &Image::fillAmount_);
}

void Text::Reflect(ClassInfo<Text>& c) {
    c.Enum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                        {"UpperCenter", TextAnchor::UpperCenter},
                        {"UpperRight", TextAnchor::UpperRight},
                        {"MiddleLeft", TextAnchor::MiddleLeft},
                        {"MiddleCenter", TextAnchor::MiddleCenter},
                        {"MiddleRight", TextAnchor::MiddleRight},
                        {"LowerLeft", TextAnchor::LowerLeft},
                        {"LowerCenter", TextAnchor::LowerCenter},
                        {"LowerRight", TextAnchor::LowerRight}});
    c.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("font", &Text::font)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget);
}

// ---- Button -------------------------------------------------------------------------------------

Button::ListenerId Button::AddListener(std::function<void()> fn, Ref<Object> owner) {
    // Ids count up from 1 and are not handed out again, so an old id cannot remove a newer
    // listener, and 0 is free to mark a removed entry.
    const ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(fn), owner});
    return id;
}

bool Button::RemoveListener(ListenerId id) {
    // The test against 0 keeps a caller passing 0 from matching an entry already removed during a
    // click. The loop must return after Compact, which may have erased the element it stands on.
    for (Listener& l : listeners_)
        if (l.id == id && id != 0) {
            l.id = 0;
            Compact();
            return true;
        }
    return false;
}

void Button::RemoveAllListeners() {
    // Marking instead of erasing lets a listener call this from inside a click: the entries after
    // it are then skipped, and the memory is reclaimed when the click ends.
    for (Listener& l : listeners_) l.id = 0;
    Compact();
}

size_t Button::listenerCount() const {
    size_t n = 0;
    for (const Listener& l : listeners_) n += l.id != 0 ? 1 : 0;
    return n;
}

void Button::Compact() {
    if (dispatching_) return;  // a click is running them; compacted when it ends
    std::erase_if(listeners_, [](const Listener& l) { return l.id == 0; });
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* go = &gameObject(); go; go = go->parent())
        for (const auto& c : go->components())
            if (uikind::Of(*c) & uikind::kGroup)
                if (auto* g = static_cast<const CanvasGroup*>(c.get()); g->enabled() && !g->interactable) return false;
    return true;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Observers hear of a click before its bindings and listeners run, and only of clicks that
    // were accepted.
    if (UI* ui = world().GetService<UI>()) ui->NotifyClick(*this);
    // A counter, not a flag: a listener may click the same button again, and only the outermost
    // click may compact the list the others are still walking.
    ++dispatching_;
    for (size_t i = 0; i < onClick.size(); ++i) {
        const CallBinding& b = onClick[i];
        world().Guard(*this, "onClick", [&] { b.Invoke(); });
    }
    // Listeners added by a listener wait for the next click.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
        Listener& l = listeners_[i];
        if (l.id == 0) continue;
        // WasSet tells a listener that never had an owner, which keeps running, from one whose
        // owner has been destroyed.
        if (l.owner.WasSet() && !l.owner) {
            l.id = 0;  // its owner is gone
            continue;
        }
        world().Guard(*this, "click listener", [&] { l.fn(); });
    }
    // Must come before Compact, which does nothing while the count is above zero.
    --dispatching_;
    Compact();
    return true;
}

void Button::Reflect(ClassInfo<Button>& c) {
    c.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
}

void KeyShortcut::Reflect(ClassInfo<KeyShortcut>& c) {
    c.Enum<ShortcutRole>(
        {{"Action", ShortcutRole::Action}, {"Confirm", ShortcutRole::Confirm}, {"Back", ShortcutRole::Back}});
    c.Field("role", &KeyShortcut::role);
}

// ---- Scrollbar ----------------------------------------------------------------------------------

void Scrollbar::Reflect(ClassInfo<Scrollbar>& c) {
    // Both fields are bound to the raw members, so value() and size() clamp on reading as well.
    c.Field("value", &Scrollbar::value_).Field("size", &Scrollbar::size_);
}

// ---- UITrigger2D --------------------------------------------------------------------------------

void UITrigger2D::OnEnable() {
    if (UI* ui = world().GetService<UI>()) ui->RegisterTrigger(*this);
}

void UITrigger2D::Reflect(ClassInfo<UITrigger2D>&) {}

BV_REGISTER_COMPONENT(RectTransform);
BV_REGISTER_COMPONENT(Canvas);
BV_REGISTER_COMPONENT(CanvasGroup);
BV_REGISTER_COMPONENT(Image);
BV_REGISTER_COMPONENT(Text);
BV_REGISTER_COMPONENT(Button);
BV_REGISTER_COMPONENT(KeyShortcut);
BV_REGISTER_COMPONENT(Scrollbar);
BV_REGISTER_COMPONENT(UITrigger2D);

}  // namespace bv
