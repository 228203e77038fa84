// The game's clock under a full-screen ad and while the app is away, in a world as the game runs it.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace bv {
namespace {

// A phone stops the game while a full-screen ad is up or the app is away: the game's clock stands
// still (delayed calls, sequences and physics with it) while real time and the ad go on.
TEST(AdsHoldTheClock, TheGamesClockStandsStillWhileAFullScreenAdIsUpOrTheAppIsAway) {
    ResetPlatformState();
    World world;
    InstallPlatformServices(world);
    AdsSdk::settings().showFrames = 30;
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load("i", AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, const std::optional<AdError>&) { ad = a; });
    for (int i = 0; i < 10 && !ad; ++i) world.Step(1.0f / 60);
    ASSERT_TRUE(ad);
    ad->Show();
    for (int i = 0; i < 10 && !AdsSdk::screen().fullScreen; ++i) world.Step(1.0f / 60);
    ASSERT_TRUE(AdsSdk::screen().fullScreen);
    const double time = world.clock().time, real = world.clock().unscaledTime;
    world.StepFrames(10, 1.0f / 60);
    EXPECT_EQ(world.clock().time, time) << "game time stood still under the ad";
    EXPECT_GT(world.clock().unscaledTime, real + 0.1);
    EXPECT_TRUE(world.clock().held);
    for (int i = 0; i < 60 && AdsSdk::screen().fullScreen; ++i) world.Step(1.0f / 60);
    ASSERT_FALSE(AdsSdk::screen().fullScreen) << "the ad closed by itself";
    world.Step(1.0f / 60);
    EXPECT_GT(world.clock().time, time) << "and the game goes on after it";

    Application::SimulatePause(true);
    const double away = world.clock().time;
    world.StepFrames(5, 1.0f / 60);
    EXPECT_EQ(world.clock().time, away);
    Application::SimulatePause(false);
    world.Step(1.0f / 60);
    EXPECT_GT(world.clock().time, away);
    ResetPlatformState();
}

}  // namespace
}  // namespace bv
