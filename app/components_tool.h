// `barkvale components [CLASS...] [--json]`: every registered component class (or the ones named)
// with each field's type and default value and each operation's parameter, as text or as JSON.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bv {

// `args` are the words after `components`. 0 when every class named exists, 2 otherwise.
int RunComponentsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bv
