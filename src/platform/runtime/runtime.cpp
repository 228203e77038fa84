/*
 * Equips a new world with the platform's services and, separately, clears the platform state that
 * outlives a world. The world also gets the condition that holds its clock: a full-screen ad or a
 * paused application.
 */
#include "platform/runtime/runtime.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/kits/input.h"
#include "platform/kits/tween.h"
#include "platform/kits/ui.h"
#include "platform/media/render.h"
#include "platform/nav/navmesh.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ad_sim.h"
#include "platform/services/application.h"
#include "platform/services/main_thread.h"
#include "platform/services/services.h"

namespace bv {

void InstallPlatformServices(World& world) {
    UI::Of(world);
    Input::Of(world);
    TweenService::Of(world);
    Physics::Of(world);
    Navigation::Of(world);
    // Looked for first, so that installing twice does not add a second queue.
    if (!world.GetService<MainThreadService>()) world.AddService<MainThreadService>();
    SceneLoader::Of(world);
    world.HoldClockWhile([] { return AdsSdk::screen().fullScreen.has_value() || Application::paused(); });
}

void ResetPlatformState() {
    ResetServices();
    RenderSettings::Reset();
    ForgetLoggedOnce();
}

}  // namespace bv
