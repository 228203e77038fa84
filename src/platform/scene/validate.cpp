/*
 * Checks scene and template files without starting a scene, and lets other code register checks of
 * its own. Validate compiles and links one file; if that yields nothing to report, it builds the
 * objects in a staging scene and hands them to the registered component checks, then to the scene
 * checks. Component findings pass through Report, which turns a field name into a place in the
 * file. RunValidateTool repeats this over the files it is given or finds, drops duplicate
 * findings, prints the rest and picks the exit code. The registries are process-wide, so checks
 * must be registered before a validation runs.
 */
#include "platform/scene/validate.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "platform/media/animator_controller.h"
#include "platform/scene/scene_assembly.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_values.h"

namespace bv {

namespace fs = std::filesystem;

namespace {

// By class: the checks are registered at static initialisation, before the classes have their names.
std::map<const ClassInfoBase*, std::vector<std::pair<int, ComponentCheck>>>& Checks() {
    // A local static is constructed on the first call, so a registration made during another
    // source file's static initialisation finds the map ready.
    static std::map<const ClassInfoBase*, std::vector<std::pair<int, ComponentCheck>>> checks;
    return checks;
}

// Keyed by id, so scene checks run in the order they were registered.
std::map<int, SceneCheck>& SceneChecks() {
    static std::map<int, SceneCheck> checks;
    return checks;
}

// Places a check's finding at the field's line when the file sets it, else at the component's.
class Report final : public CheckReport {
public:
    Report(const scene::CompDef& def, std::string objectPath, std::vector<SceneError>& errors)
        : def_(def), objectPath_(std::move(objectPath)), errors_(errors) {}
    void Error(std::string_view field, std::string_view message) override { Add(field, message, false); }
    void Warning(std::string_view field, std::string_view message) override { Add(field, message, true); }

private:
    void Add(std::string_view field, std::string_view message, bool warning) {
        scene::Loc at = def_.loc;
        for (const scene::Val& v : def_.fields)
            if (v.field->name == field) at = v.loc;
        // With object path Yard/Dog, class Walker and field speed this gives
        // objects/Yard/Dog/Walker.speed; an empty field name stops at the class.
        std::string path = "objects/" + objectPath_ + "/" + def_.cls->name;
        if (!field.empty()) path += "." + std::string(field);
        errors_.push_back(scene::MakeError(at, std::move(path), std::string(message)));
        errors_.back().warning = warning;
    }

