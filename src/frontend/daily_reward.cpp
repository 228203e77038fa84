#include "frontend/daily_reward.h"

#include <algorithm>
#include <chrono>

#include "frontend/screen_helpers.h"
#include "level/progress_keys.h"
#include "level/score_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/services/device_clock.h"

namespace bv {

using frontend::SetShown;

namespace {

constexpr int kLadderSteps = 7;
// Steps count from 0: step 0 pays 500 coins and step 6, the last, pays 3500.
int StepCoins(int step) { return 500 * (step + 1); }

// Days since 1970-01-01 of the `dayOfYear`-th day counted from 1 January of `year`; a count past the
// year's end runs into the next one. Hand-edited values beyond the calendar's years are held at its
// ends, and the count is taken in 64 bits, so no saved pair overflows.
long long SerialDay(int year, int dayOfYear) {
    using namespace std::chrono;
    const int held = std::clamp(year, static_cast<int>(year::min()), static_cast<int>(year::max()));
    const sys_days first = std::chrono::year{held} / January / 1;
    return static_cast<long long>(first.time_since_epoch().count()) + (static_cast<long long>(dayOfYear) - 1);
}

}  // namespace

void DailyReward::Reflect(ClassInfo<DailyReward>& c) {
    c.Field("_WaitBeforeActivating", &DailyReward::_WaitBeforeActivating)
        .Field("RewardsPanel", &DailyReward::RewardsPanel)
        .Field("BlackPanel", &DailyReward::BlackPanel)
        .Field("dayRewardButton", &DailyReward::dayRewardButton)
        .Field("RewardCollectedPanel", &DailyReward::RewardCollectedPanel)
        .Field("RewardText", &DailyReward::RewardText)
        .Field("ButonClick", &DailyReward::ButonClick)
        .Field("_Today", &DailyReward::_Today)
        .Field("_NextDay", &DailyReward::_NextDay)
        .Operation("CollectReward", &DailyReward::CollectReward)
        .Operation("okayButton", &DailyReward::okayButton);
}
BV_REGISTER_COMPONENT(DailyReward);

void DailyReward::Start() { StartSequence(Check()); }

bool DailyReward::Due() {
    const LocalDateTime now = DeviceClock::LocalNow();
    const int nextDay = Prefs::GetInt(keys::kRewardDay);
    if (Prefs::HasKey(keys::kRewardYear))
        return SerialDay(now.year, now.dayOfYear) >= SerialDay(Prefs::GetInt(keys::kRewardYear), nextDay);
    // A save from before the year was kept: a due day more than a day ahead can only come from a
    // collection late last year.
    if (static_cast<long long>(nextDay) > now.dayOfYear + 1LL) return true;
    return now.dayOfYear >= nextDay;
}

Sequence DailyReward::Check() {
    co_await WaitSeconds(_WaitBeforeActivating);
    // A step outside the ladder starts it again, a negative one too (docs/behaviour-notes.md): it
    // would otherwise open the panel with no day to press over the dimmer.
    const int saved = Prefs::GetInt(keys::kRewardStep);
    if (saved < 0 || saved >= static_cast<int>(dayRewardButton.size())) Prefs::SetInt(keys::kRewardStep, 0);
    if (!Prefs::HasKey(keys::kRewardDay)) {
        const LocalDateTime now = DeviceClock::LocalNow();
        Prefs::SetInt(keys::kRewardDay, now.dayOfYear);
        Prefs::SetInt(keys::kRewardYear, now.year);
    }
    _NextDay = Prefs::GetInt(keys::kRewardDay);
    const LocalDateTime today = DeviceClock::LocalNow();
    _Today = today.dayOfYear;
    todayYear_ = today.year;
    if (!Due()) co_return;

    SetShown(RewardsPanel, true);
    SetShown(BlackPanel, true);
    for (auto& button : dayRewardButton)
        if (button) button->interactable = false;
    const int step = Prefs::GetInt(keys::kRewardStep);
    if (step < 0 || static_cast<size_t>(step) >= dayRewardButton.size() || !dayRewardButton[static_cast<size_t>(step)]) {
        LogWarning("DailyReward on '" + gameObject().name + "': no day button for step " + std::to_string(step));
        co_return;
    }
    Button& button = *dayRewardButton[static_cast<size_t>(step)];
    Ref<DailyReward> self(this);
    button.AddListener([self, step] { if (self) self->CollectReward(step); }, Ref<Object>(this));
    button.interactable = true;
}

void DailyReward::CollectReward(int dayToGet) {
    if (dayToGet >= 0 && dayToGet < kLadderSteps) {
        ScoreManager::Award(StepCoins(dayToGet));
        if (RewardText) RewardText->text = "You Got " + std::to_string(StepCoins(dayToGet)) + " Coins";
    }
    frontend::PlayClick(*this, ButonClick, 0.5f);
    // Counts from the day Check saw, not from the clock at the press. On 31 December this may
    // store day 366 with the old year, which SerialDay carries over.
    Prefs::SetInt(keys::kRewardDay, _Today + 1);
    Prefs::SetInt(keys::kRewardYear, todayYear_);
    Prefs::SetInt(keys::kRewardStep, Prefs::GetInt(keys::kRewardStep) + 1);
    SetShown(RewardCollectedPanel, true);
    SetShown(RewardsPanel, false);
}

void DailyReward::okayButton() {
    // CollectReward leaves the black panel up behind its message; it goes only here.
    SetShown(BlackPanel, false);
    SetShown(RewardCollectedPanel, false);
}

}  // namespace bv
