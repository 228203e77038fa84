// Boxes that stop the level for the player: the instruction box waits for its OK, a talking
// checkpoint's dialogue for its next button, one line at a time.
#include "bot.h"
#include "checkpoints/talking_checkpoint.h"
#include "level/game_manager.h"
#include "platform/kits/ui.h"
#include "presses.h"
#include "strategy.h"

namespace bv {
namespace {

class InstructionBox : public Strategy {
public:
    bool Play(Bot& bot) override {
        GameManager& gm = bot.gm();
        if (!gm.InfoBox || !gm.InfoBox->gameObject().activeInHierarchy()) return false;
        Button* ok = ButtonIn(gm.InfoBox->gameObject(), &GameManager::InfoOK);
        if (!ok) return false;
        bot.Press(*ok, "pressing the instruction box's OK (%s)");
        return true;
    }
};

class Dialogue : public Strategy {
public:
    bool Play(Bot& bot) override {
        for (GameObject* armed : bot.armed()) {
            auto* talk = armed->GetComponent<Talking_Checkpoint>();
            if (!talk || !talk->DialoguePanel || !talk->DialoguePanel->gameObject().activeInHierarchy())
                continue;
            if (Button* next = ButtonIn(talk->DialoguePanel->gameObject(), &GameManager::DialogueCheck)) {
                bot.Press(*next, "pressing the dialogue's next button (%s)");
                return true;
            }
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeInstructionBox() { return std::make_unique<InstructionBox>(); }
std::unique_ptr<Strategy> MakeDialogue() { return std::make_unique<Dialogue>(); }

}  // namespace bv
