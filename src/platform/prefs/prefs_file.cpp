#include "platform/prefs/prefs_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace bv::prefs_file {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A new or renamed directory entry is only durable once the directory itself is synced.
void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// rename(2) that refuses to replace an existing target, so two recoveries never overwrite each other.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

}  // namespace

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool EnsureParentDirectory(const std::string& path, std::string* error) {
    const std::string dir = ParentOf(path);
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        *error = dir + " is not a directory";
        return false;
    }
    // Walk down from the top, creating each missing level.
    for (size_t pos = 0; pos != std::string::npos;) {
        pos = dir.find('/', pos + 1);
        const std::string level = dir.substr(0, pos);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = "cannot create directory " + level + ": " + ErrnoText(errno);
            return false;
        }
    }
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = dir + " is not a directory";
        return false;
    }
    return true;
}

bool CreatePrivateFile(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return true;
        *error = "cannot create " + path + ": " + ErrnoText(errno);
        return false;
    }
    ::fchmod(fd, 0600);  // the umask may not be the only thing between us and 0600
    ::fsync(fd);
    ::close(fd);
    SyncDirectory(ParentOf(path));
    return true;
}

void MakePrivate(const std::string& path) {
    // O_NOFOLLOW: a save that is a link keeps its target's mode, which belongs to whoever made it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

bool CheckSavePath(const std::string& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        *error = path + ": " + ErrnoText(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        *error = path + (errno == ELOOP ? " is a loop of symbolic links" : " is a symbolic link to nothing") +
                 ", not a save file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const std::string kind = KindOf(st.st_mode);
        *error = path + (kind.starts_with("not") ? " is " + kind : " is " + kind + ", not a save file");
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = path + " cannot be read: " + ErrnoText(errno);
        return false;
    }
    ::close(fd);
    return true;
}

int LockSave(const std::string& path, std::string* error) {
    const std::string lock = path + ".lock";
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            *error = "cannot lock " + path + " (" + lock + ": " + ErrnoText(errno) + ")";
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            char pid[32] = {};
            const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
            ::close(fd);
            if (err != EWOULDBLOCK) {
                *error = "cannot lock " + path + ": " + ErrnoText(err);
                return -1;
            }
            std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string("unknown");
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            *error = path + " is in use by another barkvale (pid " + holder + ")";
            return -1;
        }
        // The holder before us removes the file as it lets go: a lock on a removed file is no lock.
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) != 0 || ::lstat(lock.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
            mine.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        // The pid is only for the message a second game shows; the lock holds without it.
        const std::string me = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t wrote = ::pwrite(fd, me.data(), me.size(), 0);
            (void)wrote;
        }
        return fd;
    }
    *error = "cannot lock " + path + ": its lock file keeps changing";
    return -1;
}

void UnlockSave(const std::string& path, int fd) {
    if (fd < 0) return;
    ::unlink((path + ".lock").c_str());
    ::close(fd);
}

std::string MoveAside(const std::string& path, std::string* error) {
    const std::string base = path + ".corrupt-" + TimeStamp();
    std::string aside = base;
    int err = RenameNoReplace(path, aside);
    for (int n = 2; err == EEXIST && n < 1000; ++n) {
        aside = base + "-" + std::to_string(n);
        err = RenameNoReplace(path, aside);
    }
    if (err != 0) {
        *error = "cannot rename " + path + " to " + aside + ": " + ErrnoText(err);
        return {};
    }
    // A -wal left next to a new store would be replayed into it, so it must go along.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path + suffix;
        if (!Exists(from)) continue;
        err = RenameNoReplace(from, aside + suffix);
        if (err != 0) {
            *error = "moved " + path + " to " + aside + " but cannot move " + from + ": " + ErrnoText(err);
            SyncDirectory(ParentOf(path));
            return {};
        }
    }
    SyncDirectory(ParentOf(path));
    return aside;
}

}  // namespace bv::prefs_file
