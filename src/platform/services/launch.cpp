#include "platform/services/launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bv::launch {

bool OnPath(std::string_view program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string_view::npos) return access(std::string(program).c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (dir.empty()) dir = ".";
        std::string full = std::string(dir) + "/" + std::string(program);
        struct stat st{};
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) return true;
    }
    return false;
}

namespace {

// Writes all of `data` (the child side; only async-signal-safe calls).
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace

bool Detached(const std::vector<std::string>& argv, std::string_view input, std::string& error) {
    if (argv.empty()) {
        error = "no program";
        return false;
    }
    // Everything the children need is prepared before forking: after fork only async-signal-safe
    // calls are made.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devnull < 0) {
        error = std::string("cannot open /dev/null: ") + std::strerror(errno);
        return false;
    }
    int pipeFds[2] = {-1, -1};
    if (!input.empty() && pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(devnull);
        return false;
    }

    // Double fork: the middle child starts the program, feeds its input and exits at once, so the
    // program is adopted by init and never becomes our zombie.
    const pid_t middle = fork();
    if (middle < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        close(devnull);
        if (pipeFds[0] >= 0) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        return false;
    }
    if (middle == 0) {
        const pid_t program = fork();
        if (program == 0) {
            dup2(pipeFds[0] >= 0 ? pipeFds[0] : devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            // Nothing of the game's (its save, log or trace) goes along, close-on-exec or not.
            if (close_range(3, ~0U, 0) != 0)
                for (int fd = 3; fd < 65536; ++fd) close(fd);
            execvp(args[0], args.data());
            _exit(127);
        }
        if (program > 0 && pipeFds[1] >= 0) {
            close(pipeFds[0]);
            WriteAll(pipeFds[1], input.data(), input.size());
        }
        _exit(program > 0 ? 0 : 1);
    }
    close(devnull);
    if (pipeFds[0] >= 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // A middle child killed by SIGPIPE means the program took its input and left early: fine.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        error = "could not start " + argv[0];
        return false;
    }
    return true;
}

}  // namespace bv::launch
