/*
 * Chains two timed calls from the first football contact: OnTriggerEnter schedules justfade after
 * 2 seconds, and justfade schedules play 7 seconds later, which restarts the surprised animation
 * from its beginning.
 */
#include "player/player_changer.h"

#include "level/game_manager.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "player/roster_slots.h"

namespace bv {

void player_changer::Reflect(ClassInfo<player_changer>& c) {
    c.Field("fader", &player_changer::fader)
        .Field("map_marker", &player_changer::map_marker)
        .Field("Next_checkpoint", &player_changer::Next_checkpoint)
        .Field("Dog_position", &player_changer::Dog_position)
        .Field("Player_position", &player_changer::Player_position)
        .Field("Camera", &player_changer::Camera)
        .Operation("justfade", &player_changer::justfade)
        .Operation("play", &player_changer::play);
}
BV_REGISTER_COMPONENT(player_changer);

void player_changer::OnTriggerEnter(Collider& other) {
    GameObject& ball = other.gameObject();
    // Other objects leave the flag alone, so they cannot use up the single reaction.
    if (!ball.CompareTag("football") || !fader) return;
    if (auto gm = GameManager::Instance) gm->HideCanvas();
    level::SetBoxCollider(ball, false);
    Invoke(&player_changer::justfade, 2);
    fader = false;
}

void player_changer::justfade() { Invoke(&player_changer::play, 7); }

void player_changer::play() {
    // The character is looked up now, not at the contact, so a switch of character during the
    // delay is respected.
    auto gm = GameManager::Instance;
    if (!gm || !gm->Player) return;
    if (Animator* a = CharacterAnimator(gm->Player.get())) a->Play("surprised", -1, 0);
}

}  // namespace bv
