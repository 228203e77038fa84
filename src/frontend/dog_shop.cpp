/*
 * Lets the player look at dogs, unlock them and leave with one, and keeps the unlock offers in
 * line with saved flags. The field temp, the dog on show, ties DogShop together: showdog sets it,
 * and Buy, Unlocked and Play act on it. Coins and video both end in Unlocked, which updates the
 * screen, the counter bits and Prefs. Start must load those bits first, because showdog decides
 * from them whether to offer Play or a purchase. UnlockOffers stands apart and only reads Prefs.
 */
#include "frontend/dog_shop.h"

#include <algorithm>

#include "ads/watch_video.h"
#include "frontend/scene_names.h"
#include "frontend/screen_helpers.h"
#include "level/progress_keys.h"
#include "level/score_manager.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

using frontend::SetShown;

std::bitset<4> DogShop::counter;
bool DogShop::popupvalue = false;

void DogShop::Reflect(ClassInfo<DogShop>& c) {
    c.Field("dogs", &DogShop::dogs)
        .Field("positions", &DogShop::positions)
        .Field("selectdogcam", &DogShop::selectdogcam)
        .Field("purchase_prices", &DogShop::purchase_prices)
        .Field("LockIcons", &DogShop::LockIcons)
        .Field("SelectedDogGlow", &DogShop::SelectedDogGlow)
        .Field("KeyDog", &DogShop::KeyDog)
        .Field("currdog", &DogShop::currdog)
        .Field("pricetext", &DogShop::pricetext)
        .Field("buy", &DogShop::buy)
        .Field("play_", &DogShop::play_)
        .Field("UnlockOnVideo", &DogShop::UnlockOnVideo)
        .Field("WatchVideoPopup", &DogShop::WatchVideoPopup)
        .Field("Unlcokpop", &DogShop::Unlcokpop)
        .Field("Video_Not_Available", &DogShop::Video_Not_Available)
        .Field("UnlockAllPlayers_popup", &DogShop::UnlockAllPlayers_popup)
        .Field("Mode_panel", &DogShop::Mode_panel)
        .Field("Shop_panel", &DogShop::Shop_panel)
        .Field("Allobjects", &DogShop::Allobjects)
        .Field("ButonClick", &DogShop::ButonClick)
        .Field("temp", &DogShop::temp)
        .Field("playrcoins", &DogShop::playrcoins)
        .Field("target", &DogShop::target)
        .Operation("showdog", &DogShop::showdog)
        .Operation("Buy", &DogShop::Buy)
        .Operation("UnlockPlayerOnVideo", &DogShop::UnlockPlayerOnVideo)
        .Operation("Play", &DogShop::Play)
        .Operation("back_shop", &DogShop::back_shop)
        .Operation("back_MainMenu", &DogShop::back_MainMenu)
        .Operation("close_watchvideo", &DogShop::close_watchvideo)
        .Operation("HideItem", &DogShop::HideItem);
}
BV_REGISTER_COMPONENT(DogShop);

void DogShop::ResetForTests() {
    counter.reset();
    popupvalue = false;
}

namespace {
// Guards access to the four-bit counter, since test and set on a bitset throw for a position
// outside it.
bool IsDog(int dog) { return dog >= 0 && dog < 4; }
}  // namespace

void DogShop::Start() {
    // Dog 0 is open without a saved key, so the loop starts at 1. Bits are only added here, so
    // unlocks from earlier in the run stay.
    counter.set(0);
    for (int dog = 1; dog < 4; ++dog)
        if (Prefs::GetInt(keys::DogUnlockedKey(dog)) == 1) counter.set(static_cast<size_t>(dog));
    SetShown(UnlockOnVideo, false);
    playrcoins = Prefs::GetInt(keys::kCoins);
    temp = currdog;
    target = SlotAt(positions, temp, "DogShop.positions");
    level::SetShownAt(SelectedDogGlow, temp, true, "DogShop.SelectedDogGlow");
    // Stops at the shorter list, so an icon without a key is left as it is.
    for (size_t i = 0; i < LockIcons.size() && i < KeyDog.size(); ++i)
        if (Prefs::GetInt(KeyDog[i]) == 1) SetShown(LockIcons[i], false);
    ShowLock(temp, false);
    // The first visit only leaves its mark. On later visits the offer appears unless all dogs are
    // unlocked or popupvalue shows that it already came up in this run.
    if (Prefs::GetInt(keys::kShopVisited) != 1) {
        Prefs::SetInt(keys::kShopVisited, 1);
    } else if (!popupvalue && Prefs::GetInt(keys::kAllDogsUnlocked) != 1) {
        SetShown(UnlockAllPlayers_popup, true);
        popupvalue = true;
    }
}

