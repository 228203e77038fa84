// Reward actions that scene buttons call: each grants its kind of reward at once (double coins, skip
// the level, skip a level from the level list, 1000 or 2000 coins), and two more show or hide an
// object.
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class Video_Ad_setup : public Behaviour {
public:
    Ref<Text> CoinsText;
    Ref<Image> NotAvailPopup;
    Ref<Image> back_ground;
    Ref<GameObject> Coin_collected_popup;
    bool updatecoins = false;
    int rewardscore = 0;

    static int rewardedVideoCheck;

    void watchvideo(int check);
    void ifvideowatched(int value);
    void ifvideonotwatched();
    void Show(GameObject* target);
    void Hide(GameObject* target);

    static void ResetForTests() { rewardedVideoCheck = 0; }
    static void Reflect(ClassInfo<Video_Ad_setup>& c);

private:
    void DoubleCoins();
    void SkipLevel();
    void SkipListedLevel();
    void CoinReward(int coins);
};

}  // namespace bv
