// The autoplay bot: plays the level of the gameplay scene through as a player would, for level
// designers and the end-to-end tests. Each frame, before the game reads its input, it looks at the
// level as a player sees it and does the first thing that applies: the level is won or failed; the
// instruction box waits for its OK; a dialogue waits for its next button; an armed checkpoint offers
// its action button; the character walks with the stick's axes along the walkable mesh to the
// nearest armed checkpoint it has not yet entered, while the level shows the stick; else it waits.
// When the same wait lasts too long it gives up and says what it was waiting for (docs/autoplay.md).
#pragma once
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "walker.h"

namespace bv {

class Button;
class GameManager;

class AutoPlayer : public Service {
public:
    const char* ProfileName() const override { return "bot"; }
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
    const std::string& doing() const { return doing_; }

    // The same wait (in real seconds of the run) after which the bot gives up.
    static constexpr double kStuckSeconds = 60;
    // A button that did not take is pressed again after this long.
    static constexpr double kPressAgain = 0.5;
    // Once won, how long the bot waits for the success box before it calls the level's end settled.
    static constexpr double kSettleSeconds = 10;

    void SampleInput() override;

private:
    enum class Goal {
        None, Controller, InstructionOk, DialogueNext, ActionButton, StickHidden, WalkTo, TaskRunning, NextArmed
    };
    void Decide(GameManager& gm);
    void Press(Button& button, Goal goal);
    void Aim(Goal goal, GameObject* subject);
    GameObject* ArmedCheckpoint(GameManager& gm);
    bool Entered(const GameObject& checkpoint) const;
    void Fail(std::string why);

    State state_ = State::Idle;
    bool settled_ = false;
    std::string failure_, doing_;
    std::string blocked_;  // why the last press did not reach its button
    double startedAt_ = 0, wonAt_ = 0;
    double runSeconds_ = 0;   // real time since the bot was added
    double goalSince_ = 0;    // when the current goal began
    double lastPress_ = -1;   // when a button was last pressed
    Goal goal_ = Goal::None;
    Ref<GameObject> subject_;  // what the goal is about
    Walker walker_;
    std::vector<Ref<GameObject>> entered_;  // checkpoints the character has walked into
    std::vector<GameObject*> armed_;        // this frame's armed checkpoints, kept for its storage
};

// `barkvale autoplay --mode M --level L ...`: plays one level headless with the bot; exit 0 won,
// 1 failed or stuck, 2 bad arguments or files.
int RunAutoplay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string AutoplayHelp();

}  // namespace bv
