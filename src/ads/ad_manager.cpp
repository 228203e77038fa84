#include "ads/ad_manager.h"

namespace bv {

Ref<AdManager> AdManager::instance;

namespace {
constexpr const char* kPackageId = "com.barkvale.game";
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
}  // namespace

void AdManager::Reflect(ClassInfo<AdManager>& c) {
    c.Operation("HideSmallBanner", &AdManager::HideSmallBanner)
        .Operation("ShowLargeBannerSmall", &AdManager::ShowLargeBannerSmall)
        .Operation("HideLargeBannerSmall", &AdManager::HideLargeBannerSmall)
        .Operation("ShowSuccessBanner", &AdManager::ShowSuccessBanner)
        .Operation("HideSuccessBanner", &AdManager::HideSuccessBanner)
        .Operation("Add1", &AdManager::Add1);
}
BV_REGISTER_COMPONENT(AdManager);

void AdManager::Awake() {
    // The first controller lives for the whole run; a copy made when its scene loads again leaves.
    if (instance && instance.get() != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().KeepAcrossLoads(&gameObject());
}

void AdManager::Record(const char* op) { Calls().emplace_back(op); }
void AdManager::HideSmallBanner() { Record("HideSmallBanner"); }
void AdManager::ShowLargeBannerSmall() { Record("ShowLargeBannerSmall"); }
void AdManager::HideLargeBannerSmall() { Record("HideLargeBannerSmall"); }
void AdManager::ShowSuccessBanner() { Record("ShowSuccessBanner"); }
void AdManager::HideSuccessBanner() { Record("HideSuccessBanner"); }
void AdManager::Add1() { Record("Add1"); }

std::string AdManager::StorePageUrl() { return std::string("market://details?id=") + kPackageId; }

const std::vector<std::string>& AdManager::calls() { return Calls(); }

void AdManager::ResetForTests() {
    instance = nullptr;
    Calls().clear();
}

}  // namespace bv
