/*
 * Turns the words after `prefs` into a Command, then runs it against one PrefStore and prints the
 * result. Parse reads the whole command line before a store is opened, so a mistake in the last
 * argument still leaves the save file untouched. RunPrefsTool then picks the path, opens the
 * store, applies the reset ahead of the sets, and lists the contents once the changes are stored.
 * Failures go to `err` with exit code 2.
 */
#include "platform/prefs/prefs_tool.h"

#include <charconv>
#include <optional>
#include <utility>

#include "platform/prefs/prefs.h"

namespace bv {
namespace {

struct Command {
    std::optional<std::string> save;
    bool reset = false;
    std::vector<std::pair<std::string, int>> sets;
    bool help = false;
};

// from_chars stops at the first character it cannot use, so the end pointer is compared too: "12"
// gives 12, while "12x", "" and "3000000000" (out of range) give nullopt.
std::optional<int> ParseInt32(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Returns an error message, or empty when the command line is good.
std::string Parse(const std::vector<std::string>& args, Command* cmd) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasNext = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            cmd->help = true;
        } else if (arg == "--reset") {
            cmd->reset = true;
        } else if (arg == "--save") {
            if (!hasNext) return "--save needs a FILE";
            if (cmd->save) return "--save given more than once";
            cmd->save = args[++i];
            if (cmd->save->empty()) return "--save needs a FILE, and the path given is empty";
        } else if (arg == "--set") {
            if (!hasNext) return "--set needs KEY=VALUE";
            const std::string& kv = args[++i];
            // The first '=' splits the pair: "a=b=1" has key "a" and value "b=1", which is then
            // refused as a number.
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return "--set " + kv + ": expected KEY=VALUE";
            const std::string value = kv.substr(eq + 1);
            const std::optional<int> parsed = ParseInt32(value);
            if (!parsed) return "--set " + kv + ": value '" + value + "' is not a 32-bit integer";
            cmd->sets.emplace_back(kv.substr(0, eq), *parsed);
        } else {
            return "unknown argument '" + arg + "'";
        }
    }
    return {};
}

}  // namespace

int RunPrefsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Command cmd;
    if (const std::string problem = Parse(args, &cmd); !problem.empty()) {
        err << "barkvale prefs: " << problem << "; see barkvale prefs --help\n";
        return 2;
    }
    // Help wins over any valid option beside it, but a bad argument has already returned 2 above.
    if (cmd.help) {
        out << "usage: barkvale prefs [--save FILE] [--reset] [--set KEY=VALUE]...\n";
        return 0;
    }
    const std::string path = cmd.save ? *cmd.save : DefaultSavePath();
    if (path.empty()) {
        err << "barkvale prefs: no save location (neither XDG_DATA_HOME nor HOME is set); use --save FILE\n";
        return 2;
    }
    const bool writes = cmd.reset || !cmd.sets.empty();
    std::string error;
    const std::unique_ptr<PrefStore> store = PrefStore::OpenStrict(path, writes, &error);
    if (!store) {
        err << "barkvale prefs: " << error << "\n";
        return 2;
    }
    if (writes && !store->persistent()) {
        err << "barkvale prefs: " << path << " is read-only, so nothing was changed\n";
        return 2;
    }
    bool ok = true;
    if (cmd.reset) ok = store->DeleteAll() && ok;
    // The first failed change skips the remaining sets; changes made before it are not undone
    // here.
    for (const auto& [key, value] : cmd.sets) ok = ok && store->SetInt(key, value);
    if (!ok) {
        // The listing would show values that are not on disk: none is printed.
        err << "barkvale prefs: " << path << ": not every change could be saved (see the error above)\n";
        return 2;
    }
    for (const auto& [key, value] : store->All()) out << key << '=' << value << '\n';
    return 0;
}

}  // namespace bv
