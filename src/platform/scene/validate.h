// `barkvale validate`: loads scene files without running them and reports every error, one per line
// as FILE:LINE:COLUMN: field path: message. Component classes can add their own checks (fields that
// only make sense together, for instance); they run on the built, never started, components.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/scene/scene_error.h"

namespace bv {

// Collects what a component check finds; `field` names the field the problem is about. Errors make
// `validate` fail; warnings are printed ("warning: ...") and leave the exit code alone.
class CheckReport {
public:
    virtual ~CheckReport() = default;
    virtual void Error(std::string_view field, std::string_view message) = 0;
    virtual void Warning(std::string_view field, std::string_view message) = 0;

    // A list indexed by a breed key ("selecteddog", "selectedpuppy") needs one entry per breed.
    void BreedList(std::string_view field, size_t size, std::string_view key = "selecteddog");
    // A state that is played by name on a character whose controller the scene does not fix (the
    // active character, whoever walks in): a warning unless some animator controller of the content
    // (animators/NAME.yaml) has a state of that name. Empty names are skipped.
    void AnimatorState(std::string_view field, std::string_view state);
    static constexpr size_t kBreeds = 4;
};

using ComponentCheck = std::function<void(const Component&, CheckReport&)>;
int RegisterComponentCheck(const ClassInfoBase& cls, ComponentCheck check);
// Runs `check` on every component of class T that the validator builds (never started). The id
// removes the check again (tests).
template <class T>
int RegisterComponentCheck(std::function<void(const T&, CheckReport&)> check) {
    return RegisterComponentCheck(ClassOf<T>(), [check = std::move(check)](const Component& c, CheckReport& r) {
        check(static_cast<const T&>(c), r);
    });
}
void RemoveComponentCheck(int id);

namespace scene {
struct Linked;
class Builder;
}  // namespace scene
// A check of a whole scene (how its objects refer to each other), run by the validator after the
// component checks on the compiled tree and its built, never started, components.
using SceneCheck = std::function<void(const scene::Linked&, const scene::Builder&, std::vector<SceneError>&)>;
int RegisterSceneCheck(SceneCheck check);
void RemoveSceneCheck(int id);

// Every error of one scene (by name or path to its file), its includes and the templates it uses,
// then of the component checks when the file itself is clean.
std::vector<SceneError> ValidateScene(std::string_view nameOrFile);

// `args` are the words after `validate`: scene names or paths to .yaml files; none means every scene
// under the scenes folder (and every file there that no scene includes, and every template).
// Returns 0 when clean, 1 when any error was found, 2 for a bad command line.
int RunValidateTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bv
