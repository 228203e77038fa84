// `--ads SETTINGS`: how the simulated ad network and its consent step behave for a run, so every ad
// and consent path can be played from the command line and from a script.
//
//   --ads fill=no,consent=required,answer=refused
//
// Settings, comma-separated (unnamed ones keep the simulator's defaults):
//   fill=yes|no|RATE      loads fill, never fill, or fill a share RATE (0..1) of the time
//   load=fails            every load fails with a network error
//   show=fails            a loaded full-screen ad fails to show
//   close=early           the player leaves full-screen ads early (a rewarded video pays nothing)
//   consent=STATUS        what the consent update reports: unknown, required, not-required, obtained
//   answer=obtained|refused   what the player answers on the consent form (refused leaves it required)
//   consent-update=fails, consent-form=fails, privacy-form=fails   those steps answer with an error
//   privacy=required|not-required   whether the privacy options button is offered
//   second=no-fill|fails|unsupported   the second ad network's answers
//   offline               no network: the device is unreachable and every request fails
#pragma once
#include <string>

#include "platform/services/ad_sim.h"

namespace bv {

struct AdsOption {
    AdSimSettings settings;
    bool offline = false;
};

// Reads the value of --ads over the simulator's defaults; false with one message naming the
// setting that is wrong.
bool ParseAdsOption(const std::string& text, AdsOption& out, std::string& error);

}  // namespace bv
