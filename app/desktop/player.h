// The desktop player: the game in a window (SDL2, OpenGL 3.3, Dear ImGui), driven by keyboard,
// mouse, touch and gamepad, with sound, the F1 key bindings, the F3 debug overlay and screenshots.
#pragma once
#include <ostream>

#include "options.h"

namespace bv {

// Runs the game in a window until it is closed or the run ends as the options say. Exit codes as
// for the headless runner; no display gives one message and 2.
int RunDesktop(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bv
