// `barkvale levels`: every level of every mode as the level files give it, with validate's verdict
// on its file and the autoplay bot's result. The bots run as child processes of this program (the
// game keeps class-wide state, so one level per process), as many at once as there are cores.
#include "levels_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "help.h"
#include "level/level_file.h"
#include "level/level_presets.h"
#include "level/progress_keys.h"
#include "platform/core/json.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validate.h"
#include "version.h"

// POSIX leaves this declaration to the program. It has to stand outside the namespace, or it would
// name a different variable. Spawn passes it on, so the bots run with this process's environment.
extern char** environ;

namespace bv {

// The exit rule described here is worked out at the end of RunLevels: errors in the scene outside
// any level also give 1, warnings do not, and with --no-play winning is not asked for.
std::string LevelsHelp() {
    return std::string(
               "usage: barkvale levels [OPTIONS]\n"
               "Lists every level of every mode from the level files (content/scenes/gameplay/<mode>/<NN>.yaml):\n"
               "its file, instruction, the character the level flow gives its index, the component classes\n"
               "it uses, validate's verdict on its file, and the autoplay bot's result with the game time.\n"
               "The bots play in parallel, one process per level; on a terminal a progress line shows how\n"
               "many are done. Exit 0 when every level validates and is won, 1 otherwise.\n"
               "\n"
               "options:\n"
               "  --json               one JSON document: {\"levels\": [...], \"scene_errors\": [...]}\n"
               "  --markdown           the table of levels of docs/levels.md (with --no-play)\n"
               "  --no-play            list and validate only; the bots do not run\n"
               "  --jobs N             bots at once (default: the number of cores)\n"
               "  --scene NAME         the gameplay scene (default: gameplay)\n"
               "  --content DIR        the content folder\n"
               "  -h, --help           this text\n") +
           HelpFooter();
}

namespace {

// One level's line in the report. ListLevels fills in the description and validate's findings, and
// PlayAll adds the bot's outcome. The file keeps the compiler's spelling, because findings are
// matched to it by exact comparison; only the printers shorten it.
struct Row {
    int mode = 0, index = 0;
    std::string file, instruction, character;
    std::vector<std::string> classes;
    std::vector<SceneError> findings;  // validate's, on this level's file
    int errors = 0, warnings = 0;
    bool played = false, won = false;
    // Game time read from the bot's last line; stays 0 for a level that was not won.
    double seconds = 0;
    std::string result;  // the bot's last line
};

// Shortens a path for display when it lies under the current directory: in /work,
// /work/content/a.yaml prints as content/a.yaml, while /other/a.yaml would begin with ".." and is
// left whole.
std::string Shown(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path rel = std::filesystem::proximate(file, ec);
    if (ec || rel.empty() || *rel.begin() == "..") return file;
    return rel.string();
}

std::string InstructionOf(const scene::CompDef& def) {
    for (const scene::Val& v : def.fields)
        if (v.field->name == "instruction") return v.str;
    return {};
}

// Every level file the scene finds, in mode and index order.
std::vector<Row> ListLevels(const std::string& sceneFile, std::vector<SceneError>& sceneErrors) {
    scene::Compiler compiler;
    // Compile and Link write their errors here and the list is then dropped. The findings that get
    // reported come from ValidateScene below, so nothing is listed twice.
    std::vector<SceneError> errors;
    std::vector<scene::ObjDef> roots = compiler.Compile(sceneFile, errors);
    const scene::Linked linked = scene::Link(roots, false, errors, compiler.rootsIncomplete());
    std::vector<Row> rows;
    for (const LevelSite& site : FindLevelSites(linked)) {
        const scene::FlatObj& f = linked.objects[site.object];
        // The printers index kLevelModes with the mode, so a negative one must not become a row.
        if (site.mode < 0 || site.index < 0) continue;  // validate names it
        Row r;
        r.mode = site.mode;
        r.index = site.index;
        r.file = *f.def->loc.file;
        if (site.def) r.instruction = InstructionOf(*site.def);
        r.character = level::PresetName(level::PresetOf(site.mode, site.index));
        // The set drops repeats and sorts by name, which keeps the output the same from run to
        // run.
        std::set<std::string> classes;
        // A level's objects lie side by side in the linked list, the site's own first: object 10
        // with size 4 covers 10 to 13.
        for (uint32_t j = site.object; j < site.object + f.size; ++j)
            for (const scene::CompDef& c : linked.objects[j].def->components)
                if (c.cls != &ClassOf<LevelFile>()) classes.insert(c.cls->name);
        r.classes.assign(classes.begin(), classes.end());
        rows.push_back(std::move(r));
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // Compares the mode first and the index only on a tie, so level 12 of mode 0 comes before
        // level 0 of mode 1.
        return std::tie(a.mode, a.index) < std::tie(b.mode, b.index);
    });
    // Validate's findings go to the level whose file they are in; the rest are the scene's.
    for (SceneError& e : ValidateScene(sceneFile)) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.file == e.file; });
        if (it == rows.end()) {
            sceneErrors.push_back(std::move(e));
            continue;
        }
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // row.
        ++(e.warning ? it->warnings : it->errors);
        it->findings.push_back(std::move(e));
    }
    return rows;
}

