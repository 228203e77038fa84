/*
 * Switches control hints on and off around the character. A trigger volume shows its hints on
 * entry and clears them on exit, while joysticktut acts once, at Start, through the player's input
 * controller.
 */
#include "checkpoints/tutorial_triggers.h"

#include "level/game_manager.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "player/player_control.h"

namespace bv {

using level::SetShown;

// ---- TutorialEnable ------------------------------------------------------------------------------

void TutorialEnable::Reflect(ClassInfo<TutorialEnable>& c) {
    c.Field("TutorialObject", &TutorialEnable::TutorialObject)
        .Field("RunBtn", &TutorialEnable::RunBtn)
        .Field("GUideImage", &TutorialEnable::GUideImage)
        .Field("player", &TutorialEnable::player);
}
BV_REGISTER_COMPONENT(TutorialEnable);

void TutorialEnable::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    player = &other.gameObject();
    // The run button takes precedence; the animator is only the fallback for a volume without one.
    if (RunBtn) RunBtn->SetActive(true);
    else if (TutorialObject) TutorialObject->SetEnabled(true);
    SetShown(GUideImage, true);
}

void TutorialEnable::OnTriggerExit(Collider&) {
    SetShown(GUideImage, false);
    // Mirrors the fallback on entry: the animator stops only where it was the hint. A run button
    // stays active after the character leaves.
    if (!RunBtn && TutorialObject) TutorialObject->SetEnabled(false);
}

// ---- joysticktut ---------------------------------------------------------------------------------

void joysticktut::Reflect(ClassInfo<joysticktut>& c) { c.Field("player", &joysticktut::player); }
BV_REGISTER_COMPONENT(joysticktut);

void joysticktut::Start() {
    if (!player) return;
    if (auto* input = player->GetComponent<PlayerInputControllerC>()) input->checktutorial();
}

}  // namespace bv
