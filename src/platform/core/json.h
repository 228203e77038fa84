// Small helpers for the JSON lines the game writes (the trace, the analytics log).
#pragma once
#include <string>
#include <string_view>

namespace bv {

// Writes `text` as a JSON string literal, quotes included, onto `out`; bytes that are not UTF-8
// become U+FFFD, so the line is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace bv
