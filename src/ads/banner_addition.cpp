/*
 * Steps a shared index through the sprites on each Start and steps back by one to find the
 * matching link.
 */
#include "ads/banner_addition.h"

#include "platform/services/application.h"

namespace bv {

int Banner_Addition::BannerNo = 0;

void Banner_Addition::Reflect(ClassInfo<Banner_Addition>& c) {
    c.Field("BannerImage", &Banner_Addition::BannerImage)
        .Field("BannerSprites", &Banner_Addition::BannerSprites)
        .Field("Bannerurl", &Banner_Addition::Bannerurl)
        .Operation("BannerLink", &Banner_Addition::BannerLink);
}
BV_REGISTER_COMPONENT(Banner_Addition);

void Banner_Addition::Start() {
    // With three sprites, the fourth start finds 3 here, goes back to 0 and shows the first again.
    if (BannerNo >= static_cast<int>(BannerSprites.size())) BannerNo = 0;
    if (BannerSprites.empty()) return;  // no pictures: nothing to show, nothing to link
    if (Image* image = BannerImage ? BannerImage->GetComponent<Image>() : nullptr) image->sprite = BannerSprites[BannerNo];
    ++BannerNo;
}

void Banner_Addition::BannerLink() {
    // Start has already moved on; before any picture was shown this is -1 and nothing opens.
    const int shown = BannerNo - 1;
    if (shown < 0 || shown >= static_cast<int>(Bannerurl.size())) return;
    Application::OpenURL("market://details?id=" + Bannerurl[shown] + "&referrer=utm_source=pawtrek");
}

}  // namespace bv
