// One problem found in a scene or template file: where it is written and what is wrong, in the form
// editors and designers jump to: `FILE:LINE:COLUMN: field path: message`.
#pragma once
#include <string>
#include <vector>

namespace bv {

struct SceneError {
    std::string file;
    int line = 0;      // 1-based
    int column = 0;    // 1-based
    std::string path;  // e.g. objects/GameManager/GameManager.Total_Modes[2].Levels
    std::string message;
    bool warning = false;  // shown as "warning: MESSAGE"; does not fail the file

    std::string ToString() const;
};

// Every error on its own line.
std::string JoinErrors(const std::vector<SceneError>& errors);

}  // namespace bv
