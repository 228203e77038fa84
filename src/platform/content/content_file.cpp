/*
 * Checks content names and reads content files into memory under a size limit. ContentNameProblem
 * judges the text of a name alone, while ReadContentFile asks the file system. Type and size are
 * taken from the open descriptor, so they describe the very file that is then read. Failed system
 * calls come back as a status.
 */
#include "platform/content/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace bv {

std::string ContentNameProblem(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.find('\0') != std::string_view::npos) return "contains a NUL byte";
    if (name.front() == '/') return "is an absolute path (names are relative to the content folder)";
    // Normalising first lets "a/../b" pass as "b", while "a/../../b" becomes "../b" and is
    // refused.
    const std::filesystem::path normal = std::filesystem::path(name).lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") return "leads outside the content folder";
    return {};
}

namespace {

// Empty means failure, with errno left for the caller to read.
std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

ContentFile ReadContentFile(const std::string& file, size_t maxBytes, const std::string& folder) {
    ContentFile out;
    std::string path = file;
    if (!folder.empty()) {
        path = RealPath(file);
        if (path.empty()) {
            out.status = errno == ENOENT || errno == ENOTDIR ? ContentFile::Missing : ContentFile::Unreadable;
            out.reason = std::strerror(errno);
            return out;
        }
        const std::string root = RealPath(folder);
        // A shared prefix is not enough: "/data/ab/x" begins with "/data/a", but the next
        // character is 'b', not '/'. The root "/" already ends in the separator.
        if (root.empty() || path.compare(0, root.size(), root) != 0 || path.size() <= root.size() ||
            (root != "/" && path[root.size()] != '/')) {
            out.status = ContentFile::Outside;
            return out;
        }
    }
    // Non-blocking, so that a FIFO or a device does not hang the open; only regular files are read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        out.status = errno == ENOENT || errno == ENOTDIR ? ContentFile::Missing : ContentFile::Unreadable;
        out.reason = std::strerror(errno);
        return out;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        out.status = ContentFile::NotAFile;
        return out;
    }
    out.size = static_cast<uintmax_t>(st.st_size);
    if (out.size > maxBytes) {
        close(fd);
        out.status = ContentFile::TooLarge;
        return out;
    }
    out.text.resize(static_cast<size_t>(out.size));
    size_t got = 0;
    // One read may return fewer bytes than asked for, so the loop continues until the buffer is
    // full. Bytes appended after the size was taken are not read.
    while (got < out.text.size()) {
        const ssize_t n = read(fd, out.text.data() + got, out.text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.status = ContentFile::Unreadable;
            out.reason = std::strerror(errno);
            break;
        }
        if (n == 0) break;  // shrank while read
        got += static_cast<size_t>(n);
    }
    out.text.resize(got);
    close(fd);
    return out;
}

}  // namespace bv
