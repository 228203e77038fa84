// `barkvale autoplay --mode M --level L`: the autoplay bot (bot/auto_player.h) on one level, headless.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "bot/auto_player.h"

namespace bv {

// `barkvale autoplay --mode M --level L ...`: plays one level headless with the bot; exit 0 won,
// 1 failed or stuck, 2 bad arguments or files.
int RunAutoplay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string AutoplayHelp();

}  // namespace bv
