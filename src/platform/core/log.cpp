#include "platform/core/log.h"

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

namespace bv {
namespace {

struct LogState {
    std::vector<std::pair<int, LogListener>> listeners;
    int nextId = 1;
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::set<std::string, std::less<>> once;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log(LogLevel level, std::string_view text) {
    LogState& s = State();
    const int len = static_cast<int>(text.size());
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), len, text.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", LogLevelName(level), len, text.data());
        std::fflush(s.file);
    }
    // A listener may add or remove listeners; walk by index over a stable count.
    const size_t count = s.listeners.size();
    for (size_t i = 0; i < count && i < s.listeners.size(); ++i) s.listeners[i].second(level, text);
}

bool LogOnce(LogLevel level, std::string_view key, std::string_view text) {
    auto& once = State().once;
    if (once.find(key) != once.end()) return false;
    once.emplace(key);
    Log(level, text);
    return true;
}

void ForgetLoggedOnce() { State().once.clear(); }

int AddLogListener(LogListener listener) {
    LogState& s = State();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void RemoveLogListener(int id) {
    auto& l = State().listeners;
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].first == id) {
            l.erase(l.begin() + static_cast<long>(i));
            return;
        }
}

void SetLogToStderr(bool on) { State().toStderr = on; }

bool OpenLogFile(const std::string& path) {
    CloseLogFile();
    State().file = std::fopen(path.c_str(), "a");
    return State().file != nullptr;
}

void CloseLogFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

}  // namespace bv
