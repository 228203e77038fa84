// The touch-controls kit and the keyboard, as the game reads them: `Input::GetButtonDown("Fire1")`,
// `Input::GetAxis("Horizontal")`, `Input::GetKey(Key::N)`. The Input service owns the state of one
// world: it advances the edges at the start of each frame and clears the physics latch after each
// physics step. Inside a physics step (FixedUpdate, trigger hooks) GetButtonDown/GetButtonUp and
// GetKeyDown/GetKeyUp answer from the latch, so a press is seen by exactly one physics step however
// many steps the frame runs, none included. While the game is paused no step runs: a press latched
// then expires at the end of its frame (also the frame of the unpause), instead of reaching the
// first step after the pause.
//
// Sources write through the same class: the headless script, the desktop's SDL events and the
// on-screen controls (touch_controls.h) call PressButton, ReleaseButton, SetAxis, PressKey...
#pragma once
#include <string_view>

#include "platform/core/world.h"
#include "platform/kits/input_state.h"

namespace bv {

class Input : public Service {
public:
    const char* ProfileName() const override { return "input"; }
    InputState& state() { return state_; }
    const InputState& state() const { return state_; }

    // The world's Input, added on first use (add it when the world is set up: services must not be
    // added from inside another service's pass).
    static Input& Of(World& world);
    // The current world's Input, or null when there is none.
    static Input* Current();

    // ---- readers, on the current world (no world or no Input: 0 / false)
    static float GetAxis(std::string_view axis);
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);
    static bool GetButtonDownFixed(std::string_view button);
    static bool GetButtonUpFixed(std::string_view button);
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // ---- sources, on the current world (its Input is added when missing)
    static void SetAxis(std::string_view axis, float value);
    static void AddAxisDelta(std::string_view axis, float delta);
    static void PressButton(std::string_view button);
    static void ReleaseButton(std::string_view button);
    static void TapButton(std::string_view button);
    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    static void TapKey(Key key);

    void SampleInput() override {
        startedPaused_ = world().clock().timeScale == 0;
        state_.BeginFrame();
    }
    void AfterFixedStep() override { state_.EndPhysicsStep(); }
    void EndFrame() override {
        if (startedPaused_ || world().clock().timeScale == 0) state_.EndPhysicsStep();
    }

private:
    static bool InPhysicsStep();
    InputState state_;
    bool startedPaused_ = false;
};

}  // namespace bv
