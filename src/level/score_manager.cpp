#include "level/score_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"

namespace bv {

Ref<ScoreManager> ScoreManager::instance;
int ScoreManager::Coins = 0;
int ScoreManager::TotalCoins = 0;

namespace {

// Balances stay inside the store's 32-bit range however large the change.
int SaturatingAdd(int a, int64_t b) {
    const int64_t sum = a + b;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SetText(const Ref<Text>& t, int value) {
    if (t) t->text = std::to_string(value);
}

}  // namespace

void ScoreManager::Reflect(ClassInfo<ScoreManager>& c) {
    c.Field("CoinText", &ScoreManager::CoinText)
        .Field("Totalcoins", &ScoreManager::Totalcoins)
        .Field("Totalcoins2", &ScoreManager::Totalcoins2)
        .Field("Totalcoins3", &ScoreManager::Totalcoins3)
        .Field("TotalcoinsLevelcomple", &ScoreManager::TotalcoinsLevelcomple)
        .Field("Totalcoinsmodecomple", &ScoreManager::Totalcoinsmodecomple)
        .Operation("AddPoints", &ScoreManager::AddPoints)
        .Operation("Subpoint", &ScoreManager::Subpoint)
        .Operation("reset", &ScoreManager::reset);
}
BV_REGISTER_COMPONENT(ScoreManager);

void ScoreManager::ResetForTests() {
    instance = nullptr;
    Coins = 0;
    TotalCoins = 0;
}

void ScoreManager::Awake() {
    instance = this;
    if (!Prefs::HasKey(keys::kCoins)) return;  // a wiped store: keep the balance this run knows
    TotalCoins = Prefs::GetInt(keys::kCoins);
    if (Totalcoins) {
        SetText(Totalcoins, TotalCoins);
        SetText(Totalcoins2, TotalCoins);
    }
    if (TotalcoinsLevelcomple) {
        SetText(TotalcoinsLevelcomple, TotalCoins);
        SetText(Totalcoinsmodecomple, TotalCoins);
    }
}

void ScoreManager::AddPoints(int n) { Change(n, n); }

void ScoreManager::Subpoint(int n) {
    // The balance may go below 0: callers check the price first.
    Change(-static_cast<int64_t>(n), n);
}

void ScoreManager::Change(int64_t delta, int shown) {
    Coins = shown;
    // Start from what the store holds now, not from the balance loaded with the scene, so another
    // writer's change made since then is kept. After a wipe the store has no balance and the one this
    // run knows is written back, as before.
    const int base = Prefs::HasKey(keys::kCoins) ? Prefs::GetInt(keys::kCoins) : TotalCoins;
    TotalCoins = SaturatingAdd(base, delta);
    SetText(CoinText, shown);
    Prefs::SetInt(keys::kCoins, TotalCoins);
    ShowBalance();
}

// Every balance text, the end-of-level boxes' too, shows the balance after each change, so the
// success box's total counts the level's reward and its doubling (docs/behaviour-notes.md).
void ScoreManager::ShowBalance() {
    SetText(Totalcoins, TotalCoins);
    SetText(Totalcoins2, TotalCoins);
    SetText(Totalcoins3, TotalCoins);
    SetText(TotalcoinsLevelcomple, TotalCoins);
    SetText(Totalcoinsmodecomple, TotalCoins);
}

void ScoreManager::reset() { Prefs::DeleteAll(); }

void ScoreManager::AddToStoredBalance(int n) {
    Prefs::SetInt(keys::kCoins, SaturatingAdd(Prefs::GetInt(keys::kCoins), n));
    if (auto keeper = instance) {
        TotalCoins = Prefs::GetInt(keys::kCoins);
        keeper->ShowBalance();
    }
}

void ScoreManager::Award(int n) {
    if (auto keeper = instance) keeper->AddPoints(n);
    else AddToStoredBalance(n);
}

void ScoreManager::AwardDouble(int reward) {
    const int doubled = SaturatingAdd(reward, reward);
    if (auto keeper = instance) keeper->Change(reward, doubled);
    else AddToStoredBalance(reward);
}

}  // namespace bv
