/*
 * Sends each log line to stderr, an optional file and the registered listeners, in that order. One
 * shared state object holds the switches, the listener list, the open file with its path and
 * running size, and the keys already logged once. The file's size is checked before a line is
 * written, and a full file is renamed aside and a new one begun at the same path. Nothing here
 * locks, so calls must not overlap across threads.
 */
#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>
#include <vector>

namespace bv {
namespace {

struct LogState {
    std::vector<std::pair<int, LogListener>> listeners;
    int nextId = 1;
    bool toStderr = true;
    bool debug = false;  // debug lines go nowhere unless asked for
    std::FILE* file = nullptr;
    std::string path;
    long size = 0;  // bytes in the current file
    // The transparent comparator lets a string_view key be looked up without building a
    // std::string.
    std::set<std::string, std::less<>> once;
};

// "2024-03-01T14:05:09.123Z": the moment of a log line, in UTC.
void Stamp(char (&buf)[32]) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buf + n, sizeof buf - n, ".%03ldZ", ms);
}

// Creates the missing folders above `path`, each 0700.
void MakeParents(const std::string& path) {
    // Starting at 1 skips the root slash: "/a/b/c.log" makes "/a", then "/a/b", never the last
    // part. Results are ignored because a folder usually exists already; a real failure shows when
    // the file is opened.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

// Opens the log for appending: never through a symbolic link, only a regular file, mode 0600.
std::FILE* OpenPrivate(const std::string& path, long& size) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no reader.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // The mode given to open applies only to a new file, so an existing 0644 one (0644 & 077 =
    // 044) is narrowed here.
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    size = static_cast<long>(st.st_size);
    std::FILE* f = ::fdopen(fd, "ae");
    if (!f) ::close(fd);
    return f;
}

LogState& State() {
    // Built on first use, so logging also works from other files' static initialisers.
    static LogState state;
    return state;
}

void RotateLogFile() {
    LogState& s = State();
    if (!s.file) return;
    std::fclose(s.file);
    // The previous file goes to PATH.1, replacing the one before it; a link there is replaced, not
    // followed.
    ::rename(s.path.c_str(), (s.path + ".1").c_str());
    s.file = OpenPrivate(s.path, s.size);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (level == LogLevel::Debug && !s.debug) return;
    const int len = static_cast<int>(text.size());
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), len, text.data());
    if (s.file) {
        // Tested before writing, so a file may pass the limit by one line: at 4194300 bytes a
        // 60-byte line still goes in, and the next one rotates.
        if (s.size >= kLogFileLimit) RotateLogFile();
        char stamp[32];
        Stamp(stamp);
        const int n = std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LogLevelName(level), len, text.data());
        if (n > 0) s.size += n;
        std::fflush(s.file);
    }
    // A listener may add or remove listeners; walk by index over a stable count.
    const size_t count = s.listeners.size();
    for (size_t i = 0; i < count && i < s.listeners.size(); ++i) s.listeners[i].second(level, text);
}

bool LogOnce(LogLevel level, std::string_view key, std::string_view text) {
    auto& once = State().once;
    if (once.find(key) != once.end()) return false;
    // Recorded before logging, so a listener that logs the same key again gets false instead of
    // recursing.
    once.emplace(key);
    Log(level, text);
    return true;
}

void ForgetLoggedOnce() { State().once.clear(); }

int AddLogListener(LogListener listener) {
    LogState& s = State();
    // Ids count up from 1 and are not reused, so a stale id removes nothing.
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
void SetDebugLogging(bool on) { State().debug = on; }

bool OpenLogFile(const std::string& path) {
    CloseLogFile();
    LogState& s = State();
    MakeParents(path);
    s.file = OpenPrivate(path, s.size);
    if (!s.file) return false;
    s.path = path;
    return true;
}

void CloseLogFile() {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
}

}  // namespace bv
