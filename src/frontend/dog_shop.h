// The dog shop: four dogs on show, dog 0 free and dogs 1 to 3 bought with coins or unlocked with a
// rewarded video. The shop camera glides to the dog on show; Play leaves for mode and level selection
// with that dog, and only an unlocked dog offers Play. From the second visit on, the unlock-all-dogs
// offer comes up once per run. `UnlockOffers` keeps the video offers of the shop screens in step with
// the saved unlock flags.
#pragma once
#include <bitset>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"

namespace bv {

class DogShop : public Behaviour {
public:
    std::vector<Ref<GameObject>> dogs;
    std::vector<Ref<GameObject>> positions;  // camera viewpoint per dog
    Ref<GameObject> selectdogcam;
    std::vector<int> purchase_prices;
    std::vector<Ref<Image>> LockIcons;
    std::vector<Ref<Image>> SelectedDogGlow;
    std::vector<std::string> KeyDog;  // per lock icon: the key that unlocks it
    int currdog = 0;
    Ref<Text> pricetext;
    Ref<Button> buy, play_, UnlockOnVideo;
    Ref<GameObject> WatchVideoPopup;
    Ref<Image> Unlcokpop;
    Ref<Image> Video_Not_Available;
    Ref<GameObject> UnlockAllPlayers_popup;
    Ref<GameObject> Mode_panel, Shop_panel;
    Ref<GameObject> Allobjects;
    AssetRef<AudioClip> ButonClick;
    int temp = 0;        // the dog on show
    int playrcoins = 0;  // the balance as far as the shop knows it
    Ref<GameObject> target;

    // For the whole run: the dogs known to be unlocked, and whether the unlock-all offer was shown.
    static std::bitset<4> counter;
    static bool popupvalue;

    void Start() override;
    void Update() override;
    void showdog(int dog);
    void Buy();
    void UnlockPlayerOnVideo();
    void Play();
    void back_shop();
    void back_MainMenu();
    void close_watchvideo();
    void HideItem(Ref<GameObject> item);

    static void ResetForTests();
    static void Reflect(ClassInfo<DogShop>& c);

private:
    void Click();
    void ShowLock(int dog, bool shown);
    void Unlocked();
    int Price(int dog) const;
};

class UnlockOffers : public Behaviour {
public:
    Ref<Image> I_UnlockEveryThing;
    Ref<Button> B_UnlcokGameVideo_Store;
    Ref<Button> B_RemoveAdsVideo_Store;
    Ref<Button> B_UnlockAllPLayerVideo_Store;
    Ref<Button> B_UnlockAllLevelsVideo_Store;
    Ref<Button> B_UnlockAllModeVideo_Store;

    void Awake() override;
    void UnlockEverythingPopup();
    void ShowTarget(Ref<GameObject> target);
    void HideTarget(Ref<GameObject> target);

    static void Reflect(ClassInfo<UnlockOffers>& c);
};

}  // namespace bv