void DogShop::Update() {
    if (!selectdogcam || !target) return;
    Transform& cam = selectdogcam->transform();
    const Transform& view = target->transform();
    const float dt = time().deltaTime;
    // Covers a share of the remaining gap equal to the frame time: at 0.02 s the camera moves 2
    // percent of the way, so it slows down as it nears the viewpoint. The cap at 1 keeps a long
    // frame from overshooting; a frame of 1.5 s lands exactly on the target.
    cam.SetPosition(cam.position() + (view.position() - cam.position()) * std::min(dt, 1.0f));
    cam.SetRotation(glm::slerp(cam.rotation(), view.rotation(), std::clamp(dt, 0.0f, 1.0f)));
}

void DogShop::showdog(int dog) {
    Click();
    temp = dog;
    target = SlotAt(positions, dog, "DogShop.positions");
    if (pricetext) pricetext->text = std::to_string(Price(dog));
    // Every glow goes off first, so the previous dog does not stay highlighted beside the new one.
    for (auto& glow : SelectedDogGlow) SetShown(glow, false);
    level::SetShownAt(SelectedDogGlow, dog, true, "DogShop.SelectedDogGlow");
    // IsDog has to come first, as it keeps an index outside 0 to 3 away from the bitset. Such an
    // index counts as locked.
    const bool open = IsDog(dog) && counter.test(static_cast<size_t>(dog));
    SetShown(play_, open);
    SetShown(buy, !open);
    ShowLock(dog, !open);
    SetShown(UnlockOnVideo, !open);
    // Replaces the price written above for a dog that is already open.
    if (open && pricetext) pricetext->text = "Free";
}

void DogShop::Buy() {
    const int price = Price(temp);
    // Compares with the shop's own copy of the balance, read in Start. Having exactly the price is
    // enough; with less, the video popup opens and nothing is charged.
    if (price > playrcoins) {
        SetShown(WatchVideoPopup, true);
        return;
    }
    // Without a live ScoreManager the stored balance is changed directly, hence the negative
    // amount.
    if (auto score = ScoreManager::instance) score->Subpoint(price);
    else ScoreManager::AddToStoredBalance(-price);
    // The copy has to follow the charge, or the next check would use the old balance. With 1000
    // coins and a price of 600 it drops to 400, so a second dog at 600 brings up the video popup.
    playrcoins -= price;
    Unlocked();
    Click();
}

void DogShop::UnlockPlayerOnVideo() {
    Click();
    Ref<DogShop> self(this);
    // The outcome comes back through callbacks, so each tests its Ref in case the shop has gone by
    // then. The first unlocks the dog, the second shows the notice that no video is available.
    WatchVideo::WatchRewardedVideo([self] { if (self) self->Unlocked(); },
                                   [self] { if (self) SetShown(self->Video_Not_Available, true); });
}

// The dog on show is now the player's: Play instead of the offers, and saved for later visits.
void DogShop::Unlocked() {
    if (pricetext) pricetext->text = "Free";
    SetShown(buy, false);
    SetShown(play_, true);
    ShowLock(temp, false);
    SetShown(UnlockOnVideo, false);
    SetShown(Unlcokpop, true);
    // Past this point only real dogs are recorded. The bit serves showdog for the rest of the run
    // and the saved key serves Start in later ones; dog 0 needs no key.
    if (!IsDog(temp)) return;
    counter.set(static_cast<size_t>(temp));
    if (temp > 0) Prefs::SetInt(keys::DogUnlockedKey(temp), 1);
}

void DogShop::Play() {
    Click();
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    frontend::Ad(&AdManager::ShowInterstitial);
    // The rest of the exit runs as a callback from AfterPanel, which passes the shop in, so the
    // lambda captures nothing.
    frontend::AfterPanel(*this, [](DogShop& self) {
        frontend::Ad(&AdManager::HideLargeBannerSmall);
        // Saved before the load is requested, so that scripts in later scenes that read this key
        // find the new choice.
        Prefs::SetInt(keys::kSelectedDog, self.temp);
        SetShown(self.Allobjects, false);
        self.world().RequestLoad(scenes::kLevelSelection);
    });
}

