/*
 * Static entry points that forward to the input state of the current world, looked up afresh on
 * each call so nothing is cached between worlds. Readers only look for the service and fall back
 * to 0 or false, while sources go through Writer, which adds it when missing. Edge queries also
 * choose between per-frame edges and the physics latch by asking whether a fixed step is running.
 */
#include "platform/kits/input.h"

namespace bv {

// The world owns the service through a unique_ptr, so the reference stays valid when more services
// are added later.
Input& Input::Of(World& world) {
    if (auto* in = world.GetService<Input>()) return *in;
    return world.AddService<Input>();
}

Input* Input::Current() {
    World* w = World::Current();
    return w ? w->GetService<Input>() : nullptr;
}

bool Input::InPhysicsStep() {
    World* w = World::Current();
    return w && w->clock().inFixedStep;
}

namespace {
// Null only when there is no current world; the setters below then drop their write silently.
InputState* Writer() {
    World* w = World::Current();
    return w ? &Input::Of(*w).state() : nullptr;
}
}  // namespace

float Input::GetAxis(std::string_view axis) {
    const Input* in = Current();
    return in ? in->state_.GetAxis(axis) : 0.0f;
}

// Held state has no separate physics form, so the answer comes from the same place in every phase.
bool Input::GetButton(std::string_view button) {
    const Input* in = Current();
    return in && in->state_.GetButton(button);
}

// The same call in FixedUpdate and in Update therefore consults different records of one press.
bool Input::GetButtonDown(std::string_view button) {
    const Input* in = Current();
    if (!in) return false;
    return InPhysicsStep() ? in->state_.GetButtonDownFixed(button) : in->state_.GetButtonDown(button);
}

bool Input::GetButtonUp(std::string_view button) {
    const Input* in = Current();
    if (!in) return false;
    return InPhysicsStep() ? in->state_.GetButtonUpFixed(button) : in->state_.GetButtonUp(button);
}

// Reads the latch whatever the phase, even outside a physics step.
bool Input::GetButtonDownFixed(std::string_view button) {
    const Input* in = Current();
    return in && in->state_.GetButtonDownFixed(button);
}

bool Input::GetButtonUpFixed(std::string_view button) {
    const Input* in = Current();
    return in && in->state_.GetButtonUpFixed(button);
}

bool Input::GetKey(Key key) {
    const Input* in = Current();
    return in && in->state_.GetKey(key);
}

bool Input::GetKeyDown(Key key) {
    const Input* in = Current();
    if (!in) return false;
    return InPhysicsStep() ? in->state_.GetKeyDownFixed(key) : in->state_.GetKeyDown(key);
}

bool Input::GetKeyUp(Key key) {
    const Input* in = Current();
    if (!in) return false;
    return InPhysicsStep() ? in->state_.GetKeyUpFixed(key) : in->state_.GetKeyUp(key);
}

void Input::SetAxis(std::string_view axis, float value) {
    if (auto* s = Writer()) s->SetAxis(axis, value);
}
void Input::AddAxisDelta(std::string_view axis, float delta) {
    if (auto* s = Writer()) s->AddAxisDelta(axis, delta);
}
void Input::PressButton(std::string_view button) {
    if (auto* s = Writer()) s->PressButton(button);
}
void Input::ReleaseButton(std::string_view button) {
    if (auto* s = Writer()) s->ReleaseButton(button);
}
void Input::TapButton(std::string_view button) {
    if (auto* s = Writer()) s->TapButton(button);
}
void Input::PressKey(Key key) {
    if (auto* s = Writer()) s->PressKey(key);
}
void Input::ReleaseKey(Key key) {
    if (auto* s = Writer()) s->ReleaseKey(key);
}
void Input::TapKey(Key key) {
    if (auto* s = Writer()) s->TapKey(key);
}

}  // namespace bv
