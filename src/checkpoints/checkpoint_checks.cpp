// `barkvale validate` checks for the checkpoint kinds: the fields that only work together.
#include <string>

#include "checkpoints/bot_checkpoints.h"
#include "checkpoints/cutscenes.h"
#include "checkpoints/smart_checkpoint.h"
#include "checkpoints/switches.h"
#include "checkpoints/talking_checkpoint.h"
#include "platform/scene/validate.h"

namespace bv {

namespace {
// Registration is a side effect of initialising this constant, whose value is not read afterwards,
// hence maybe_unused. The lambda only reads the component, and one run can report several errors.
[[maybe_unused]] const int kSmartCheck = RegisterComponentCheck<Smart_Checkpoint>([](const Smart_Checkpoint& cp, CheckReport& report) {
    if (cp.tutorial && !cp.ActionButton)
        report.Error("tutorial", "needs an ActionButton: without one the game would stay frozen");
    // The button is tested first because its object is reached through it. Children 0 and 1 must
    // both exist, so a count of 1 is already refused.
    if (cp.tutorial && cp.ActionButton && cp.ActionButton->gameObject().childCount() < 2)
        report.Error("ActionButton", "needs the tutorial pointer (child 0) and text (child 1)");
    if (cp.NeedLerp && !cp.Item && !cp.ActiveInHerarky)
        report.Error("NeedLerp", "needs an Item, or ActiveInHerarky with its items");
    if (cp.NeedLerp && !cp.Endp && !cp.Dogs) report.Error("NeedLerp", "needs an Endp, or Dogs with its EndPoints");
    if (cp.NeedLerp && cp.Dogs) report.BreedList("EndPoints", cp.EndPoints.size());
    // Only the source chosen by two_diff_anim is checked, so a leftover value in the other field
    // goes unreported.
    if (cp.two_diff_anim) report.AnimatorState("animation_name", cp.animation_name);
    else report.AnimatorState("ActionAnim", cp.ActionAnim.name());
});

[[maybe_unused]] const int kBotCheck = RegisterComponentCheck<AI_bot_checkpoint>([](const AI_bot_checkpoint& cp, CheckReport& report) {
    report.AnimatorState("ActionAnim", cp.ActionAnim.name());
});

[[maybe_unused]] const int kEndingCheck = RegisterComponentCheck<ending_chkpoint>([](const ending_chkpoint& cp, CheckReport& report) {
    if (cp.animation) report.AnimatorState("animation_name", cp.animation_name);
});

[[maybe_unused]] const int kSwitchCheck = RegisterComponentCheck<Switch_Off>([](const Switch_Off& s, CheckReport& report) {
    report.AnimatorState("Animation_name", s.Animation_name);
});

[[maybe_unused]] const int kTalkCheck = RegisterComponentCheck<Talking_Checkpoint>([](const Talking_Checkpoint& cp, CheckReport& report) {
    // The start index must lie between 0 and size - 1. An empty dialogue fails even with i = 0,
    // since 0 >= 0, and is reported with 0 lines.
    if (cp.i < 0 || static_cast<size_t>(cp.i) >= cp.dialogue.size())
        report.Error("dialogue", "has no line " + std::to_string(cp.i) + " to start on (" +
                                     std::to_string(cp.dialogue.size()) + " lines)");
});

[[maybe_unused]] const int kCutCheck = RegisterComponentCheck<Game_CutScene>([](const Game_CutScene& cut, CheckReport& report) {
    // Game_CutScene::Start picks from dif_dogs by the saved puppy choice, so the list matters only
    // when lookat_diff_dogs is on.
    if (cut.lookat_diff_dogs) report.BreedList("dif_dogs", cut.dif_dogs.size(), "selectedpuppy");
    if (cut.MergeScene && !cut.MergedScene) report.Error("MergedScene", "is needed by MergeScene");
});
}  // namespace

}  // namespace bv
