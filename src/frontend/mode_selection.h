// Mode selection: Family is always open; Training and Adventure open when the mode before them is
// finished or after three rewarded videos watched for them here. Picking a mode saves it and opens
// its level list.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"

namespace bv {

class modeselection : public Behaviour {
public:
    std::vector<Ref<GameObject>> ModeButton;  // by mode; first child: the lock overlay
    AssetRef<Sprite> DefualModeSprite_2, DefualModeSprite_3;
    Ref<GameObject> Mode_1, Mode_2, Mode_3;  // the level lists
    Ref<GameObject> Mainpanel;
    Ref<Text> Mode1Text, Mode2Text;
    Ref<Image> videoNotAvailable;
    Ref<Image> UnlockPopup;
    Ref<Button> UnlockAllModes;
    Ref<GameObject> Allobjects;
    AssetRef<AudioClip> ButonClick;
    int TotalVideoCountMode1 = 0;
    int TotalVideoCountMode2 = 0;

    static Ref<modeselection> Instance;

    void Start() override;
    void Mode_click(int mode);
    void WatchVideo_ToUnlockMode1();
    void WatchVideo_ToUnlockMode2();
    void CheckAllModes();
    void Back_to_Shop();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<modeselection>& c);

private:
    Sequence RollIn();
    void ShowLocked(int mode, bool unlocked);
    void Pick(int mode);
    void VideoWatched(int mode);
    void Click();
};

}  // namespace bv
