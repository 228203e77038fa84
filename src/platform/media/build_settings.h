// The build's settings (content/settings.yaml): a flat mapping of names to scalar values such as ad
// unit ids, the store package id and the publisher name. Code asks for a name with the default it
// uses when the file does not set it. A malformed file is reported once, naming the file, line and
// field, and every value then keeps its default.
#pragma once
#include <string>
#include <string_view>

namespace bv {

class BuildSettings {
public:
    static std::string Get(std::string_view name, std::string_view fallback);
    static bool GetBool(std::string_view name, bool fallback);

    // Reads `file` now; false with "file:line:column: field: why" when it is malformed (nothing is
    // taken from it then). A missing file is no error.
    static bool Load(const std::string& file, std::string& error);
    // A value for this run (tests).
    static void Set(std::string_view name, std::string value);
    // Forgets every value; the next Get reads the content folder's file again.
    static void Reset();
};

}  // namespace bv
