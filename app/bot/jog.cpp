// Jogging: once the jogging controls are up (the press-and-hold element of `jogg`), the pointer is
// held down on it until the level is won; letting go would slow the jog and drain the bar again.
#include "bot.h"
#include "player/player_abilities.h"
#include "strategy.h"

namespace bv {
namespace {

class Jog : public Strategy {
public:
    // How long one press lasts; about 10 s of holding fill the bar, and a press that ends early is
    // simply begun again.
    static constexpr double kHold = 12;

    bool Play(Bot& bot) override {
        GameObject* pad = nullptr;
        for (GameObject* root : bot.world().activeScene().roots()) {
            pad = Find(*root);
            if (pad) break;
        }
        if (!pad) return false;
        if (bot.gesturing()) {
            bot.Doing("holding the jog button %s", pad);
            return true;
        }
        bot.HoldOn(*pad, kHold, "holding the jog button %s");
        return true;
    }

private:
    static GameObject* Find(GameObject& go) {
        if (!go.activeInHierarchy()) return nullptr;
        if (auto* j = go.GetComponent<jogg>(); j && j->isActiveAndEnabled()) return &go;
        for (GameObject* child : go.children())
            if (GameObject* found = Find(*child)) return found;
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeJog() { return std::make_unique<Jog>(); }

}  // namespace bv
