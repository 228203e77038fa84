// `barkvale tree [--scene NAME] [--json]`: a scene's hierarchy as loaded, for testers and scripts
// that need to know what to click or walk to: each object's path, tag and active flag, its
// components, and their fields with values (references as paths).
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bv {

class World;

// One JSON object: {"objects": [{"path", "tag", "active", "activeInHierarchy", "components":
// [{"class", "enabled", "fields": {NAME: VALUE}}]}]}, every object of the world, depth first.
std::string TreeJson(const World& world);
// The same as indented text: an object a line, its components under it, a field a line under each.
std::string TreeText(const World& world);

int RunTree(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string TreeHelp();

}  // namespace bv
