// The autoplay bot: plays the level of the gameplay scene through as a player would, for level
// designers and the end-to-end tests. Each frame, before the game reads its input, it sees whether
// the level is won or failed, and else asks its strategies (strategy.h), one per kind of task, in
// order; the first that finds its task on screen plays the frame with the input a player has. When
// the same wait lasts too long it gives up and says what it was waiting for (docs/autoplay.md).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bot.h"
#include "platform/core/world.h"
#include "strategy.h"

namespace bv {

class GameManager;

class AutoPlayer : public Service {
public:
    const char* ProfileName() const override { return "bot"; }
    AutoPlayer();
    ~AutoPlayer() override;

    // Idle until a level controller has started; then Playing until the level is won or failed
    // (or the bot is stuck, which counts as failed).
    enum class State { Idle, Playing, Won, Failed };
    State state() const { return state_; }
    // Won, and the level's end has had its time: the success box is up (so the progress is saved).
    bool settled() const { return settled_; }
    // Why it failed: "the level failed: ..." or "stuck for 60 s: waiting for ...".
    const std::string& failure() const { return failure_; }
    // Game seconds from the level's first frame to its win.
    double gameSeconds() const { return wonAt_ - startedAt_; }
    // What it is doing or waiting for now, for the progress line and the failure.
    const std::string& doing() const;

    // The same wait (in real seconds of the run) after which the bot gives up.
    static constexpr double kStuckSeconds = 60;
    // Once won, how long the bot waits for the success box before it calls the level's end settled.
    static constexpr double kSettleSeconds = 10;

    void SampleInput() override;

private:
    void Fail(std::string why);

    State state_ = State::Idle;
    bool settled_ = false;
    std::string failure_, waiting_;
    double startedAt_ = 0, wonAt_ = 0;
    double runSeconds_ = 0, wonSince_ = 0;
    std::unique_ptr<Bot> bot_;
    std::vector<std::unique_ptr<Strategy>> strategies_;
};

}  // namespace bv
