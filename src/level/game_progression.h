// A first-run guide on a menu screen: the first time its screen opens (its own key still 0) it dims
// the screen, brings the buttons it points at above the dimmer, swaps two sets of objects and locks
// the other buttons; then it remembers under its key that it has been shown.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class GameProgression : public Behaviour {
public:
    std::string key;                 // its preference key
    bool SetPatent = false;          // move Main_btns under parent
    Ref<Button> Main_btns;
    Ref<GameObject> parent;
    Ref<Image> fade;
    std::vector<Ref<GameObject>> OnItems;
    std::vector<Ref<GameObject>> OffItems;
    std::vector<Ref<Button>> Extra_btns;  // locked while the guide shows
    bool anotherparent = false;           // move parentchange_btns under parentobj
    std::vector<Ref<Button>> parentchange_btns;
    Ref<GameObject> parentobj;

    void Start() override;

    static void Reflect(ClassInfo<GameProgression>& c);
};

}  // namespace bv
