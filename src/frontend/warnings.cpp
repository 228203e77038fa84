/*
 * Counts down the hits a level allows. Awake sets the number left and shows it; each call of check
 * plays the hit sound, takes one off and, on the last allowed hit, has the GameManager hide the
 * controls and show the failed box.
 */
#include "frontend/warnings.h"

#include "level/game_manager.h"

namespace bv {

Ref<warnings> warnings::Instance;

void warnings::Reflect(ClassInfo<warnings>& c) {
    c.Field("Warnings", &warnings::Warnings)
        .Field("count", &warnings::count)
        .Field("warning_image", &warnings::warning_image)
        .Field("showwarnings", &warnings::showwarnings)
        .Field("deduct_warn", &warnings::deduct_warn)
        .Operation("check", &warnings::check);
}
BV_REGISTER_COMPONENT(warnings);

void warnings::Awake() {
    Instance = this;
    if (warning_image) warning_image->SetActive(true);
    deduct_warn = Warnings;
    ShowLeft();
}

void warnings::check() {
    auto gm = GameManager::Instance;
    if (gm) gm->Play(gm->Hit_withcones, 0.5f);
    deduct_warn -= 1;
    ShowLeft();
    // With Warnings at 3, successive calls see a count of 0, 1 and 2; the third meets 2 >= 2 and
    // ends the level.
    if (count >= Warnings - 1) {
        if (!gm) {
            LogWarning("warnings on '" + gameObject().name + "': no GameManager to end the level");
            return;
        }
        gm->HideCanvas();
        gm->ShowFailedBox();
    } else {
        count += 1;
    }
}

void warnings::ShowLeft() {
    if (showwarnings) showwarnings->text = "Hits: " + std::to_string(deduct_warn);
}

}  // namespace bv
