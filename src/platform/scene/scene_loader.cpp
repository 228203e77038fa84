/*
 * Turns a scene file into a staged scene that the world can switch to. Read compiles and links the
 * file and keeps a result without errors under its path, with stamps that show when a source file
 * has changed. Build runs the whole way in one call for the world, while LoadInBackground sets up
 * a Work that Advance moves on once per SampleInput. Both share the kept scenes, fill a staging
 * scene with a Builder and then Assemble, and discard it on errors. A finished background load
 * stays pending until AfterSceneSwitch sees its scene active.
 */
#include "platform/scene/scene_loader.h"

#include <filesystem>
#include <map>

#include "platform/scene/scene_assembly.h"
#include "platform/scene/scene_data.h"

namespace bv {

std::string SceneError::ToString() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + path + ": " + (warning ? "warning: " : "") + message;
}

std::string JoinErrors(const std::vector<SceneError>& errors) {
    std::string s;
    for (const auto& e : errors) s += (s.empty() ? "" : "\n") + e.ToString();
    return s;
}

// ---- files -------------------------------------------------------------------------------------

namespace {
// An empty string means no override. The folder is looked up on each call, so a new setting
// applies from the next path built.
std::string& ScenesOverride() {
    static std::string dir;
    return dir;
}
std::string& TemplatesOverride() {
    static std::string dir;
    return dir;
}
}  // namespace

std::string SceneFiles::ScenesDir() {
    return ScenesOverride().empty() ? Assets::ContentDir() + "/scenes" : ScenesOverride();
}
std::string SceneFiles::TemplatesDir() {
    return TemplatesOverride().empty() ? Assets::ContentDir() + "/templates" : TemplatesOverride();
}
void SceneFiles::SetScenesDir(std::string dir) { ScenesOverride() = std::move(dir); }
void SceneFiles::SetTemplatesDir(std::string dir) { TemplatesOverride() = std::move(dir); }

// The result is also the key of the kept scenes, so both branches normalise it: "a/../Menu" and
// "Menu" give the same file and share one entry.
std::string SceneFiles::SceneFile(std::string_view nameOrFile) {
    if (nameOrFile.ends_with(".yaml") || nameOrFile.ends_with(".yml"))
        return std::filesystem::path(nameOrFile).lexically_normal().string();
    return std::filesystem::path(ScenesDir() + "/" + std::string(nameOrFile) + ".yaml")
        .lexically_normal()
        .string();
}

std::string SceneFiles::TemplateFile(std::string_view name) {
    return std::filesystem::path(TemplatesDir() + "/" + std::string(name) + ".yaml")
        .lexically_normal()
        .string();
}

// ---- read scenes -------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

struct Stamp {
    std::string file;
    fs::file_time_type time;
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
};

// The error_code overloads do not throw. A file that has gone gets the minimum time and the
// largest size, which differs from the stamp taken when it was readable, so the kept scene counts
// as changed.
Stamp StampOf(const std::string& file) {
    std::error_code ec;
    Stamp s{file, fs::last_write_time(file, ec), 0};
    s.size = fs::file_size(file, ec);
    return s;
}

// A scene file with its includes, read, checked and linked, and the files it came from.
struct ReadScene {
    // `linked` points into `roots`, so the two live and die together; a copy of this struct would
    // still point into the original's roots.
    std::vector<scene::ObjDef> roots;
    scene::Linked linked;
    std::vector<Stamp> stamps;
};

std::map<std::string, std::shared_ptr<const ReadScene>>& ReadScenes() {
    static std::map<std::string, std::shared_ptr<const ReadScene>> scenes;
    return scenes;
}

// The kept form of the file when none of its files changed since, else null.
std::shared_ptr<const ReadScene> Kept(const std::string& file) {
    // Each lookup asks the disk about every file of the scene. A stale entry stays in the map
    // until Read replaces it.
    auto it = ReadScenes().find(file);
    if (it == ReadScenes().end()) return nullptr;
    for (const Stamp& s : it->second->stamps)
        if (!(StampOf(s.file) == s)) return nullptr;
    return it->second;
}