std::string SelfPath() {
    std::error_code ec;
    // The kernel's link names the running binary, so the bots are this same program however it was
    // started. posix_spawn takes a path and does not search PATH.
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("barkvale") : p.string();
}

// A bot on one level, its output in a file of its own.
struct Child {
    pid_t pid = -1;
    // Position in the rows, which is where the result goes when this process ends.
    size_t row = 0;
    std::string output;
};

// Starts the program with the given words and does not wait for it. The pid is meaningful only
// when the result is true.
bool Spawn(const std::string& self, const std::vector<std::string>& words, const std::string& output, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the open above, since it copies the descriptor just opened. Both streams then
    // share one file position, so neither overwrites the other's lines.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Holds bare pointers into self and words, which must stay alive until posix_spawn returns.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

// "won Family level 3 in 19.92 s of game time", or the bot's reason.
void ReadResult(const std::string& output, int status, Row& r) {
    std::ifstream in(output);
    // Only the last line that is not empty counts, so whatever the bot prints earlier does no
    // harm.
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    r.played = true;
    r.won = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r.won) {
        // Searching from the end finds the " in " before the time. Skipping its four characters
        // leaves "19.92 s of game time", and atof stops at the space.
        const size_t at = last.rfind(" in ");
        if (at != std::string::npos) r.seconds = std::atof(last.c_str() + at + 4);
        r.result = "won";
    } else {
        const std::string prefix = "barkvale autoplay: ";
        // Removes the bot's own prefix, so "barkvale autoplay: out of time" is shown as "out of
        // time". A bot that printed nothing gets "no result".
        r.result = last.starts_with(prefix) ? last.substr(prefix.size()) : last.empty() ? "no result" : last;
        // Replaces the text above, because the last line before a crash does not tell how the
        // process ended.
        if (WIFSIGNALED(status)) r.result = "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    }
}

// Keeps up to jobs bots running and starts the next as soon as one ends. At each step next equals
// done plus the number running, so the loop ends once every row has a result. With no rows it
// starts nothing.
void PlayAll(std::vector<Row>& rows, const std::string& content, const std::string& sceneName, unsigned jobs,
             std::ostream& err) {
    const std::string self = SelfPath();
    // The progress line rewrites itself with carriage returns, which would only clutter a
    // redirected stream.
    const bool progress = isatty(STDERR_FILENO);
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    // The process id keeps two runs at the same time apart, and the row number added later keeps
    // the bots of one run apart.
    const std::string stem = (tmp / ("barkvale-levels-" + std::to_string(getpid()) + "-")).string();
    std::vector<Child> running;
    size_t next = 0, done = 0;
    auto show = [&] {
        if (progress)
            err << "\rlevels: " << done << " of " << rows.size() << " played, " << running.size() << " playing"
                << std::flush;
    };
    while (done < rows.size()) {
        while (running.size() < jobs && next < rows.size()) {
            Row& r = rows[next];
            Child c;
            c.row = next++;
            c.output = stem + std::to_string(c.row);
            const std::vector<std::string> words = {"autoplay", "--mode", std::to_string(r.mode), "--level",
                                                    std::to_string(r.index), "--content", content, "--scene",
                                                    sceneName};
            // A bot that cannot start counts as done, or the outer loop would wait for it forever.
            // Its row stays not won, so the command still returns 1.
            if (!Spawn(self, words, c.output, c.pid)) {
                r.played = true;
                r.result = "could not start the bot";
                ++done;
                continue;
            }
            running.push_back(c);
        }
        show();
        // Happens when the remaining starts all failed: there is no child left to wait for.
        if (running.empty()) break;
        int status = 0;
        // Waits for whichever child ends first, so one long level does not keep the other places
        // idle.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = std::find_if(running.begin(), running.end(), [&](const Child& c) { return c.pid == pid; });
        if (it == running.end()) continue;
        // The output must be read before its file is removed, and the erase comes last because it
        // invalidates the iterator.
        ReadResult(it->output, status, rows[it->row]);
        std::filesystem::remove(it->output);
        running.erase(it);
        ++done;
    }
    // Returns to the start of the line and clears it, so the report does not begin behind leftover
    // progress text.
    if (progress) err << "\r\033[K" << std::flush;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

// Errors hide warnings: a row with 2 errors and 3 warnings reads "2 errors".
std::string Verdict(const Row& r) {
    if (r.errors) return std::to_string(r.errors) + (r.errors == 1 ? " error" : " errors");
    if (r.warnings) return std::to_string(r.warnings) + (r.warnings == 1 ? " warning" : " warnings");
    return "ok";
}

// The three printers share one signature, because RunLevels picks between them in a single
// conditional expression, which needs the same function type in each branch.
void PrintText(const std::vector<Row>& rows, const std::vector<SceneError>& sceneErrors, bool played,
               std::ostream& out) {
    for (const SceneError& e : sceneErrors) {
        SceneError shown = e;
        shown.file = Shown(e.file);
        out << shown.ToString() << "\n";
    }
    for (const Row& r : rows) {
        char head[64];
        // The padding to nine fits the longest mode name, Adventure, so the numbers line up:
        // Family is followed by four spaces and then 03.
        std::snprintf(head, sizeof head, "%-9s %02d", kLevelModes[r.mode], r.index);
        out << head << "  " << Shown(r.file) << "  " << r.character << "  validate: " << Verdict(r);
        if (played) out << "  bot: " << (r.won ? "won in " + Seconds(r.seconds) + " s" : r.result);
        out << "\n    " << r.instruction << "\n    classes:";
        for (const std::string& c : r.classes) out << " " << c;
        out << "\n";
        for (const SceneError& e : r.findings) {
            SceneError shown = e;
            shown.file = Shown(e.file);
            out << "    " << shown.ToString() << "\n";
        }
    }
}

// The table of levels in docs/levels.md: what the files say, not how a run went.
void PrintMarkdown(const std::vector<Row>& rows, const std::vector<SceneError>&, bool, std::ostream& out) {
    out << "| level | character | file | instruction |\n|---|---|---|---|\n";
    for (const Row& r : rows) {
        std::string text = r.instruction;
        // A bare pipe would end the table cell. The step of 2 passes the backslash and the pipe;
        // with 1 the search would find the same pipe again and never finish.
        for (size_t at = 0; (at = text.find('|', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\|");
        char level[32];
        std::snprintf(level, sizeof level, "%s %02d", kLevelModes[r.mode], r.index);
        // Cuts everything before the last "gameplay/", so the table does not depend on where the
        // content folder lies. A path without that part is kept whole.
        const std::string file = r.file.substr(r.file.rfind("gameplay/") == std::string::npos ? 0 : r.file.rfind("gameplay/"));
        out << "| " << level << " | " << r.character << " | `" << file << "` | " << text << " |\n";
    }
}

void Strings(std::string& out, const std::vector<std::string>& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        AppendJsonString(out, list[i]);
    }
    out += ']';
}

// Gives each finding as one string, worded as in the text report, rather than as an object with
// fields.
void Findings(std::string& out, const std::vector<SceneError>& list) {
    std::vector<std::string> lines;
    for (const SceneError& e : list) {
        SceneError shown = e;
        shown.file = Shown(e.file);
        lines.push_back(shown.ToString());
    }
    Strings(out, lines);
}

void PrintJson(const std::vector<Row>& rows, const std::vector<SceneError>& sceneErrors, bool played,
               std::ostream& out) {
    std::string s = "{\"levels\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // The comma goes before every entry but the first, so none is left hanging after the last.
        s += i ? ",\n  " : "\n  ";
        s += "{\"mode\": ";
        AppendJsonString(s, kLevelModes[r.mode]);
        s += ", \"index\": " + std::to_string(r.index) + ", \"file\": ";
        AppendJsonString(s, Shown(r.file));
        s += ", \"instruction\": ";
        AppendJsonString(s, r.instruction);
        s += ", \"character\": ";
        AppendJsonString(s, r.character);
        s += ", \"classes\": ";
        Strings(s, r.classes);
        s += ", \"validate\": {\"errors\": " + std::to_string(r.errors) + ", \"warnings\": " +
             std::to_string(r.warnings) + ", \"findings\": ";
        Findings(s, r.findings);
        s += "}, \"bot\": ";
        // Null means the bots were not run, which a reader can tell from a level that was played
        // and lost.
        if (!played) {
            s += "null";
        } else {
            s += "{\"won\": " + std::string(r.won ? "true" : "false") + ", \"seconds\": " + Seconds(r.seconds) +
                 ", \"result\": ";
            AppendJsonString(s, r.result);
            s += "}";
        }
        s += "}";
    }
    s += "\n], \"scene_errors\": ";
    Findings(s, sceneErrors);
    s += "}\n";
    out << s;
}

}  // namespace

// Reads "training/12" as mode 1, index 12, and "2/0" as mode 2, index 0. On failure the outputs
// may already have been changed, so they count only when the result is true.
bool ParseModeLevel(const std::string& level, int& mode, int& index) {
    const size_t slash = level.find('/');
    if (slash == std::string::npos) return false;
    const std::string m = level.substr(0, slash), l = level.substr(slash + 1);
    mode = -1;
    for (int k = 0; k < 3; ++k) {
        std::string lower = kLevelModes[k];
        // Plain ASCII arithmetic that expects a capital first letter: F becomes f.
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        if (m == kLevelModes[k] || m == lower || m == std::to_string(k)) mode = k;
    }
    // At most two characters, all digits, so stoi can neither throw nor overflow. This also turns
    // away "-1" and a second slash.
    if (mode < 0 || l.empty() || l.size() > 2 || !std::all_of(l.begin(), l.end(), ::isdigit)) return false;
    index = std::stoi(l);
    return index < keys::LevelCount(mode);
}

// Prints the findings to out and the one-line summary to err. Returns 2 for a malformed level, 1
// for errors or a level without a file, and 0 otherwise, even with warnings.
int ValidateLevel(const std::string& level, const std::string& sceneName, std::ostream& out, std::ostream& err) {
    int mode = 0, index = 0;
    if (!ParseModeLevel(level, mode, index)) {
        err << "barkvale validate: --level takes MODE/LEVEL (Family/3, training/12, 2/0), not \"" << level << "\"\n";
        return 2;
    }
    std::vector<SceneError> sceneErrors;
    const std::vector<Row> rows = ListLevels(SceneFiles::SceneFile(sceneName), sceneErrors);
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.mode == mode && r.index == index; });
    char name[32];
    std::snprintf(name, sizeof name, "%s %02d", kLevelModes[mode], index);
    std::vector<SceneError> shown;
    for (const SceneError& e : sceneErrors)
        if (!e.warning) shown.push_back(e);  // the scene's own errors stop this level too
    if (it != rows.end()) shown.insert(shown.end(), it->findings.begin(), it->findings.end());
    for (const SceneError& e : shown) {
        SceneError s = e;
        s.file = Shown(e.file);
        out << s.ToString() << "\n";
    }
    // Checked only after the findings are printed, since an error in the scene may be the reason
    // the level is absent.
    if (it == rows.end()) {
        err << "validate: " << name << " has no level file in \"" << sceneName << "\"\n";
        return 1;
    }
    // Counts the printed list, not the row's own totals, so the scene's errors are included in the
    // summary and the exit code.
    const size_t warnings = static_cast<size_t>(std::count_if(shown.begin(), shown.end(), [](const SceneError& e) { return e.warning; }));
    const size_t errors = shown.size() - warnings;
    err << "validate: " << name << " (" << Shown(it->file) << "), " << (errors ? std::to_string(errors) : "no")
        << (errors == 1 ? " error" : " errors");
    if (warnings) err << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
    err << "\n";
    return errors ? 1 : 0;
}

