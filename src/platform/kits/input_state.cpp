/*
 * Collects input writes that can arrive at any time and turns them into a state that holds still
 * for a whole frame. Writers touch just the source side of an edge or axis; BeginFrame then moves
 * one pending transition per edge, and the sum of each axis, into the fields the readers return.
 * The physics latches are set in that same pass but stay set until EndPhysicsStep. Named buttons
 * and axes sit in vectors that only grow, reached through a map from name to index, while keys
 * index a fixed array directly.
 */
#include "platform/kits/input_state.h"

#include <cctype>

namespace bv {
namespace {

// Must follow the order of Key, since the enum value is the index. An entry left out at the end
// would be a null pointer, which KeyFromName would pass to Fold.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames{
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

// Lower case without spaces, for forgiving key names in scripts.
std::string Fold(std::string_view s) {
    std::string out;
    // Underscores go too, so "Left_Shift" folds to "leftshift". The cast to unsigned char matters
    // because tolower is undefined for negative values.
    for (char c : s)
        if (c != ' ' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const char* KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
    const std::string f = Fold(name);
    if (f.empty()) return std::nullopt;
    // Starts at 1 so that "None" is not found as a key.
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (Fold(kKeyNames[i]) == f) return static_cast<Key>(i);
    // Relies on Alpha0 to Alpha9 being consecutive: "7" gives Alpha0 + 7, which is Alpha7.
    if (f.size() == 1 && f[0] >= '0' && f[0] <= '9')
        return static_cast<Key>(static_cast<size_t>(Key::Alpha0) + (f[0] - '0'));
    if (f == "enter") return Key::Return;
    if (f == "esc") return Key::Escape;
    if (f == "up") return Key::UpArrow;
    if (f == "down") return Key::DownArrow;
    if (f == "left") return Key::LeftArrow;
    if (f == "right") return Key::RightArrow;
    return std::nullopt;
}

// A burst of taps between two frames keeps two taps' worth of transitions; dropping whole
// press-release pairs beyond that ends in the same state.
void InputState::Edge::Press() {
    // A repeated press without a release adds no transition, so transitions strictly alternate and
    // Advance can simply toggle.
    if (source) return;
    source = true;
    // Dropping two keeps the parity: a fifth transition leaves 3, and an odd count still ends with
    // `held` equal to `source`.
    if (++pending > 4) pending -= 2;
}

void InputState::Edge::Release() {
    if (!source) return;
    source = false;
    if (++pending > 4) pending -= 2;
}

void InputState::Edge::Advance() {
    // Cleared even when nothing is pending, so down and up last one frame. The fixed flags are
    // left alone, and both can be set if no physics step ran in between.
    down = up = false;
    if (pending == 0) return;
    --pending;
    held = !held;
    (held ? down : up) = true;
    (held ? fixedDown : fixedUp) = true;
}

InputState::InputState() {
    buttons_.reserve(16);
    axes_.reserve(8);
}

const InputState::Edge* InputState::FindButton(std::string_view name) const {
    auto it = buttonIndex_.find(name);
    return it == buttonIndex_.end() ? nullptr : &buttons_[it->second];
}

InputState::Edge& InputState::ButtonSlot(std::string_view name) {
    auto it = buttonIndex_.find(name);
    if (it != buttonIndex_.end()) return buttons_[it->second];
    // The index is taken before the slot is appended. The map holds indices because growth can
    // move the slots; for the same reason a returned reference must not be kept across another new
    // name.
    buttonIndex_.emplace(std::string(name), static_cast<uint32_t>(buttons_.size()));
    return buttons_.emplace_back();
}

InputState::Axis& InputState::AxisSlot(std::string_view name) {
    auto it = axisIndex_.find(name);
    if (it != axisIndex_.end()) return axes_[it->second];
    axisIndex_.emplace(std::string(name), static_cast<uint32_t>(axes_.size()));
    return axes_.emplace_back();
}

void InputState::SetAxis(std::string_view axis, float value) {
    AxisSlot(axis).source = value;
    Tell(InputWrite::Kind::Axis, axis, Key::None, value);
}
void InputState::AddAxisDelta(std::string_view axis, float delta) {
    AxisSlot(axis).pendingDelta += delta;
    Tell(InputWrite::Kind::AxisDelta, axis, Key::None, delta);
}
void InputState::PressButton(std::string_view button) {
    ButtonSlot(button).Press();
    Tell(InputWrite::Kind::Press, button);
}
void InputState::ReleaseButton(std::string_view button) {
    ButtonSlot(button).Release();
    Tell(InputWrite::Kind::Release, button);
}

void InputState::TapButton(std::string_view button) {
    // On an idle button this queues two transitions, shown over two frames. On a held one the
    // press is ignored and the tap ends the hold.
    Edge& e = ButtonSlot(button);
    e.Press();
    e.Release();
    Tell(InputWrite::Kind::Tap, button);
}

void InputState::PressKey(Key key) {
    // Count would index past the end of `keys_`. Keeping None out leaves its slot released, so
    // reading it gives false.
    if (key == Key::None || key == Key::Count) return;
    keys_[Index(key)].Press();
    Tell(InputWrite::Kind::Press, {}, key);
}

void InputState::ReleaseKey(Key key) {
    if (key == Key::None || key == Key::Count) return;
    keys_[Index(key)].Release();
    Tell(InputWrite::Kind::Release, {}, key);
}

void InputState::TapKey(Key key) {
    if (key == Key::None || key == Key::Count) return;
    keys_[Index(key)].Press();
    keys_[Index(key)].Release();
    Tell(InputWrite::Kind::Tap, {}, key);
}

void InputState::ReleaseAll() {
    // Told before the loops, so whatever the observer writes in reply is let go as well.
    Tell(InputWrite::Kind::ReleaseAll, {});
    for (Edge& e : buttons_) e.Release();
    for (Edge& e : keys_) e.Release();
    for (Axis& a : axes_) a.source = 0, a.pendingDelta = 0;
}

void InputState::BeginFrame() {
    for (Edge& e : buttons_) e.Advance();
    for (Edge& e : keys_) e.Advance();
    for (Axis& a : axes_) {
        // With the stick at 0.5 and deltas 0.2 and 0.1 this frame reads 0.8, the next 0.5 again.
        // The sum is not clamped.
        a.value = a.source + a.pendingDelta;
        a.pendingDelta = 0;
    }
}

void InputState::EndPhysicsStep() {
    for (Edge& e : buttons_) e.fixedDown = e.fixedUp = false;
    for (Edge& e : keys_) e.fixedDown = e.fixedUp = false;
}

float InputState::GetAxis(std::string_view axis) const {
    auto it = axisIndex_.find(axis);
    return it == axisIndex_.end() ? 0.0f : axes_[it->second].value;
}

bool InputState::GetButton(std::string_view button) const {
    const Edge* e = FindButton(button);
    return e && e->held;
}

bool InputState::GetButtonDown(std::string_view button) const {
    const Edge* e = FindButton(button);
    return e && e->down;
}

bool InputState::GetButtonUp(std::string_view button) const {
    const Edge* e = FindButton(button);
    return e && e->up;
}

bool InputState::GetButtonDownFixed(std::string_view button) const {
    const Edge* e = FindButton(button);
    return e && e->fixedDown;
}

bool InputState::GetButtonUpFixed(std::string_view button) const {
    const Edge* e = FindButton(button);
    return e && e->fixedUp;
}

std::vector<std::string> InputState::ButtonNames() const {
    std::vector<std::string> out(buttons_.size());
    // The map has no useful order, but writing by slot index lists the names in order of first
    // use.
    for (const auto& [name, i] : buttonIndex_) out[i] = name;
    return out;
}

std::vector<std::string> InputState::AxisNames() const {
    std::vector<std::string> out(axes_.size());
    for (const auto& [name, i] : axisIndex_) out[i] = name;
    return out;
}

}  // namespace bv
