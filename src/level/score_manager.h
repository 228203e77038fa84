// The coin keeper: adds and takes coins, saves the balance under "PlayerCoins" and shows it on the
// screen's coin texts. Every change starts from the stored balance as it is now, so coins that other
// components wrote straight to the store in the same scene (level rewards, purchases, video rewards)
// are kept, and `TotalCoins` follows the store; every balance text shows it after each change.
#pragma once
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class ScoreManager : public Behaviour {
public:
    Ref<Text> CoinText;                                  // the amount of the last change
    Ref<Text> Totalcoins, Totalcoins2, Totalcoins3;      // the balance
    Ref<Text> TotalcoinsLevelcomple, Totalcoinsmodecomple;  // the balance on the end-of-level boxes

    static Ref<ScoreManager> instance;
    static int Coins;       // the amount of the last change
    static int TotalCoins;  // the balance as this run knows it

    void Awake() override;

    void AddPoints(int n);
    void Subpoint(int n);
    // Deletes every saved key (a scene button).
    void reset();

    // Adds straight to the stored balance, without a ScoreManager (the success box's reward).
    static void AddToStoredBalance(int n);
    // AddPoints on the current ScoreManager, or straight to the store when the scene has none.
    static void Award(int n);
    // The second half of a doubled reward, whose first half the store holds already: adds `reward`
    // and shows 2 x reward as the last change.
    static void AwardDouble(int reward);

    static void ResetForTests();
    static void Reflect(ClassInfo<ScoreManager>& c);

private:
    void Change(int64_t delta, int shown);
    void ShowBalance();
};

}  // namespace bv
