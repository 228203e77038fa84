// The UI toolkit on a tiny screen-space scene: 800x600 screen, one canvas, a few images.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/touch_controls.h"
#include "platform/kits/tween.h"
#include "platform/kits/ui.h"
#include "support/test_support.h"

namespace bv {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Where Note writes. Components and listeners have no access to the fixture, so the running test
// publishes its log here; while this is null, Note drops what it is given.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

// A world with one canvas, the UI and Input services, and a log published through g_log. As g_log
// is a single global, just one fixture may be alive at a time. `world` must stay declared above
// `ui` and `input`, because their initialisers call it.
struct UIFixture {
    std::vector<std::string> log;
    World world;
    UI& ui = world.AddService<UI>();
    Input& input = world.AddService<Input>();
    GameObject* canvasObject;
    Canvas* canvas;

    UIFixture() {
        g_log = &log;
        ui.SetScreenSize({800, 600});
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // This body runs before the members are destroyed, so anything a component notes while the
    // world is torn down is dropped rather than written to the log.
    ~UIFixture() { g_log = nullptr; }

    // An image centred `pos` canvas units from the canvas centre (screen 400,300).
    Image* Img(const std::string& name, Vec2 pos, Vec2 size = {100, 100}, GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent ? parent : canvasObject);
        auto* img = go->AddComponent<Image>();
        // Adding the Image is enough to get a RectTransform; it is fetched here without being
        // added.
        auto* rt = go->GetComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return img;
    }
    std::string PickName(Vec2 screen) {
        Graphic* g = ui.PickGraphic(screen);
        return g ? g->gameObject().name : "none";
    }
};

// Operations of every argument kind, for button bindings.
struct Recorder : Behaviour {
    void Ping() { Note("Ping"); }
    void SetInt(int v) { Note("int " + std::to_string(v)); }
    // std::to_string prints six decimals, so 2.5 becomes "2.500000" and the first four characters
    // leave "2.50".
    void SetFloat(float v) { Note("float " + std::to_string(v).substr(0, 4)); }
    void SetString(std::string v) { Note("string " + v); }
    // An empty reference is logged as "none" instead of being followed; Reward does the same.
    void Show(Ref<GameObject> o) { Note("object " + (o ? o->name : std::string("none"))); }
    void Reward(Ref<Text> t) { Note("text " + (t ? t->text : std::string("none"))); }
    // Bind looks operations up by these names, so a method missing from this list cannot be bound
    // to a button.
    static void Reflect(ClassInfo<Recorder>& c) {
        c.Operation("Ping", &Recorder::Ping)
            .Operation("SetInt", &Recorder::SetInt)
            .Operation("SetFloat", &Recorder::SetFloat)
            .Operation("SetString", &Recorder::SetString)
            .Operation("Show", &Recorder::Show)
            .Operation("Reward", &Recorder::Reward);
    }
};
BV_REGISTER_COMPONENT(Recorder);

// Builds a binding the way scene data would, from a target, an operation name and one value. The
// name must be registered in Reflect; operations without a parameter leave `arg` at its default.
CallBinding Bind(Recorder* r, const char* op, Value arg = {}) {
    return CallBinding{Ref<Component>(r), r->classInfo().FindOperation(op), std::move(arg)};
}

TEST(ButtonBindings, EachArgumentKindReachesItsOperation) {
    UIFixture f;
    auto* rec = f.world.CreateObject("rec")->AddComponent<Recorder>();
    GameObject* target = f.world.CreateObject("Target");
    auto* label = f.world.CreateObject("label")->AddComponent<Text>();
    label->text = "+50";
    auto* button = f.Img("btn", {0, 0})->gameObject().AddComponent<Button>();
    // The bindings must run in list order. The last one passes a Ref<Component> to an operation
    // that takes a Ref<Text>, so the call has to convert the reference to the narrower type.
    button->onClick = {Bind(rec, "Ping"),
                       Bind(rec, "SetInt", 3),
                       Bind(rec, "SetFloat", 2.5f),
                       Bind(rec, "SetString", std::string("hi")),
                       Bind(rec, "Show", Ref<GameObject>(target)),
                       Bind(rec, "Reward", Ref<Component>(label))};
    EXPECT_TRUE(UI::Click(*button));
    EXPECT_EQ(f.log, (std::vector<std::string>{"Ping", "int 3", "float 2.50", "string hi", "object Target",
                                                "text +50"}));
}

TEST(ButtonBindings, ListenersDuplicatesRemovalAndDeadOwners) {
    UIFixture f;
    // Collects log output from here on, so that the last check can show that skipping dead targets
    // reported no error.
    test::LogCapture capture;
    auto* rec = f.world.CreateObject("rec")->AddComponent<Recorder>();
    GameObject* checkpoint = f.world.CreateObject("checkpoint");
    auto* button = f.Img("btn", {0, 0})->gameObject().AddComponent<Button>();
    button->onClick = {Bind(rec, "Ping")};
    auto action = [] { Note("action"); };
    button->AddListener(action);
    // The returned handle names this one registration, not the function. Removing it later leaves
    // the first "action" in place, which is why one "action" remains in the next log.
    const auto dup = button->AddListener(action);  // the same listener twice runs twice
    // The second argument ties the listener to an owner: once the checkpoint is destroyed, "owned"
    // no longer runs.
    button->AddListener([] { Note("owned"); }, checkpoint);
    button->Click();
    EXPECT_EQ(f.log, (std::vector<std::string>{"Ping", "action", "action", "owned"}));

    f.log.clear();
    EXPECT_TRUE(button->RemoveListener(dup));
    // The handle is used up by the first removal, so a second attempt returns false and changes
    // nothing.
    EXPECT_FALSE(button->RemoveListener(dup));
    f.world.Destroy(checkpoint);
    f.world.Step(kDt);
    button->Click();
    EXPECT_EQ(f.log, (std::vector<std::string>{"Ping", "action"}));

    // A listener that removes every listener and adds one: the new one waits for the next click.
    f.log.clear();
    // This listener clears the list it is being called from, itself included, so the click has to
    // survive changes to its listeners while they run.
    button->AddListener([&] {
        Note("reset");
        button->RemoveAllListeners();
        button->AddListener([] { Note("later"); });
    });
    // The first click logs Ping, action, reset. RemoveAllListeners leaves the onClick bindings
    // alone, so the second click logs Ping again, followed by the listener added during the first.
    button->Click();
    button->Click();
    EXPECT_EQ(f.log, (std::vector<std::string>{"Ping", "action", "reset", "Ping", "later"}));

    // A binding to a destroyed component is skipped; the rest still run.
    f.log.clear();
    // The binding stays in onClick after its target is gone, so each later click has to notice the
    // dead reference and step over it.
    f.world.Destroy(rec);
    f.world.Step(kDt);
    button->Click();
    EXPECT_EQ(f.log, (std::vector<std::string>{"later"}));
    EXPECT_EQ(capture.Count(LogLevel::Error, ""), 0);
}

TEST(ButtonBindings, MutedButtonsDoNothing) {
    // Each row mutes the button in one way, either on the button itself or through the panel above
    // it.
    struct Row {
        const char* name;
        std::function<void(Button&, GameObject& panel)> mute;
    };
    const Row rows[] = {
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }},
        {"component disabled", [](Button& b, GameObject&) { b.SetEnabled(false); }},
        {"object hidden", [](Button&, GameObject& panel) { panel.SetActive(false); }},
        {"group not interactable",
         [](Button&, GameObject& panel) { panel.AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (const Row& row : rows) {
        UIFixture f;
        // The button sits under this panel, so hiding the panel or disabling its group has to
        // reach the button through its parent.
        GameObject* panel = f.world.CreateObject("panel", f.canvasObject);
        panel->AddComponent<RectTransform>();
        auto* button = f.Img("btn", {0, 0}, {100, 100}, panel)->gameObject().AddComponent<Button>();
        button->AddListener([] { Note("clicked"); });
        row.mute(*button, *panel);
        // A muted button must refuse both routes: the direct call returns false, and a real press
        // and release at its centre, screen (400,300), logs nothing.
        EXPECT_FALSE(UI::Click(*button)) << row.name;
        f.ui.PointerDown({400, 300});
        f.ui.PointerUp({400, 300});
        f.world.Step(kDt);
        EXPECT_TRUE(f.log.empty()) << row.name;
    }
}

TEST(CanvasGroupAlpha, StepsClampToTheRangeAndCountBackToZero) {
    UIFixture f;
    auto* group = f.canvasObject->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    // Twenty steps of 0.05 make 1.0 on paper, but float rounding may miss it slightly. The 21st
    // step runs past the end, and clamping makes the value exactly 1, so the check can use plain
    // equality; the way down to 0 works alike.
    for (int i = 0; i < 21; ++i) group->SetAlpha(group->alpha() + 0.05f);
    EXPECT_EQ(group->alpha(), 1.0f);
    for (int i = 0; i < 21; ++i) group->SetAlpha(group->alpha() - 0.05f);
    EXPECT_EQ(group->alpha(), 0.0f);

    // The group's alpha multiplies the images under it; nested groups multiply too.
    Image* img = f.Img("img", {0, 0});
    img->color.a = 0.5f;
    group->SetAlpha(0.5f);
    img->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    std::vector<DrawItem> items;
    f.ui.CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    // Three factors meet here: the image's own 0.5, the group on the same object at 0.5 and the
    // canvas group at 0.5, giving 0.125.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.125f);

    // The fill amount is clamped in the same way: 1.5 is stored as 1 and -1 as 0.
    img->SetFillAmount(1.5f);
    EXPECT_EQ(img->fillAmount(), 1.0f);
    img->SetFillAmount(-1);
    EXPECT_EQ(img->fillAmount(), 0.0f);
}

TEST(HitTesting, TopmostEligibleGraphicWins) {
    // Two overlapping images: "back" first, "front" later in the hierarchy and so drawn over it.
    struct Row {
        const char* name;
        std::function<void(UIFixture&, Image& back, Image& front)> setup;
        const char* expected;
    };
    const Row rows[] = {
        {"later sibling is on top", [](UIFixture&, Image&, Image&) {}, "front"},
        {"reordered siblings", [](UIFixture&, Image&, Image& front) { front.gameObject().SetSiblingIndex(0); },
         "back"},
        {"hidden object", [](UIFixture&, Image&, Image& front) { front.gameObject().SetActive(false); }, "back"},
        {"disabled image", [](UIFixture&, Image&, Image& front) { front.SetEnabled(false); }, "back"},
        {"not a raycast target", [](UIFixture&, Image&, Image& front) { front.raycastTarget = false; }, "back"},
        {"group letting the pointer through",
         [](UIFixture&, Image&, Image& front) { front.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         "back"},
        {"transparent but blocking", [](UIFixture&, Image&, Image& front) { front.color.a = 0; }, "front"},
        {"a canvas with a higher sort order draws over",
         [](UIFixture& f, Image& back, Image&) {
             GameObject* top = f.world.CreateObject("Top");
             top->SetSiblingIndex(0);  // earlier in the hierarchy, but sorted above
             top->AddComponent<Canvas>()->sortOrder = 5;
             back.gameObject().SetParent(top, false);
         },
         "back"},
        {"a disabled canvas is out", [](UIFixture& f, Image&, Image&) { f.canvas->SetEnabled(false); }, "none"},
        {"missed", [](UIFixture& f, Image&, Image& front) {
             front.gameObject().SetActive(false);
             // This image covers 650..750 by 450..550 on screen, well away from the tested point,
             // so it must not be picked although it comes later than "back".
             f.Img("far", {300, 200});
         }, "back"},
    };
    for (const Row& row : rows) {
        UIFixture f;
        Image* back = f.Img("back", {0, 0});
        Image* front = f.Img("front", {20, 0});
        row.setup(f, *back, *front);
        f.world.Step(kDt);
        // "back" covers x 350..450 and "front" 370..470, so x = 430 lies inside both and the
        // answer depends on order and eligibility alone.
        EXPECT_EQ(f.PickName({430, 300}), row.expected) << row.name;
    }
}

TEST(HitTesting, AMutedButtonBlocksTheOneUnderIt) {
    UIFixture f;
    auto* under = f.Img("under", {0, 0})->gameObject().AddComponent<Button>();
    auto* over = f.Img("over", {0, 0})->gameObject().AddComponent<Button>();
    EXPECT_EQ(f.ui.PickButton({400, 300}), over);
    over->interactable = false;
    // A button that is not interactable still catches the pointer, so the result is null and not
    // the button below. Hiding its object is what opens the way to "under".
    EXPECT_EQ(f.ui.PickButton({400, 300}), nullptr);
    over->gameObject().SetActive(false);
    EXPECT_EQ(f.ui.PickButton({400, 300}), under);
    // Elements are where their transform puts them, in screen pixels, scale included.
    under->transform().localScale = Vec3(2, 2, 1);
    EXPECT_EQ(f.ui.PickButton({495, 300}), under);
    EXPECT_EQ(f.ui.PickButton({505, 300}), nullptr);
}

// Logs every pointer event of its object; optionally follows the pointer like a dragged bath item.
struct DragProbe : Behaviour, PointerHandler {
    bool follow = false;
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }
    void OnBeginDrag(const PointerEvent&) override { Note("begin"); }
    void OnDrag(const PointerEvent& e) override {
        Note("drag");
        // Puts the object at the pointer's screen position, which changes what lies under the
        // pointer when it is released.
        if (follow) transform().SetPosition(Vec3(e.position, 0));
    }
    void OnEndDrag(const PointerEvent&) override { Note("end"); }
};
BV_REGISTER_COMPONENT(DragProbe);

TEST(Pointer, PressDragReleaseAndClick) {
    UIFixture f;
    Image* img = f.Img("soap", {0, 0});
    auto* probe = img->gameObject().AddComponent<DragProbe>();
    f.Img("label", {0, 0}, {20, 20}, &img->gameObject());  // a child graphic passes hits up to it

    f.ui.PointerDown({400, 300});
    // Three pixels count as an unsteady finger, not a drag, so no begin or drag is logged and the
    // release still makes a click.
    f.ui.PointerMove({403, 300});  // under the drag threshold
    f.ui.PointerUp({403, 300});
    f.world.Step(kDt);
    EXPECT_EQ(f.log, (std::vector<std::string>{"down", "up", "click"}));

    // Dragged away and released there: release and end-drag, but no click.
    f.log.clear();
    f.ui.PointerDown({400, 300});
    f.ui.PointerMove({500, 350});
    // The release point differs from the last move, so it brings one more drag before "up". It
    // lies outside the image, which still covers x 350..450, so there is no click.
    f.ui.PointerUp({600, 100});
    f.world.Step(kDt);
    EXPECT_EQ(f.log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));

    // An image that follows the pointer is still under it at the release.
    f.log.clear();
    probe->follow = true;
    f.ui.PointerDown({400, 300});
    f.ui.PointerMove({500, 350});
    f.world.Step(kDt);
    EXPECT_EQ(img->GetComponent<RectTransform>()->screenRect().center(), Vec2(500, 350));
    // The last drag carries the image to (600,100) before the click is decided. Had it stayed at
    // (500,350), covering x 450..550, this release would miss it.
    f.ui.PointerUp({600, 100});
    f.world.Step(kDt);
    EXPECT_EQ(f.log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));

