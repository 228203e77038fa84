// The ad controller as the level flow and the screens see it: one kept instance with the banner and
// interstitial operations they call. This is a thin stand-in: each operation only records its name so
// that screens and tests can see what was asked; the ad layer built on the platform's ad SDK services
// replaces these bodies.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class AdManager : public Behaviour {
public:
    static Ref<AdManager> instance;

    void Awake() override;

    void HideSmallBanner();
    void ShowLargeBannerSmall();
    void HideLargeBannerSmall();
    void ShowSuccessBanner();
    void HideSuccessBanner();
    void Add1();

    // The app store page of this app (the package id is a build setting).
    static std::string StorePageUrl();

    // Every operation called so far, by name, oldest first.
    static const std::vector<std::string>& calls();
    // Forgets the instance and the recorded calls (test fixtures).
    static void ResetForTests();

    static void Reflect(ClassInfo<AdManager>& c);

private:
    void Record(const char* op);
};

}  // namespace bv
