// What the autoplay bot sees and the hands it plays with. Strategies (strategy.h) look at the level
// through the eyes (the level controller, the active character, the level's branch, its armed
// checkpoints, what is shown) and play only through the hands a player has: the stick's axes, the
// game's buttons and keys, and the pointer's clicks, drags and held presses at what is on screen.
// No strategy calls a component of the game.
#pragma once
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "pointer.h"
#include "walker.h"

namespace bv {

class Button;
class GameManager;
class UI;

// The task the window's pointer leads to: the armed checkpoint of the running level nearest the
// character, not yet stood in; null when there is none. `character` is the active character (or null).
GameObject* NextTask(World& world, GameObject*& character);

class Bot {
public:
    explicit Bot(World& world) : world_(world) {}

    // ---- eyes ----
    World& world() { return world_; }
    GameManager& gm() { return *gm_; }
    // The character the player moves now (null while there is none).
    GameObject* player() { return player_; }
    // The branch of the level being played, or null when the controller names none (then the whole
    // scene is the level).
    GameObject* branch() { return branch_; }
    // The armed checkpoints of the level (active, enabled, with a trigger the character can enter),
    // and the nearest of them the character has not walked into yet.
    const std::vector<GameObject*>& armed() const { return armed_; }
    GameObject* nextArmed() { return nextArmed_; }
    bool Entered(const GameObject& checkpoint) const;
    void MarkEntered(GameObject& checkpoint);
    // Whether the level shows the on-screen stick (a level without one lets the keys walk).
    bool stickShown() const;
    // Calls `fn(go, component)` for each active object of the level with an enabled C.
    template <class C, class F>
    void Each(F&& fn);
    // Seconds of the run since the bot was added (real time, as the stuck clock counts).
    double now() const { return runSeconds_; }

    // ---- hands ----
    // Presses a button with the pointer at its centre, again after kPressAgain while it stays;
    // `what` says what the bot is doing ("pressing the action button %s").
    void Press(Button& button, const char* what);
    // Walks the character with the stick toward an object (into its trigger) or a point; while there
    // is no character or the level hides the stick, it waits (and says so) instead.
    Walker::Step WalkTo(const GameObject& target, float within, const char* what);
    Walker::Step WalkToPoint(Vec3 point, float within, const char* what, const GameObject* about);
    // Holds the stick in a world direction this frame (flat; its length is ignored).
    void Steer(Vec3 direction);
    // Turns the view toward a world direction this frame, as a drag across the look pad does
    // ("Mouse X"); the character takes the view's heading as soon as it moves.
    void LookToward(Vec3 direction);
    // Holds the car's pedal (-1..1) and steering (-1 left .. 1 right) this frame.
    void Pedals(float throttle, float steer);
    // Holds one of the game's buttons ("Fire1", "Jump", "Sprint") this frame; taps it for one frame.
    void HoldButton(const char* name);
    void TapButton(const char* name);
    // A strike: taps "Fire1" unless the last strike was less than `pace` seconds ago; true when it did.
    bool Strike(double pace);
    // A drag from an element to an element or a point over `seconds`, or a press held on an element
    // for `seconds` (to == from). False (with the reason kept for the stuck message) when the press
    // cannot reach `from`; while one is under way, `gesturing()` is true and nothing else starts.
    bool Drag(GameObject& from, const PointerSpot& to, double seconds, const char* what);
    bool HoldOn(GameObject& element, double seconds, const char* what);
    bool gesturing() const { return gesture_.active(); }

    // What the bot is doing or waiting for: `what` with "%s" for the subject's path. The stuck clock
    // starts again whenever what or the subject changes.
    void Doing(const char* what, const GameObject* subject);
    const std::string& doing() const { return doing_; }
    double doingFor() const { return runSeconds_ - doingSince_; }
    // The stuck message's tail: how far a walk had to go, why a press did not land.
    std::string Detail() const;

    // A button that did not take is pressed again after this long.
    static constexpr double kPressAgain = 0.5;

    // The frame's loop (auto_player.cpp): eyes opened, then strategies, then the hands let go of
    // what no strategy held this frame.
    void BeginFrame(GameManager& gm, double dt);
    void EndFrame();
    void LetGo();

private:
    void FindArmed();
    bool StickReady();
    UI& ui();

    World& world_;
    GameManager* gm_ = nullptr;
    GameObject* player_ = nullptr;
    GameObject* branch_ = nullptr;
    std::vector<GameObject*> armed_;  // this frame's, kept for its storage
    GameObject* nextArmed_ = nullptr;
    std::vector<Ref<GameObject>> entered_;  // checkpoints the character has walked into
    double runSeconds_ = 0, dt_ = 0;

    Walker walker_;
    bool steered_ = false;  // the stick was set this frame
    bool looked_ = false;   // the view was turned this frame
    PointerGesture gesture_;
    double lastPress_ = -1;
    double lastStrike_ = -1;
    std::string blocked_;                         // why the last press or gesture did not reach its element
    std::vector<const char*> held_, heldBefore_;  // the game's buttons held this frame and the last

    std::string doing_;
    const char* what_ = nullptr;
    Ref<GameObject> subject_;
    bool hasSubject_ = false;
    double doingSince_ = 0;
    bool walkingNow_ = false;  // the doing is a walk: the stuck message says how far it had to go
};

template <class C, class F>
void Bot::Each(F&& fn) {
    auto visit = [&](auto& self, GameObject& go) -> void {
        if (!go.activeInHierarchy()) return;
        if (auto* c = go.GetComponent<C>(); c && c->isActiveAndEnabled()) fn(go, *c);
        for (GameObject* child : go.children()) self(self, *child);
    };
    if (branch_)
        visit(visit, *branch_);
    else
        for (GameObject* root : world_.activeScene().roots()) visit(visit, *root);
}

}  // namespace bv