    f.log.clear();
    f.ui.PointerDown({10, 10});  // nothing there
    f.ui.PointerUp({10, 10});
    f.world.Step(kDt);
    EXPECT_TRUE(f.log.empty());
}

// Logs the 2D trigger events of its object as "enter soap" / "exit soap".
struct SpotProbe : Behaviour, Trigger2DHandler {
    void OnTrigger2DEnter(UITrigger2D& other) override { Note("enter " + other.gameObject().tag); }
    void OnTrigger2DExit(UITrigger2D& other) override { Note("exit " + other.gameObject().tag); }
};
BV_REGISTER_COMPONENT(SpotProbe);

TEST(Trigger2D, EnterAndExitAsImagesMoveShowAndHide) {
    UIFixture f;
    Image* spot = f.Img("spot", {0, 0});
    // Both objects need a trigger to be noticed by each other, but just the spot has a SpotProbe,
    // so the log holds the spot's view alone.
    spot->gameObject().AddComponent<UITrigger2D>();
    spot->gameObject().AddComponent<SpotProbe>();
    Image* soap = f.Img("soap", {300, 0}, {50, 50});
    soap->gameObject().tag = "soap";
    soap->gameObject().AddComponent<UITrigger2D>();
    // This image overlaps the spot completely from the start, so reporting it would already break
    // the "apart" step.
    Image* plain = f.Img("plain", {0, 0});  // no trigger: never reported
    (void)plain;
    auto* soapRt = soap->GetComponent<RectTransform>();

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The spot covers x 350..450. The 50-wide soap starts at 675..725, overlaps at 415..465,
    // leaves at 575..625 and returns at 385..435. Hiding it while it overlaps sends an exit, but
    // destroying it does not.
    const Step steps[] = {
        {"apart", [] {}, {}},
        {"moved over", [&] { soapRt->SetAnchoredPosition({40, 0}); }, {"enter soap"}},
        {"staying", [&] { soapRt->SetAnchoredPosition({30, 10}); }, {}},
        {"moved off", [&] { soapRt->SetAnchoredPosition({200, 0}); }, {"exit soap"}},
        {"back over", [&] { soap->transform().SetPosition({410, 300, 0}); }, {"enter soap"}},
        {"hidden while over", [&] { soap->gameObject().SetActive(false); }, {"exit soap"}},
        {"shown again", [&] { soap->gameObject().SetActive(true); }, {"enter soap"}},
        {"destroyed while over", [&] { f.world.Destroy(&soap->gameObject()); }, {}},
        {"gone", [] {}, {}},
    };
    // The steps build on one another and must run in this order. The log is cleared before each,
    // so a step accounts for its own events alone.
    for (const Step& s : steps) {
        f.log.clear();
        s.act();
        f.world.Step(kDt);
        EXPECT_EQ(f.log, s.expected) << s.what;
    }
}

