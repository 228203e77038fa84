/*
 * Plays a level by acting once per frame through the on-screen controls: SampleInput tracks the
 * run's state, Decide picks one goal, and Press or the walker carries it out. Decide looks at the
 * win and failure screens first, then at open boxes and offered buttons, and walks to the nearest
 * checkpoint not yet entered when there is nothing to press. Aim records the goal and when it
 * began; that clock drives both the stuck limit and the wait after a win. Won and Failed are final
 * states.
 */
#include "autoplay.h"

#include <cstdio>
#include <ostream>

#include "checkpoints/bot_checkpoints.h"
#include "checkpoints/camera_chkpoint.h"
#include "checkpoints/smart_checkpoint.h"
#include "checkpoints/switches.h"
#include "checkpoints/talking_checkpoint.h"
#include "help.h"
#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/prefs/prefs.h"
#include "player/player_active.h"
#include "pointer.h"
#include "session.h"
#include "version.h"

namespace bv {
namespace {

template <class C>
bool Shown(const Ref<C>& box) {
    return box && box->gameObject().activeInHierarchy();
}
bool Shown(const Ref<GameObject>& box) { return box && box->activeInHierarchy(); }

bool Offered(const Ref<Button>& button) { return button && button->IsInteractable(); }

// The button under `root` a player would press to call `fn`: the first interactable one bound to it,
// else the first interactable one at all.
template <class F, class C>
Button* ButtonIn(GameObject& root, F C::*fn) {
    // Remembers the first interactable button in case none is bound to fn; it is filled during the
    // walk, so it can be used only after visit has covered the whole tree.
    Button* any = nullptr;
    auto visit = [&](auto& self, GameObject& go) -> Button* {
        // Skipping an inactive object drops its whole subtree, so a hidden panel's buttons are not
        // found.
        if (!go.activeInHierarchy()) return nullptr;
        if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable()) {
            for (const CallBinding& call : b->onClick)
                if (call.op && call.op->Calls(fn)) return b;
            if (!any) any = b;
        }
        for (GameObject* child : go.children())
            if (Button* b = self(self, *child)) return b;
        return nullptr;
    };
    Button* bound = visit(visit, root);
    return bound ? bound : any;
}

// The checkpoints the character walks into, and the button each may offer once it is in.
bool IsPlayerCheckpoint(const GameObject& go) {
    auto on = [&](auto* c) { return c && c->isActiveAndEnabled(); };
    return on(go.GetComponent<Smart_Checkpoint>()) || on(go.GetComponent<Camera_chkpoint>()) ||
           on(go.GetComponent<Talking_Checkpoint>()) || on(go.GetComponent<ending_chkpoint>()) ||
           on(go.GetComponent<Switch_Off>());
}
Button* ActionButtonOf(const GameObject& go) {
    // The order decides when an object carries several of these components: the first whose button
    // is interactable wins, and one without an offered button is passed over rather than ending
    // the search.
    if (auto* c = go.GetComponent<Smart_Checkpoint>(); c && Offered(c->ActionButton)) return c->ActionButton.get();
    if (auto* c = go.GetComponent<Camera_chkpoint>(); c && Offered(c->ActionButton)) return c->ActionButton.get();
    if (auto* c = go.GetComponent<ending_chkpoint>(); c && Offered(c->actionbutton)) return c->actionbutton.get();
    if (auto* c = go.GetComponent<Switch_Off>(); c && Offered(c->SwitchOff)) return c->SwitchOff.get();
    return nullptr;
}
Button* DialogueNextOf(const GameObject& go) {
    auto* talk = go.GetComponent<Talking_Checkpoint>();
    if (!talk || !Shown(talk->DialoguePanel)) return nullptr;
    return ButtonIn(talk->DialoguePanel->gameObject(), &GameManager::DialogueCheck);
}

bool SuccessShown(const GameManager& gm) {
    return Shown(gm.SuccessBox) || Shown(gm.RateBox) || Shown(gm.Success_box_1) || Shown(gm.Newmodebox);
}

// Falls back from the controller's Player to the roster's active character and then to the Player
// tag; an inactive candidate is passed over in the first two steps.
GameObject* ActiveCharacter(World& world, const GameManager& gm) {
    if (gm.Player && gm.Player->activeInHierarchy()) return gm.Player.get();
    if (auto roster = PlayerActive::Instance; roster && roster->activeplayer && roster->activeplayer->activeInHierarchy())
        return roster->activeplayer.get();
    return world.FindWithTag("Player");
}

// The branch of the level being played, or null when the controller does not name one.
GameObject* LevelBranch(const GameManager& gm) {
    // Both indexes are checked before use, so an out-of-range mode or ID gives null and
    // ArmedCheckpoint searches the scene roots instead.
    if (gm.check_currunt_mode < 0 || static_cast<size_t>(gm.check_currunt_mode) >= gm.Total_Modes.size()) return nullptr;
    const auto& levels = gm.Total_Modes[static_cast<size_t>(gm.check_currunt_mode)].Levels;
    if (gm.ID < 0 || static_cast<size_t>(gm.ID) >= levels.size()) return nullptr;
    return levels[static_cast<size_t>(gm.ID)].get();
}

std::string Metres(float d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m", d);
    return buf;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

void AutoPlayer::SampleInput() {
    runSeconds_ += world().clock().unscaledDeltaTime;
    if (state_ == State::Failed || settled_) return;
    GameManager* gm = GameManager::Instance.get();
    if (state_ == State::Won) {
        settled_ = (gm && SuccessShown(*gm)) || runSeconds_ - goalSince_ >= kSettleSeconds;
        return;
    }
    if (!gm || !gm->started()) {
        if (state_ == State::Playing) return Fail("the level's scene was unloaded before the level was won");
        return Aim(Goal::Controller, nullptr);
    }
    if (state_ == State::Idle) {
        state_ = State::Playing;
        startedAt_ = world().clock().time;
    }
    Decide(*gm);
    // State is tested again because Decide may have just won or failed. With a limit of 60, a goal
    // begun at 12.0 s fails on the first frame past 72.0 s.
    if (state_ == State::Playing && runSeconds_ - goalSince_ > kStuckSeconds)
        Fail("stuck for " + Seconds(runSeconds_ - goalSince_) + ": " + doing_ +
             (goal_ == Goal::WalkTo && subject_ ? ", " + Metres(walker_.distance()) + " to go" : "") +
             (blocked_.empty() ? "" : ": " + blocked_));
}

void AutoPlayer::Decide(GameManager& gm) {
    // A win is checked before the failure box, so it counts even if that box is also up.
    if (gm.levelWon()) {
        walker_.Stop(world());
        state_ = State::Won;
        wonAt_ = world().clock().time;
        // Restarts the goal clock without going through Aim; SampleInput measures the settle wait
        // from here.
        goalSince_ = runSeconds_;
        doing_ = "won";
        return;
    }
    if (Shown(gm.FailedBox)) return Fail("the level failed: its failure box is up");
    if (Shown(gm.InfoBox))
        if (Button* ok = ButtonIn(gm.InfoBox->gameObject(), &GameManager::InfoOK)) return Press(*ok, Goal::InstructionOk);

    // Also refills armed_, which the loop below reads, so this call has to come first.
    GameObject* next = ArmedCheckpoint(gm);
    for (GameObject* armed : armed_) {
        if (Button* talk = DialogueNextOf(*armed)) return Press(*talk, Goal::DialogueNext);
        // An action button is pressed only at a checkpoint the bot has marked as entered, whereas
        // dialogue is advanced at any armed one.
        if (Button* action = Entered(*armed) ? ActionButtonOf(*armed) : nullptr) return Press(*action, Goal::ActionButton);
    }
    GameObject* player = ActiveCharacter(world(), gm);
    // A player walks with the on-screen stick: while the level hides it, nobody walks.
    const bool stickShown = !gm.Joystick || gm.Joystick->activeInHierarchy();
    if (next && player && !stickShown) {
        walker_.Stop(world());
        return Aim(Goal::StickHidden, gm.Joystick.get());
    }
    if (next && player) {
        if (walker_.Toward(world(), *player, *next, 1) == Walker::Step::Walking) return Aim(Goal::WalkTo, next);
        // Any step other than Walking counts as arrival. Once listed here the checkpoint is passed
        // over by ArmedCheckpoint, so the bot then heads for another one or waits on a task.
        entered_.emplace_back(next);
        return Aim(Goal::TaskRunning, next);
    }
    walker_.Stop(world());
    if (next) return Aim(Goal::WalkTo, nullptr);  // no character to walk with
    if (!armed_.empty()) return Aim(Goal::TaskRunning, armed_.front());
    Aim(Goal::NextArmed, nullptr);
}

// The nearest armed checkpoint of the level not yet entered; `armed_` gets every armed one.
GameObject* AutoPlayer::ArmedCheckpoint(GameManager& gm) {
    armed_.clear();
    GameObject* player = ActiveCharacter(world(), gm);
    auto visit = [&](auto& self, GameObject& go) -> void {
        if (!go.activeInHierarchy()) return;
        // A result of -1 from InsideTrigger rules the checkpoint out; with no character to test
        // against, it is taken as armed.
        if (IsPlayerCheckpoint(go) && (!player || InsideTrigger(go, *player) != -1)) armed_.push_back(&go);
        for (GameObject* child : go.children()) self(self, *child);
    };
    if (GameObject* branch = LevelBranch(gm)) visit(visit, *branch);
    else
        for (GameObject* root : world().activeScene().roots()) visit(visit, *root);
    GameObject* nearest = nullptr;
    float best = 0;
    for (GameObject* armed : armed_) {
        if (Entered(*armed)) continue;
        const float d = player ? glm::length(armed->transform().position() - player->transform().position()) : 0;
        // The strict comparison keeps the first one found on a tie, which is also what happens
        // without a player, when each distance is 0.
        if (!nearest || d < best) nearest = armed, best = d;
    }
    return nearest;
}

bool AutoPlayer::Entered(const GameObject& checkpoint) const {
    for (const Ref<GameObject>& e : entered_)
        if (e.get() == &checkpoint) return true;
    return false;
}

void AutoPlayer::Press(Button& button, Goal goal) {
    walker_.Stop(world());
    Aim(goal, &button.gameObject());
    // A negative lastPress_ means nothing was pressed yet. The goal is set before this pause, so
    // the stuck clock keeps running between presses, and blocked_ keeps the last click's reason
    // until the next try.
    if (lastPress_ >= 0 && runSeconds_ - lastPress_ < kPressAgain) return;
    lastPress_ = runSeconds_;
    blocked_.clear();
    ClickAsPointer(UI::Of(world()), button, blocked_);
}

void AutoPlayer::Aim(Goal goal, GameObject* subject) {
    // Calling with the same goal and subject must leave goalSince_ alone; resetting it each frame
    // would keep the stuck limit from ever being reached.
    if (goal == goal_ && subject == subject_.get()) return;
    goal_ = goal;
    subject_ = subject;
    blocked_.clear();
    goalSince_ = runSeconds_;
    const std::string path = subject ? subject->Path() : std::string();
    switch (goal) {
        case Goal::None: doing_.clear(); break;
        case Goal::Controller: doing_ = "waiting for a scene with a started GameManager"; break;
        case Goal::InstructionOk: doing_ = "pressing the instruction box's OK (" + path + ")"; break;
        case Goal::DialogueNext: doing_ = "pressing the dialogue's next button (" + path + ")"; break;
        case Goal::ActionButton: doing_ = "pressing the action button " + path; break;
        case Goal::WalkTo:
            doing_ = subject ? "walking to the armed checkpoint " + path : "waiting for an active character to walk with";
            break;
        case Goal::StickHidden: doing_ = "waiting for the stick " + path + " to be shown"; break;
        case Goal::TaskRunning: doing_ = "waiting for the checkpoint " + path + " to finish its task"; break;
        case Goal::NextArmed: doing_ = "waiting for a checkpoint of the level to be armed"; break;
    }
}

void AutoPlayer::Fail(std::string why) {
    // Lets go of the stick now, since SampleInput returns early once the state is Failed.
    walker_.Stop(world());
    state_ = State::Failed;
    failure_ = std::move(why);
}

}  // namespace bv
