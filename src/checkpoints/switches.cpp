/*
 * Plays timed changes to the scene as sequences, in which each WaitSeconds hands control back to
 * the engine and the code after it resumes once the time is up, so the waits add up. Switch_Off
 * works in two steps: walking in stores the character and offers the button, and the press starts
 * the camera shots using what was stored. The other three need no input and start their sequence
 * from Start.
 */
#include "checkpoints/switches.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "level/success_trigger.h"
#include "npc/motion.h"
#include "platform/media/audio.h"
#include "platform/physics/collider.h"

namespace bv {

using checkpoints::Manager;
using level::SetShown;

// ---- Switch_Off ----------------------------------------------------------------------------------

void Switch_Off::Reflect(ClassInfo<Switch_Off>& c) {
    c.Checkpoint();
    c.Field("Player", &Switch_Off::Player)
        .Field("mainModel", &Switch_Off::mainModel)
        .Field("SwitchOff", &Switch_Off::SwitchOff)
        .Field("Animation_name", &Switch_Off::Animation_name)
        .Field("PerscondCamera", &Switch_Off::PerscondCamera)
        .Field("CutsceneCamera", &Switch_Off::CutsceneCamera)
        .Field("CutsceneCamera_1", &Switch_Off::CutsceneCamera_1)
        .Field("switchBoardAnim", &Switch_Off::switchBoardAnim)
        .Field("Particles", &Switch_Off::Particles)
        .Field("throw_Ball", &Switch_Off::throw_Ball)
        .Field("SwitchBoard", &Switch_Off::SwitchBoard)
        .Field("OffBoard", &Switch_Off::OffBoard)
        .Field("Switchoff", &Switch_Off::Switchoff);
    c.Operation("Press", &Switch_Off::Press);
}
BV_REGISTER_COMPONENT(Switch_Off);

// Player and model are stored here because Press and Shots get no collider to find them from. The
// character takes on this object's rotation, so the way the checkpoint is turned in the level
// decides which way the character faces.
void Switch_Off::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    Player->transform().SetRotation(transform().rotation());
    mainModel = checkpoints::InputModel(*Player);
    if (SwitchOff) {
        // One listener however often the character walks in before pressing.
        if (!attached_) SwitchOff->AddListener([this] { Press(); }, Ref<Object>(this));
        attached_ = true;
        SwitchOff->gameObject().SetActive(true);
    }
    if (GameManager* gm = Manager()) {
        SetShown(gm->Joystick, false);
        gm->ShowControlButton(0, false);
    }
    SetShown(Particles, false);
}

// Carries out the first shot at once and leaves the later ones to Shots, which relies on the
// cutscene camera being on already.
void Switch_Off::Press() {
    checkpoints::ShowMinimap(false);
    checkpoints::PlayState(mainModel, Animation_name);
    SetShown(SwitchOff, false);
    SetShown(PerscondCamera, false);
    SetShown(CutsceneCamera, true);
    if (switchBoardAnim) switchBoardAnim->SetEnabled(true);
    if (Player) level::PlayOnce(*Player, Switchoff, 1);
    StartSequence(Shots());
}

// Counted from the press: the board changes its sprite at 1 s, the second camera takes over and
// the character's animation plays again at 1 + 2 = 3 s, and the throw is enabled at 3 + 3 = 6 s.
// Lengthening one wait moves everything after it.
Sequence Switch_Off::Shots() {
    co_await WaitSeconds(1);
    if (SwitchBoard) SwitchBoard->sprite = OffBoard;
    co_await WaitSeconds(2);
    checkpoints::PlayState(mainModel, Animation_name);
    SetShown(CutsceneCamera_1, true);
    SetShown(CutsceneCamera, false);
    co_await WaitSeconds(3);
    if (throw_Ball) throw_Ball->SetEnabled(true);
}

// ---- timed switches ------------------------------------------------------------------------------

void enable_disable::Reflect(ClassInfo<enable_disable>& c) {
    c.Field("OnItems", &enable_disable::OnItems)
        .Field("OffItems", &enable_disable::OffItems)
        .Field("onoffTime", &enable_disable::onoffTime);
}
BV_REGISTER_COMPONENT(enable_disable);

void enable_disable::Start() { StartSequence(Switch()); }

// The wait is counted from this object's first frame. OffItems comes last, so an object in both
// lists ends switched off.
Sequence enable_disable::Switch() {
    co_await WaitSeconds(onoffTime);
    SetActive(OnItems, true);
    SetActive(OffItems, false);
}

void OnOffObject::Reflect(ClassInfo<OnOffObject>& c) {
    c.Field("GivenTime", &OnOffObject::GivenTime)
        .Field("EnableObject", &OnOffObject::EnableObject)
        .Field("DisEnableObject", &OnOffObject::DisEnableObject);
}
BV_REGISTER_COMPONENT(OnOffObject);

void OnOffObject::Start() { StartSequence(Switch()); }

// The order matters here too: an object in both lists ends switched off.
Sequence OnOffObject::Switch() {
    co_await WaitSeconds(GivenTime);
    SetActive(EnableObject, true);
    SetActive(DisEnableObject, false);
}

void On_After_Time::Reflect(ClassInfo<On_After_Time>& c) { c.Field("House", &On_After_Time::House); }
BV_REGISTER_COMPONENT(On_After_Time);

void On_After_Time::Start() { StartSequence(BlinkAndWin()); }

// The house is gone for 0.1 s, and the win comes 0.1 + 2 = 2.1 s after the start.
Sequence On_After_Time::BlinkAndWin() {
    SetShown(House, false);
    co_await WaitSeconds(0.1f);
    SetShown(House, true);
    co_await WaitSeconds(2);
    // The sequence belongs to the object being switched off here. The win still happens because it
    // follows in the same step; a wait put between the two lines would leave it depending on a
    // sequence whose object is inactive.
    gameObject().SetActive(false);
    WinLevel();
}

}  // namespace bv
