/*
 * Plays a frame from the task list that Find fills afresh. A button press comes before staying and
 * staying before walking, so a task just entered gets time before the next walk. at_ and since_
 * carry that stay between frames.
 */
#include "walk_in.h"

#include "platform/kits/ui.h"

namespace bv {

bool WalkInStrategy::Play(Bot& bot) {
    tasks_.clear();
    Find(bot, tasks_);
    for (const Task& task : tasks_)
        for (GameObject* b : task.buttons) {
            Button* button = b && b->activeInHierarchy() ? b->GetComponent<Button>() : nullptr;
            if (!button || !button->IsInteractable()) continue;
            bot.Press(*button, words_.pressing);
            // A press on a task without a volume leaves the current stay as it was.
            if (task.volume) at_ = task.volume, since_ = bot.now();
            return true;
        }
    if (at_ && at_->activeInHierarchy() && bot.now() - since_ < kStaySeconds)
        for (const Task& task : tasks_)
            if (task.volume && task.volume == at_.get()) {
                bot.Doing(words_.staying, task.volume);
                return true;
            }
    const Task* nearest = nullptr;
    float best = 0;
    for (const Task& task : tasks_) {
        if (!task.volume || bot.Entered(*task.volume)) continue;
        // With no player every distance is 0, and the strict < keeps the first task listed.
        const float d =
            bot.player()
                ? glm::length(task.volume->transform().position() - bot.player()->transform().position())
                : 0;
        if (!nearest || d < best) nearest = &task, best = d;
    }
    if (!nearest) return false;
    if (bot.WalkTo(*nearest->volume, 1, words_.walking) == Walker::Step::Walking) return true;
    // Without this mark the same task could be picked again once its stay ends.
    bot.MarkEntered(*nearest->volume);
    at_ = nearest->volume;
    since_ = bot.now();
    bot.Doing(words_.staying, nearest->volume);
    return true;
}

}  // namespace bv