    const scene::CompDef& def_;
    std::string objectPath_;
    std::vector<SceneError>& errors_;
};

std::vector<SceneError> Validate(const std::string& file, scene::Compiler& compiler) {
    std::vector<SceneError> errors;
    std::vector<scene::ObjDef> roots = compiler.Compile(file, errors);
    scene::Linked linked = scene::Link(roots, false, errors, compiler.rootsIncomplete());
    // In reading order, file by file, the way an editor walks them.
    std::stable_sort(errors.begin(), errors.end(), [](const SceneError& a, const SceneError& b) {
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
    // The count of errors left out stays last.
    std::stable_partition(errors.begin(), errors.end(), [](const SceneError& e) { return !scene::IsMoreErrors(e); });
    // Any finding ends it here, a warning too: the checks below look at objects built from a tree
    // that compiled and linked without complaint.
    if (!errors.empty()) return errors;
    // Build the scene aside in a world of its own (no hooks run there) and let the checks look.
    World world;
    Scene* staged = world.CreateStagingScene("validate");
    scene::Builder b(linked, world, *staged);
    b.Run(SIZE_MAX);
    scene::Assemble(linked, b, world, *staged, errors);
    for (size_t i = 0; i < linked.objects.size(); ++i) {
        const scene::FlatObj& f = linked.objects[i];
        for (size_t k = 0; k < f.def->components.size(); ++k) {
            const scene::CompDef& def = f.def->components[k];
            auto it = Checks().find(def.cls);
            // Components of all objects share one numbering, and firstComp is where this object's
            // begin: with firstComp 5, its third component (k = 2) is number 7.
            Component* c = b.component(f.firstComp + k);
            if (it == Checks().end() || !c) continue;
            Report report(def, b.object(i)->Path(), errors);
            for (const auto& [id, check] : it->second) check(*c, report);
        }
    }
    for (const auto& [id, check] : SceneChecks()) check(linked, b, errors);
    // Discarded only after the scene checks, which still read the built components through `b`.
    world.DiscardStagingScene(staged);
    return errors;
}

bool IsYaml(const fs::path& p) { return p.extension() == ".yaml" || p.extension() == ".yml"; }

// Paths inside the working directory are shown relative to it, so editors can open them.
std::string Shown(const std::string& file) {
    std::error_code ec;
    const fs::path rel = fs::proximate(file, ec);
    // A relative path that begins with ".." leaves the working directory. From /work,
    // /work/content/a.yaml becomes content/a.yaml, while /other/a.yaml is kept as given.
    if (ec || rel.empty() || *rel.begin() == "..") return file;
    return rel.string();
}

constexpr const char* kUsage =
    "usage: barkvale validate [SCENE|FILE.yaml ...]\n"
    "  Loads each scene without running it and prints every error as FILE:LINE:COLUMN: field: message.\n"
    "  With no argument: every scene in the scenes folder, the files no scene includes, every template.\n";

}  // namespace

void CheckReport::BreedList(std::string_view field, size_t size, std::string_view key) {
    // The size must match exactly: with kBreeds at 4, both 3 and 5 entries are reported.
    if (size == kBreeds) return;
    Error(field, "holds " + std::to_string(size) + " entries; it is read by \"" + std::string(key) +
                     "\" and needs one per breed (" + std::to_string(kBreeds) + ")");
}

void CheckReport::AnimatorState(std::string_view field, std::string_view state) {
    if (state.empty()) return;
    // The content's controllers, read once per content folder.
    static std::map<std::string, std::vector<const AnimatorController*>> byFolder;
    const std::string folder = Assets::ContentDir() + "/animators";
    // try_emplace makes an entry even when the folder turns out to be missing, so each folder is
    // scanned once per process and a second content folder gets a list of its own.
    auto [it, fresh] = byFolder.try_emplace(folder);
    if (fresh) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.path().extension() == ".yaml" && e.path().stem() != "clips")
                if (const auto* c = Assets::Get<AnimatorController>(e.path().stem().string())) it->second.push_back(c);
    }
    // One match in any layer of any controller is enough, because the check does not know which
    // character will play the state.
    for (const AnimatorController* c : it->second)
        for (int l = 0; l < static_cast<int>(c->layers.size()); ++l)
            if (c->FindState(l, state) >= 0) return;
    Warning(field, "no animator controller of the content has a state \"" + std::string(state) +
                       "\": playing it does nothing");
}

// Ids start at 1 and are counted apart from those of scene checks, so the same number can stand
// for one of each; an id must go back to the matching remove function.
int RegisterComponentCheck(const ClassInfoBase& cls, ComponentCheck check) {
    static int lastId = 0;
    Checks()[&cls].emplace_back(++lastId, std::move(check));
    return lastId;
}

void RemoveComponentCheck(int id) {
    for (auto it = Checks().begin(); it != Checks().end();) {
        std::erase_if(it->second, [id](const auto& c) { return c.first == id; });
        // erase returns the entry after the removed one, so the loop advances exactly once either
        // way.
        it = it->second.empty() ? Checks().erase(it) : std::next(it);
    }
}

int RegisterSceneCheck(SceneCheck check) {
    static int lastId = 0;
    SceneChecks().emplace(++lastId, std::move(check));
    return lastId;
}

void RemoveSceneCheck(int id) { SceneChecks().erase(id); }

std::vector<SceneError> ValidateScene(std::string_view nameOrFile) {
    scene::Compiler compiler;
    return Validate(SceneFiles::SceneFile(nameOrFile), compiler);
}

// Findings go to `out`, while the summary and command-line complaints go to `err`, so the list can
// be redirected on its own.
int RunValidateTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a.starts_with("-")) {
            err << "barkvale validate: unknown option \"" << a << "\"\n" << kUsage;
            return 2;
        }
        files.push_back(SceneFiles::SceneFile(a));
    }
    const bool everything = files.empty();
    const fs::path scenesDir = SceneFiles::ScenesDir();
    std::error_code ec;
    if (everything) {
        if (!fs::is_directory(scenesDir, ec)) {
            err << "barkvale validate: no scenes folder at " << scenesDir.string() << "\n";
            return 1;
        }
        // Only files directly in the folder count as scenes; those in subfolders wait until it is
        // known which of them were included.
        for (const auto& e : fs::directory_iterator(scenesDir, ec))
            if (e.is_regular_file() && IsYaml(e.path()))
                files.push_back(e.path().lexically_normal().string());
        // Directory iteration has no fixed order; sorting keeps the output the same from run to
        // run.
        std::sort(files.begin(), files.end());
    }

    std::vector<SceneError> all;
    std::set<std::string> seen, read;
    auto collect = [&](std::vector<SceneError> errors) {
        // Two scenes that include the same broken file both report it. The full printed text is
        // the key, so only the first copy is kept.
        for (auto& e : errors)
            if (seen.insert(e.ToString()).second) all.push_back(std::move(e));
    };
    size_t checked = 0;
    auto check = [&](const std::string& file) {
        scene::Compiler compiler;
        collect(Validate(file, compiler));
        // Remembers the files this compile read, includes among them, so the orphan pass can leave
        // them out.
        read.insert(compiler.files().begin(), compiler.files().end());
        ++checked;
    };
    for (const std::string& f : files) check(f);

    if (everything) {
        // Level files and other fragments are checked with the scene that includes them; one that
        // no scene includes is checked on its own.
        std::vector<std::string> orphans;
        for (const auto& e : fs::recursive_directory_iterator(scenesDir, ec))
            if (e.is_regular_file() && IsYaml(e.path()) && e.path().parent_path() != scenesDir) {
                const std::string f = e.path().lexically_normal().string();
                if (!read.count(f)) orphans.push_back(f);
            }
        std::sort(orphans.begin(), orphans.end());
        // Asked again because an earlier orphan may have pulled this one in: if a.yaml includes
        // b.yaml, checking a.yaml also covers b.yaml.
        for (const std::string& f : orphans)
            if (!read.count(f)) check(f);
        const fs::path templatesDir = SceneFiles::TemplatesDir();
        std::vector<std::string> templates;
        if (fs::is_directory(templatesDir, ec))
            for (const auto& e : fs::recursive_directory_iterator(templatesDir, ec))
                if (e.is_regular_file() && IsYaml(e.path()))
                    templates.push_back(
                        e.path().lexically_relative(templatesDir).replace_extension().generic_string());
        std::sort(templates.begin(), templates.end());
        for (const std::string& t : templates) {
            std::vector<SceneError> errors;
            // The empty location places errors in the template's own file. A template that a scene
            // already loaded comes straight from the cache; one that failed there is compiled
            // again, and `collect` drops the repeats.
            scene::FindTemplate(t, errors, {}, "template");
            collect(std::move(errors));
            ++checked;
        }
    }

    for (const SceneError& e : all) {
        SceneError shown = e;
        shown.file = Shown(e.file);
        out << shown.ToString() << "\n";
    }
    const size_t warnings = std::count_if(all.begin(), all.end(), [](const SceneError& e) { return e.warning; });
    const size_t errors = all.size() - warnings;
    const std::string warned =
        warnings ? ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") : "";
    // Warnings alone still return 0; the summary then reads, for example, "validate: 12 files, no
    // errors, 1 warning".
    if (errors == 0) {
        err << "validate: " << checked << (checked == 1 ? " file" : " files") << ", no errors" << warned << "\n";
        return 0;
    }
    err << "validate: " << errors << (errors == 1 ? " error" : " errors") << warned << "\n";
    return 1;
}

}  // namespace bv