TEST(Trigger2D, TriggersEnabledBeforeTheUIExistsAreFound) {
    World world;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    std::vector<std::string> log;
    // There is no fixture here, so the log is published by hand. It is declared after the world
    // and therefore destroyed first, which is why g_log is set back to null before the test ends.
    g_log = &log;
    // Each object is tagged with its own name, so an entry in the log tells which object the other
    // one met. Both keep the same default place and size and so overlap.
    for (const char* name : {"a", "b"}) {
        GameObject* go = world.CreateObject(name, canvas);
        go->tag = name;
        go->AddComponent<Image>();
        go->AddComponent<UITrigger2D>();
        go->AddComponent<SpotProbe>();
    }
    // The UI service first comes into being here, after both triggers were enabled, so it has to
    // find those already in the world instead of relying on being told about them.
    UI::Of(world);
    world.Step(kDt);
    g_log = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"enter b", "enter a"}));
}

TEST(TouchControls, ButtonsAndStickFeedInputAndLetGoWhenHidden) {
    UIFixture f;
    Image* sprint = f.Img("Sprint", {-200, 0});
    sprint->gameObject().AddComponent<TouchButton>()->buttonName = "Sprint";
    auto* look = sprint->gameObject().AddComponent<TouchButtonSprite>();
    const Sprite* neutral = Sprite::Make("test-neutral", {1, 1, 1, 1});
    const Sprite* pressed = Sprite::Make("test-pressed", {0, 0, 0, 1});
    const Sprite* pug = Sprite::Make("test-pug", {1, 0.5f, 0, 1});
    look->pressedSprite = pressed;
    look->SetNeutralSprite(neutral);
    // The stick is centred on screen (600,300) with a radius of 100 pixels.
    Image* stick = f.Img("Joystick", {200, 0}, {200, 200});
    stick->gameObject().AddComponent<Joystick>();
    f.world.Step(kDt);
    EXPECT_EQ(sprint->sprite.get(), neutral);

    f.ui.PointerDown({200, 300}, 1);  // the sprint button
    // A second pointer id stands for a second finger, held while the first stays on the button. At
    // 50 pixels right of centre the axis reads 50 / 100 = 0.5.
    f.ui.PointerDown({650, 300}, 2);  // the stick, half way to the right
    f.world.Step(kDt);
    EXPECT_TRUE(Input::GetButtonDown("Sprint"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(sprint->sprite.get(), pressed);
    look->SetNeutralSprite(pug);  // swapped while pressed: shown on release
    EXPECT_EQ(sprint->sprite.get(), pressed);

    // The pointer is 200 pixels above the centre, twice the radius, so the vertical axis stops at
    // 1 instead of reading 2.
    f.ui.PointerMove({600, 500}, 2);  // far up: clamped to the rim
    f.world.Step(kDt);
    f.world.Step(kDt);
    EXPECT_TRUE(Input::GetButton("Sprint"));
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-5f);

    // Neither finger has been lifted yet. Hiding the controls must itself release the button and
    // centre the stick, or the game would go on sprinting and moving.
    sprint->gameObject().SetActive(false);  // hidden under the finger
    stick->gameObject().SetActive(false);
    f.world.Step(kDt);
    EXPECT_TRUE(Input::GetButtonUp("Sprint"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);

    sprint->gameObject().SetActive(true);
    // The fingers lift after the controls have already let go, so these late releases must do no
    // harm; the button then shows the neutral sprite that was swapped in while it was pressed.
    f.ui.PointerUp({600, 500}, 2);
    f.ui.PointerUp({200, 300}, 1);
    f.world.Step(kDt);
    EXPECT_EQ(sprint->sprite.get(), pug);
}

TEST(SpriteFiles, ParseAndReportBadLines) {
    Sprite s;
    std::string error;
    EXPECT_TRUE(ParseSprite("# soap\ncolor: 1 0.5 0\nlabel: Soap bar\n", "soap.sprite", s, error)) << error;
    // The file gives three numbers, so alpha falls back to 1. The shape is also left out and
    // becomes a rectangle.
    EXPECT_EQ(s.color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(s.label, "Soap bar");
    EXPECT_EQ(s.shape, SpriteShape::Rectangle);
    // The label is optional, unlike the color: this text has none and still parses.
    EXPECT_TRUE(ParseSprite("color: 1 1 0\nshape: circle\n", "coin.sprite", s, error)) << error;
    EXPECT_EQ(s.shape, SpriteShape::Circle);
    EXPECT_TRUE(ParseSprite("color: 1 1 0\nshape: arrow\n", "hint.sprite", s, error)) << error;
    EXPECT_EQ(s.shape, SpriteShape::Arrow);
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"color: 1 2 0\n", "x.sprite:1: color: components must lie in 0..1"},
        {"label: a\ncolor: red\n", "x.sprite:2: color: expected 3 or 4 numbers"},
        {"colour: 1 1 1\n", "x.sprite:1: colour: unknown field"},
        {"label: only\n", "x.sprite:1: color: missing"},
        {"just words\n", "x.sprite:1: expected \"field: value\""},
        {"color: 1 1 1\nshape: star\n", "x.sprite:2: shape: expected rectangle, circle or arrow, got \"star\""},
    };
    for (const Row& r : rows) {
        EXPECT_FALSE(ParseSprite(r.text, "x.sprite", s, error)) << r.text;
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
    }
}

// A UI written for 1280x720 in windows of other sizes and shapes: it scales by the smaller ratio,
// and elements keep their place by their anchors, also when the window changes size mid-run.
TEST(UIScale, TheReferenceLayoutScalesWithTheWindowAndKeepsItsAnchors) {
    World world;
    UI& ui = world.AddService<UI>();
    ui.SetReferenceResolution({1280, 720});
    ui.SetScreenSize({640, 480});
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->SetActive(false);  // built whole, then switched on, as a scene loads
    canvas->AddComponent<Canvas>();
    // Creates one element from its anchors, pivot and size. The position is measured from the
    // centre of the 1280x720 layout.
    auto element = [&](const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 position) {
        GameObject* go = world.CreateObject(name, canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        go->transform().localPosition = Vec3(position, 0);  // as a scene writes it, for 1280x720
        return rt;
    };
    // 20 units in from the top-left corner; a bar across the top; a square in the middle.
    RectTransform* corner = element("Corner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {-620, 340});
    // With anchors from 0 to 1 across, a width of 0 adds nothing to the anchored span, so the bar
    // is as wide as the canvas.
    RectTransform* bar = element("Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 360});
    RectTransform* middle = element("Middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0});
    canvas->SetActive(true);
    // The same world passes through every size, so each pass after the first is a resize of a live
    // layout. The scales are 0.5, 2, 1 and 0.625.
    for (const Vec2 screen : {Vec2(640, 480), Vec2(2560, 1440), Vec2(1280, 720), Vec2(800, 800)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        ui.SetScreenSize(screen);
        world.Step(0.02f);
        // At 800x800 the ratios are 0.625 and about 1.11. The smaller one wins, so the corner
        // element starts 12.5 pixels in and is 62.5 wide.
        const float scale = std::min(screen.x / 1280, screen.y / 720);
        const ScreenRect c = corner->screenRect();
        EXPECT_NEAR(c.min.x, 20 * scale, 1e-3f);
        EXPECT_NEAR(c.max.y, screen.y - 20 * scale, 1e-3f);
        EXPECT_NEAR(c.size().x, 100 * scale, 1e-3f);
        const ScreenRect b = bar->screenRect();
        EXPECT_NEAR(b.min.x, 0, 1e-3f);
        EXPECT_NEAR(b.max.x, screen.x, 1e-3f);
        // At 640x480 a bar fixed 360 units above the centre would end at 240 + 180 = 420 pixels;
        // its top anchor has to carry it to 480.
        EXPECT_NEAR(b.max.y, screen.y, 1e-3f);
        EXPECT_NEAR(middle->screenRect().center().x, screen.x / 2, 1e-3f);
        EXPECT_NEAR(middle->screenRect().center().y, screen.y / 2, 1e-3f);
        EXPECT_NEAR(middle->screenRect().size().x, 200 * scale, 1e-3f);
    }
}

}  // namespace
}  // namespace bv