int RunLevels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string prefix = "barkvale levels: ";
    // When both formats are asked for, markdown wins, because the choice of printer tests it
    // first.
    bool json = false, markdown = false, play = true;
    // hardware_concurrency may return 0 when the number is unknown, and PlayAll needs at least one
    // job.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string content, sceneName = "gameplay";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that lacks its value falls through to the last branch and is reported as
        // incomplete.
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            out << LevelsHelp();
            return 0;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--markdown") {
            markdown = true;
        } else if (a == "--no-play") {
            play = false;
        } else if ((a == "--content" || a == "--scene") && hasValue && !args[i + 1].empty()) {
            (a == "--content" ? content : sceneName) = args[++i];
        } else if (a == "--jobs" && hasValue) {
            const std::string& v = args[++i];
            const int n = std::atoi(v.c_str());
            // Converting the number back and comparing rejects what atoi lets through: "4x" and
            // "04" both read as 4 but do not equal "4".
            if (n < 1 || n > 256 || std::to_string(n) != v) {
                err << prefix << "--jobs takes a whole number from 1 to 256, not \"" << v << "\"\n";
                return 2;
            }
            jobs = static_cast<unsigned>(n);
        } else {
            err << prefix << "unknown or incomplete option \"" << a << "\"; see barkvale levels --help\n";
            return 2;
        }
    }
    std::vector<std::string> tried;
    const std::string dir = FindContentDir(content, sceneName, tried);
    if (dir.empty()) {
        err << prefix << NoContentMessage(sceneName, tried) << "\n";
        return 2;
    }
    // Has to be set before ListLevels looks up and compiles the scene.
    Assets::SetContentDir(dir);
    std::vector<SceneError> sceneErrors;
    std::vector<Row> rows = ListLevels(SceneFiles::SceneFile(sceneName), sceneErrors);
    // The bots get the folder found here as an absolute path, so they do not search for one
    // themselves.
    if (play) PlayAll(rows, std::filesystem::absolute(dir).string(), sceneName, jobs, err);
    (markdown ? PrintMarkdown : json ? PrintJson : PrintText)(rows, sceneErrors, play, out);
    const bool sceneFails = std::any_of(sceneErrors.begin(), sceneErrors.end(), [](const SceneError& e) { return !e.warning; });
    const bool allGood = !sceneFails && std::all_of(rows.begin(), rows.end(), [&](const Row& r) {
        // Without bots r.won is false for each row, so it is consulted only when they played.
        return r.errors == 0 && (!play || r.won);
    });
    // The other two formats leave out this summary; their caller has the exit code.
    if (!json && !markdown) {
        const size_t won = static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.won; }));
        err << "levels: " << rows.size() << (rows.size() == 1 ? " level" : " levels");
        if (play) err << ", " << won << " won";
        err << (allGood ? "" : "; some levels need work") << "\n";
    }
    return allGood ? 0 : 1;
}

}  // namespace bv
