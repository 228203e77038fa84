/*
 * Runs two trigger checkpoints that react to a tagged visitor, time their work through Invoke, and
 * then switch on the next object or win the level. AI_bot_checkpoint chooses its continuation on
 * entry, while its own delayed work may still be pending; ending_chkpoint chooses only when its
 * delayed Next runs. The bot's route belongs to the Patrolling_AI_Bot instance, which
 * next_waypoint advances, so the route and the checkpoint chain move on separately. An item carry
 * is begun by `on` and stepped from Update.
 */
#include "checkpoints/bot_checkpoints.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/success_trigger.h"
#include "npc/patrol.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"

namespace bv {

using checkpoints::Manager;
using level::SetShown;

// ---- AI_bot_checkpoint ---------------------------------------------------------------------------

void AI_bot_checkpoint::Reflect(ClassInfo<AI_bot_checkpoint>& c) {
    c.Checkpoint();
    c.Field("bot", &AI_bot_checkpoint::bot)
        .Field("ActionAnim", &AI_bot_checkpoint::ActionAnim)
        .Field("Nextchkpoint", &AI_bot_checkpoint::Nextchkpoint)
        .Field("enable_objects", &AI_bot_checkpoint::enable_objects)
        .Field("On_objects", &AI_bot_checkpoint::On_objects)
        .Field("On_time", &AI_bot_checkpoint::On_time)
        .Field("disable_objects", &AI_bot_checkpoint::disable_objects)
        .Field("Off_objects", &AI_bot_checkpoint::Off_objects)
        .Field("Off_time", &AI_bot_checkpoint::Off_time)
        .Field("Player", &AI_bot_checkpoint::Player)
        .Field("NeedLerp", &AI_bot_checkpoint::NeedLerp)
        .Field("Startlerp", &AI_bot_checkpoint::Startlerp)
        .Field("Item", &AI_bot_checkpoint::Item)
        .Field("Startp", &AI_bot_checkpoint::Startp)
        .Field("StartR", &AI_bot_checkpoint::StartR)
        .Field("Endp", &AI_bot_checkpoint::Endp)
        .Field("TotalTime", &AI_bot_checkpoint::TotalTime)
        .Field("TimePassed", &AI_bot_checkpoint::TimePassed)
        .Field("SuccessNOt", &AI_bot_checkpoint::SuccessNOt)
        .Field("needon", &AI_bot_checkpoint::needon);
    c.Operation("CheckPointTask", &AI_bot_checkpoint::CheckPointTask)
        .Operation("wait_for_animation", &AI_bot_checkpoint::wait_for_animation)
        .Operation("next_waypoint", &AI_bot_checkpoint::next_waypoint)
        .Operation("on", &AI_bot_checkpoint::on)
        .Operation("off", &AI_bot_checkpoint::off)
        .Operation("succes", &AI_bot_checkpoint::succes);
}
BV_REGISTER_COMPONENT(AI_bot_checkpoint);

void AI_bot_checkpoint::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("AI_Bot")) return;
    // Stored before CheckPointTask, because the delayed wait_for_animation finds the bot's
    // animator through it.
    bot = &other.gameObject();
    CheckPointTask();
    // Stops a second entry from queueing the same calls again. Only the collider goes off; the
    // object stays active for its delayed calls and for the carry in Update.
    level::SetBoxCollider(gameObject(), false);
    // The next object comes on as soon as the bot arrives, without waiting for the timed work.
    // With no next object, the win follows 3 s later unless SuccessNOt is set.
    if (Nextchkpoint) Nextchkpoint->SetActive(true);
    else if (!SuccessNOt) Invoke(&AI_bot_checkpoint::succes, 3);
}

// With a clip set, the bot moves on about 2 s after entry: 1 s until wait_for_animation and 1 s
// more until next_waypoint. This variant runs `on` whatever `needon` says, and it is the only one
// that queues `off`. Without a clip the bot moves on at once.
void AI_bot_checkpoint::CheckPointTask() {
    if (ActionAnim) {
        Invoke(&AI_bot_checkpoint::wait_for_animation, 1);
        Invoke(&AI_bot_checkpoint::on, On_time);
        Invoke(&AI_bot_checkpoint::off, Off_time);
        return;
    }
    if (needon) Invoke(&AI_bot_checkpoint::on, On_time);
    next_waypoint();
}

