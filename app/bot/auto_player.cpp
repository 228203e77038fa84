/*
 * Runs the bot once per frame and decides when a level is over. SampleInput waits for a started
 * controller, creates the Bot, then brackets the strategies between BeginFrame and EndFrame; the
 * first strategy that returns true takes the frame. A win, a failure box, an unloaded scene or a
 * wait that lasts too long ends play.
 */
#include "auto_player.h"

#include <cstdio>

#include "level/game_manager.h"
#include "platform/kits/ui.h"

namespace bv {
namespace {

template <class C>
bool Shown(const Ref<C>& box) {
    return box && box->gameObject().activeInHierarchy();
}
bool Shown(const Ref<GameObject>& box) { return box && box->activeInHierarchy(); }

bool SuccessShown(const GameManager& gm) {
    return Shown(gm.SuccessBox) || Shown(gm.RateBox) || Shown(gm.Success_box_1) || Shown(gm.Newmodebox);
}

}  // namespace

AutoPlayer::AutoPlayer() : strategies_(MakeStrategies()) {}
AutoPlayer::~AutoPlayer() = default;

const std::string& AutoPlayer::doing() const {
    if (state_ == State::Won) {
        // Static because the function returns a reference, which must stay valid after the call.
        static const std::string won = "won";
        return won;
    }
    return bot_ && state_ != State::Idle ? bot_->doing() : waiting_;
}

void AutoPlayer::SampleInput() {
    const double dt = world().clock().unscaledDeltaTime;
    runSeconds_ += dt;
    if (state_ == State::Failed || settled_) return;
    GameManager* gm = GameManager::Instance.get();
    if (state_ == State::Won) {
        settled_ = (gm && SuccessShown(*gm)) || runSeconds_ - wonSince_ >= kSettleSeconds;
        return;
    }
    if (!gm || !gm->started()) {
        if (state_ == State::Playing) return Fail("the level's scene was unloaded before the level was won");
        waiting_ = "waiting for a scene with a started GameManager";
        return;
    }
    if (state_ == State::Idle) {
        state_ = State::Playing;
        startedAt_ = world().clock().time;
        bot_ = std::make_unique<Bot>(world());
    }
    Bot& bot = *bot_;
    // Must run first: it gives the bot this frame's controller, character and armed checkpoints,
    // which the strategies work from.
    bot.BeginFrame(*gm, dt);
    if (gm->levelWon()) {
        bot.LetGo();
        state_ = State::Won;
        wonAt_ = world().clock().time;
        wonSince_ = runSeconds_;
        return;
    }
    if (Shown(gm->FailedBox)) return Fail("the level failed: its failure box is up");
    for (const auto& strategy : strategies_)
        if (strategy->Play(bot)) break;
    bot.EndFrame();
    // The time starts again when the wait or its subject changes, so only one unbroken wait of
    // more than 60 s fails.
    if (bot.doingFor() > kStuckSeconds) {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.1f s", bot.doingFor());
        Fail("stuck for " + std::string(secs) + ": " + bot.doing() + bot.Detail());
    }
}

void AutoPlayer::Fail(std::string why) {
    if (bot_) bot_->LetGo();
    state_ = State::Failed;
    failure_ = std::move(why);
}

}  // namespace bv
