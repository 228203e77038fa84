/*
 * Reads a one-line condition and tests it against the running game. SplitWords cuts the line into
 * words, ParseCondition picks a form by the first word and fills a Condition, and Holds later
 * compares that Condition with the world, the trace or the saved preferences. A parsed Condition
 * can be tested again on later frames, since Holds changes neither it nor what it looks at. Both
 * stages report failure as false plus a message: parsing says what is wrong with the text, testing
 * says what was found instead.
 */
#include "condition.h"

#include <charconv>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/prefs/prefs.h"
#include "trace.h"

namespace bv {
namespace {

// Added to the messages for an empty line and an unknown first word. It is kept in step by hand
// with the branches of ParseCondition, so a new form has to be added in both places.
constexpr const char* kForms =
    "expected one of: active PATH, inactive PATH, scene NAME, event KIND [SUBJECT], "
    "count KIND [SUBJECT] OP N, pref KEY OP N, unset KEY, text PATH OP \"STRING\"";

// Accepts every operator word, and a single = counts as ==. An unknown word leaves `op` as it was.
// Whether an operator suits numbers or text is left to the caller.
bool ParseOp(const std::string& word, CompareOp& op) {
    if (word == "==" || word == "=") op = CompareOp::Eq;
    else if (word == "!=") op = CompareOp::Ne;
    else if (word == "<") op = CompareOp::Lt;
    else if (word == "<=") op = CompareOp::Le;
    else if (word == ">") op = CompareOp::Gt;
    else if (word == ">=") op = CompareOp::Ge;
    else if (word == "contains") op = CompareOp::Contains;
    else return false;
    return true;
}

// The whole word has to be a number: "-3" passes, "12x" fails because reading stops at the x, and
// a value too large for int fails through `ec`. A leading plus or space is refused too.
bool ParseInt(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return !word.empty() && ec == std::errc() && ptr == end;
}

bool Compare(int value, CompareOp op, int n) {
    switch (op) {
        case CompareOp::Eq: return value == n;
        case CompareOp::Ne: return value != n;
        case CompareOp::Lt: return value < n;
        case CompareOp::Le: return value <= n;
        case CompareOp::Gt: return value > n;
        case CompareOp::Ge: return value >= n;
        // Contains has no meaning for numbers. ParseCondition refuses it for `count` and `pref`,
        // so this case just completes the switch.
        case CompareOp::Contains: return false;
    }
    return false;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// "KIND events" or "KIND events about SUBJECT".
std::string EventsText(const Condition& c) {
    // Target `click` with subject `Play` reads: click events about "Play".
    std::string s = c.target + " events";
    if (!c.subject.empty()) s += " about " + Quoted(c.subject);
    return s;
}

// The topmost inactive object on the way from the root to `go`.
const GameObject* FirstInactive(const GameObject& go) {
    // The walk goes upwards and overwrites `found` at each switched-off object, so the one nearest
    // the root wins. For A/B/C with A and C off the answer is A. Null means that every object on
    // the way is switched on.
    const GameObject* found = nullptr;
    for (const GameObject* g = &go; g; g = g->parent())
        if (!g->activeSelf()) found = g;
    return found;
}

}  // namespace

// Quotes group words only where a word starts: `a"b c"` gives the two words `a"b` and `c"`. After
// a closing quote the next character begins a new word even without a blank. A pair of quotes with
// nothing between them gives an empty word, which still counts as a word.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Blanks at the end of the line lead here; going on would read past the end and add a word
        // that is not there.
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// Use `out` only after a true result. A line that cannot be split leaves it untouched, while later
// failures leave it partly filled.
bool ParseCondition(std::string_view text, Condition& out, std::string& error) {
    std::vector<std::string> w;
    if (!SplitWords(text, w, error)) return false;
    // Clears what an earlier parse left behind; an old subject, for instance, would narrow an
    // event condition that names none.
    out = Condition{};
    out.source = std::string(text);
    if (w.empty()) {
        error = std::string("empty condition; ") + kForms;
        return false;
    }
    const std::string& verb = w[0];
    // Checks for exactly `n` words, the verb included, and builds the message for too few or too
    // many.
    auto need = [&](size_t n, const char* form) {
        if (w.size() == n) return true;
        error = std::string(w.size() < n ? "incomplete" : "too many words in") + " condition \"" + std::string(text) +
                "\"; expected: " + form;
        return false;
    };
    if (verb == "active" || verb == "inactive") {
        if (!need(2, verb == "active" ? "active PATH" : "inactive PATH")) return false;
        out.kind = verb == "active" ? Condition::Kind::Active : Condition::Kind::Inactive;
        out.target = w[1];
    } else if (verb == "unset") {
        if (!need(2, "unset KEY")) return false;
        out.kind = Condition::Kind::Unset;
        out.target = w[1];
    } else if (verb == "scene") {
        if (!need(2, "scene NAME")) return false;
        out.kind = Condition::Kind::Scene;
        out.target = w[1];
    } else if (verb == "event") {
        // Two words are accepted before `need` is asked for three, so one word is reported as
        // incomplete and four as too many.
        if (w.size() != 2 && !need(3, "event KIND [SUBJECT]")) return false;
        out.kind = Condition::Kind::Event;
        out.target = w[1];
        if (w.size() == 3) out.subject = w[2];
    } else if (verb == "count" || verb == "pref") {
        const bool count = verb == "count";
        const char* form = count ? "count KIND [SUBJECT] OP N" : "pref KEY OP N";
        if (!(w.size() == 4 || (count && w.size() == 5))) {
            error = std::string(w.size() < 4 ? "incomplete" : "too many words in") + " condition \"" +
                    std::string(text) + "\"; expected: " + form;
            return false;
        }
        // The operator is the last word but one. `count click >= 2` has it at 2 and no subject;
        // `count click Play >= 2` has it at 3, which makes w[2] the subject.
        const size_t opAt = w.size() - 2;
        out.kind = count ? Condition::Kind::Count : Condition::Kind::Pref;
        out.target = w[1];
        if (opAt == 3) out.subject = w[2];
        if (!ParseOp(w[opAt], out.op) || out.op == CompareOp::Contains) {
            error = "\"" + w[opAt] + "\" is not a comparison (==, !=, <, <=, >, >=) in \"" + std::string(text) + "\"";
            return false;
        }
        if (!ParseInt(w[opAt + 1], out.number)) {
            error = "\"" + w[opAt + 1] + "\" is not a whole number in \"" + std::string(text) + "\"";
            return false;
        }
    } else if (verb == "text") {
        if (!need(4, "text PATH OP \"STRING\"")) return false;
        out.kind = Condition::Kind::Text;
        out.target = w[1];
        if (!ParseOp(w[2], out.op) ||
            (out.op != CompareOp::Eq && out.op != CompareOp::Ne && out.op != CompareOp::Contains)) {
            error = "\"" + w[2] + "\" is not a text comparison (==, != or contains) in \"" + std::string(text) + "\"";
            return false;
        }
        // An empty quoted string is a word of its own, so a condition can ask whether a text is
        // empty.
        out.text = w[3];
    } else {
        error = "unknown condition \"" + verb + "\"; " + kForms;
        return false;
    }
    return true;
}

// `why` may be null, and it is left unchanged when the condition holds. `say` returns false, so
// each failing case gives its message and its result in one return.
bool Holds(const Condition& c, const World& world, const Trace& trace, std::string* why) {
    auto say = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    switch (c.kind) {
        case Condition::Kind::Active:
        case Condition::Kind::Inactive: {
            // A missing object fails both forms, so `inactive` is not simply the opposite of
            // `active`.
            const GameObject* go = world.Find(c.target);
            if (!go) return say("there is no object at " + c.target);
            const bool active = go->activeInHierarchy();
            if (c.kind == Condition::Kind::Active) {
                if (active) return true;
                const GameObject* off = FirstInactive(*go);
                // Names the ancestor responsible. When the object's own switch is the topmost one
                // off, the shorter message below is used.
                if (off && off != go) return say(c.target + " is inactive because " + off->Path() + " is switched off");
                return say(c.target + " is inactive");
            }
            if (!active) return true;
            return say(c.target + " is active");
        }
        case Condition::Kind::Scene: {
            const std::string& name = world.activeScene().name();
            if (name == c.target) return true;
            return say("the scene is " + Quoted(name));
        }
        case Condition::Kind::Event: {
            if (trace.Count(c.target, c.subject) > 0) return true;
            return say("no " + EventsText(c) + " so far");
        }
        case Condition::Kind::Count: {
            // With no matching event yet n is 0, so `count click == 0` holds from the start.
            const int n = trace.Count(c.target, c.subject);
            if (Compare(n, c.op, c.number)) return true;
            return say(std::to_string(n) + " " + EventsText(c) + " so far");
        }
        case Condition::Kind::Pref: {
            // A key never set reads as 0, as the game reads it.
            const int v = Prefs::GetInt(c.target);
            if (Compare(v, c.op, c.number)) return true;
            // The comparison has already been made with 0, so an unset key can satisfy `pref KEY <
            // 5`. This test only words the message, telling an unset key from a stored 0.
            if (!Prefs::HasKey(c.target)) return say(c.target + " is not set (the game reads 0)");
            return say(c.target + " is " + std::to_string(v));
        }
        case Condition::Kind::Unset: {
            if (!Prefs::HasKey(c.target)) return true;
            return say(c.target + " is set, to " + std::to_string(Prefs::GetInt(c.target)));
        }
        case Condition::Kind::Text: {
            const GameObject* go = world.Find(c.target);
            if (!go) return say("there is no object at " + c.target);
            // Without a Text there is nothing to compare, so the condition fails even for !=.
            const Text* t = go->GetComponent<Text>();
            if (!t) return say(c.target + " has no Text");
            // An empty string is contained in any text, so `contains ""` holds as soon as the Text
            // exists.
            const bool ok = c.op == CompareOp::Contains ? t->text.find(c.text) != std::string::npos
                            : c.op == CompareOp::Eq     ? t->text == c.text
                                                        : t->text != c.text;
            if (ok) return true;
            return say("the text of " + c.target + " is " + Quoted(t->text));
        }
    }
    return say("unknown condition");
}

}  // namespace bv
