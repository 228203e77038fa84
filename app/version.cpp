/*
 * Builds the version line and works out the folders the program uses, from its own location on
 * disk and from environment variables. FindContentDir gathers candidate folders, the installed one
 * among them, and returns the first that fits the scene; NoContentMessage then words the failure
 * from the list it filled. Nothing is created or kept between calls, and a path that can't be
 * worked out comes back empty.
 */
#include "version.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace bv {
namespace fs = std::filesystem;

std::string VersionLine() {
    std::string line = std::string("barkvale ") + BV_VERSION;
    if (*BV_COMMIT) line += std::string(" (commit ") + BV_COMMIT + ")";
    return line;
}

std::string InstalledContentDir() {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. The link
    // names the running program itself, whatever the working directory.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    // parent_path drops the program's file name, and lexically_normal folds any ".." by text
    // alone, without touching the disk: /usr/bin/../share becomes /usr/share.
    return (fs::path(std::string(self, static_cast<size_t>(n))).parent_path() / BV_CONTENT_FROM_BIN)
        .lexically_normal()
        .string();
}

std::string DefaultLogPath() {
    // XDG paths must be absolute; a relative one is ignored, as the base directory rules say.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/barkvale/barkvale.log";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/state/barkvale/barkvale.log";
    return {};
}

std::string DefaultCacheDir() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/barkvale";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.cache/barkvale";
    return {};
}

std::string FindContentDir(const std::string& given, const std::string& scene, std::vector<std::string>& tried) {
    tried.clear();
    // A folder named by the caller is the only candidate: it must be a directory, but isn't
    // searched for the scene, and there is no falling back to the others.
    if (!given.empty()) {
        tried.push_back(given);
        std::error_code ec;
        return fs::is_directory(given, ec) ? given : std::string();
    }
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("BV_CONTENT"); env && *env) tried.emplace_back(env);
    if (std::string installed = InstalledContentDir(); !installed.empty()) tried.push_back(std::move(installed));
    // Relative, so it depends on the working directory; being last, it is used only when the
    // earlier ones don't fit.
    tried.emplace_back("content");
    // A path to a scene file needs no scenes folder, only the assets beside it; no scene at all
    // (validating every scene) needs the scenes folder.
    const bool isFile = scene.ends_with(".yaml");
    for (const std::string& dir : tried) {
        std::error_code ec;
        const fs::path scenes = fs::path(dir) / "scenes";
        // For the scene "splash" this looks for scenes/splash.yaml in the folder. The error_code
        // overloads make a folder that can't be read count as not fitting, where the others would
        // throw.
        const bool holds = isFile           ? fs::is_directory(dir, ec)
                           : scene.empty() ? fs::is_directory(scenes, ec)
                                           : fs::is_regular_file(scenes / (scene + ".yaml"), ec);
        if (holds) return dir;
    }
    return {};
}

std::string NoContentMessage(const std::string& scene, const std::vector<std::string>& tried) {
    std::string list;
    for (const std::string& dir : tried) list += (list.empty() ? "" : ", ") + dir;
    if (tried.size() == 1) return list + ": no such content folder";
    if (scene.ends_with(".yaml"))
        return "no content folder for the assets of " + scene + " (tried " + list + "); name the folder with --content DIR";
    if (scene.empty()) return "no scenes folder in any content folder tried (" + list + "); name the folder with --content DIR";
    return "scene \"" + scene + "\" is in none of the content folders tried (" + list +
           "); name the folder with --content DIR";
}

}  // namespace bv
