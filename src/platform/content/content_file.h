// Names written in content files (includes, templates, sprites, materials, clips: every asset) and
// the reading of the files they name. A name is a relative path inside its content folder; reading
// opens only regular files, checks the size before reading, and refuses a file whose real path
// (symlinks resolved) leaves the folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bv {

// Why `name` cannot name content ("contains a NUL byte", ...), or empty when it can.
std::string ContentNameProblem(std::string_view name);

struct ContentFile {
    enum Status { Ok, Missing, NotAFile, TooLarge, Outside, Unreadable } status = Ok;
    std::string text;
    uintmax_t size = 0;  // bytes on disk, also when too large
    std::string reason;  // Unreadable: the system's words
};

// Reads `file`, at most `maxBytes`. With `folder` set, the file must lie inside it.
ContentFile ReadContentFile(const std::string& file, size_t maxBytes, const std::string& folder = {});

}  // namespace bv
