/*
 * Runs the panel's offers from small records instead of one routine per button. Each button passes
 * its record to OfferCoins or OfferUnlock, which copies the stored count into a member and asks
 * WatchVideo for a rewarded video with two callbacks. A watched video advances the count, then
 * either saves and shows it or pays out in coins or store keys; a video that was not watched only
 * raises the VideoNotAvailable picture. The records must outlive the video, because the callbacks
 * hold references to them.
 */
#include "ads/ads_watch.h"

#include <utility>
#include <vector>

#include "ads/watch_video.h"
#include "frontend/dog_shop.h"
#include "level/score_manager.h"
#include "platform/prefs/prefs.h"

namespace bv {

void AdsWatch::Reflect(ClassInfo<AdsWatch>& c) {
    c.Field("VideoNotAvailable", &AdsWatch::VideoNotAvailable)
        .Field("RewardPopup", &AdsWatch::RewardPopup)
        .Field("For1000Coins", &AdsWatch::For1000Coins)
        .Field("For2000Coins", &AdsWatch::For2000Coins)
        .Field("UnlcokModes", &AdsWatch::UnlcokModes)
        .Field("UnlcokPlayers", &AdsWatch::UnlcokPlayers)
        .Field("UnlcokLevels", &AdsWatch::UnlcokLevels)
        .Field("UnlcokEveryThings", &AdsWatch::UnlcokEveryThings)
        .Field("RemoveAdText", &AdsWatch::RemoveAdText)
        .Field("UnlockPopup", &AdsWatch::UnlockPopup)
        .Field("UnlockText", &AdsWatch::UnlockText)
        .Operation("Get50COins", &AdsWatch::Get50COins)
        .Operation("Get400Coins", &AdsWatch::Get400Coins)
        .Operation("Get1000Coins", &AdsWatch::Get1000Coins)
        .Operation("Get2000Coins", &AdsWatch::Get2000Coins)
        .Operation("UnlockALlModes", &AdsWatch::UnlockALlModes)
        .Operation("UnlockAllPlayers", &AdsWatch::UnlockAllPlayers)
        .Operation("UnlockAllLevels", &AdsWatch::UnlockAllLevels)
        .Operation("RemoveAds", &AdsWatch::RemoveAds)
        .Operation("UnlockEveryThings", &AdsWatch::UnlockEveryThings);
}
BV_REGISTER_COMPONENT(AdsWatch);

namespace {

void ShowCount(const Ref<Text>& text, int count) {
    if (text) text->text = std::to_string(count);
}

void Activate(const Ref<Image>& image) {
    if (image) image->gameObject().SetActive(true);
}

}  // namespace

// A coin offer: no counter pays on every video; a counter pays on every `videos`-th one.
struct AdsWatch::CoinOffer {
    int coins;
    const char* key;  // null: no counter
    int videos;
    // Pointers to members let a record name the panel fields it works on; this one and countText
    // are null when key is null and must not be followed then.
    int AdsWatch::*counter;
    Ref<Text> AdsWatch::*countText;
    bool coinsBeforePopup;
};

// An unlock: the keys it sets once its counter reaches `videos`, its popup message (null: no popup),
// and whether the counter is shown and saved after the grant.
struct AdsWatch::Unlock {
    const char* key;
    int videos;
    std::vector<std::pair<const char*, int>> grants;
    const char* message;
    bool keepCounter;
    int AdsWatch::*counter;
    Ref<Text> AdsWatch::*countText;
};

namespace {

// Unlock is public because these records stand outside the class. With a target of 5 and
// keepCounter false, the fifth video grants without saving, so the store still says 4.
const AdsWatch::Unlock kModes{"ModesVideoConter", 5,
                              {{"Newmode", 1}, {"2ndmode", 1}, {"AdventureMode", 1}, {"UnlockAllModes", 1}},
                              "You have Unlocked All modes.", false, &AdsWatch::TotalModeVideo, &AdsWatch::UnlcokModes};
// keepCounter is true here, so 5 is saved after the grant; a sixth video makes 6, which no longer
// equals the target and grants nothing.
const AdsWatch::Unlock kPlayers{"PlayerVideoConter", 5,
                                {{"Dog2", 1}, {"Dog3", 1}, {"Dog4", 1}, {"storedogs", 1}},
                                "You have Unlocked All Players.", true, &AdsWatch::TotalPlayerVideo,
                                &AdsWatch::UnlcokPlayers};
const AdsWatch::Unlock kLevels{"TotalLevelsVideo", 7,
                               {{"SavedLevel_M1", 19}, {"SavedLevel_M2", 19}, {"SavedLevel_M3", 14}, {"levelunlock", 1},
                                {"levelofmode2", 1}, {"levelofmode1", 1}, {"levelofmode3", 1}, {"Newmode", 1},
                                {"2ndmode", 1}, {"AdventureMode", 1}, {"UnlockAllLevels", 1}},
                               "You have Unlocked All Levels.", true, &AdsWatch::TotalLevelsVideo,
                               &AdsWatch::UnlcokLevels};
// Without a message the grant raises no popup, but the shop offers are still refreshed.
const AdsWatch::Unlock kRemoveAds{"TotalRemoveAdsVideo", 5, {{"RemoveAds", 1}}, nullptr, false,
                                  &AdsWatch::TotalRemoveAdsVideo, &AdsWatch::RemoveAdText};
// Holds every key of the four records above plus UnlockEveryThing; to keep that so, a key added to
// one of them has to be added here too.
const AdsWatch::Unlock kEverything{
    "EveryThingsVideo", 15,
    {{"UnlockAllModes", 1}, {"UnlockEveryThing", 1}, {"SavedLevel_M1", 19}, {"SavedLevel_M2", 19},
     {"SavedLevel_M3", 14}, {"levelunlock", 1}, {"levelofmode2", 1}, {"levelofmode1", 1}, {"levelofmode3", 1},
     {"Newmode", 1}, {"2ndmode", 1}, {"AdventureMode", 1}, {"UnlockAllLevels", 1}, {"RemoveAds", 1}, {"Dog2", 1},
     {"Dog3", 1}, {"Dog4", 1}, {"storedogs", 1}},
    "You have Unlocked EveryThings", false, &AdsWatch::EveryThingsVideo, &AdsWatch::UnlcokEveryThings};

}  // namespace

void AdsWatch::Start() {
    ShowCount(For1000Coins, Prefs::GetInt("Get1000Coin"));
    ShowCount(For2000Coins, Prefs::GetInt("Get2000Coin"));
    // The UnlcokModes label stands for the whole unlock group: if it is unassigned, none of the
    // five unlock counts is filled in.
    if (!UnlcokModes) return;
    for (const Unlock* u : {&kModes, &kPlayers, &kLevels, &kRemoveAds, &kEverything})
        ShowCount(this->*u->countText, Prefs::GetInt(u->key));
}

// ---- coin offers

void AdsWatch::Get50COins(Ref<Text> Rewardtext) {
    // Static, because the callback keeps a reference to the offer and may run after this method
    // has returned.
    static const CoinOffer offer{50, nullptr, 1, nullptr, nullptr, false};
    OfferCoins(offer, std::move(Rewardtext));
}

void AdsWatch::Get400Coins(Ref<Text> Rewardtext) {
    static const CoinOffer offer{400, nullptr, 1, nullptr, nullptr, false};
    OfferCoins(offer, std::move(Rewardtext));
}

void AdsWatch::Get1000Coins(Ref<Text> Rewardtext) {
    static const CoinOffer offer{1000, "Get1000Coin", 2, &AdsWatch::Coins1000Video, &AdsWatch::For1000Coins, false};
    OfferCoins(offer, std::move(Rewardtext));
}

void AdsWatch::Get2000Coins(Ref<Text> Rewardtext) {
    static const CoinOffer offer{2000, "Get2000Coin", 3, &AdsWatch::Coins2000Video, &AdsWatch::For2000Coins, true};
    OfferCoins(offer, std::move(Rewardtext));
}

void AdsWatch::OfferCoins(const CoinOffer& offer, Ref<Text> Rewardtext) {
    // The store holds the lasting count, so it is read again before each video rather than relying
    // on the member.
    if (offer.key) this->*offer.counter = Prefs::GetInt(offer.key);
    // The panel may be destroyed while the video plays, so both callbacks test this handle before
    // using it.
    Ref<AdsWatch> self(this);
    WatchVideo::WatchRewardedVideo(
        [self, &offer, Rewardtext] {
            if (self) self->CoinsWatched(offer, Rewardtext);
        },
        [self] {
            if (self) self->VideoNotWatched();
        });
}

// Counts one watched video and pays when the target is met. For the 2000 offer, a stored 0 becomes
// 1, then 2, each saved and shown without a popup; the third video makes 3, pays 2000 coins and
// puts the store and label back to 0.
void AdsWatch::CoinsWatched(const CoinOffer& offer, const Ref<Text>& Rewardtext) {
    const std::string message = "Congratulation You have got " + std::to_string(offer.coins) + " coins";
    if (offer.key) {
        int& count = this->*offer.counter;
        ++count;
        if (count != offer.videos) {
            ShowCount(this->*offer.countText, count);
            Prefs::SetInt(offer.key, count);
            return;
        }
        count = 0;
    }
    if (offer.coinsBeforePopup) ScoreManager::Award(offer.coins);
    Activate(RewardPopup);
    if (Rewardtext) Rewardtext->text = message;
    if (!offer.coinsBeforePopup) ScoreManager::Award(offer.coins);
    // Offers without a counter end here, since their countText is null.
    if (!offer.key) return;
    Prefs::SetInt(offer.key, 0);
    ShowCount(this->*offer.countText, 0);
}

// ---- unlocks

void AdsWatch::UnlockALlModes() { OfferUnlock(kModes); }
void AdsWatch::UnlockAllPlayers() { OfferUnlock(kPlayers); }
void AdsWatch::UnlockAllLevels() { OfferUnlock(kLevels); }
void AdsWatch::RemoveAds() { OfferUnlock(kRemoveAds); }
void AdsWatch::UnlockEveryThings() { OfferUnlock(kEverything); }

void AdsWatch::OfferUnlock(const Unlock& offer) {
    this->*offer.counter = Prefs::GetInt(offer.key);
    Ref<AdsWatch> self(this);
    WatchVideo::WatchRewardedVideo(
        [self, &offer] {
            if (self) self->UnlockWatched(offer);
        },
        [self] {
            if (self) self->VideoNotWatched();
        });
}

void AdsWatch::UnlockWatched(const Unlock& offer) {
    int& count = this->*offer.counter;
    ++count;
    if (count == offer.videos) {
        for (const auto& [key, value] : offer.grants) Prefs::SetInt(key, value);
        if (offer.message) {
            Activate(UnlockPopup);
            if (UnlockText) UnlockText->text = offer.message;
        }
        // Runs after the grants are written, so whatever it reads from the store is already up to
        // date.
        RefreshShopOffers();
        // Some unlocks keep the count below its target, so every further video grants again.
        if (!offer.keepCounter) return;
    }
    // Reached on every video that grants nothing, and after a grant when the counter is kept.
    ShowCount(this->*offer.countText, count);
    Prefs::SetInt(offer.key, count);
}

void AdsWatch::VideoNotWatched() { Activate(VideoNotAvailable); }

void AdsWatch::RefreshShopOffers() {
    if (UnlockOffers* offers = world().FindObjectOfType<UnlockOffers>(true)) offers->UnlockEverythingPopup();
}

}  // namespace bv
