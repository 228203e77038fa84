// The keys that press on-screen buttons: E (and the gamepad's south button) the shown action-like
// button, Enter the one that confirms a box, Escape (the gamepad's east and back buttons) the one that
// goes back. Buttons carry a KeyShortcut naming their role; a key presses one only while a click at
// its centre would land on it, so a covered or hidden button is as out of reach as for the mouse.
// Escape also closes a full-screen ad, as a click does.
#pragma once
#include "platform/core/engine.h"

namespace bv {

class KeyShortcuts : public Service {
public:
    const char* ProfileName() const override { return "KeyShortcuts"; }
    // After the Input service has made the frame's keys visible.
    void SampleInput() override;
};

}  // namespace bv