// Takes the same banner and callback route as Play but stays in the scene, swapping the mode panel
// for the shop panel.
void DogShop::back_shop() {
    Click();
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    frontend::AfterPanel(*this, [](DogShop& self) {
        frontend::Ad(&AdManager::HideLargeBannerSmall);
        SetShown(self.Mode_panel, false);
        SetShown(self.Shop_panel, true);
    });
}

// Leaves the saved dog alone: one that was merely looked at does not become the chosen one.
void DogShop::back_MainMenu() {
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    frontend::AfterPanel(*this, [](DogShop& self) {
        frontend::Ad(&AdManager::HideLargeBannerSmall);
        SetShown(self.Allobjects, false);
        self.world().RequestLoad(scenes::kMenu);
    });
}

void DogShop::close_watchvideo() {
    Click();
    SetShown(WatchVideoPopup, false);
}

// The caller passes the object to hide, so one operation can serve several popups.
void DogShop::HideItem(Ref<GameObject> item) {
    Click();
    SetShown(item, false);
}

void DogShop::Click() { frontend::PlayClick(*this, ButonClick, 0.5f); }

void DogShop::ShowLock(int dog, bool shown) {
    level::SetShownAt(LockIcons, dog, shown, "DogShop.LockIcons");
}

int DogShop::Price(int dog) const {
    const int* price = EntryAt(purchase_prices, dog, "DogShop.purchase_prices");
    return price ? *price : 0;
}

// ---- the unlock offers --------------------------------------------------------------------------

void UnlockOffers::Reflect(ClassInfo<UnlockOffers>& c) {
    c.Field("I_UnlockEveryThing", &UnlockOffers::I_UnlockEveryThing)
        .Field("B_UnlcokGameVideo_Store", &UnlockOffers::B_UnlcokGameVideo_Store)
        .Field("B_RemoveAdsVideo_Store", &UnlockOffers::B_RemoveAdsVideo_Store)
        .Field("B_UnlockAllPLayerVideo_Store", &UnlockOffers::B_UnlockAllPLayerVideo_Store)
        .Field("B_UnlockAllLevelsVideo_Store", &UnlockOffers::B_UnlockAllLevelsVideo_Store)
        .Field("B_UnlockAllModeVideo_Store", &UnlockOffers::B_UnlockAllModeVideo_Store)
        .Operation("UnlockEverythingPopup", &UnlockOffers::UnlockEverythingPopup)
        .Operation("ShowTarget", &UnlockOffers::ShowTarget)
        .Operation("HideTarget", &UnlockOffers::HideTarget);
}
BV_REGISTER_COMPONENT(UnlockOffers);

// The offers are set once here. After an unlock flag changes, UnlockEverythingPopup has to be
// called again before the buttons show it.
void UnlockOffers::Awake() { UnlockEverythingPopup(); }

namespace {
void Offer(const Ref<Button>& button, const char* doneKey) {
    // Only a saved 1 counts as done; any other value leaves the button pressable.
    if (button) button->interactable = Prefs::GetInt(doneKey) != 1;
}
}  // namespace

void UnlockOffers::UnlockEverythingPopup() {
    // This flag hides the big offer and disables its store button. The other four buttons each
    // follow their own flag, so this one alone does not disable them.
    const bool everything = Prefs::GetInt(keys::kEverythingUnlocked) == 1;
    SetShown(I_UnlockEveryThing, !everything);
    Offer(B_UnlcokGameVideo_Store, keys::kEverythingUnlocked);
    Offer(B_RemoveAdsVideo_Store, keys::kRemoveAds);
    Offer(B_UnlockAllPLayerVideo_Store, keys::kAllDogsUnlocked);
    Offer(B_UnlockAllLevelsVideo_Store, keys::kAllLevelsUnlocked);
    Offer(B_UnlockAllModeVideo_Store, keys::kAllModesUnlocked);
}

void UnlockOffers::ShowTarget(Ref<GameObject> target) { SetShown(target, true); }
void UnlockOffers::HideTarget(Ref<GameObject> target) { SetShown(target, false); }

}  // namespace bv