void AI_bot_checkpoint::wait_for_animation() {
    // The clip's name is used as the state name, so the bot's animator needs a state called the
    // same as the clip.
    if (bot && ActionAnim)
        if (auto* a = bot->GetComponentInChildren<Animator>()) a->Play(ActionAnim.name());
    if (Player) checkpoints::PlayState(checkpoints::AnimationModel(*Player), "PickRightHand");
    Invoke(&AI_bot_checkpoint::next_waypoint, 1);
}

void AI_bot_checkpoint::next_waypoint() {
    if (auto guide = Patrolling_AI_Bot::instance) guide->Advance();
}

void AI_bot_checkpoint::on() {
    if (enable_objects) SetActive(On_objects, true);
    // Begin dereferences both the item and its end point, so a carry starts only when both are
    // set; the flag then opens the gate in Update.
    if (NeedLerp && Item && Endp) {
        checkpoints::ItemCarry::Begin(*Item, *Endp, Startp, StartR);
        Startlerp = true;
    }
}

void AI_bot_checkpoint::off() {
    if (disable_objects) SetActive(Off_objects, false);
}

void AI_bot_checkpoint::succes() { WinLevel(); }

void AI_bot_checkpoint::Update() {
    // A carry needs a positive TotalTime: with the default 0, the test 0 >= 0 holds on the first
    // frame and Step is never reached.
    if (!Startlerp || TimePassed >= TotalTime || !Item || !Endp) return;
    checkpoints::ItemCarry::Step(*Item, *Endp, Startp, StartR, TimePassed, TotalTime, time().deltaTime);
}

// ---- ending_chkpoint -----------------------------------------------------------------------------

void ending_chkpoint::Reflect(ClassInfo<ending_chkpoint>& c) {
    c.Checkpoint();
    c.Field("Player", &ending_chkpoint::Player)
        .Field("Mainmodel", &ending_chkpoint::Mainmodel)
        .Field("animation_name", &ending_chkpoint::animation_name)
        .Field("animation", &ending_chkpoint::animation)
        .Field("actionbutton", &ending_chkpoint::actionbutton)
        .Field("Nextparticle", &ending_chkpoint::Nextparticle)
        .Field("onitems", &ending_chkpoint::onitems)
        .Field("offitems", &ending_chkpoint::offitems)
        .Field("onoff_time", &ending_chkpoint::onoff_time)
        .Field("hole", &ending_chkpoint::hole);
    c.Operation("task", &ending_chkpoint::task)
        .Operation("UI", &ending_chkpoint::UI)
        .Operation("Next", &ending_chkpoint::Next)
        .Operation("ItemChange", &ending_chkpoint::ItemChange);
}
BV_REGISTER_COMPONENT(ending_chkpoint);

void ending_chkpoint::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    // Looked up here because task plays its animation on Mainmodel, whether it runs straight away
    // or from the button.
    Mainmodel = checkpoints::AnimationModel(*Player);
    if (!actionbutton) return task();
    actionbutton->gameObject().SetActive(true);
    // One listener however often the character walks in and out before pressing.
    if (!attached_) actionbutton->AddListener([this] { task(); }, Ref<Object>(this));
    attached_ = true;
}

void ending_chkpoint::task() {
    SetShown(actionbutton, false);
    // Only the heading is taken from the checkpoint; the character's position is left alone.
    if (Player) Player->transform().SetRotation(transform().rotation());
    GameManager* gm = Manager();
    if (gm) gm->HideCanvas();
    if (animation) checkpoints::PlayState(Mainmodel, animation_name);
    // Queued ahead of Next with the same delay, because Next destroys this object and the props
    // have to be switched by then. The hole, in contrast, shows at once.
    Invoke(&ending_chkpoint::ItemChange, onoff_time);
    Invoke(&ending_chkpoint::Next, onoff_time);
    SetShown(hole, true);
}

void ending_chkpoint::ItemChange() {
    SetActive(onitems, true);
    SetActive(offitems, false);
}

// The chained case brings back the game GUI and, through UI, the canvas that task hid. The last
// checkpoint goes straight to the win and makes neither call.
void ending_chkpoint::Next() {
    if (Nextparticle) {
        Nextparticle->SetActive(true);
        if (GameManager* gm = Manager()) gm->ShowGameGUI();
        world().Destroy(&gameObject());
        UI();
    } else {
        WinLevel();
        world().Destroy(&gameObject());
    }
}

void ending_chkpoint::UI() {
    if (GameManager* gm = Manager()) gm->ShowCanvas();
}

}  // namespace bv
