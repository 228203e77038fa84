/*
 * Turns the words of the command line into one command call and its exit code. RunBarkvale looks
 * the first word up in kCommands, answers a help request from the table entry, and otherwise hands
 * the remaining words to the entry's function together with a Context. The play and run commands
 * meet in Run, which checks everything that can be refused before it opens the log and starts
 * either the desktop hook or RunHeadless. Validation resolves its content folder and scene files
 * here, then passes the checking on.
 */
#include "commands.h"

#include <sys/stat.h>

#include <filesystem>

#include "autoplay.h"
#include "components_tool.h"
#include "help.h"
#include "levels_command.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_tool.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validate.h"
#include "session.h"
#include "tree.h"
#include "version.h"

namespace bv {
namespace {

// Passed down to every command. The streams and hooks are references to RunBarkvale's own
// arguments, so a Context must not outlive that call; the words are a copy.
struct Context {
    std::ostream& out;
    std::ostream& err;
    const AppHooks& hooks;
    std::vector<std::string> commandLine;  // every word, for the log's header
};

int Run(const std::string& name, const std::vector<std::string>& args, const Context& c);

int Play(const std::vector<std::string>& args, const Context& c) { return Run("play", args, c); }
int RunCommand(const std::vector<std::string>& args, const Context& c) { return Run("run", args, c); }
int Components(const std::vector<std::string>& args, const Context& c) {
    return RunComponentsTool(args, c.out, c.err);
}
int Validate(const std::vector<std::string>& args, const Context& c);
int PrefsCommand(const std::vector<std::string>& args, const Context& c) { return RunPrefsTool(args, c.out, c.err); }
// Declared ahead because the table below needs its address, while its body searches that same
// table through FindCommand.
int Help(const std::vector<std::string>& args, const Context& c);
int Autoplay(const std::vector<std::string>& args, const Context& c) { return RunAutoplay(args, c.out, c.err); }
int Tree(const std::vector<std::string>& args, const Context& c) { return RunTree(args, c.out, c.err); }
int Levels(const std::vector<std::string>& args, const Context& c) { return RunLevels(args, c.out, c.err); }

// The program's commands. A new one is a line here: its name, a line for `barkvale --help`, its help
// text and its entry point (which gets the words after the command's name).
struct CommandEntry {
    const char* name;
    const char* summary;
    std::string (*help)();
    int (*run)(const std::vector<std::string>& args, const Context& c);
};
// ProgramHelp prints the rows in this order. The "play" row has to stay: a command line that
// starts with an option is looked up under that name.
const CommandEntry kCommands[] = {
    {"play", "the game in a window (the default command)", PlayHelp, Play},
    {"run", "run --headless: the game without a window, at a fixed frame time", RunHelp, RunCommand},
    {"components", "every component class with its fields and operations", ComponentsHelp, Components},
    {"validate", "checks scene files without running them", ValidateHelp, Validate},
    {"prefs", "shows or edits a save", PrefsHelp, PrefsCommand},
    {"tree", "tree [--scene NAME] [--json]: a scene's objects, components and field values", TreeHelp, Tree},
    {"autoplay", "autoplay --mode M --level L: a bot plays one level through, headless", AutoplayHelp, Autoplay},
    {"levels", "levels [--json]: every level, its file, character, classes, validate's verdict, the bot's result", LevelsHelp, Levels},
    {"help", "help COMMAND: the options of a command (also: barkvale COMMAND --help)", HelpHelp, Help},
};

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid; null means no such command.
const CommandEntry* FindCommand(const std::string& name) {
    for (const CommandEntry& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

std::string ProgramHelp() {
    std::string s = VersionLine() + "\nusage: barkvale [COMMAND] [OPTIONS]\n\ncommands:\n";
    for (const CommandEntry& c : kCommands) {
        std::string name = c.name;
        // Pads the name to a 14-character column, so "play" gets ten spaces, in line with the
        // --version row below. A name of 14 characters or more would lose its gap or its end.
        name.resize(14, ' ');
        s += "  " + name + c.summary + "\n";
    }
    s += "\n  --version     the version and the commit it was built from\n";
    return s + HelpFooter();
}

int Help(const std::vector<std::string>& args, const Context& c) {
    if (args.empty()) {
        c.out << ProgramHelp();
        return 0;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        c.out << HelpHelp();
        return 0;
    }
    const CommandEntry* command = args.size() == 1 ? FindCommand(args[0]) : nullptr;
    if (!command) {
        c.err << "barkvale help: no command named \"" << args[0] << "\"; see barkvale --help\n";
        return 2;
    }
    c.out << command->help();
    return 0;
}

// Takes `--content DIR` out of the words, which the scene validator does not know.
bool TakeContent(std::vector<std::string>& args, std::string& content, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--content") continue;
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = "--content needs a folder";
            return false;
        }
        content = args[i + 1];
        // Removes the option and its value: from {"--content", "data", "gameplay"} only "gameplay"
        // is left. Only the first --content is taken; a second one stays in the words and Validate
        // refuses it as an unknown option.
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    return true;
}

// Works on a copy of the words, since TakeContent erases from them. What remains is either --level
// with its value or scene names, and each named scene file must exist before a check starts.
int Validate(const std::vector<std::string>& given, const Context& c) {
    std::vector<std::string> args = given;
    std::string content, error;
    if (!TakeContent(args, content, error)) {
        c.err << "barkvale validate: " << error << "; see barkvale validate --help\n";
        return 2;
    }
    std::vector<std::string> names;
    std::string level;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A --level that is the last word has no value, so it falls through to the unknown option
        // message.
        if (a == "--level" && i + 1 < args.size()) {
            level = args[++i];
            continue;
        }
        if (a.starts_with("-")) {
            c.err << "barkvale validate: unknown option \"" << a << "\"; see barkvale validate --help\n";
            return 2;
        }
        names.push_back(a);
    }
    if (!level.empty() && names.size() > 1) {
        c.err << "barkvale validate: --level checks one level of one gameplay scene; see barkvale validate --help\n";
        return 2;
    }
    // Filling in the default scene guarantees that names[0] exists when ValidateLevel is called at
    // the end.
    if (!level.empty() && names.empty()) names.push_back("gameplay");
    std::vector<std::string> tried;
    const std::string dir = FindContentDir(content, names.empty() ? std::string() : names[0], tried);
    if (dir.empty()) {
        c.err << "barkvale validate: " << NoContentMessage(names.empty() ? std::string() : names[0], tried) << "\n";
        return 2;
    }
    Assets::SetContentDir(dir);
    // A scene that is not there is a file that cannot be read, not a finding of the check.
    for (const std::string& n : names) {
        const std::string file = SceneFiles::SceneFile(n);
        // With an error code is_regular_file returns false instead of throwing, so a path that
        // cannot be examined is reported like a missing one.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            c.err << "barkvale validate: " << file << ": no such scene file\n";
            return 2;
        }
    }
    if (!level.empty()) return ValidateLevel(level, names[0], c.out, c.err);
    return RunValidateTool(names, c.out, c.err);
}

// The log of a game, open from before the sound device starts until the run is over.
class RunLog {
public:
    // A log that cannot be opened costs only a warning, and the game still runs. The header names
    // the save in this order: the one given, none on disk for a headless run, else the default
    // path.
    RunLog(const RunOptions& options, const std::vector<std::string>& commandLine) {
        const std::string path = DefaultLogPath();
        if (path.empty() || !OpenLogFile(path))
            LogWarning("cannot write the log file " + (path.empty() ? std::string("(no $XDG_STATE_HOME or $HOME)") : path));
        std::string words;
        for (const std::string& w : commandLine) words += " " + w;
        const std::string save = !options.save.empty() ? options.save
                                 : options.headless   ? std::string("in memory (no --save: the player's save is not used)")
                                                      : DefaultSavePath();
        LogInfo(VersionLine() + "; command line: barkvale" + words + "; save: " + save);
    }
    // Closing in the destructor covers every way out of Run. Copying is deleted because a
    // destroyed copy would close the log while the run still writes to it.
    ~RunLog() { CloseLogFile(); }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;
};

// The name sets the message prefix and tells the option parser whether this is "run". Each refusal
// returns 2 before RunLog exists, so a mistyped command line does not open the log.
int Run(const std::string& name, const std::vector<std::string>& args, const Context& c) {
    const std::string prefix = "barkvale " + name;
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(args, name == "run", options, error)) {
        c.err << prefix << ": " << error << "; see " << prefix << " --help\n";
        return 2;
    }
    options.command = name;
    // A scene given as a path must be a regular file: a pipe or a device would block or never end.
    if (options.scene.ends_with(".yaml")) {
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file passes. A path that stat cannot
        // find is let through here.
        if (::stat(options.scene.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            c.err << prefix << ": " << options.scene << " is "
                  << (S_ISDIR(st.st_mode) ? "a directory" : S_ISFIFO(st.st_mode) ? "a named pipe" : "not a regular file")
                  << ", not a scene file\n";
            return 2;
        }
    }
    std::vector<std::string> tried;
    const std::string content = FindContentDir(options.content, options.scene, tried);
    if (content.empty()) {
        c.err << prefix << ": " << NoContentMessage(options.scene, tried) << "\n";
        return 2;
    }
    options.content = content;
    // Calling an empty std::function would throw, so the hook is tested first. A headless run does
    // not need it.
    if (!options.headless && !c.hooks.play) {
        c.err << prefix << ": this build has no window (it was built without the desktop player); "
              << "try: barkvale run --headless\n";
        return 2;
    }
    // Must be a named local: it then lives until the game below has returned, where a temporary
    // would close the log at once.
    RunLog log(options, c.commandLine);
    if (options.headless) return RunHeadless(options, c.out, c.err);
    return c.hooks.play(options, c.out, c.err);
}

}  // namespace

