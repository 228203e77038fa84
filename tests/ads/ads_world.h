// A tiny splash-like world for the ad layer: the persistent ad object with its controller and consent
// component, a fresh in-memory store, and every service and class-wide state reset.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "ads/ad_manager.h"
#include "ads/consent_controller.h"
#include "platform/prefs/prefs.h"
#include "platform/services/services.h"
#include "support/level_fixture.h"

namespace bv::test {

struct AdsWorld {
    LevelWorld level;  // resets, store, services; its gameplay scene is not loaded
    World& world = level.world;
    AdManager* ads = nullptr;
    ConsentController* consent = nullptr;

    explicit AdsWorld(AdSimSettings settings = {}) {
        AdsSdk::Configure(std::move(settings));
        std::string error;
        EXPECT_TRUE(world.LoadNow("splash", &error)) << error;
        GameObject* go = world.CreateObject("AdManager");
        ads = go->AddComponent<AdManager>();
        consent = go->AddComponent<ConsentController>();
        ads->_consentController = consent;
    }
    void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
    void Run(float seconds) { world.StepSeconds(seconds, kFrame); }
    // Launch as the splash controller does: first frame, then the launch sequence, then a few frames
    // for every answer to arrive.
    void Launch(int frames = 12) {
        Step();
        ads->CheckGameStatus();
        Step(frames);
    }
    static int Count(AdAction action, AdFormat format) {
        int n = 0;
        for (const AdRecord& r : AdsSdk::records()) n += r.action == action && r.format == format;
        return n;
    }
};

}  // namespace bv::test
