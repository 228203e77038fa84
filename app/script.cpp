/*
 * Turns the text of a script into a list of checked steps, or into one message that says where and
 * why it was refused. LoadScript gets the text through ReadTextFile and passes it to ParseScript,
 * which parses the YAML and gives each list entry to ReadStep. ReadStep finds the entry's action,
 * checks the options beside it and fills in the step's kind and operands. The helpers report a
 * fault by throwing StepError, which ParseScript catches, so its callers see only false and a
 * message. Nothing is played here: object paths are kept as text and not looked up.
 */
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/content/yaml_document.h"

namespace bv {
namespace {

using yaml::Node;

// Used only in error messages. The names that are accepted stand in the comparison in ReadStep, so
// a new action has to be added in both places.
constexpr const char* kActions =
    "wait, wait until, hold, release, tap, press, click, drag, hold on, pointer, look, walk to, expect, app, screenshot";
// 4 MiB. LoadScript gives it to ReadTextFile as the limit, and ParseScript checks it again for
// text that did not come from a file.
constexpr size_t kMaxScriptBytes = 4 << 20;

// Holds the reason alone; ParseScript puts the file, line and step number in front of it.
struct StepError {
    std::string message;
};

// The game's controls: what the keyboard, the gamepad and the touch-controls kit feed.
constexpr const char* kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
// IsControl in recorder.cpp lists the same seven names as these two arrays. A control added only
// here could be played from a script but would be left out of recordings.
constexpr const char* kButtons[] = {"Jump", "Fire1", "Sprint"};

template <size_t N>
bool Among(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Joins the names for a message, as in "Jump, Fire1, Sprint".
template <size_t N>
std::string List(const char* const (&names)[N]) {
    std::string s;
    for (const char* n : names) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

// Refuses a control the game does not have, naming the ones it has.
void CheckControl(const std::string& action, const std::string& name, bool axis, bool button) {
    // The two flags say which kinds the action takes; a release passes both, since it gives no
    // value that would tell an axis from a button.
    if ((axis && Among(kAxes, name)) || (button && Among(kButtons, name))) return;
    if (!axis && Among(kAxes, name))
        throw StepError{action + ": \"" + name + "\" is an axis: give a value, such as \"hold: " + name + " 1\""};
    std::string known = axis && button ? "axes: " + List(kAxes) + "; buttons: " + List(kButtons)
                        : axis         ? "axes: " + List(kAxes)
                                       : "buttons: " + List(kButtons);
    // A key name given without the word "key" gets a hint: "hold: Space" is told to use "key
    // Space".
    if (KeyFromName(name)) known += "; a key is \"key " + name + "\"";
    throw StepError{action + ": \"" + name + "\" is not a control of the game (" + known + ")"};
}

// The whole text must be one finite number, apart from spaces around it: "1.5x" fails because
// parsing stops at the x, and "+1" fails because from_chars takes no plus sign. On false, out may
// still have been changed, so use it only after true.
bool ParseNumber(std::string_view text, double& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// "nan", "inf", "-inf": numbers to from_chars, never a value of a step.
bool IsNonFinite(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    return ec == std::errc() && ptr == end && !std::isfinite(v);
}

// Reads "2", "2s", "2 s" or "2 seconds" as 2. Zero is accepted here, and callers that need more
// than zero check that themselves.
double Seconds(const std::string& what, const std::string& text) {
    double v = 0;
    std::string t = text;
    // Longer units come first: with "s" tried first, "2 seconds" would be cut to "2 second" and
    // refused. The size test leaves a text that is nothing but a unit whole, so it fails as a
    // number below.
    for (const char* unit : {" seconds", " second", " s", "s"})
        if (t.size() > std::strlen(unit) && t.ends_with(unit)) {
            t.resize(t.size() - std::strlen(unit));
            break;
        }
    if (!ParseNumber(t, v)) throw StepError{what + ": \"" + text + "\" is not a number of seconds"};
    if (v < 0) throw StepError{what + ": " + text + " is negative"};
    if (v > kMaxScriptWait)
        throw StepError{what + ": " + text + " s is longer than the longest wait (" +
                        std::to_string(static_cast<int>(kMaxScriptWait)) + " s)"};
    return v;
}

std::string Scalar(const Node& node, const std::string& what) {
    if (!node.IsScalar()) throw StepError{what + ": expected a single value, not a list or a map"};
    return node.Scalar();
}

Key KeyNamed(const std::string& what, const std::string& name) {
    if (name.empty()) throw StepError{what + ": needs a key name"};
    std::optional<Key> k = KeyFromName(name);
    // Key::None is refused like an unknown name, because it stands for no key; the recorder also
    // reads it that way.
    if (!k || *k == Key::None) throw StepError{what + ": \"" + name + "\" is not a key (try Space, W, LeftShift, F1)"};
    return *k;
}

Condition ConditionOf(const std::string& what, const std::string& text) {
    Condition c;
    std::string error;
    if (!ParseCondition(text, c, error)) throw StepError{what + ": " + error};
    return c;
}

// An end of a drag or the place of a held press: "X Y" in screen pixels, else an object's path.
ScriptSpot SpotOf(const std::string& what, std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    if (text.empty()) throw StepError{what + ": needs an object path or a screen point \"X Y\""};
    ScriptSpot spot;
    std::vector<std::string> words;
    std::string error;
    double x = 0, y = 0;
    // Two words that are both numbers make a point, so "640 360" is a place on screen while "Shop
    // 2" is a path. A failed split is no error here; the text is then taken as a path.
    if (SplitWords(text, words, error) && words.size() == 2 && ParseNumber(words[0], x) && ParseNumber(words[1], y)) {
        spot.isPoint = true;
        spot.point = Vec2(static_cast<float>(x), static_cast<float>(y));
    } else {
        spot.path = text;
    }
    return spot;
}

// Works in three stages: the loop sorts the keys of the map, so an option may stand before or
// after its action; then each option is checked against the action; then the action's own branch
// reads the value. A throw can leave the step half filled, and ParseScript then drops it.
void ReadStep(const Node& node, ScriptStep& step) {
    if (!node.IsMap()) throw StepError{"a step is a map such as \"- wait: 1\" (steps: " + std::string(kActions) + ")"};
    std::string action;
    std::optional<Node> value, timeout, within, over, holdFor;
    for (const auto& kv : node) {
        // A key that is itself a list or a map becomes an empty name and ends in the unknown step
        // error below.
        const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
        if (key == "timeout") {
            timeout.emplace(kv.second);
        } else if (key == "within") {
            within.emplace(kv.second);
        } else if (key == "over") {
            over.emplace(kv.second);
        } else if (key == "for") {
            holdFor.emplace(kv.second);
        } else if (key == "wait" || key == "wait until" || key == "hold" || key == "release" || key == "tap" ||
                   key == "press" || key == "click" || key == "drag" || key == "hold on" || key == "walk to" ||
                   key == "expect" || key == "screenshot" || key == "app" || key == "pointer" || key == "look") {
            // Without this check a second action would silently replace the first.
            if (!action.empty()) throw StepError{"one action per step, this one has \"" + action + "\" and \"" + key + "\""};
            action = key;
            value.emplace(kv.second);
        } else {
            throw StepError{"unknown step \"" + key + "\" (steps: " + std::string(kActions) + ")"};
        }
    }
    if (action.empty()) throw StepError{"the step has no action (steps: " + std::string(kActions) + ")"};
    // The value is set together with the action, so it is present here. It is null for a step such
    // as "- wait:" with nothing after it.
    if (value->IsNull()) throw StepError{action + ": needs a value"};
    const std::string text = Scalar(*value, action);
    // Kept as written, before any trimming or splitting, for DescribeStep to quote.
    step.source = action + ": " + text;
    if (timeout && action != "wait until" && action != "walk to")
        throw StepError{"\"timeout\" belongs to \"wait until\" and \"walk to\", not \"" + action + "\""};
    if (within && action != "walk to") throw StepError{"\"within\" belongs to \"walk to\", not \"" + action + "\""};
    if (over && action != "drag") throw StepError{"\"over\" belongs to \"drag\", not \"" + action + "\""};
    if (holdFor && action != "hold on") throw StepError{"\"for\" belongs to \"hold on\", not \"" + action + "\""};

    // These actions take their value whole and not word by word, as object and file names may hold
    // spaces.
    const bool named = action == "tap" || action == "click" || action == "walk to" || action == "screenshot" ||
                       action == "drag" || action == "hold on";
    std::vector<std::string> words;
    std::string error;
    if (!named && !SplitWords(text, words, error)) throw StepError{action + ": " + error};

    if (action == "wait") {
        // Only two separate words make a frame count. "30 frames" is 30 frames, while "30frames"
        // goes to Seconds, loses its final s and is refused as a number.
        if (words.size() == 2 && (words[1] == "frames" || words[1] == "frame")) {
            double n = 0;
            if (!ParseNumber(words[0], n) || n < 0 || n != std::floor(n))
                throw StepError{"wait: \"" + words[0] + "\" is not a whole number of frames"};
            // The cap is the longest wait in seconds, counted at 240 frames for each second.
            if (n > kMaxScriptWait * 240) throw StepError{"wait: " + words[0] + " frames is longer than the longest wait"};
            step.kind = ScriptStep::Kind::WaitFrames;
            step.frames = static_cast<int>(n);
        } else {
            step.kind = ScriptStep::Kind::WaitSeconds;
            step.seconds = Seconds("wait", text);
        }
    } else if (action == "wait until" || action == "expect") {
        step.kind = action == "expect" ? ScriptStep::Kind::Expect : ScriptStep::Kind::WaitUntil;
        step.condition = ConditionOf(action, text);
        // An expect can't carry a timeout, since that was refused above, so it gets the default
        // here and skips the check that follows.
        step.seconds = timeout ? Seconds("timeout", Scalar(*timeout, "timeout")) : kDefaultUntilTimeout;
        if (step.kind == ScriptStep::Kind::WaitUntil && step.seconds <= 0)
            throw StepError{"timeout: must be more than 0 seconds"};
    } else if (action == "hold" || action == "release") {
        const bool hold = action == "hold";
        if (words.empty()) throw StepError{action + ": needs an axis, a button or \"key NAME\""};
        double v = 0;
        // The order of these cases matters: "key" and "all" are taken as words of the step before
        // the rest is read as a control's name.
        if (words[0] == "key") {
            if (words.size() != 2) throw StepError{action + ": expected \"key NAME\""};
            step.kind = hold ? ScriptStep::Kind::HoldKey : ScriptStep::Kind::ReleaseKey;
            step.key = KeyNamed(action, words[1]);
            step.name = words[1];
        } else if (!hold && words.size() == 1 && words[0] == "all") {
            step.kind = ScriptStep::Kind::ReleaseAll;
        } else if (hold && words.size() >= 2 && (ParseNumber(words.back(), v) || IsNonFinite(words.back()))) {
            if (!(v >= -1 && v <= 1) || IsNonFinite(words.back()))
                throw StepError{"hold: an axis value is between -1 and 1, not " + words.back()};
            step.kind = ScriptStep::Kind::HoldAxis;
            step.value = static_cast<float>(v);
            words.pop_back();
        } else {
            // With no value, a hold can only mean a button, so "hold: Horizontal" ends in
            // CheckControl's hint to give one.
            step.kind = hold ? ScriptStep::Kind::HoldButton : ScriptStep::Kind::Release;
        }
        if (step.kind != ScriptStep::Kind::HoldKey && step.kind != ScriptStep::Kind::ReleaseKey &&
            step.kind != ScriptStep::Kind::ReleaseAll) {
            // Names such as "Mouse X" may be written without quotes.
            for (size_t i = 0; i < words.size(); ++i) step.name += (i ? " " : "") + words[i];
            // HoldAxis accepts axes only, HoldButton buttons only, and Release either of them.
            const bool axis = step.kind != ScriptStep::Kind::HoldButton;
            const bool button = step.kind != ScriptStep::Kind::HoldAxis;
            CheckControl(action, step.name, axis, button);
        }
    } else if (named) {
        // The whole value is the name: object names may hold spaces.
        std::string name = text;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        if (name.empty())
            throw StepError{action + ": needs " + (action == "tap" ? "a button name" : action == "screenshot" ? "a file" : "an object path")};
        step.name = name;
        if (action == "drag") {
            // The split is at the first " to ", four characters long, so "A to B to C" runs from
            // "A" to "B to C".
            const size_t to = name.find(" to ");
            if (to == std::string::npos)
                throw StepError{"drag: expected \"FROM to TO\", each an object path or a screen point \"X Y\""};
            step.from = SpotOf("drag", name.substr(0, to));
            step.to = SpotOf("drag", name.substr(to + 4));
            step.kind = ScriptStep::Kind::Drag;
            step.seconds = over ? Seconds("over", Scalar(*over, "over")) : kDefaultDragSeconds;
        } else if (action == "hold on") {
            // A held press is a drag whose two ends are the same, as PointerGesture has it, and
            // its seconds are how long it stays down.
            step.from = step.to = SpotOf("hold on", name);
            step.kind = ScriptStep::Kind::HoldOn;
            step.seconds = holdFor ? Seconds("for", Scalar(*holdFor, "for")) : kDefaultHoldSeconds;
        } else if (action == "tap") {
            step.kind = ScriptStep::Kind::TapButton;
            CheckControl("tap", name, false, true);
        }
        else if (action == "click") step.kind = ScriptStep::Kind::Click;
        else if (action == "screenshot") {
            step.kind = ScriptStep::Kind::Screenshot;
            // Only these two spellings pass, so "shot.Png" is refused. The name alone is checked,
            // and no file is made while the script is read.
            if (!name.ends_with(".png") && !name.ends_with(".PNG"))
                throw StepError{"screenshot: writes a PNG file: give a name ending in .png, not \"" + name + "\""};
        }
        else {
            step.kind = ScriptStep::Kind::WalkTo;
            step.seconds = timeout ? Seconds("timeout", Scalar(*timeout, "timeout")) : kDefaultWalkTimeout;
            if (step.seconds <= 0) throw StepError{"timeout: must be more than 0 seconds"};
            // Without this option the step keeps the distance that ScriptStep starts with.
            if (within) {
                double r = 0;
                const std::string w = Scalar(*within, "within");
                if (!ParseNumber(w, r) || r <= 0) throw StepError{"within: \"" + w + "\" is not a distance in metres"};
                step.within = static_cast<float>(r);
            }
        }
    } else if (action == "app") {
        if (words.size() != 1 || (words[0] != "background" && words[0] != "foreground"))
            throw StepError{"app: expected \"background\" or \"foreground\""};
        step.kind = ScriptStep::Kind::App;
        step.name = words[0];
    } else if (action == "pointer") {
        double x = 0, y = 0;
        if (words.size() != 3 || (words[0] != "down" && words[0] != "move" && words[0] != "up") ||
            !ParseNumber(words[1], x) || !ParseNumber(words[2], y))
            throw StepError{"pointer: expected \"down X Y\", \"move X Y\" or \"up X Y\" in screen pixels"};
        step.kind = ScriptStep::Kind::Pointer;
        step.name = words[0];
        // A pointer step has a single place, and it is kept in the far end; from is left unset.
        step.to.isPoint = true;
        step.to.point = Vec2(static_cast<float>(x), static_cast<float>(y));
    } else if (action == "look") {
        double x = 0, y = 0;
        if (words.size() != 2 || !ParseNumber(words[0], x) || !ParseNumber(words[1], y))
            throw StepError{"look: expected \"DX DY\", this frame's turn of Mouse X and Mouse Y"};
        step.kind = ScriptStep::Kind::Look;
        // The turn travels in the same field as a screen point, but isPoint is not set because it
        // is an amount and not a place.
        step.to.point = Vec2(static_cast<float>(x), static_cast<float>(y));
    } else if (action == "press") {
        if (words.size() != 1) throw StepError{"press: expected one key name"};
        step.kind = ScriptStep::Kind::PressKey;
        step.key = KeyNamed("press", words[0]);
        step.name = words[0];
    }
}

}  // namespace

// Gives, for example, "run.yaml:3: step 2 (wait: 1)", with the step number counted from 1.
std::string DescribeStep(const Script& script, const ScriptStep& step) {
    return script.file + ":" + std::to_string(step.line) + ": step " + std::to_string(step.index) + " (" + step.source + ")";
}

// Stops at the first fault. The result is reset at the start and filled step by step, so after
// false it may hold the steps before the bad one and should not be played.
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
    out = Script{};
    out.file = file;
    if (text.size() > kMaxScriptBytes) {
        error = file + ": the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return false;
    }
    yaml::Document doc;
    yaml::ParseError bad;
    if (!doc.Parse(text, bad)) {
        error = file + ":" + std::to_string(bad.line) + ":" + std::to_string(bad.column) + ": " + bad.message;
        return false;
    }
    const Node root = doc.root();
    // A file that is empty or holds only YAML comments ends here.
    if (!root || root.IsNull()) {
        error = file + ": the script has no steps";
        return false;
    }
    if (!root.IsSequence()) {
        error = file + ":" + std::to_string(root.line()) + ": a script is a list of steps (\"- wait: 1\")";
        return false;
    }
    int index = 0;
    for (const Node& node : root) {
        ScriptStep step;
        // The number and line are set before ReadStep runs, because the handler below needs them
        // when it throws.
        step.index = ++index;
        step.line = node.line();
        try {
            ReadStep(node, step);
        } catch (const StepError& e) {
            error = file + ":" + std::to_string(step.line) + ": step " + std::to_string(step.index) + ": " + e.message;
            return false;
        }
        out.steps.push_back(std::move(step));
    }
    // An empty list, "[]", is a valid sequence and gets past the checks above, so it is caught
    // here.
    if (out.steps.empty()) {
        error = file + ": the script has no steps";
        return false;
    }
    return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, "script", kMaxScriptBytes, text, error)) return false;
    return ParseScript(text, path, out, error);
}

namespace {

// Why a file of this kind is no text file to read, or null when it is one (a regular file, a pipe).
const char* NotText(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return nullptr;
}

}  // namespace

bool ReadTextFile(const std::string& path, const std::string& what, size_t limit, std::string& text,
                  std::string& error) {
    // A device (/dev/zero) or a folder is refused before anything is read; a regular file's size is
    // checked first; a pipe is read up to the limit and no further.
    auto fail = [&](const std::string& why) {
        error = path + ": " + why;
        return false;
    };
    const std::string tooBig = "the " + what + " is larger than " + std::to_string(limit >> 20) + " MiB";
    struct stat st {};
    // The kind is looked at before opening, since opening a device can already have an effect of
    // its own.
    if (::stat(path.c_str(), &st) != 0) return fail("cannot read the " + what + " (" + std::strerror(errno) + ")");
    if (const char* kind = NotText(st)) return fail("is " + std::string(kind) + ", not a " + what + " file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("cannot read the " + what + " (" + std::strerror(errno) + ")");
    // Closes the descriptor on every way out below, whether the read succeeds or fails.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asked again on the open descriptor, because the path may have come to name another file
    // between stat and open.
    if (::fstat(fd, &st) != 0) return fail("cannot read the " + what + " (" + std::strerror(errno) + ")");
    if (const char* kind = NotText(st)) return fail("is " + std::string(kind) + ", not a " + what + " file");
    // Only a regular file's size is known ahead; a pipe has to be counted as it is read.
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > limit) return fail(tooBig);
    // The caller's text is untouched until this point. If reading fails later, it holds the part
    // read so far.
    text.clear();
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal that interrupts the read is no failure, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot read the " + what + " (" + std::strerror(errno) + ")");
        if (n == 0) return true;
        text.append(buf, static_cast<size_t>(n));
        // This also stops a regular file that grows after its size was checked. A text of exactly
        // the limit passes, and the string can go over it by at most one buffer, 64 KiB, before it
        // is refused.
        if (text.size() > limit) return fail(tooBig);
    }
}

}  // namespace bv