// Steps the session until Check reports something other than Running. A failed outcome gives 1, a
// start or file error 2, and any other end 0.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    GameSession session(options);
    std::string error;
    if (!session.Start(out, error)) {
        err << "barkvale run: " << error << "\n";
        return 2;
    }
    std::string message;
    GameSession::Outcome outcome = GameSession::Outcome::Running;
    // The frame comes before the check, so at least one frame is played even if the end condition
    // holds from the start.
    while (outcome == GameSession::Outcome::Running) {
        session.Frame(options.dt);
        outcome = session.Check(message);
    }
    // A failed run's recording is kept too: it shows how the failure came about.
    if (!session.FinishProfile(err, error) || !session.FinishRecording(error)) {
        err << "barkvale run: " << error << "\n";
        return 2;
    }
    // Tested only after the profile and recording are finished, so an error in writing those
    // returns 2 even for a failed run.
    if (outcome == GameSession::Outcome::Failed) {
        err << "barkvale run: " << message << "\n";
        return 1;
    }
    // Reached only when the run did not fail, so a failed run skips both steps. If the trace
    // cannot be finished, SaveKept is not called.
    if (!session.FinishTrace(error) || !session.SaveKept(error)) {
        err << "barkvale run: " << error << "\n";
        return 2;
    }
    return 0;
}

