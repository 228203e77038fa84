// Conditions that scripts wait for and expect, and that `--until` stops a run on. One line of text:
//
//   active PATH                  the object at PATH is active in the hierarchy
//   inactive PATH                the object at PATH exists and is not
//   scene NAME                   NAME is the scene being played
//   event KIND [SUBJECT]         the trace has had such an event (docs/trace.md)
//   count KIND [SUBJECT] OP N    how many such events the trace has had, e.g. `count click == 2`
//   pref KEY OP N                a saved integer, e.g. `pref PlayerCoins >= 100`; a key never set
//                                reads as 0, as the game reads it
//   unset KEY                    the key has never been saved (or was deleted)
//   text PATH OP "STRING"        the Text on PATH; OP is ==, != or contains
//
// OP is one of == != < <= > >= (and `contains` for text). Paths and subjects with spaces go in
// double quotes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bv {

class Trace;
class World;

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains };

struct Condition {
    enum class Kind { Active, Inactive, Scene, Event, Count, Pref, Unset, Text };
    Kind kind = Kind::Active;
    std::string target;   // object path, scene name, event kind or preference key
    std::string subject;  // event and count: what the event is about (empty: any)
    CompareOp op = CompareOp::Eq;
    int number = 0;
    std::string text;
    std::string source;  // the condition as written, for messages
};

// Splits a line into words; double quotes group words and \" escapes a quote inside them.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error);

// Reads a condition; on failure `error` says what is wrong with it.
bool ParseCondition(std::string_view text, Condition& out, std::string& error);

// Whether the condition holds now. When it does not, `why` says what was found instead.
bool Holds(const Condition& c, const World& world, const Trace& trace, std::string* why = nullptr);

}  // namespace bv
