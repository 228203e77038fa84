/*
 * Holds a log listener from construction to destruction, and owns a temporary directory for the
 * same span. Stderr output is off while a capture lives.
 */
#include "support/test_support.h"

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
    // mkdtemp overwrites the trailing X's in place, so it needs a writable buffer.
    char* made = mkdtemp(tmpl.data());
    path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
    // With an error_code, a file-system failure is returned instead of thrown out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace bv::test