int RunBarkvale(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AppHooks& hooks) {
    const Context context{out, err, hooks, args};
    // Only the exact value "1" turns debug logging on; "true" or "10" does not. It is set before
    // any command starts.
    if (const char* debug = std::getenv("BARKVALE_DEBUG"); debug && std::string_view(debug) == "1") SetDebugLogging(true);
    if (args.empty()) return Play({}, context);
    const std::string& first = args.front();
    if (first == "--version" || first == "-V") {
        if (args.size() > 1) {
            err << "barkvale: " << first << " takes no arguments, not \"" << args[1] << "\"\n";
            return 2;
        }
        out << VersionLine() << "\n";
        return 0;
    }
    if (first == "--help" || first == "-h") {
        out << ProgramHelp();
        return 0;
    }
    // `barkvale --scene X` is `barkvale play --scene X`.
    const bool implicitPlay = first.starts_with("-");
    const CommandEntry* command = implicitPlay ? FindCommand("play") : FindCommand(first);
    if (!command) {
        err << "barkvale: unknown command \"" << first << "\"; see barkvale --help\n";
        return 2;
    }
    // With implicit play the first word is itself an option and is kept: "--scene X" passes both
    // words on, while "run --headless" passes only "--headless".
    const std::vector<std::string> rest(implicitPlay ? args.begin() : args.begin() + 1, args.end());
    // Help is left out because it reads --help itself. For the others the word counts at any
    // position, so "validate gameplay --help" prints the help and checks nothing.
    if (command->run != Help)
        for (const std::string& a : rest)
            if (a == "--help" || a == "-h") {
                out << command->help();
                return 0;
            }
    return command->run(rest, context);
}

}  // namespace bv
