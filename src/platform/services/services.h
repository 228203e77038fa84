// Everything the platform services offer, and one reset for test fixtures and fresh runs.
#pragma once
#include "platform/services/ad_sim.h"
#include "platform/services/analytics.h"
#include "platform/services/application.h"
#include "platform/services/device_clock.h"
#include "platform/services/main_thread.h"
#include "platform/services/second_ads.h"
#include "platform/services/service_events.h"

namespace bv {

// Drops pending main-thread tasks and puts every service back to its defaults (the clock runs on
// system time again). Service listeners stay.
void ResetServices();

}  // namespace bv
