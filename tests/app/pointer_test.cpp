// The pointer of scripts and the bot: a click lands only where the mouse would land (the topmost
// raycast target at the button's centre), and drags and held presses reach the UI as the mouse's do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "pointer.h"
#include "script_player.h"
#include "support/test_support.h"
#include "trace.h"

namespace bv {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Every pointer event of its object, with where the release was.
struct GestureLog : Behaviour, PointerHandler {
    std::vector<std::string> events;
    Vec2 upAt{0, 0};
    int clicks = 0;
    void OnPointerDown(const PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEvent& e) override { events.push_back("up"), upAt = e.position; }
    void OnBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
    void OnDrag(const PointerEvent&) override {
        if (events.back() != "drag") events.push_back("drag");
    }
    void OnEndDrag(const PointerEvent&) override { events.push_back("end"); }
};
BV_REGISTER_COMPONENT(GestureLog);

// A 1280x720 screen with one canvas; the script plays before the UI, as in the program.
struct PointerWorld {
    test::LogCapture log;
    World world;
    Trace trace{world};
    ScriptPlayer* script = nullptr;
    GameObject* canvas = world.CreateObject("Canvas");

    PointerWorld() { canvas->AddComponent<Canvas>(); }
    GameObject* Element(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent ? parent : canvas);
        go->AddComponent<Image>();
        go->GetComponent<RectTransform>()->SetAnchoredPosition(pos);
        return go;
    }
    Button* ButtonAt(const std::string& name, Vec2 pos, int& clicks) {
        auto* b = Element(name, pos)->AddComponent<Button>();
        b->AddListener([&clicks] { ++clicks; });
        return b;
    }
    // Plays the script to its end (or failure); the UI and Input come after it, as in a session.
    ScriptPlayer& Play(const std::string& text, int frames = 200) {
        Script s;
        std::string error;
        EXPECT_TRUE(ParseScript(text, "p.yaml", s, error)) << error;
        script = &world.AddService<ScriptPlayer>(std::move(s), trace);
        world.AddService<Input>();
        UI::Of(world).SetScreenSize({1280, 720});
        for (int i = 0; i < frames && script->state() == ScriptPlayer::State::Running; ++i) world.Step(kDt);
        return *script;
    }
};

TEST(ScriptPointer, ClicksLandWhereTheMouseWould) {
    struct Case {
        const char* button;
        const char* failure;  // empty: clicked
    };
    const Case cases[] = {
        {"Canvas/Open", ""},
        {"Canvas/Labelled", ""},   // its own child's text is on top: still the button
        {"Canvas/UnderGlow", ""},  // a decoration that lets the pointer through
        {"Canvas/UnderLock",
         "Canvas/UnderLock is out of the pointer's reach: Canvas/Lock lies on top of it at (840, 360)"},
        {"Canvas/Away",
         "Canvas/Away is out of the pointer's reach: its centre (1540, 360) is off the screen"},
    };
    for (const Case& c : cases) {
        PointerWorld w;
        int clicks = 0;
        w.ButtonAt("Open", {-200, 0}, clicks);
        w.Element("Text", {0, 0}, &w.ButtonAt("Labelled", {-400, 0}, clicks)->gameObject());
        w.ButtonAt("UnderLock", {200, 0}, clicks);
        w.Element("Lock", {200, 0});
        w.ButtonAt("UnderGlow", {400, 0}, clicks);
        w.Element("Glow", {400, 0})->GetComponent<Image>()->raycastTarget = false;
        w.ButtonAt("Away", {900, 0}, clicks);
        ScriptPlayer& s = w.Play(std::string("- click: ") + c.button + "\n- wait: 1 frame\n");
        SCOPED_TRACE(c.button);
        if (*c.failure) {
            EXPECT_EQ(s.state(), ScriptPlayer::State::Failed);
            EXPECT_NE(s.failure().find(c.failure), std::string::npos) << s.failure();
            EXPECT_EQ(clicks, 0);
        } else {
            EXPECT_EQ(s.state(), ScriptPlayer::State::Done) << s.failure();
            EXPECT_EQ(clicks, 1);
        }
    }
}

TEST(ScriptPointer, DragsAndHeldPressesReachTheUiOverTheirTime) {
    {
        PointerWorld w;
        auto* sponge = w.Element("Sponge", {-300, 0})->AddComponent<GestureLog>();
        w.Element("Dog", {300, 100});
        ScriptPlayer& s = w.Play("- drag: Canvas/Sponge to Canvas/Dog\n  over: 0.5\n");
        EXPECT_EQ(s.state(), ScriptPlayer::State::Done) << s.failure();
        EXPECT_EQ(sponge->events, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
        EXPECT_EQ(sponge->upAt, Vec2(940, 460));
        EXPECT_NEAR(w.world.clock().time, 0.5, 3 * kDt);
    }
    {
        PointerWorld w;
        auto* pedal = w.Element("Gas", {0, -200})->AddComponent<GestureLog>();
        ScriptPlayer& s = w.Play("- hold on: 640 160\n  for: 1\n");
        EXPECT_EQ(s.state(), ScriptPlayer::State::Done) << s.failure();
        EXPECT_EQ(pedal->events, (std::vector<std::string>{"down", "up"}));
        EXPECT_NEAR(w.world.clock().time, 1, 3 * kDt);
    }
    {
        PointerWorld w;
        auto* sponge = w.Element("Sponge", {-300, 0})->AddComponent<GestureLog>();
        w.Element("Towel", {-300, 0});
        ScriptPlayer& s = w.Play("- drag: Canvas/Sponge to 100 100\n");
        EXPECT_EQ(s.state(), ScriptPlayer::State::Failed);
        EXPECT_NE(
            s.failure().find("Canvas/Sponge is out of the pointer's reach: Canvas/Towel lies on top of it"),
            std::string::npos)
            << s.failure();
        EXPECT_TRUE(sponge->events.empty());
    }
}

}  // namespace
}  // namespace bv
