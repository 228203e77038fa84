// Football: the character the player has now walks into the ball (a kick goes where the ball faces,
// so any side will do) and presses the kick or pass button when it is offered; after a pass the
// other animal is the one walked to the ball. The ball is followed until the level is won.
#include "activities/football.h"
#include "bot.h"
#include "platform/kits/ui.h"
#include "strategy.h"

namespace bv {
namespace {

class Football : public Strategy {
public:
    bool Play(Bot& bot) override {
        GameObject* ball = nullptr;
        Button* kick = nullptr;
        bot.Each<KickedBall>([&](GameObject& go, KickedBall& b) {
            if (ball) return;
            ball = &go;
            if (b.Actionbtn && b.Actionbtn->IsInteractable()) kick = b.Actionbtn.get();
        });
        if (!ball) return false;
        if (kick) {
            bot.Press(*kick, "pressing the ball's kick button %s");
            return true;
        }
        if (bot.WalkTo(*ball, 0.8f, "walking to the ball %s") == Walker::Step::Arrived)
            bot.Doing("waiting at the ball %s for its kick", ball);
        return true;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeFootball() { return std::make_unique<Football>(); }

}  // namespace bv
