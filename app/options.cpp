/*
 * Turns the words after `play` or `run` into a RunOptions. ParseRunOptions walks the words once,
 * storing each value as it is read, and the small parsers above it accept a value only when the
 * whole text fits. Rules that join several options wait until the walk is over, since options may
 * come in any order: the level against its mode, a recording's limits, and what a headless run can
 * take. The first problem found ends the parse with one message, and the result may then be partly
 * filled.
 */
#include "options.h"

#include <charconv>
#include <cmath>
#include <set>

#include "level/progress_keys.h"

namespace bv {
namespace {

// Succeeds only if the number uses up the whole text: "12x", " 12", "+12" and an empty text all
// fail, as does a value too large for T. A signed T takes a minus sign, so callers check their own
// range.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan", so the isfinite test is what keeps them out.
bool ParseReal(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// 2000 is a leap year but 2100, which --date accepts, is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The years a run's clock can start in: the device clock counts nanoseconds in 64 bits, which ends in
// April 2262, and a run moves its clock on with the frames from there.
constexpr int kFirstYear = 1970, kLastYear = 2199;

// YYYY-MM-DD, a day that exists, from kFirstYear to kLastYear.
bool ParseDate(const std::string& text, int& year, int& month, int& day) {
    // The fixed length and dash positions make the substr calls below valid and require leading
    // zeros: 2024-3-1 is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    if (!ParseWhole(text.substr(0, 4), year) || !ParseWhole(text.substr(5, 2), month) ||
        !ParseWhole(text.substr(8, 2), day))
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays on the next line.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1) return false;
    // For 2024-02-29 the limit is 28 + 1 = 29, so it passes; for 2023-02-29 it is 28, so it fails.
    return day <= kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

// Both parts need two digits: "09:30" is read, "9:30" is too short, and "24:00" is out of range.
bool ParseTimeOfDay(const std::string& text, int& hour, int& minute) {
    if (text.size() != 5 || text[2] != ':') return false;
    return ParseWhole(text.substr(0, 2), hour) && ParseWhole(text.substr(3, 2), minute) && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59;
}

}  // namespace

bool ParseRunOptions(const std::vector<std::string>& args, bool fromRun, RunOptions& out, std::string& error) {
    // Everything the caller had put in out is lost here, command included, so set such fields
    // after the call.
    out = RunOptions{};
    auto fail = [&](std::string message) {
        error = std::move(message);
        return false;
    };
    // Holds --profile and the options that take a value, to refuse repeats and, after the loop, to
    // tell a given option from a default. The plain switches are not entered, so repeating one
    // does no harm.
    std::set<std::string> seen;
    // Only noted here, because --headless may still follow; windowArg keeps the latest such option
    // for the message.
    bool windowOnly = false;
    std::string windowArg;
    std::string levelText;  // read once the mode is known
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            if (!fromRun) {
                error = "--headless belongs to \"barkvale run\", not \"barkvale play\"";
                return false;
            }
            out.headless = true;
            continue;
        }
        if (arg == "--profile") {  // its file is optional: the next word, unless it is an option
            if (!seen.insert(arg).second) return fail("--profile is given more than once");
            out.profile = true;
            // A following word that starts with a dash is left for the next turn of the loop: in
            // `--profile --frames 10` no file is named.
            if (i + 1 < args.size() && !args[i + 1].starts_with("-")) out.profileFile = args[++i];
            continue;
        }
        if (arg == "--fullscreen" || arg == "--show-triggers" || arg == "--stay" || arg == "--watch") {
            if (arg == "--fullscreen") out.fullscreen = true;
            if (arg == "--show-triggers") out.showTriggers = true;
            if (arg == "--stay") out.stay = true;
            if (arg == "--watch") out.watch = true;
            windowOnly = true;
            windowArg = arg;
            continue;
        }
        // Keep this set in step with the chain below. An option missing here is refused before its
        // branch is reached, and one without a branch would be swallowed along with its value.
        static const std::set<std::string> valued = {"--scene", "--save",  "--script", "--trace",      "--frames",
                                                      "--until", "--dt",    "--seed",   "--screenshot", "--size",
                                                      "--content", "--date",  "--time",   "--mode",       "--level",
                                                      "--ads",    "--record"};
        if (!valued.count(arg)) {
            error = arg.starts_with("-") ? "unknown option \"" + arg + "\"" : "unexpected argument \"" + arg + "\"";
            return false;
        }
        // Only the presence of a value is checked, not a leading dash, because `--trace -` is
        // valid.
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        if (!seen.insert(arg).second) {
            error = arg + " is given more than once";
            return false;
        }
        const std::string& v = args[++i];
        if (arg == "--scene") {
            if (v.empty()) return fail("--scene needs a scene name");
            out.scene = v;
        } else if (arg == "--save") {
            if (v.empty()) return fail("--save needs a file");
            out.save = v;
        } else if (arg == "--script") {
            if (v.empty()) return fail("--script needs a file");
            out.script = v;
        } else if (arg == "--trace") {
            if (v.empty()) return fail("--trace needs a file, or - for the standard output");
            out.trace = v;
        } else if (arg == "--content") {
            if (v.empty()) return fail("--content needs a folder");
            out.content = v;
        } else if (arg == "--frames") {
            // Zero must be refused, as frames == 0 means "not given" in the checks after the loop.
            if (!ParseWhole(v, out.frames) || out.frames <= 0)
                return fail("--frames takes a positive whole number, not \"" + v + "\"");
        } else if (arg == "--until") {
            std::string why;
            if (!ParseCondition(v, out.until, why)) return fail("--until: " + why);
            out.hasUntil = true;
        } else if (arg == "--dt") {
            double dt = 0;
            // The range is tested on the double, before it is narrowed to float.
            if (!ParseReal(v, dt) || dt < kMinDt || dt > 1.0 / 3.0)
                return fail("--dt takes a frame time in seconds from 0.000001 to 1/3, not \"" + v + "\"");
            out.dt = static_cast<float>(dt);
            out.fixedDt = true;
        } else if (arg == "--seed") {
            // No range check is needed: parsing into an unsigned 32-bit field already fails for
            // "-1" and 4294967296.
            if (!ParseWhole(v, out.seed)) return fail("--seed takes a whole number from 0 to 4294967295, not \"" + v + "\"");
            out.hasSeed = true;
        } else if (arg == "--screenshot") {
            if (!v.ends_with(".png") && !v.ends_with(".PNG"))
                return fail("--screenshot writes a PNG file: give a name ending in .png, not \"" + v + "\"");
            out.screenshot = v;
        } else if (arg == "--date") {
            if (!ParseDate(v, out.year, out.month, out.day))
                return fail("--date takes a day as YYYY-MM-DD from " + std::to_string(kFirstYear) + "-01-01 to " +
                            std::to_string(kLastYear) + "-12-31, such as 2024-03-01, not \"" + v + "\"");
            out.hasDate = true;
        } else if (arg == "--time") {
            if (!ParseTimeOfDay(v, out.hour, out.minute))
                return fail("--time takes a time of day as HH:MM, from 00:00 to 23:59, not \"" + v + "\"");
            out.hasTime = true;
        } else if (arg == "--mode") {
            if (!ParseWhole(v, out.mode) || out.mode < 0 || out.mode > keys::kAdventure)
                return fail("--mode takes a whole number from 0 to " + std::to_string(keys::kAdventure) + ", not \"" + v +
                            "\"");
        } else if (arg == "--level") {
            levelText = v;
        } else if (arg == "--ads") {
            if (!ParseAdsOption(v, out.ads, error)) return false;
            out.hasAds = true;
            out.adsText = v;
        } else if (arg == "--record") {
            if (v.empty()) return fail("--record needs a file");
            out.record = v;
        } else if (arg == "--size") {
            const size_t x = v.find('x');
            int w = 0, h = 0;
            // The split is at the first x, so "1280x720x2" leaves "720x2" for the height and
            // fails, as does "1280x" with its empty height.
            if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h))
                return fail("--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not \"" + v + "\"");
            if (w < 64 || h < 64 || w > 16384 || h > 16384)
                return fail("--size " + v + " is out of range: each side is 64 to 16384 pixels");
            out.width = w;
            out.height = h;
            windowOnly = true;
            windowArg = arg;
        }
    }
    // Each count is 0 or 1, so they differ exactly when one of the pair is given without the
    // other.
    if (seen.count("--mode") != seen.count("--level"))
        return fail(seen.count("--mode") ? "--level is required" : "--mode is required");
    if (seen.count("--mode")) {
        // The mode was range-checked in the loop. Levels count from 0, so a mode with 10 levels
        // takes 0 to 9.
        const int last = keys::LevelCount(out.mode) - 1;
        if (!ParseWhole(levelText, out.level) || out.level < 0 || out.level > last)
            return fail("--level takes a whole number from 0 to " + std::to_string(last) + ", not \"" + levelText + "\"");
        out.hasLevel = true;
        // scene has a default and is never empty, so only seen can tell whether --scene was given.
        if (!seen.count("--scene")) out.scene = "gameplay";
    }
    if (!out.record.empty()) {
        // A recording replays headless at 1280x720 with the same frame time and seed.
        if (seen.count("--size") || out.fullscreen)
            return fail("--record records at 1280x720, the size its replay plays at: leave out " +
                        std::string(out.fullscreen ? "--fullscreen" : "--size"));
        out.fixedDt = true;
        // A seed given with --seed is kept; otherwise the recording gets 1, so that its replay can
        // use the same one.
        if (!out.hasSeed) out.hasSeed = true, out.seed = 1;
    }
    if (out.headless) {
        out.fixedDt = true;
        if (windowOnly) return fail(windowArg + " is for the window; a headless run has none");
        if (!out.screenshot.empty())
            return fail("--screenshot needs a window: use \"barkvale play --screenshot FILE --frames N\"");
        // Without frames, a condition or a script nothing would end the run; 600 frames at the
        // default 1/60 s are 10 seconds of play.
        if (out.frames == 0 && !out.hasUntil && out.script.empty()) out.frames = kDefaultHeadlessFrames;
    } else if (!out.screenshot.empty() && out.frames == 0 && !out.hasUntil && out.script.empty()) {
        return fail("--screenshot needs --frames N (or --until or --script) to say when to take it");
    }
    return true;
}

}  // namespace bv
