// Shared test helpers: a log capture that also keeps test output quiet.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace bv::test {

// Collects every log line written while it lives and keeps stderr quiet meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    // Lines at the level whose text contains the fragment.
    int Count(LogLevel level, const std::string& fragment) const;
    bool Contains(const std::string& fragment) const;

private:
    std::vector<Line> lines_;
    int id_ = 0;
};

// A fresh temporary directory, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs `body` in a child process whose writes to files fail as on a full disk while `full(true)` is
// in force (a file-size limit stands in for the disk); `full(false)` gives the room back. True when
// the child's `body` returned true.
bool InChildWithDiskFull(const std::function<bool(const std::function<void(bool)>& full)>& body);

}  // namespace bv::test