// Compiles and links the file (reading what `compiler` has not read yet); kept when it has no errors.
std::shared_ptr<const ReadScene> Read(const std::string& file, scene::Compiler& compiler,
                                      std::vector<SceneError>& errors) {
    // A kept scene leaves `compiler` untouched. `errors` must come in empty, since an entry from
    // before would make a good read return null and go unkept.
    if (auto kept = Kept(file)) return kept;
    auto read = std::make_shared<ReadScene>();
    read->roots = compiler.Compile(file, errors);
    read->linked = scene::Link(read->roots, false, errors, compiler.rootsIncomplete());
    if (!errors.empty()) return nullptr;
    for (const std::string& f : compiler.files()) read->stamps.push_back(StampOf(f));
    // Replacing a stale entry does not disturb a load still using it, because that load holds its
    // own shared_ptr.
    ReadScenes()[file] = read;
    return read;
}

}  // namespace

void SceneLoader::ForgetReadScenes() {
    ReadScenes().clear();
    scene::ForgetTemplates();
}

// Answers from the kept scenes without checking their stamps. The list is empty when the scene is
// not kept; otherwise it adds every kept template, whether or not this scene uses it.
std::vector<std::string> SceneLoader::FilesOf(std::string_view nameOrFile) {
    std::vector<std::string> files;
    auto it = ReadScenes().find(SceneFiles::SceneFile(nameOrFile));
    if (it == ReadScenes().end()) return files;
    for (const Stamp& s : it->second->stamps) files.push_back(s.file);
    for (const std::string& name : scene::KeptTemplates())
        files.push_back(fs::path(SceneFiles::TemplateFile(name)).lexically_normal().string());
    return files;
}

// ---- loader ------------------------------------------------------------------------------------

// A background load in progress: read files, then compile and link, then build a slice per frame,
// then wait for the world to take the switch.
struct SceneLoader::Work {
    enum class Stage { Reading, Compiling, Building, Switching, Switched } stage = Stage::Reading;
    std::string file;
    scene::Compiler compiler;
    std::shared_ptr<const ReadScene> read;
    // Declared after `read`, so it is destroyed before the linked data it was built from.
    std::unique_ptr<scene::Builder> builder;
    Scene* staged = nullptr;
};

// Defined here, where Work is complete, because the unique_ptr to it cannot be destroyed with only
// the header's forward declaration.
SceneLoader::SceneLoader() = default;
SceneLoader::~SceneLoader() = default;  // staged objects belong to the world, which frees them

SceneLoader& SceneLoader::Of(World& world) {
    if (SceneLoader* l = world.GetService<SceneLoader>()) return *l;
    SceneLoader& l = world.AddService<SceneLoader>();
    l.UseAsSceneBuilder();
    return l;
}

void SceneLoader::UseAsSceneBuilder() {
    // The callback captures `this`, so it may be called only while this loader lives.
    world().SetSceneBuilder([this](World& w, std::string_view name, std::string& why) { return Build(w, name, why); });
}

Scene* SceneLoader::Build(World& world, std::string_view name, std::string& why) {
    // Cleared first so that LoadNow can tell errors found here from a failure that has only a
    // `why`.
    errors_.clear();
    scene::Compiler compiler;
    std::vector<SceneError> errors;
    auto read = Read(SceneFiles::SceneFile(name), compiler, errors);
    if (!read) {
        why = JoinErrors(errors);
        errors_ = std::move(errors);
        return nullptr;
    }
    Scene* staged = world.CreateStagingScene(std::string(name));
    scene::Builder built(read->linked, world, *staged);
    // No limit per call, unlike the background load, which passes objectsPerFrame_ and comes back
    // each frame.
    built.Run(SIZE_MAX);
    scene::Assemble(read->linked, built, world, *staged, errors);
    if (!errors.empty()) {
        world.DiscardStagingScene(staged);
        why = JoinErrors(errors);
        errors_ = std::move(errors);
        return nullptr;
    }
    return staged;
}

void SceneLoader::Load(std::string name) { world().RequestLoad(std::move(name)); }

