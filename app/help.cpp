/*
 * Assembles the command-line help from string literals, with no state and no input. Two shared
 * blocks hold what several commands have in common: the run options, used by play and run, and the
 * footer, which ends each text here. The functions put a command's own usage and options in front
 * of these blocks and return a new string, leaving the printing to the caller. Everything is plain
 * text: defaults and limits are written out by hand rather than taken from the code that applies
 * them, so a changed default has to be changed here as well.
 */
#include "help.h"

namespace bv {
namespace {

// Starts with a newline, which leaves a blank line after whatever options precede it. Option texts
// that say "see below" point into this block, for the content folder and for the save file, so it
// has to come last. The exit codes are a promise to scripts that call the program: RunLevels, for
// one, returns 2 for bad arguments or missing content and 1 for a failed check.
constexpr const char* kFooter =
    "\n"
    "exit codes:\n"
    "  0  done as asked\n"
    "  1  a check failed: a script expectation, --until, a validation error, an autoplay level not won\n"
    "  2  bad arguments, or a file that cannot be read or written\n"
    "\n"
    "environment:\n"
    "  BV_CONTENT      the content folder, when --content is not given\n"
    "  XDG_DATA_HOME   holds the save: $XDG_DATA_HOME/barkvale/prefs.db\n"
    "                  (default ~/.local/share/barkvale/prefs.db)\n"
    "  XDG_STATE_HOME  holds the log: $XDG_STATE_HOME/barkvale/barkvale.log, each run appended;\n"
    "                  past 4 MiB it becomes barkvale.log.1 (default ~/.local/state/barkvale/)\n"
    "  XDG_CACHE_HOME  holds the walkable meshes baked from the levels: $XDG_CACHE_HOME/barkvale/navmesh\n"
    "                  (default ~/.cache/barkvale/navmesh; safe to delete)\n"
    "\n"
    "The content folder is --content, else the first of $BV_CONTENT, the folder installed with the\n"
    "program (<prefix>/share/barkvale/content) and ./content that holds the scene.\n";

// Has no heading of its own and continues the "options:" list its caller has begun. It ends with
// the --help entry, so play and run do not list that themselves. Descriptions start after 23
// characters, and continuation lines are indented by as many spaces. At the headless default of
// 1/60 s a frame, the 600 frames make 10 seconds of game time and the limit of 36000 makes ten
// minutes.
constexpr const char* kRunOptions =
    "  --scene NAME         the scene to start in (default: splash), or a path to a .yaml file\n"
    "  --mode M --level L   opens level L of mode M (0 Family, 1 Training, 2 Adventure) at once, in\n"
    "                       the gameplay scene unless --scene names another; the save's next level\n"
    "                       of that mode becomes L (default: none, the front end first). L counts\n"
    "                       from 0, as the save, the level files and traces do; messages name the\n"
    "                       level as the game shows it, from 1 (--level 0 is \"Family level 1\")\n"
    "  --script FILE        scripted input and checks, a YAML list of steps (default: none)\n"
    "  --trace FILE|-       what happened, one JSON object a line; - is the standard output\n"
    "                       (default: none)\n"
    "  --frames N           stop after N frames (default: none; a headless run with nothing else\n"
    "                       to end it plays 600)\n"
    "  --until CONDITION    stop as soon as CONDITION holds, fail when it still does not after\n"
    "                       --frames frames (default limit 36000)\n"
    "  --seed N             seeds the game's random numbers and the ad simulator, 0..4294967295\n"
    "                       (default: a fresh seed each run)\n"
    "  --date YYYY-MM-DD    the device clock's date for the run, 1970-01-01 to 2199-12-31; it\n"
    "                       moves on with the frames\n"
    "                       (default: the system clock)\n"
    "  --time HH:MM         the device clock's time of day (default: the system clock; 12:00 when\n"
    "                       only --date is given)\n"
    "  --ads SETTINGS       how the simulated ads and consent step answer, comma-separated:\n"
    "                       fill=yes|no|RATE, load=fails, show=fails, close=early,\n"
    "                       consent=unknown|required|not-required|obtained, answer=obtained|refused,\n"
    "                       consent-update=fails, consent-form=fails, privacy-form=fails,\n"
    "                       privacy=required|not-required, second=no-fill|fails|unsupported, offline\n"
    "                       (default: every ad fills, no consent needed; the README lists them)\n"
    "  --content DIR        the content folder (default: see below)\n"
    "  --profile [FILE]     times each phase of every frame (hooks by component class, physics,\n"
    "                       navigation, UI, ...), prints the top costs at exit and writes each\n"
    "                       frame's figures to FILE, tab-separated, when one is named (default: off)\n"
    "  -h, --help           this text\n";

}  // namespace

// Gives code outside this file the same ending; LevelsHelp appends it to a text it builds itself.
std::string HelpFooter() { return kFooter; }

// --save, --dt and --record are described here and again in RunHelp instead of in the shared
// block, because their defaults or effects differ: without --dt this command runs in real time, a
// headless run at 1/60 s. The window size 1280x720 is spelled out three times in this text, and
// all three have to agree.
std::string PlayHelp() {
    // The first literal is wrapped in std::string because two character pointers cannot be added.
    // Neighbouring literals are joined by the compiler with nothing between them, so each line
    // needs its own newline at the end.
    return std::string(
               "usage: barkvale [play] [OPTIONS]\n"
               "The game in a window (1280x720, resizable), on the player's save.\n"
               "\n"
               "options:\n"
               "  --save FILE          the save file (default: the player's save, see below)\n"
               "  --dt SECONDS         a fixed frame time above 0 and at most 1/3 (default: real time)\n"
               "  --screenshot FILE.png  writes the window's image when the run ends (needs --frames,\n"
               "                       --until or --script)\n"
               "  --size WxH           the window's size in pixels (default: 1280x720)\n"
               "  --fullscreen         full screen (default: a window)\n"
               "  --show-triggers      draws trigger volumes (default: only with the F3 overlay)\n"
               "  --stay               keeps the window open after the script's end (default: it closes)\n"
               "  --watch              loads the running scene again when one of its files (the scene,\n"
               "                       its includes, its templates) changes, on the same mode and level\n"
               "  --record FILE        writes the session's input to FILE as a script that\n"
               "                       `barkvale run --headless --script FILE` replays; the run plays at a\n"
               "                       fixed frame time (--dt, default 1/60) and seed (--seed, default 1),\n"
               "                       in a 1280x720 window\n") +
           kRunOptions + kFooter;
}

// Lists only what differs from play before adding the shared options. Window options such as
// --size, --fullscreen and --watch are left out, so an option that suits both commands belongs in
// kRunOptions and one that needs a window in PlayHelp.
std::string RunHelp() {
    return std::string(
               "usage: barkvale run --headless [OPTIONS]\n"
               "The game without a window, at a fixed frame time. Without --save the store lives in\n"
               "memory, so a test run never touches the player's save. Without --headless, `run` is `play`.\n"
               "\n"
               "options:\n"
               "  --headless           no window (required for a headless run)\n"
               "  --save FILE          the save file (default: none, a store in memory)\n"
               "  --dt SECONDS         the frame time, above 0 and at most 1/3 (default: 1/60)\n"
               "  --record FILE        writes the run's input (its script's, its bot's) to FILE as a script\n") +
           kRunOptions + kFooter;
}

// Does not use the shared run options, so it has to list --help itself, as do the texts for
// validate and prefs.
std::string ComponentsHelp() {
    return std::string(
               "usage: barkvale components [CLASS...] [--json]\n"
               "Every component class (or the ones named) with each field's type and default value\n"
               "and each operation's parameter.\n"
               "\n"
               "options:\n"
               "  --json               one JSON list of classes instead of text (default: text)\n"
               "  -h, --help           this text\n") +
           kFooter;
}

// The three sample values of --level show the three spellings ParseModeLevel accepts: the mode's
// name, the name with a small first letter, and its number. ValidateLevel's error message quotes
// the same samples, so the two should change together.
std::string ValidateHelp() {
    return std::string(
               "usage: barkvale validate [--content DIR] [--level MODE/LEVEL] [SCENE|FILE ...]\n"
               "Checks scene files without running them and prints every error as\n"
               "FILE:LINE:COLUMN: field: message. With no scene named, checks every scene, every file\n"
               "no scene includes and every template. A level file is checked with the scene that\n"
               "gathers it: its chain of steps, and what the level flow does at its index.\n"
               "\n"
               "options:\n"
               "  --content DIR        the content folder (default: see below)\n"
               "  --level MODE/LEVEL   only the findings on one level's file (Family/3, training/12, 2/0),\n"
               "                       in the gameplay scene (or the one scene named)\n"
               "  -h, --help           this text\n") +
           kFooter;
}

// The "see below" of --save refers to the footer's XDG_DATA_HOME entry, which names the default
// path.
std::string PrefsHelp() {
    return std::string(
               "usage: barkvale prefs [--save FILE] [--reset] [--set KEY=VALUE]...\n"
               "Prints every saved key and value (key=value, sorted) after applying the changes given.\n"
               "Reading works while a game plays on the save; changing it does not.\n"
               "\n"
               "options:\n"
               "  --save FILE          the save file (default: the player's save, see below)\n"
               "  --reset              deletes every key first\n"
               "  --set KEY=VALUE      sets a key to a 32-bit whole number; may be repeated\n"
               "  -h, --help           this text\n") +
           kFooter;
}

// The command takes nothing but a name, so there is no options list and the footer follows the
// description directly.
std::string HelpHelp() {
    return std::string("usage: barkvale help [COMMAND]\nPrints the help of a command, or of the program.\n") + kFooter;
}

}  // namespace bv
