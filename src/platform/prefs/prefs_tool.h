// `barkvale prefs`: the designer's window onto a save file. Prints every key and value (sorted,
// `key=value` per line) after applying any `--reset` and `--set KEY=VALUE` given. Unlike the game,
// it reports an unreadable file and leaves it exactly where it is.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bv {

// `args` are the words after `prefs`. Returns 0 on success, 2 for a bad command line or a file that
// cannot be read or written (nothing is written after a bad command line).
int RunPrefsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bv
