// `barkvale autoplay`: one level played headless by the bot, on a fresh store or a given save.
#include <algorithm>
#include <ostream>

#include "autoplay.h"
#include "help.h"
#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "session.h"
#include "version.h"

namespace bv {
namespace {

// Indexed by the mode number, so the order has to match the numbering in the help text: --mode 1
// --level 0 is reported as "Training level 1".
constexpr const char* kModeNames[] = {"Family", "Training", "Adventure"};

}  // namespace

std::string AutoplayHelp() {
    return std::string(
               "usage: barkvale autoplay --mode M --level L [OPTIONS]\n"
               "Plays one level headless as a player would: it confirms the instruction box, walks the\n"
               "character with the stick along the walkable mesh to each armed checkpoint, presses the\n"
               "action button or the dialogue's next button when they are offered, and reports won or\n"
               "failed with the game time taken. Exit 0 won, 1 failed or stuck (saying what it waited for),\n"
               "2 when the save did not take every value (naming the keys).\n"
               "\n"
               "options:\n"
               "  --mode M             the mode: 0 Family, 1 Training, 2 Adventure (required)\n"
               "  --level L            the level index in the mode, from 0 (required)\n"
               "  --save FILE          the save to play on; the level's progress is written to it\n"
               "                       (default: none, a store in memory)\n"
               "  --trace FILE|-       what happened, one JSON object a line; - is the standard output\n"
               "  --scene NAME         the gameplay scene (default: gameplay)\n"
               "  --content DIR        the content folder\n"
               "  --dt SECONDS         the frame time (default: 1/60)\n"
               "  --seed N             the seed of the game's randomness and the simulated ads\n"
               "  -h, --help           this text\n") +
           HelpFooter();
}

// Runs in stages: refuse options that do not fit the bot, parse, find the content, start the
// session, step frames, then check trace and save before giving a verdict. Problems with
// arguments, files or the save return 2; only a finished run returns 0 or 1.
int RunAutoplay(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    const std::string prefix = "barkvale autoplay: ";
    std::vector<std::string> args = given;
    std::string error;
    for (const std::string& a : args)
        if (a == "--script" || a == "--until" || a == "--frames" || a == "--screenshot") {
            err << prefix << "the bot plays alone: " << a << " belongs to barkvale run; see barkvale autoplay --help\n";
            return 2;
        }
    args.insert(args.begin(), "--headless");
    RunOptions options;
    // Parsing can succeed without a level, so that case fills error too and the single check below
    // covers both.
    if (ParseRunOptions(args, true, options, error) && !options.hasLevel) error = "--mode and --level are required";
    if (!error.empty()) {
        err << prefix << error << "; see barkvale autoplay --help\n";
        return 2;
    }
    const int mode = options.mode, level = options.level;
    options.command = "autoplay";
    std::vector<std::string> tried;
    options.content = FindContentDir(options.content, options.scene, tried);
    if (options.content.empty()) {
        err << prefix << NoContentMessage(options.scene, tried) << "\n";
        return 2;
    }

    GameSession session(options);
    AutoPlayer* bot = nullptr;
    // The callback creates the bot in the session's world and hands back a pointer; it must be
    // registered before Start, because the frame loop relies on bot being set.
    session.SetInputDriver([&](World& world, Trace&) { bot = &world.AddService<AutoPlayer>(); });
    if (!session.Start(out, error)) {
        err << prefix << error << "\n";
        return 2;
    }
    // Named as the game's screens show it, from 1; --level and the save count from 0.
    const std::string what = std::string(kModeNames[mode]) + " level " + std::to_string(level + 1);
    // Ends a run whose bot keeps changing goals and so never hits its own stuck limit.
    const uint64_t limit = static_cast<uint64_t>(kUntilFrameLimit);
    // The loop waits for settled rather than for Won, which gives the success box, and the saving
    // that goes with it, time to happen.
    while (bot->state() != AutoPlayer::State::Failed && !bot->settled() && session.world().clock().frameCount < limit)
        session.Frame(options.dt);
    // Checked before the verdict, so a trace or save problem returns 2 even when the level was
    // won.
    if (!session.FinishTrace(error) || !session.SaveKept(error)) {
        err << prefix << error << "\n";
        return 2;
    }
    // Tests Won and not settled: reaching the frame limit during the wait after a win still counts
    // as a win.
    if (bot->state() == AutoPlayer::State::Won) {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.2f", bot->gameSeconds());
        out << "won " << what << " in " << secs << " s of game time\n";
        return 0;
    }
    // Two cases are left here: the bot gave up and says why, or the frame limit ended the run and
    // the current goal is reported.
    const std::string why = bot->state() == AutoPlayer::State::Failed
                                ? bot->failure()
                                : "no result after " + std::to_string(limit) + " frames: " + bot->doing();
    err << prefix << what << " not won: " << why << "\n";
    return 1;
}

}  // namespace bv
