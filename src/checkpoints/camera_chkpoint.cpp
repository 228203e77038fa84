/*
 * Runs a checkpoint that begins on entry or on a button press, switches props, can cut to a still
 * camera, and ends by lighting the next object or winning the level. CheckPointTask is the hub: it
 * reads the option flags and queues the remaining steps through Invoke and two sequences. On the
 * cut path the still camera appears after 1.2 s and stays for `time`; the quick path switches and
 * finishes after 0.3 s. Most endings go through checkpoint_status, which destroys the object
 * unless a delayed win still has to run on it.
 */
#include "checkpoints/camera_chkpoint.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/success_trigger.h"
#include "platform/media/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle.h"

namespace bv {

using checkpoints::Manager;
using level::SetShown;

void Camera_chkpoint::Reflect(ClassInfo<Camera_chkpoint>& c) {
    c.Checkpoint();
    c.Field("NextParticle", &Camera_chkpoint::NextParticle)
        .Field("Player", &Camera_chkpoint::Player)
        .Field("OnItems", &Camera_chkpoint::OnItems)
        .Field("OffItems", &Camera_chkpoint::OffItems)
        .Field("onof_time", &Camera_chkpoint::onof_time)
        .Field("Canvas", &Camera_chkpoint::Canvas)
        .Field("ActionButton", &Camera_chkpoint::ActionButton)
        .Field("ActionSound", &Camera_chkpoint::ActionSound)
        .Field("lookatcam", &Camera_chkpoint::lookatcam)
        .Field("Maincamera", &Camera_chkpoint::Maincamera)
        .Field("Stillcam", &Camera_chkpoint::Stillcam)
        .Field("time", &Camera_chkpoint::time)
        .Field("ofobject_imidiaitely", &Camera_chkpoint::ofobject_imidiaitely)
        .Field("setpositionandrotation", &Camera_chkpoint::setpositionandrotation)
        .Field("spawnpoint", &Camera_chkpoint::spawnpoint)
        .Field("endontime", &Camera_chkpoint::endontime)
        .Field("endtime", &Camera_chkpoint::endtime)
        .Field("endonbutton", &Camera_chkpoint::endonbutton)
        .Field("changepositiom", &Camera_chkpoint::changepositiom)
        .Field("spawnposition", &Camera_chkpoint::spawnposition)
        .Field("animation", &Camera_chkpoint::animation)
        .Field("animation_name", &Camera_chkpoint::animation_name)
        .Field("holdwalk", &Camera_chkpoint::holdwalk)
        .Field("holdwalkfalse", &Camera_chkpoint::holdwalkfalse)
        .Field("holdwalkdoublearm_player", &Camera_chkpoint::holdwalkdoublearm_player)
        .Field("holdwalkstop_obj", &Camera_chkpoint::holdwalkstop_obj)
        .Field("openspikes", &Camera_chkpoint::openspikes)
        .Field("open_time", &Camera_chkpoint::open_time)
        .Field("spikes", &Camera_chkpoint::spikes)
        .Field("enable_end", &Camera_chkpoint::enable_end)
        .Field("enables", &Camera_chkpoint::enables)
        .Field("disable_end", &Camera_chkpoint::disable_end)
        .Field("disables", &Camera_chkpoint::disables)
        .Field("success_wait", &Camera_chkpoint::success_wait)
        .Field("sound", &Camera_chkpoint::sound)
        .Field("clip", &Camera_chkpoint::clip)
        .Field("stime", &Camera_chkpoint::stime);
    c.Operation("CheckPointTask", &Camera_chkpoint::CheckPointTask)
        .Operation("ItemChange", &Camera_chkpoint::ItemChange)
        .Operation("camerachange", &Camera_chkpoint::camerachange)
        .Operation("checkpoint_status", &Camera_chkpoint::checkpoint_status)
        .Operation("showcanvas", &Camera_chkpoint::showcanvas)
        .Operation("task_function", &Camera_chkpoint::task_function)
        .Operation("comp", &Camera_chkpoint::comp)
        .Operation("audio", &Camera_chkpoint::audio);
}
BV_REGISTER_COMPONENT(Camera_chkpoint);

namespace {
bool Enters(const Collider& other) {
    return other.gameObject().CompareTag("Car") || other.gameObject().CompareTag("Player");
}
}  // namespace

void Camera_chkpoint::OnTriggerEnter(Collider& other) {
    if (!Enters(other)) return;
    Player = &other.gameObject();
    if (!ActionButton) return CheckPointTask();
    ActionButton->gameObject().SetActive(true);
    // The id is kept so that OnTriggerExit can remove exactly this listener; after leaving, a
    // press no longer starts the task.
    listener_ = ActionButton->AddListener([this] { CheckPointTask(); }, Ref<Object>(this));
}

void Camera_chkpoint::OnTriggerExit(Collider& other) {
    if (!Enters(other) || !ActionButton) return;
    ActionButton->gameObject().SetActive(false);
    ActionButton->RemoveListener(listener_);
    listener_ = 0;
}

// Looks the model up at each use and gives an empty reference while nothing has entered yet.
Ref<GameObject> Camera_chkpoint::PlayerModel() const {
    return Player ? checkpoints::AnimationModel(*Player) : Ref<GameObject>();
}

void Camera_chkpoint::CheckPointTask() {
    GameManager* gm = Manager();
    checkpoints::ShowMinimap(false);
    // This timer counts from the start of the task, while `time` counts from the cut. With endtime
    // 4 and time 5, the ending comes at 4 s instead of 6.2 s. It applies with or without the cut,
    // and also when endonbutton is set.
    if (endontime) {
        Invoke(&Camera_chkpoint::camerachange, endtime);
        Invoke(&Camera_chkpoint::checkpoint_status, endtime);
    }
    if (sound && level::SoundsOn()) {
        // Cleared before queueing so that running the task again does not play the clip twice. The
        // sound setting is read now, not when the clip is due.
        sound = false;
        Invoke(&Camera_chkpoint::audio, stime);
    }
    SetShown(Canvas, false);
    SetShown(ActionButton, false);
    // Unlike the delayed clip, the action sound plays with the sounds switched off too.
    if (ActionSound && gm)
        if (auto* source = gm->GetComponent<AudioSource>()) source->PlayOneShot(ActionSound, 1);
    if (holdwalkdoublearm_player) checkpoints::SetAnimatorBool(PlayerModel(), "holdwalk", true);
    if (holdwalkfalse) checkpoints::SetAnimatorBool(holdwalkstop_obj, "holdwalk", false);
    if (lookatcam) {
        if (gm) gm->ImageFade();
        StartSequence(LookAtCamera());
        // The delay runs from here, not from the cut: with the default of 3 s, the props change
        // about 1.8 s after the still camera appears at 1.2 s.
        if (ofobject_imidiaitely) ItemChange();
        else Invoke(&Camera_chkpoint::ItemChange, onof_time);
        if (changepositiom) StartSequence(Parking());
    } else {
        // Queued ahead of checkpoint_status with the same delay, since that call can destroy this
        // object and the props have to be switched first.
        Invoke(&Camera_chkpoint::ItemChange, 0.3f);
        Invoke(&Camera_chkpoint::checkpoint_status, 0.3f);
        if (animation) checkpoints::PlayState(PlayerModel(), animation_name);
    }
    if (openspikes) Invoke(&Camera_chkpoint::task_function, open_time);
}

// The wait gives the fade begun in CheckPointTask time to run before the pose and the camera jump.
Sequence Camera_chkpoint::LookAtCamera() {
    co_await WaitSeconds(1.2f);
    if (holdwalk) checkpoints::SetAnimatorBool(PlayerModel(), "holdsinglwarm", true);
    if (animation) checkpoints::PlayState(PlayerModel(), animation_name);
    if (setpositionandrotation && Player && spawnpoint)
        Player->transform().SetPose(spawnpoint->transform());
    // The still camera comes on before the main one goes off, so one of them is enabled
    // throughout; camerachange keeps the same order on the way back.
    SetShown(Stillcam, true);
    if (Maincamera) Maincamera->SetEnabled(false);
    // With endonbutton set, nothing is queued here and the still view lasts until camerachange is
    // called some other way, such as the endontime timer.
    if (!endonbutton) {
        Invoke(&Camera_chkpoint::camerachange, time);
        Invoke(&Camera_chkpoint::checkpoint_status, time);
    }
}

// Runs 1 s in, 0.2 s ahead of the cut. The pose is set first, then the controller goes off and the
// body is frozen in all axes, so the car stays where it was put. A visitor without those
// components is only moved.
Sequence Camera_chkpoint::Parking() {
    co_await WaitSeconds(1);
    if (!Player || !spawnposition) co_return;
    Player->transform().SetPose(spawnposition->transform());
    if (auto* car = Player->GetComponent<CarController>()) car->SetEnabled(false);
    if (auto* body = Player->GetComponent<Rigidbody>()) {
        body->drag = 40;
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
}

void Camera_chkpoint::ItemChange() {
    // Because the off list goes first, an object placed in both lists ends up on.
    SetActive(OffItems, false);
    SetActive(OnItems, true);
}

void Camera_chkpoint::camerachange() {
    if (Maincamera) Maincamera->SetEnabled(true);
    SetShown(Stillcam, false);
}

// A next object takes priority, so success_wait matters only on the last checkpoint, and the
// enables and disables lists are applied only when the chain goes on.
void Camera_chkpoint::checkpoint_status() {
    if (NextParticle) {
        NextParticle->SetActive(true);
        if (enable_end) SetActive(enables, true);
        if (disable_end) SetActive(disables, false);
    } else if (success_wait) {
        Invoke(&Camera_chkpoint::comp, 2);
        // Returns before the destroy below, because comp is still to run on this object 2 s later.
        return;
    } else {
        WinLevel();
    }
    world().Destroy(&gameObject());
}

// An ending of its own: it restores the minimap and the HUD object that CheckPointTask hid, then
// removes the checkpoint without lighting the next object or winning.
void Camera_chkpoint::showcanvas() {
    checkpoints::ShowMinimap(true);
    SetShown(Canvas, true);
    world().Destroy(&gameObject());
}

void Camera_chkpoint::task_function() { SetShown(spikes, true); }

void Camera_chkpoint::comp() { WinLevel(); }

void Camera_chkpoint::audio() {
    // Played on the manager's object rather than this one, so the sound does not depend on the
    // checkpoint, which may be destroyed while the clip is running.
    if (GameManager* gm = Manager()) level::PlayOnce(gm->gameObject(), clip, 1);
}

}  // namespace bv
