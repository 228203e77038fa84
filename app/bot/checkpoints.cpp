// The level's chain of checkpoints: the character walks with the stick into the nearest armed one
// it has not entered, presses the action button an entered one offers, and else waits for the
// entered one to finish its task or for the next one to be armed.
#include "bot.h"
#include "checkpoints/bot_checkpoints.h"
#include "checkpoints/camera_chkpoint.h"
#include "checkpoints/smart_checkpoint.h"
#include "checkpoints/switches.h"
#include "level/game_manager.h"
#include "platform/kits/ui.h"
#include "strategy.h"

namespace bv {
namespace {

bool Offered(const Ref<Button>& button) { return button && button->IsInteractable(); }

Button* ActionButtonOf(const GameObject& go) {
    if (auto* c = go.GetComponent<Smart_Checkpoint>(); c && Offered(c->ActionButton))
        return c->ActionButton.get();
    if (auto* c = go.GetComponent<Camera_chkpoint>(); c && Offered(c->ActionButton))
        return c->ActionButton.get();
    if (auto* c = go.GetComponent<ending_chkpoint>(); c && Offered(c->actionbutton))
        return c->actionbutton.get();
    if (auto* c = go.GetComponent<Switch_Off>(); c && Offered(c->SwitchOff)) return c->SwitchOff.get();
    return nullptr;
}

class ActionButton : public Strategy {
public:
    bool Play(Bot& bot) override {
        for (GameObject* armed : bot.armed())
            if (Button* action = bot.Entered(*armed) ? ActionButtonOf(*armed) : nullptr) {
                bot.Press(*action, "pressing the action button %s");
                return true;
            }
        return false;
    }
};

class WalkToCheckpoint : public Strategy {
public:
    bool Play(Bot& bot) override {
        GameObject* next = bot.nextArmed();
        if (!next) return false;
        if (bot.WalkTo(*next, 1, "walking to the armed checkpoint %s") == Walker::Step::Walking) return true;
        bot.MarkEntered(*next);
        bot.Doing("waiting for the checkpoint %s to finish its task", next);
        return true;
    }
};

class WaitForTask : public Strategy {
public:
    bool Play(Bot& bot) override {
        if (!bot.armed().empty())
            bot.Doing("waiting for the checkpoint %s to finish its task", bot.armed().front());
        else
            bot.Doing("waiting for a checkpoint of the level to be armed", nullptr);
        return true;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeActionButton() { return std::make_unique<ActionButton>(); }
std::unique_ptr<Strategy> MakeWalkToCheckpoint() { return std::make_unique<WalkToCheckpoint>(); }
std::unique_ptr<Strategy> MakeWaitForTask() { return std::make_unique<WaitForTask>(); }

}  // namespace bv
