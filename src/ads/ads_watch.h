// The panel of video offers on the shop's unlock screen: coin offers (some pay only every second or
// third watched video) and unlocks of all modes, all dogs, all levels, ad removal and everything,
// each after its number of watched videos. The counts live in the store, so they survive restarts.
#pragma once
#include <string>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class AdsWatch : public Behaviour {
public:
    Ref<Image> VideoNotAvailable;
    Ref<Image> RewardPopup;
    Ref<Text> For1000Coins;
    Ref<Text> For2000Coins;
    Ref<Text> UnlcokModes;
    Ref<Text> UnlcokPlayers;
    Ref<Text> UnlcokLevels;
    Ref<Text> UnlcokEveryThings;
    Ref<Text> RemoveAdText;
    Ref<Image> UnlockPopup;
    Ref<Text> UnlockText;

    int Coins1000Video = 0;
    int Coins2000Video = 0;
    int TotalModeVideo = 0;
    int TotalPlayerVideo = 0;
    int TotalLevelsVideo = 0;
    int TotalRemoveAdsVideo = 0;
    int EveryThingsVideo = 0;

    void Start() override;

    void Get50COins(Ref<Text> Rewardtext);
    void Get400Coins(Ref<Text> Rewardtext);
    void Get1000Coins(Ref<Text> Rewardtext);
    void Get2000Coins(Ref<Text> Rewardtext);
    void UnlockALlModes();
    void UnlockAllPlayers();
    void UnlockAllLevels();
    void RemoveAds();
    void UnlockEveryThings();

    static void Reflect(ClassInfo<AdsWatch>& c);

    struct Unlock;

private:
    struct CoinOffer;
    void OfferCoins(const CoinOffer& offer, Ref<Text> Rewardtext);
    void CoinsWatched(const CoinOffer& offer, const Ref<Text>& Rewardtext);
    void OfferUnlock(const Unlock& offer);
    void UnlockWatched(const Unlock& offer);
    void VideoNotWatched();
    void RefreshShopOffers();
};

}  // namespace bv
