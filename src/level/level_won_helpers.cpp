/*
 * Ends a level from scene objects. LEVELUP and success both finish in WinLevel, which runs the
 * level-won sequence on the GameManager's object and ignores a repeated win, so two of them may
 * fire in one scene. BeforComplete wins nothing: it takes the success box from its first stage to
 * its second.
 */
#include "level/level_won_helpers.h"

#include "level/game_manager.h"
#include "level/success_trigger.h"

namespace bv {

using level::SetShown;

void LEVELUP::Reflect(ClassInfo<LEVELUP>& c) {
    c.Field("nottime", &LEVELUP::nottime)
        .Field("OnItems", &LEVELUP::OnItems)
        .Field("OffItems", &LEVELUP::OffItems)
        .Operation("Win", &LEVELUP::Win);
}
BV_REGISTER_COMPONENT(LEVELUP);

void LEVELUP::Start() {
    if (nottime) Win();
    else Invoke(&LEVELUP::Win, 1.5f);  // game time: a paused level does not win
}

void LEVELUP::Win() {
    // Hiding comes before showing, so an object placed in both lists ends up shown.
    SetActive(OffItems, false);
    SetActive(OnItems, true);
    WinLevel();
}

void success::Reflect(ClassInfo<success>& c) {
    c.Field("time_", &success::time_).Operation("Win", &success::Win);
}
BV_REGISTER_COMPONENT(success);

void success::Start() { Invoke(&success::Win, time_); }
void success::Win() { WinLevel(); }

void BeforComplete::Reflect(ClassInfo<BeforComplete>& c) {
    c.Field("DonJob", &BeforComplete::DonJob)
        .Field("LevelComplete", &BeforComplete::LevelComplete)
        .Field("NoThanks", &BeforComplete::NoThanks)
        .Operation("ShowNoThanks", &BeforComplete::ShowNoThanks)
        .Operation("OnClick", &BeforComplete::OnClick);
}
BV_REGISTER_COMPONENT(BeforComplete);

void BeforComplete::Start() { Invoke(&BeforComplete::ShowNoThanks, 1); }
void BeforComplete::ShowNoThanks() { SetShown(NoThanks, true); }

void BeforComplete::OnClick() {
    // Unset stages are skipped one by one, so a missing first image does not keep the second from
    // showing.
    SetShown(DonJob, false);
    SetShown(LevelComplete, true);
}

}  // namespace bv
