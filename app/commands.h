// The barkvale command line: `play`, `run --headless`, `components`, `validate` and `prefs`. The
// program's main() only hands its arguments here, so the same code is tested in-process.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "options.h"

namespace bv {

struct AppHooks {
    // The desktop player; unset in a build without one.
    std::function<int(const RunOptions&, std::ostream& out, std::ostream& err)> play;
};

// Runs one command; returns the exit code: 0 it ran as asked, 1 an expectation of the script (or
// --until) failed, 2 bad arguments or files.
int RunBarkvale(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const AppHooks& hooks = {});

// `barkvale run --headless`: plays at a fixed frame time until the run ends.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bv
