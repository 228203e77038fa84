// `barkvale levels [--json]`: every level of every mode, its file, instruction, character and
// component classes, validate's verdict and the bot's result (the bots run in parallel).
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bv {

// Exit 0 when every level validates and is won, 1 otherwise, 2 for a bad command line or content.
int RunLevels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string LevelsHelp();
// `barkvale validate --level MODE/LEVEL`: validate's findings on one level's file (and the scene's own
// errors, which stop it too). The content folder is set already.
int ValidateLevel(const std::string& level, const std::string& scene, std::ostream& out, std::ostream& err);

}  // namespace bv
