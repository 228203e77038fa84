// `play --watch`: notices when a file of the running scene (the scene file, its includes and its
// templates) changes on disk, so the player can load the scene again with the same mode and level.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bv {

class SceneWatch {
public:
    // True once after a file of `scene` changed since the last call (a scene it had not seen yet,
    // or one never read cleanly, counts as unchanged until it is read).
    bool Changed(const std::string& scene);

private:
    struct Stamp {
        std::string file;
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::vector<Stamp> StampsOf(const std::vector<std::string>& files);

    std::string scene_;
    std::vector<Stamp> stamps_;
};

}  // namespace bv
