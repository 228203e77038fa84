/*
 * Gives strategies the input a player has: stick, look pad, held and tapped buttons, and pointer
 * clicks and drags. BeginFrame refreshes the controller, character and armed checkpoints and moves
 * a running pointer gesture on; strategies then call the action methods, and EndFrame lets go of
 * the stick and buttons that were not asked for again. Walking, pressing and dragging report
 * themselves through Doing, whose clock tells how long the same wait has lasted. NextTask stands
 * apart and keeps no state between calls.
 */
#include "bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "checkpoints/bot_checkpoints.h"
#include "checkpoints/camera_chkpoint.h"
#include "checkpoints/smart_checkpoint.h"
#include "checkpoints/switches.h"
#include "checkpoints/talking_checkpoint.h"
#include "level/game_manager.h"
#include "platform/kits/input.h"
#include "platform/media/render.h"
#include "platform/kits/ui.h"
#include "player/player_active.h"

namespace bv {
namespace {

// How far one frame of a full look-pad drag turns the view (the follow camera's yaw gain, a little under).
constexpr float kLookDegreesPerFrame = 4;

// The checkpoints the character walks into.
bool IsPlayerCheckpoint(const GameObject& go) {
    auto on = [&](auto* c) { return c && c->isActiveAndEnabled(); };
    return on(go.GetComponent<Smart_Checkpoint>()) || on(go.GetComponent<Camera_chkpoint>()) ||
           on(go.GetComponent<Talking_Checkpoint>()) || on(go.GetComponent<ending_chkpoint>()) ||
           on(go.GetComponent<Switch_Off>());
}

GameObject* ActiveCharacter(World& world, const GameManager& gm) {
    if (gm.Player && gm.Player->activeInHierarchy()) return gm.Player.get();
    if (auto roster = PlayerActive::Instance;
        roster && roster->activeplayer && roster->activeplayer->activeInHierarchy())
        return roster->activeplayer.get();
    return world.FindWithTag("Player");
}

GameObject* LevelBranch(const GameManager& gm) {
    if (gm.check_currunt_mode < 0 || static_cast<size_t>(gm.check_currunt_mode) >= gm.Total_Modes.size())
        return nullptr;
    const auto& levels = gm.Total_Modes[static_cast<size_t>(gm.check_currunt_mode)].Levels;
    if (gm.ID < 0 || static_cast<size_t>(gm.ID) >= levels.size()) return nullptr;
    return levels[static_cast<size_t>(gm.ID)].get();
}

// Every armed checkpoint under `root`: active, and with a trigger the character can stand in.
template <class F>
void VisitArmed(GameObject& root, const GameObject* player, F&& found) {
    auto visit = [&](auto& self, GameObject& go) -> void {
        if (!go.activeInHierarchy()) return;
        if (IsPlayerCheckpoint(go) && (!player || InsideTrigger(go, *player) != -1)) found(go);
        for (GameObject* child : go.children()) self(self, *child);
    };
    visit(visit, root);
}

}  // namespace

// Picks the nearest armed checkpoint of the current branch that the character is not already
// inside. It has no memory of entered ones and, unlike FindArmed, does not search the scene roots
// when there is no branch. The character may be set even when the result is null.
GameObject* NextTask(World& world, GameObject*& character) {
    GameManager* gm = GameManager::Instance.get();
    character = nullptr;
    if (!gm) return nullptr;
    character = ActiveCharacter(world, *gm);
    GameObject* branch = LevelBranch(*gm);
    if (!character || !branch) return nullptr;
    GameObject* best = nullptr;
    float bestDistance = 0;
    VisitArmed(*branch, character, [&](GameObject& go) {
        if (InsideTrigger(go, *character) == 1) return;  // already there
        const float d = glm::length(go.transform().position() - character->transform().position());
        if (!best || d < bestDistance) best = &go, bestDistance = d;
    });
    return best;
}

UI& Bot::ui() { return UI::Of(world_); }

void Bot::BeginFrame(GameManager& gm, double dt) {
    gm_ = &gm;
    dt_ = dt;
    runSeconds_ += dt;
    player_ = ActiveCharacter(world_, gm);
    branch_ = LevelBranch(gm);
    steered_ = false;
    // Last frame's turn is left in place if LookToward was used, so turning over several frames is
    // not broken by a zero in between.
    if (!looked_) Input::Of(world_).state().SetAxis("Mouse X", 0);
    looked_ = false;
    // held_ now collects this frame's buttons and heldBefore_ keeps last frame's, which EndFrame
    // compares.
    heldBefore_.swap(held_);
    held_.clear();
    if (gesture_.active() && gesture_.Advance(ui(), dt) == PointerGesture::Step::Lost)
        blocked_ = "what the pointer was moving to went away";
    FindArmed();
}

void Bot::EndFrame() {
    // Walking or steering has to be asked for anew each frame; otherwise the stick is released
    // here.
    if (!steered_) walker_.Stop(world_);
    InputState& in = Input::Of(world_).state();
    // Names are compared as text because equal names may sit at different addresses. A button held
    // in frames 1 and 2 but not asked for in 3 is released at the end of 3.
    for (const char* name : heldBefore_)
        if (std::find_if(held_.begin(), held_.end(),
                         [&](const char* h) { return std::strcmp(h, name) == 0; }) == held_.end())
            in.ReleaseButton(name);
}

void Bot::LetGo() {
    walker_.Stop(world_);
    gesture_.Cancel(ui());
    InputState& in = Input::Of(world_).state();
    for (const char* name : held_) in.ReleaseButton(name);
    held_.clear();
    heldBefore_.clear();
}

// The armed checkpoints of the level, and the nearest one not yet entered.
void Bot::FindArmed() {
    armed_.clear();
    nextArmed_ = nullptr;
    auto add = [&](GameObject& go) { armed_.push_back(&go); };
    if (branch_)
        VisitArmed(*branch_, player_, add);
    else
        for (GameObject* root : world_.activeScene().roots()) VisitArmed(*root, player_, add);
    float best = 0;
    for (GameObject* armed : armed_) {
        if (Entered(*armed)) continue;
        const float d =
            player_ ? glm::length(armed->transform().position() - player_->transform().position()) : 0;
        if (!nextArmed_ || d < best) nextArmed_ = armed, best = d;
    }
}

bool Bot::Entered(const GameObject& checkpoint) const {
    return std::any_of(entered_.begin(), entered_.end(),
                       [&](const Ref<GameObject>& e) { return e.get() == &checkpoint; });
}

void Bot::MarkEntered(GameObject& checkpoint) {
    if (!Entered(checkpoint)) entered_.emplace_back(&checkpoint);
}

bool Bot::stickShown() const { return !gm_->Joystick || gm_->Joystick->activeInHierarchy(); }

void Bot::Press(Button& button, const char* what) {
    Doing(what, &button.gameObject());
    if (lastPress_ >= 0 && runSeconds_ - lastPress_ < kPressAgain) return;
    lastPress_ = runSeconds_;
    blocked_.clear();
    ClickAsPointer(ui(), button, blocked_);
}

Walker::Step Bot::WalkTo(const GameObject& target, float within, const char* what) {
    // Walking is returned although nobody moves, so that the caller does not mistake a hidden
    // stick for arrival; StickReady has already recorded the wait.
    if (!StickReady()) return Walker::Step::Walking;
    Doing(what, &target);
    // Set after Doing, which clears it; Detail needs it to add the distance left.
    walkingNow_ = true;
    const Walker::Step step = walker_.Toward(world_, *player_, target, within);
    // On arrival this is false, so EndFrame stops the stick.
    steered_ = step == Walker::Step::Walking;
    return step;
}

Walker::Step Bot::WalkToPoint(Vec3 point, float within, const char* what, const GameObject* about) {
    if (!StickReady()) return Walker::Step::Walking;
    Doing(what, about);
    walkingNow_ = true;
    const Walker::Step step = walker_.TowardPoint(world_, *player_, point, within);
    steered_ = step == Walker::Step::Walking;
    return step;
}

// A player walks with the on-screen stick: while the level hides it, nobody walks.
bool Bot::StickReady() {
    if (!player_) {
        Doing("waiting for an active character to walk with", nullptr);
        return false;
    }
    if (!stickShown()) {
        Doing("waiting for the stick %s to be shown", gm_->Joystick.get());
        return false;
    }
    return true;
}

void Bot::Steer(Vec3 direction) {
    if (!StickReady()) return;
    walker_.Along(world_, direction);
    steered_ = true;
}

void Bot::LookToward(Vec3 direction) {
    const Camera* cam = Camera::main();
    if (!cam || !StickReady()) return;
    const Vec3 f = cam->transform().forward();
    // A direction that points almost straight up or down has no usable heading, so the view is
    // left as it is.
    if (std::hypot(f.x, f.z) < 1e-3f || std::hypot(direction.x, direction.z) < 1e-3f) return;
    // Degrees to turn, clockwise seen from above, as the view's yaw grows with "Mouse X".
    float turn = glm::degrees(std::atan2(direction.x, direction.z) - std::atan2(f.x, f.z));
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    // Turns over 4 degrees use the full axis, smaller ones a share: 90 gives 22.5, clamped to 1,
    // and 2 gives 0.5. From heading -170 to 170 the raw 340 wraps to -20, so the view turns the
    // short way.
    Input::Of(world_).state().SetAxis("Mouse X", std::clamp(turn / kLookDegreesPerFrame, -1.0f, 1.0f));
    looked_ = true;
}

void Bot::Pedals(float throttle, float steer) {
    walker_.Hold(world_, steer, throttle);
    steered_ = true;
}

void Bot::HoldButton(const char* name) {
    Input::Of(world_).state().PressButton(name);
    held_.push_back(name);
}

void Bot::TapButton(const char* name) { Input::Of(world_).state().TapButton(name); }

bool Bot::Strike(double pace) {
    // With a pace of 0.5, a strike at 10.0 s refuses one at 10.4 s and allows one at 10.5 s; a
    // negative lastStrike_ means none yet.
    if (lastStrike_ >= 0 && runSeconds_ - lastStrike_ < pace) return false;
    lastStrike_ = runSeconds_;
    TapButton("Fire1");
    return true;
}

bool Bot::Drag(GameObject& from, const PointerSpot& to, double seconds, const char* what) {
    Doing(what, &from);
    // One gesture runs at a time: a repeat call while it is active changes nothing and still
    // returns true, so a strategy can call this each frame.
    if (gesture_.active()) return true;
    blocked_.clear();
    return gesture_.Begin(ui(), PointerSpot::On(from), to, seconds, blocked_);
}

bool Bot::HoldOn(GameObject& element, double seconds, const char* what) {
    // A drag that ends on the element it began on is a press held for the given time.
    return Drag(element, PointerSpot::On(element), seconds, what);
}

void Bot::Doing(const char* what, const GameObject* subject) {
    walkingNow_ = false;
    // hasSubject_ separates a wait that never had a subject from one whose subject_ has since
    // become null.
    if (what_ && std::strcmp(what, what_) == 0 && subject == subject_.get() &&
        hasSubject_ == (subject != nullptr))
        return;
    // Only the pointer is kept, so the text must outlive the call, as a string literal does.
    what_ = what;
    subject_ = const_cast<GameObject*>(subject);
    hasSubject_ = subject != nullptr;
    doingSince_ = runSeconds_;
    blocked_.clear();
    doing_ = what;
    if (const size_t at = doing_.find("%s"); at != std::string::npos)
        doing_.replace(at, 2, subject ? subject->Path() : std::string("(nothing)"));
}

std::string Bot::Detail() const {
    std::string s;
    if (walkingNow_ && subject_) {
        char buf[48];
        std::snprintf(buf, sizeof buf, ", %.1f m to go", walker_.distance());
        s += buf;
    }
    if (!blocked_.empty()) s += ": " + blocked_;
    return s;
}

}  // namespace bv
