// The scene manager: scenes are YAML files under content/scenes/, loaded by name. A load builds the
// whole scene aside first (no hooks run there) and switches to it only when every object, field and
// reference is in place; a file with any error leaves the running scene as it is.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/scene_error.h"

namespace bv {

// Where scene and template files are read from: content/scenes and content/templates unless set.
struct SceneFiles {
    static std::string ScenesDir();
    static std::string TemplatesDir();
    static void SetScenesDir(std::string dir);     // empty: back to the default
    static void SetTemplatesDir(std::string dir);  // empty: back to the default
    // The file of a scene name ("Menu", "gameplay/family/00"); a name ending in .yaml is a path already.
    static std::string SceneFile(std::string_view nameOrFile);
    static std::string TemplateFile(std::string_view name);
};

// A background load as game code sees it, polled every frame by a loading screen.
class SceneLoad {
public:
    const std::string& scene() const { return scene_; }
    // 0 when requested, rising while files are read and objects built, 1 once the switch is due.
    float progress() const { return progress_; }
    // True from the frame the scene is complete; it replaces the running one at the end of that frame.
    bool isDone() const { return done_; }
    // The scene has errors (logged, and listed here); it never loads and isDone stays false.
    bool failed() const { return failed_; }
    const std::vector<SceneError>& errors() const { return errors_; }

private:
    friend class SceneLoader;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::vector<SceneError> errors_;
};

class SceneLoader : public Service {
public:
    const char* ProfileName() const override { return "scene loading"; }
    SceneLoader();
    ~SceneLoader() override;

    // The world's loader: on first use it becomes the world's scene builder and one of its services.
    static SceneLoader& Of(World& world);
    // Makes this loader the world's scene builder again (after a test or tool set its own).
    void UseAsSceneBuilder();

    // Loads at the end of this frame; requests made while one is pending collapse into it.
    void Load(std::string name);
    // Loads at once (tools, tests, the first scene of the game); false with errors() on failure.
    bool LoadNow(std::string_view name);
    // Reads and builds the scene over the coming frames, then switches to it. A request made while
    // another background load is under way returns that load instead.
    std::shared_ptr<const SceneLoad> LoadInBackground(std::string name);
    std::shared_ptr<const SceneLoad> pending() const { return current_; }

    // The errors of the last load that failed (immediate or background).
    const std::vector<SceneError>& errors() const { return errors_; }
    // How many objects a background load creates (and then fills) per frame.
    void SetObjectsPerFrame(size_t n) { objectsPerFrame_ = n ? n : 1; }
    // Scenes are read and checked once and kept (the gameplay scene is loaded for every level); a
    // kept scene is read again when one of its files changes on disk. Templates are kept for the
    // whole run. This forgets them all, templates included, so the next load reads every file.
    static void ForgetReadScenes();
    // The files the kept read of a scene came from (its own and its includes) and those of the kept
    // templates; no scene files when it was never read cleanly.
    static std::vector<std::string> FilesOf(std::string_view nameOrFile);

    void SampleInput() override;
    void AfterSceneSwitch() override;

private:
    Scene* Build(World& world, std::string_view name, std::string& why);
    void Fail(std::vector<SceneError> errors);
    void Advance();

    struct Work;
    std::vector<SceneError> errors_;
    std::shared_ptr<SceneLoad> current_;
    std::unique_ptr<Work> work_;
    size_t objectsPerFrame_ = 400;
};

}  // namespace bv
