// The level lists of the three modes. Buttons up to the highest unlocked level play; the rest show
// the lock picture; the current level's button is animated and the first locked one carries a badge
// that unlocks it for a rewarded video. Picking an open level saves it as the level to play and goes
// to the loading scene. `scroll_bar` scrolls the list to the current level.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class Control_Manager : public Behaviour {
public:
    Ref<GameObject> levelCanvas_M1, levelCanvas_M2, levelCanvas_M3;
    Ref<GameObject> Family_panel, Training_panel, Andventure_panel;  // children: the level buttons
    std::vector<AssetRef<Sprite>> levelIcons_M1, levelIcons_M2, levelIcons_M3;
    AssetRef<Sprite> lockImage;
    Ref<Image> Video_Not_availAble;
    Ref<GameObject> MainCanvas, Panel;
    std::string Mode1Key = "M1", Mode2Key = "M2", Mode3Key = "M3";
    int levelID_M1 = 0, levelID_M2 = 0, levelID_M3 = 0;
    int check_currunt_mode = 0;

    static Ref<Control_Manager> Instance;

    void Awake() override;
    void LevelSetup();
    void LevelSelect(int level);
    void SkipLevel();
    void back();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<Control_Manager>& c);

private:
    GameObject* LevelPanel(int mode) const;
    const std::vector<AssetRef<Sprite>>* Icons(int mode) const;
    int SavedLevel(int mode) const;
    void MarkButtons(int mode, int saved);
    void SkipWatched();
};

class scroll_bar : public Behaviour {
public:
    float level = 0;                  // the bar's place for Adventure
    std::vector<float> valuesMode1;   // per Family level
    std::vector<float> valuesMode2;   // per Training level

    void Start() override;

    static void Reflect(ClassInfo<scroll_bar>& c);
};

}  // namespace bv
