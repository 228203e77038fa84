#include "commands.h"

#include "platform/core/engine.h"
#include "platform/prefs/prefs_tool.h"
#include "platform/scene/validate.h"
#include "session.h"

namespace bv {
namespace {

int ListComponents(std::ostream& out) {
    for (const ClassInfoBase* info : Registry::All()) out << Registry::Describe(*info);
    return 0;
}

}  // namespace

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    GameSession session(options);
    std::string error;
    if (!session.Start(out, error)) {
        err << "barkvale run: " << error << "\n";
        return 2;
    }
    std::string message;
    GameSession::Outcome outcome = GameSession::Outcome::Running;
    while (outcome == GameSession::Outcome::Running) {
        session.Frame(options.dt);
        outcome = session.Check(message);
    }
    if (outcome == GameSession::Outcome::Failed) {
        err << "barkvale run: " << message << "\n";
        return 1;
    }
    return 0;
}

int RunBarkvale(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AppHooks& hooks) {
    const std::string command = args.empty() ? "play" : args.front();
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    if (command == "components") {
        if (!rest.empty()) {
            err << "barkvale components: takes no arguments\n";
            return 2;
        }
        return ListComponents(out);
    }
    if (command == "prefs") return RunPrefsTool(rest, out, err);
    if (command == "validate") return RunValidateTool(rest, out, err);
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    // `barkvale --scene X` is `barkvale play --scene X`.
    const bool implicitPlay = command.starts_with("--");
    if (command == "run" || command == "play" || implicitPlay) {
        const std::vector<std::string>& words = implicitPlay ? args : rest;
        const char* name = command == "run" ? "barkvale run" : "barkvale play";
        RunOptions options;
        std::string error;
        if (!ParseRunOptions(words, command == "run", options, error)) {
            err << name << ": " << error << "\n" << kUsage;
            return 2;
        }
        if (options.headless) return RunHeadless(options, out, err);
        if (!hooks.play) {
            err << name << ": this build has no window (it was built without the desktop player); "
                << "try: barkvale run --headless\n";
            return 2;
        }
        return hooks.play(options, out, err);
    }
    err << "barkvale: unknown command \"" << command << "\"\n" << kUsage;
    return 2;
}

}  // namespace bv
