// How scene files' values read and how errors name them: the scalar forms the compiler accepts,
// the texts that describe a value or a type in a message, and the list of errors with its cap.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/yaml_document.h"
#include "platform/scene/scene_data.h"

namespace bv::scene {

// A text as an error message quotes it: escaped, and cut after 48 characters.
std::string Quoted(std::string_view s);
// How a value reads in a message: the text of a scalar, else its shape ("a list of 2", "a map").
std::string Describe(const yaml::Node& n);
// What a field of type `t` takes ("[x, y, z]", "one of Calm Happy Angry").
std::string Expected(const TypeDesc& t);

bool ParseHexColor(const std::string& s, float out[4]);
// Object names joined by '/' ("." alone is a template's root).
bool ValidPath(const std::string& p);

// Adds an error; past the first kMaxErrors, one last line counts the rest ("and 12 more errors").
void AddError(std::vector<SceneError>& errors, SceneError e);
// Whether `e` is that last line.
bool IsMoreErrors(const SceneError& e);

}  // namespace bv::scene
