/*
 * Runs a conversation the character walks into, then passes the level on. On foot, the entry shows
 * line `i` and opens the panel, and NextDialogue moves `i` on until the lines run out; a car skips
 * the talk and goes straight to the end. Either way the end arms NextCheckPoint or, without one,
 * wins the level, and then destroys this object. `i` is the only record of how far the talk has
 * got.
 */
#include "checkpoints/talking_checkpoint.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/success_trigger.h"
#include "platform/media/render.h"
#include "platform/physics/collider.h"

namespace bv {

using level::SetShown;

void DialogueControl::Reflect(RecordInfo<DialogueControl>& r) {
    r.Name("DialogueControl")
        .Field("DialogueStatment", &DialogueControl::DialogueStatment)
        .Field("talk", &DialogueControl::talk)
        .Field("player", &DialogueControl::player)
        .Field("AfterChatOn", &DialogueControl::AfterChatOn)
        .Field("OnObject", &DialogueControl::OnObject);
}

void Talking_Checkpoint::Reflect(ClassInfo<Talking_Checkpoint>& c) {
    c.Checkpoint();
    c.Field("GM", &Talking_Checkpoint::GM)
        .Field("NextCheckPoint", &Talking_Checkpoint::NextCheckPoint)
        .Field("focus_on_this", &Talking_Checkpoint::focus_on_this)
        .Field("Rotation_towrd", &Talking_Checkpoint::Rotation_towrd)
        .Field("Player", &Talking_Checkpoint::Player)
        .Field("lerpPos", &Talking_Checkpoint::lerpPos)
        .Field("need_to_off", &Talking_Checkpoint::need_to_off)
        .Field("off_item", &Talking_Checkpoint::off_item)
        .Field("On_item", &Talking_Checkpoint::On_item)
        .Field("NoTLerp", &Talking_Checkpoint::NoTLerp)
        .Field("dialogue", &Talking_Checkpoint::dialogue)
        .Field("DialoguePanel", &Talking_Checkpoint::DialoguePanel)
        .Field("DialogueText", &Talking_Checkpoint::DialogueText)
        .Field("i", &Talking_Checkpoint::i)
        .Field("positionset", &Talking_Checkpoint::positionset)
        .Field("rotationset", &Talking_Checkpoint::rotationset)
        .Field("joyStickoff", &Talking_Checkpoint::joyStickoff)
        .Field("offjoystick_ifnext", &Talking_Checkpoint::offjoystick_ifnext)
        .Field("FollowPointchange", &Talking_Checkpoint::FollowPointchange)
        .Field("FollowPoint", &Talking_Checkpoint::FollowPoint)
        .Field("TempFollowPoint", &Talking_Checkpoint::TempFollowPoint)
        .Field("y", &Talking_Checkpoint::y);
    c.Operation("NextDialogue", &Talking_Checkpoint::NextDialogue);
}
BV_REGISTER_COMPONENT(Talking_Checkpoint);

// Replaces whatever the level data put in `GM`. It may be null, so the methods below test it
// before use.
void Talking_Checkpoint::Start() { GM = GameManager::Instance; }

// The turn is repeated on each frame while this object lives, so `focus_on_this` overrides the
// single turn toward `Rotation_towrd` made on entry.
void Talking_Checkpoint::Update() {
    if (Player && focus_on_this) Player->transform().LookAt(focus_on_this->transform().position());
}

void Talking_Checkpoint::OnTriggerEnter(Collider& other) {
    GameObject& entering = other.gameObject();
    if (entering.CompareTag("Player")) EnterOnFoot(entering);
    else if (entering.CompareTag("Car")) DriveThrough();
    // This part does not look at the tag: whatever enters switches the props. On_item comes last,
    // so an object in both lists ends switched on.
    if (need_to_off) {
        SetActive(off_item, false);
        SetActive(On_item, true);
    }
}

// Shared by both ways of entering. The marker has to be child 0 and carry the particle system
// itself; otherwise nothing is stopped.
void Talking_Checkpoint::Register() {
    if (GM) GM->TriggerParticle = &gameObject();
    if (GameObject* marker = gameObject().GetChild(0))
        if (auto* particles = marker->GetComponent<ParticleSystem>()) particles->Stop();
}

void Talking_Checkpoint::EnterOnFoot(GameObject& character) {
    Player = &character;
    Register();
    // The flag is set on the model of the manager's player, not of the object that entered.
    // NextDialogue clears it by the same route, so the two must be changed together.
    if (GM && GM->Player) checkpoints::SetAnimatorBool(checkpoints::InputModel(*GM->Player), "talking", true);
    if (FollowPointchange && FollowPoint && TempFollowPoint)
        FollowPoint->transform().SetPosition(TempFollowPoint->transform().position());
    // `i` can be set in the level data, so it is checked before it is used as an index. With an
    // empty list and `i` at 0, 0 >= 0 holds and the panel stays closed.
    if (i < 0 || static_cast<size_t>(i) >= dialogue.size()) {
        // Nothing to say: the conversation could never end and the chain would stop here.
        LogWarning("Talking_Checkpoint on '" + gameObject().Path() + "': no dialogue line " + std::to_string(i));
    } else {
        ShowLine(dialogue[static_cast<size_t>(i)]);
        SetShown(DialoguePanel, true);
    }
    if (joyStickoff && GM) GM->HideCanvas();
    if (rotationset && Rotation_towrd) character.transform().LookAt(Rotation_towrd->transform().position());
}

// Only the clip's name is used, as the name of the state to play. A line without a speaker or clip
// still changes the text.
void Talking_Checkpoint::ShowLine(const DialogueControl& line) {
    if (line.player && line.talk) line.player->Play(line.talk.name());
    if (DialogueText) DialogueText->text = line.DialogueStatment;
}

// The car never opens the panel, so there is no talking flag or HUD to put back here. If this is
// the last step, the car view is left before the win sequence starts.
void Talking_Checkpoint::DriveThrough() {
    if (GM) GM->Play(GM->picksound_, 0.3f);
    Register();
    if (NextCheckPoint) {
        NextCheckPoint->SetActive(true);
    } else {
        checkpoints::LeaveCarView();
        WinLevel();
    }
    world().Destroy(&gameObject());
}

void Talking_Checkpoint::NextDialogue() {
    ++i;
    const int count = static_cast<int>(dialogue.size());
    if (i < count) {
        const DialogueControl& line = dialogue[static_cast<size_t>(i)];
        ShowLine(line);
        if (line.AfterChatOn) SetShown(line.OnObject, true);
        return;
    }
    // Only the call that lands exactly on the count ends the talk. A further press before this
    // object is gone takes `i` past it and returns, so the next step is not armed, nor the level
    // won, a second time.
    if (i > count) return;
    if (GM && GM->Player) checkpoints::SetAnimatorBool(checkpoints::InputModel(*GM->Player), "talking", false);
    SetShown(DialoguePanel, false);
    if (!NextCheckPoint) {
        WinLevel();
    } else {
        NextCheckPoint->SetActive(true);
        // With this flag only the buttons' canvas comes back; the turn and the camera glide in
        // HandBack are skipped.
        if (offjoystick_ifnext) {
            if (GM && GM->ButonsCanvas) GM->ButonsCanvas->gameObject().SetActive(true);
        } else {
            HandBack();
        }
    }
    world().Destroy(&gameObject());
}

// Call this only when NextCheckPoint is set, since it is dereferenced without a test. With NoTLerp
// the HUD returns at once and the character keeps its heading; otherwise the character is turned
// using the next checkpoint and the follow camera glides.
void Talking_Checkpoint::HandBack() {
    if (NoTLerp) {
        if (GM) GM->ShowCanvas();
        return;
    }
    if (Player) checkpoints::FaceHeadingOf(*Player, *NextCheckPoint);
    if (GM) checkpoints::GlideFollowCamera(*GM);
}

}  // namespace bv
