// Starting desktop helper programs (the link opener, clipboard tools) without a shell: a fixed
// argument vector, fork and execvp, detached so that no child is left to reap. Internal to services/.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bv::launch {

// Whether `program` is an executable file on PATH.
bool OnPath(std::string_view program);
// Starts argv[0] with these arguments and `input` on its standard input (empty: /dev/null). Returns
// false, with `error` set, when the program could not be started.
bool Detached(const std::vector<std::string>& argv, std::string_view input, std::string& error);

}  // namespace bv::launch
