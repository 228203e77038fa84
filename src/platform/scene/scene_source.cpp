/*
 * Turns a file or a text into a Source, whose status says whether a usable document is there, and
 * turns every other status into one located error. ReadSource passes the text on to ParseSource
 * only after a successful read, so a failed read leaves the document and root as they were.
 * SourceError then picks the wording and the place: the include that asked for the file, the top
 * of the file, or the spot the YAML parser gave.
 */
#include "platform/scene/scene_source.h"

#include <filesystem>

#include "platform/content/content_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_values.h"

namespace bv::scene {

void ParseSource(std::string_view text, Source& out) {
    // ReadSource hands the same constant to ReadContentFile, so this check matters for texts
    // passed in directly. A text of exactly kMaxFileBytes is still parsed.
    if (text.size() > kMaxFileBytes) {
        out.status = Source::TooLarge;
        out.size = text.size();
        return;
    }
    out.status = out.doc.Parse(text, out.parse) ? Source::Ok : Source::Malformed;
    // Set for a malformed text too, so go by status before using root.
    out.root = out.doc.root();
}

void ReadSource(const std::string& file, const std::string& folder, Source& out) {
    ContentFile f = ReadContentFile(file, kMaxFileBytes, folder);
    out.size = f.size;
    out.reason = std::move(f.reason);
    // The reading statuses come first in Source's list, in the same order.
    static_assert(static_cast<int>(Source::Unreadable) == static_cast<int>(ContentFile::Unreadable));
    out.status = static_cast<Source::Status>(f.status);
    if (f.status == ContentFile::Ok) ParseSource(f.text, out);
}

std::string IncludeFile(const std::string& name) {
    std::string f = SceneFiles::ScenesDir() + "/" + name;
    // "menu" becomes menu.yaml, while "menu.yml" keeps its ending.
    if (!f.ends_with(".yaml") && !f.ends_with(".yml")) f += ".yaml";
    return std::filesystem::path(f).lexically_normal().string();
}

SceneError SourceError(const Source& s, const std::string& file, const Loc* site, const std::string& path,
                       std::string_view name) {
    // Loc holds a pointer to the file name, so the name is interned to outlive this call.
    const std::string* f = InternFile(file);
    const Loc top{f, 1, 1};
    // At an include the message names the file; at the top of the file itself it goes without saying.
    const std::string subject = site ? file + " is " : std::string();
    auto at = [&](std::string message) { return MakeError(site ? *site : top, path, std::move(message)); };
    switch (s.status) {
        case Source::Malformed:
            // Ignores `site`: the mistake lies inside the file, so the error points there even
            // when an include asked for it.
            return MakeError({f, s.parse.line, s.parse.column}, "document",
                             (s.parse.kind == yaml::ParseError::Syntax ? "malformed YAML: " : "") +
                                 s.parse.message);
        case Source::Missing:
            return at(site ? "no scene file " + Quoted(name) + " (looked for " + file + ")" : "no such file");
        case Source::TooLarge:
            return MakeError(site ? *site : top, site ? path : "document",
                             subject + "too large (" + std::to_string(s.size) + " bytes; the limit is " +
                                 std::to_string(kMaxFileBytes) + ")");
        case Source::NotAFile:
            return at(subject + "not a regular file");
        case Source::Outside:
            return at(subject + "outside its content folder (through a link)");
        case Source::Unreadable:
            return at(subject + "unreadable (" + s.reason + ")");
        case Source::Ok:
            break;
    }
    // Only a caller that did not check for Ok first gets this text.
    return at("internal: no error");
}

}  // namespace bv::scene