bool SceneLoader::LoadNow(std::string_view name) {
    std::string why;
    if (world().LoadNow(name, &why)) return true;
    if (InsideBoundary()) return false;  // refused inside a hook, logged, and requested for the frame's end
    // A failure that left no error list still gets one entry, placed at 1:1 of the scene's file,
    // so errors() is not empty after a logged failure.
    if (errors_.empty()) errors_.push_back({SceneFiles::SceneFile(name), 1, 1, "scene", why});
    LogError("scene \"" + std::string(name) + "\" was not loaded:\n" + JoinErrors(errors_));
    return false;
}

std::shared_ptr<const SceneLoad> SceneLoader::LoadInBackground(std::string name) {
    if (current_) {
        if (current_->scene_ != name)
            LogWarning("scene \"" + name + "\" not loaded: \"" + current_->scene_ + "\" is loading already");
        return current_;
    }
    current_ = std::make_shared<SceneLoad>();
    current_->scene_ = name;
    work_ = std::make_unique<Work>();
    work_->file = SceneFiles::SceneFile(name);
    // The Compiling stage looks again through Read. If a file changes in between, the compiler,
    // which has read nothing yet, reads it then.
    if (Kept(work_->file))
        work_->stage = Work::Stage::Compiling;  // read before: straight to building
    else
        work_->compiler.StartReading(work_->file);
    return current_;
}

void SceneLoader::SampleInput() {
    if (current_ && work_) Advance();
}

// One step of the background load per frame, at the start of the frame, so the frame's game code
// sees the progress (and the done flag before the switch at the frame's end).
void SceneLoader::Advance() {
    // Fail destroys the Work behind `w`, so each call to it must be followed by a return.
    Work& w = *work_;
    switch (w.stage) {
        case Work::Stage::Reading:
            if (w.compiler.ReadNext()) w.stage = Work::Stage::Compiling;
            // Reading fills the first quarter: half the files read shows 0.125. Building runs from
            // 0.3 to 0.95, so half built shows 0.625, and 1 is left for the requested switch.
            current_->progress_ = 0.25f * w.compiler.readFraction();
            return;
        case Work::Stage::Compiling: {
            std::vector<SceneError> errors;
            w.read = Read(w.file, w.compiler, errors);
            if (!w.read) return Fail(std::move(errors));
            w.staged = world().CreateStagingScene(current_->scene_);
            w.builder = std::make_unique<scene::Builder>(w.read->linked, world(), *w.staged);
            w.stage = Work::Stage::Building;
            current_->progress_ = 0.3f;
            return;
        }
        case Work::Stage::Building:
            if (!w.builder->Run(objectsPerFrame_)) {
                current_->progress_ = 0.3f + 0.65f * w.builder->progress();
                return;
            }
            {
                // The inner braces end the scope of `errors` before the next case label; a jump
                // past its initialisation would not compile.
                std::vector<SceneError> errors;
                scene::Assemble(w.read->linked, *w.builder, world(), *w.staged, errors);
                if (!errors.empty()) return Fail(std::move(errors));
            }
            w.stage = Work::Stage::Switching;
            [[fallthrough]];
        case Work::Stage::Switching:
            // Another load asked for this frame goes first; the switch is asked for again next frame.
            if (world().loadPending()) return;
            world().RequestSwitch(w.staged);
            // Stops later frames from asking for the same switch again while the world has yet to
            // make it.
            w.stage = Work::Stage::Switched;
            current_->progress_ = 1;
            current_->done_ = true;
            return;
        case Work::Stage::Switched:
            return;
    }
}

void SceneLoader::Fail(std::vector<SceneError> errors) {
    LogError("scene \"" + current_->scene_ + "\" was not loaded:\n" + JoinErrors(errors));
    current_->failed_ = true;
    // Copied here because the next line moves the list away. The caller's handle keeps its own
    // errors after the loader lets go of it.
    current_->errors_ = errors;
    errors_ = std::move(errors);
    // Must come before the reset, which drops the only pointer to the staged scene kept here. It
    // is null when compiling failed.
    if (work_->staged) world().DiscardStagingScene(work_->staged);
    work_.reset();
    current_.reset();
}

void SceneLoader::AfterSceneSwitch() {
    // A switch to some other scene leaves the background load running. Clearing both pointers
    // together lets LoadInBackground accept a new request.
    if (work_ && work_->stage == Work::Stage::Switched && &world().activeScene() == work_->staged) {
        work_.reset();
        current_.reset();
    }
}

}  // namespace bv
