// The platform services every game world runs with, added in their frame order, and the reset of the
// platform's class-wide state between runs and tests.
#pragma once

namespace bv {

class World;

// Adds UI (pointer first, so an on-screen button press is seen by the game in the same frame), input,
// tweens, physics, navigation, the main-thread queue for SDK callbacks and the scene loader.
void InstallPlatformServices(World& world);

// Back to a fresh start: ad and analytics simulators, sky and fog, warnings logged once. The audio
// backend stays (the desktop player opens it before the game starts; tests reset it with Audio::Reset).
void ResetPlatformState();

}  // namespace bv
