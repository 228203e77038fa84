// The help texts of the barkvale program: one per command, each with every option, its default and
// its meaning, and a footer with the exit codes, the environment and where the save and the log go.
#pragma once
#include <string>

namespace bv {

std::string HelpFooter();
std::string PlayHelp();
std::string RunHelp();
std::string ComponentsHelp();
std::string ValidateHelp();
std::string PrefsHelp();
std::string HelpHelp();

}  // namespace bv
