// Readers of the media layer's content files (YAML, parsed in content_yaml.cpp so that no parser
// header reaches the rest of the code). Each returns false with "file:line:column: field: why" in
// `error` when the file is malformed, and false with an empty `error` when the name is not listed.
#pragma once
#include <string>
#include <string_view>

namespace bv {

class AnimationClip;
class Material;

// content/audio/sounds.yaml: `name: tone 440 Hz 0.2 s`, one sound description per name.
bool FindSoundDescription(const std::string& file, std::string_view name, std::string& description,
                          std::string& error);

// content/animators/clips.yaml: `name: {length: 1.2, loop: false, events: [...]}`.
bool FindClipDefinition(const std::string& file, std::string_view name, AnimationClip& out, std::string& error);

// content/materials/NAME.yaml: colour, main texture, rendering mode and float properties.
bool ParseMaterial(std::string_view text, const std::string& file, Material& out, std::string& error);

}  // namespace bv
