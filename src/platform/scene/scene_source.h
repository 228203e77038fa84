// Scene and template files as read from disk: their YAML document or why there is none, the files
// that names written in scenes stand for, and the one error each kind of failure gives.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/content/yaml_document.h"
#include "platform/scene/scene_data.h"

namespace bv::scene {

struct Source {
    enum Status { Ok, Missing, NotAFile, TooLarge, Outside, Unreadable, Malformed } status = Ok;
    yaml::Document doc;
    yaml::Node root;
    yaml::ParseError parse;  // Malformed: where and why
    uintmax_t size = 0;      // TooLarge: bytes on disk
    std::string reason;      // Unreadable: the system's words
};

// Reads and parses a file; with `folder` set, the file must lie inside it (symlinks resolved).
void ReadSource(const std::string& file, const std::string& folder, Source& out);
void ParseSource(std::string_view text, Source& out);

// The file an include name stands for: content/scenes/NAME.yaml.
std::string IncludeFile(const std::string& name);

// The error for a source that is not Ok. With `site`, named where the file was asked for (an include:
// `name` as written, `path` the include's field); without, at the top of the file, `path` saying what
// the file was read as ("scene", "template").
SceneError SourceError(const Source& s, const std::string& file, const Loc* site, const std::string& path,
                       std::string_view name = {});

}  // namespace bv::scene
