// A cross-promotion picture: each one that opens shows the next picture of a rotating set (the
// position is shared by every promotion picture for the whole run), and its button opens the store
// page of the app that picture promotes.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class Banner_Addition : public Behaviour {
public:
    Ref<GameObject> BannerImage;
    std::vector<AssetRef<Sprite>> BannerSprites;
    std::vector<std::string> Bannerurl;

    static int BannerNo;

    void Start() override;
    void BannerLink();

    static void ResetForTests() { BannerNo = 0; }
    static void Reflect(ClassInfo<Banner_Addition>& c);
};

}  // namespace bv
