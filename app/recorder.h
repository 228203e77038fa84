// `--record FILE`: the session's input written as a script that `barkvale run --headless --script
// FILE` plays back to the same result. It keeps what the player's sources write between two frames
// (the keyboard, the mouse and touches, the gamepad, a script or the bot driving the run): axes,
// buttons, keys, the pointer at screen points, the look axes' turns and the app going to the
// background, each on the frame it came in, with waits in frames between. What the game derives
// from them inside a frame (the on-screen stick's axes, a touch button's press) is not written: the
// replay derives it again. The file's first lines say how to run it: the same frame time, seed,
// content, level and ads.
#pragma once
#include <string>

#include "options.h"
#include "platform/core/world.h"
#include "platform/kits/input_state.h"
#include "platform/kits/ui.h"

namespace bv {

class InputRecorder : public Service {
public:
    explicit InputRecorder(RunOptions options) : options_(std::move(options)) {}

    // Starts listening to the world's input sources; the recorder must have been added before the
    // Input service, so that its frame pass closes each frame's writes before the game sees them.
    void Attach(InputState& input, UI& ui);
    // Writes the script, ending with a wait to the last frame played; false with the reason.
    bool Write(std::string& error);

    void SampleInput() override;
    void EndFrame() override { open_ = true; }
    const char* ProfileName() const override { return "input recorder"; }

private:
    void Written(const InputWrite& w);
    void Pointer(UI::PointerAction action, Vec2 at, int id);
    void Step(const std::string& text);

    RunOptions options_;
    std::string steps_;
    bool open_ = true;      // between the end of a frame and the start of the next one's input
    uint64_t frame_ = 0;    // the frame whose input is coming in
    uint64_t written_ = 0;  // the frame of the last step written
    Vec2 look_{0, 0};       // this frame's turn of Mouse X and Mouse Y
    bool paused_ = false;   // the app was in the background
    bool warnedTouch_ = false;
};

}  // namespace bv
