// Engine log: info, warning and error lines to stderr, to an optional log file and to any number of
// listeners (the trace, tests). Components log the fixed texts the game is known by. Main thread
// only, like all game code: a background task hands its message over with MainThread::Post.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace bv {

// Debug lines are dropped unless debug logging is on (BARKVALE_DEBUG=1 for the program).
enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

void Log(LogLevel level, std::string_view text);
inline void LogDebug(std::string_view text) { Log(LogLevel::Debug, text); }
inline void LogInfo(std::string_view text) { Log(LogLevel::Info, text); }
inline void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { Log(LogLevel::Error, text); }

// Logs the line the first time its key is seen (keys live until ForgetLoggedOnce); true when it logged.
bool LogOnce(LogLevel level, std::string_view key, std::string_view text);
// The platform reset calls this, so each test sees its own first warnings.
void ForgetLoggedOnce();

// Listeners see every line; the id removes the listener again.
using LogListener = std::function<void(LogLevel, std::string_view)>;
int AddLogListener(LogListener listener);
void RemoveLogListener(int id);

// Where lines go besides the listeners. Tests turn stderr off; the app opens a log file.
void SetLogToStderr(bool on);
// Debug lines reach stderr, the file and the listeners only while this is on (off by default).
void SetDebugLogging(bool on);
// Appends to the file at `path` (its folders made 0700), each line stamped with the time in UTC. The
// file is created 0600, is never opened through a symbolic link and must be a regular file. Past
// kLogFileLimit bytes it is renamed to `path`.1 (replacing the one before) and a new file begun.
bool OpenLogFile(const std::string& path);
void CloseLogFile();
inline constexpr long kLogFileLimit = 4L << 20;

}  // namespace bv
