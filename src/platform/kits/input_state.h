// The state machine behind the touch-controls kit and the keyboard: named axes, named buttons and
// keys, with pressed-this-frame, held and released-this-frame edges, plus the same edges latched for
// physics-step code. Sources (the headless script, the desktop's SDL events, the on-screen controls)
// write at any time; what they wrote becomes visible at the next BeginFrame, so every reader in a
// frame sees the same state.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bv {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

const char* KeyName(Key key);
// "N", "LeftShift", "left shift", "Alpha1", "1", "Enter": case and spaces do not matter.
std::optional<Key> KeyFromName(std::string_view name);

// One write of a source, as a recorder of a session's input sees it: an axis set or nudged, a button
// or key pressed, released or tapped, or everything let go.
struct InputWrite {
    enum class Kind { Axis, AxisDelta, Press, Release, Tap, ReleaseAll };
    Kind kind = Kind::Axis;
    std::string_view name;  // the axis or button; empty for a key
    Key key = Key::None;
    float value = 0;        // axes
};

class InputState {
public:
    InputState();

    // Called with every source write from now on (one observer; empty to stop).
    void SetWriteObserver(std::function<void(const InputWrite&)> observer) { observer_ = std::move(observer); }

    // ---- sources
    // A held axis value (the stick), kept until changed.
    void SetAxis(std::string_view axis, float value);
    // Movement for one frame only (the drag area's "Mouse X"/"Mouse Y"); deltas of a frame add up.
    void AddAxisDelta(std::string_view axis, float delta);
    void PressButton(std::string_view button);
    void ReleaseButton(std::string_view button);
    // Press now and release one frame later: a tap seen as down in one frame and up in the next.
    void TapButton(std::string_view button);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void TapKey(Key key);
    // Lets go of every button, key and axis (the window lost focus, a scene reset in tests).
    void ReleaseAll();

    // ---- frame
    // Makes what the sources wrote since the last call visible and advances the edges.
    void BeginFrame();
    // A physics step has finished: the latched edges have been seen.
    void EndPhysicsStep();

    // ---- readers (unknown names read as 0 / false)
    float GetAxis(std::string_view axis) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    // Down or up since the last physics step: seen by exactly one step, even when a frame runs no
    // step or several.
    bool GetButtonDownFixed(std::string_view button) const;
    bool GetButtonUpFixed(std::string_view button) const;
    bool GetKey(Key key) const { return keys_[Index(key)].held; }
    bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
    bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }
    bool GetKeyDownFixed(Key key) const { return keys_[Index(key)].fixedDown; }
    bool GetKeyUpFixed(Key key) const { return keys_[Index(key)].fixedUp; }

    // Names seen so far, for the trace and the desktop's on-screen controls.
    std::vector<std::string> ButtonNames() const;
    std::vector<std::string> AxisNames() const;

private:
    void Tell(InputWrite::Kind kind, std::string_view name, Key key = Key::None, float value = 0) {
        if (observer_) observer_(InputWrite{kind, name, key, value});
    }
    std::function<void(const InputWrite&)> observer_;

    // Each source transition is shown in a frame of its own, so a press and release that arrive
    // between two frames still give one frame with "down" and the next with "up".
    struct Edge {
        bool source = false;  // what the source says right now
        uint8_t pending = 0;  // source transitions not yet shown
        bool held = false;
        bool down = false;
        bool up = false;
        bool fixedDown = false;
        bool fixedUp = false;
        void Press();
        void Release();
        void Advance();
    };
    struct Axis {
        float source = 0;
        float pendingDelta = 0;
        float value = 0;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameMap = std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>>;

    static size_t Index(Key k) { return static_cast<size_t>(k); }
    const Edge* FindButton(std::string_view name) const;
    Edge& ButtonSlot(std::string_view name);
    Axis& AxisSlot(std::string_view name);

    NameMap buttonIndex_, axisIndex_;
    std::vector<Edge> buttons_;
    std::vector<Axis> axes_;
    std::array<Edge, static_cast<size_t>(Key::Count)> keys_{};
};

}  // namespace bv
