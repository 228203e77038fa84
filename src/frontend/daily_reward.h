// The daily reward: once per calendar day, a short while after its screen opens, the reward panel
// offers the next step of a seven-step coin ladder on exactly one pressable day button. Collecting
// pays the coins, says so, and makes tomorrow the next due day; after the seventh step the ladder
// starts again.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"

namespace bv {

class DailyReward : public Behaviour {
public:
    float _WaitBeforeActivating = 0;  // game time
    Ref<Image> RewardsPanel;
    Ref<Image> BlackPanel;
    std::vector<Ref<Button>> dayRewardButton;  // one per ladder step
    Ref<Image> RewardCollectedPanel;
    Ref<Text> RewardText;
    AssetRef<AudioClip> ButonClick;
    int _Today = 0;    // today's day of the year
    int _NextDay = 0;  // the saved next due day

    void Start() override;
    void CollectReward(int dayToGet);
    void okayButton();

    // Whether a reward is due today by the saved "NextDay" (and "NextDayYear", when saved).
    static bool Due();

    static void Reflect(ClassInfo<DailyReward>& c);

private:
    Sequence Check();
    int todayYear_ = 0;  // the year _Today counts in
};

}  // namespace bv
