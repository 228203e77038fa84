// Runs the barkvale program in-process for the app tests: its exit code and what it printed.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"

namespace bv::test {

struct ProgramResult {
    int code = -1;
    std::string out, err;
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

inline ProgramResult RunProgram(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ProgramResult r;
    r.code = RunBarkvale(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// tests/fixtures, or $BV_FIXTURES.
inline std::string FixturesDir() {
    if (const char* env = std::getenv("BV_FIXTURES"); env && *env) return env;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures").string();
}

}  // namespace bv::test
