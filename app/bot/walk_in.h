// Tasks the character walks into and then plays with the buttons they offer: a kitchen step, a
// feeding station, a wash basin, a pay point, a pick-up. A strategy of such a kind lists the tasks
// the level shows now; this plays them: it presses a task's button as soon as one is shown, else
// stays a while at the task it walked into (its scene plays, a button may come), else walks into the
// nearest one it has not entered yet.
#pragma once
#include <array>
#include <vector>

#include "bot.h"
#include "platform/kits/ui.h"
#include "strategy.h"

namespace bv {

class WalkInStrategy : public Strategy {
public:
    struct Task {
        GameObject* volume = nullptr;          // where the character walks in; none: buttons only
        std::array<GameObject*, 3> buttons{};  // the buttons it may offer (objects with a Button)
    };
    // How long the bot stays at a task it walked into, or after its last press there, for the task's
    // scene to play and its next button to come.
    static constexpr double kStaySeconds = 10;

    // What the bot says it does, with "%s" for the task or button: "walking to the kitchen step %s",
    // "pressing the kitchen button %s", "waiting at the kitchen step %s for its scene".
    struct Words {
        const char* walking;
        const char* pressing;
        const char* staying;
    };
    explicit WalkInStrategy(Words words) : words_(words) {}

    bool Play(Bot& bot) final;

protected:
    // The tasks of this kind that the level shows now.
    virtual void Find(Bot& bot, std::vector<Task>& out) = 0;

private:
    Words words_;
    std::vector<Task> tasks_;  // this frame's, kept for its storage
    Ref<GameObject> at_;       // the task walked into last
    double since_ = 0;         // when it was entered or last pressed
};

}  // namespace bv

namespace bv {

// The object of a button field, or null.
inline GameObject* ObjectOf(const Ref<Button>& b) { return b ? &b->gameObject() : nullptr; }
inline GameObject* ObjectOf(const Ref<GameObject>& go) { return go.get(); }

}  // namespace bv
