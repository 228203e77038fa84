#include "scene_watch.h"

#include "platform/scene/scene_loader.h"

namespace bv {

std::vector<SceneWatch::Stamp> SceneWatch::StampsOf(const std::vector<std::string>& files) {
    std::vector<Stamp> stamps;
    for (const std::string& f : files) {
        std::error_code ec;
        Stamp s{f, std::filesystem::last_write_time(f, ec), 0};
        s.size = std::filesystem::file_size(f, ec);
        stamps.push_back(std::move(s));
    }
    return stamps;
}

bool SceneWatch::Changed(const std::string& scene) {
    // The files are those of the last clean read: a load after an edit may bring in new includes.
    const std::vector<std::string> files = SceneLoader::FilesOf(scene);
    if (scene != scene_ || stamps_.empty()) {
        scene_ = scene;
        stamps_ = StampsOf(files);
        return false;
    }
    std::vector<std::string> watched;
    for (const Stamp& s : stamps_) watched.push_back(s.file);
    std::vector<Stamp> now = StampsOf(watched);
    if (now == stamps_) {
        if (watched != files) stamps_ = StampsOf(files);
        return false;
    }
    stamps_ = std::move(now);
    return true;
}

}  // namespace bv
