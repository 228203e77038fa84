/*
 * Gives tests a captured log, throwaway directories and a child process that runs out of file
 * space. The log listener appends to the list the counting methods search, and the destructor
 * unhooks it before stderr is switched back on. The disk-full helper forks, lets the body switch
 * the limit, and passes its verdict back as the exit code.
 */
#include "support/test_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace bv::test {

LogCapture::LogCapture() {
    SetLogToStderr(false);
    ForgetLoggedOnce();
    id_ = AddLogListener([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    RemoveLogListener(id_);
    SetLogToStderr(true);
}

int LogCapture::Count(LogLevel level, const std::string& fragment) const {
    int n = 0;
    for (const Line& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(const std::string& fragment) const {
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "barkvale-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool InChildWithDiskFull(const std::function<bool(const std::function<void(bool)>& full)>& body) {
    const pid_t kid = fork();
    if (kid < 0) return false;
    if (kid == 0) {
        SetLogToStderr(false);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t roomy = limit.rlim_cur;
        auto full = [&](bool on) {
            // Only the soft limit moves, so an unprivileged child may raise it again.
            limit.rlim_cur = on ? 1 : roomy;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(body(full) ? 0 : 1);
    }
    int status = 0;
    return waitpid(kid, &status, 0) == kid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bv::test
