/*
 * Produces the texts and the bounded list behind scene errors, and checks colour and path strings.
 * File names are interned so that a Loc can carry a plain pointer, and MakeError copies the name
 * out again into a self-contained SceneError. AddError folds the overflow of a full list into a
 * last counting line; IsMoreErrors knows that line by its path and wording, so both go through the
 * same two constants.
 */
#include "platform/scene/scene_values.h"

#include <charconv>
#include <set>

namespace bv::scene {

// Elements of a std::set never move, so the pointer stays good for the rest of the run, and equal
// paths give the same pointer. The transparent comparison looks up a string_view without building
// a string; one is made only for a new path.
const std::string* InternFile(std::string_view path) {
    static std::set<std::string, std::less<>> files;
    auto it = files.find(path);
    if (it == files.end()) it = files.emplace(path).first;
    return &*it;
}

SceneError MakeError(const Loc& loc, std::string path, std::string message) {
    return {loc.file ? *loc.file : std::string(), loc.line, loc.column, std::move(path), std::move(message)};
}

namespace {
constexpr std::string_view kMorePrefix = "and ", kMoreSuffix = " more errors";
}

bool IsMoreErrors(const SceneError& e) {
    return e.path == "document" && e.message.starts_with(kMorePrefix) && e.message.ends_with(kMoreSuffix);
}

// With the list full, the next error becomes "and 1 more errors"; the one after reads that 1 back,
// drops the line and appends "and 2 more errors". The counting line keeps the file, line and
// column of the latest error folded into it.
void AddError(std::vector<SceneError>& errors, SceneError e) {
    if (errors.size() < kMaxErrors) {
        errors.push_back(std::move(e));
        return;
    }
    size_t more = 0;
    // At exactly kMaxErrors entries there is no counting line yet, so the count starts from 0.
    if (errors.size() > kMaxErrors && IsMoreErrors(errors.back())) {
        const std::string& m = errors.back().message;
        // Parsing stops at the space after the digits. It has to happen before pop_back, because
        // `m` refers into the element being removed.
        std::from_chars(m.data() + kMorePrefix.size(), m.data() + m.size(), more);
        errors.pop_back();
    }
    e.path = "document";
    e.message = std::string(kMorePrefix) + std::to_string(more + 1) + std::string(kMoreSuffix);
    errors.push_back(std::move(e));
}

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    // The limit counts bytes of the input, so escapes can make the quoted text longer than 48.
    const size_t n = std::min<size_t>(s.size(), 48);
    for (size_t i = 0; i < n; ++i) {
        // Bytes from 0x80 up, as in UTF-8 text, pass through unchanged: the unsigned cast below
        // keeps a negative char from looking like a control character.
        const char c = s[i];
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    if (s.size() > n) out += "...";
    return out + "\"";
}

std::string Describe(const yaml::Node& n) {
    switch (n.type()) {
        case yaml::Type::Scalar:
            return Quoted(n.Scalar());
        case yaml::Type::Sequence:
            return "a list of " + std::to_string(n.size());
        case yaml::Type::Map:
            return "a map";
        default:
            return "nothing";
    }
}

std::string Expected(const TypeDesc& t) {
    switch (t.kind) {
        case TypeKind::Bool:
            return "true or false";
        case TypeKind::Int:
            return "int";
        case TypeKind::Float:
            return "a number";
        case TypeKind::String:
            return "a string";
        case TypeKind::Vec2:
            return "[x, y]";
        case TypeKind::Vec3:
            return "[x, y, z]";
        case TypeKind::Vec4:
            return "[x, y, z, w]";
        case TypeKind::Quat:
            return "a rotation, [x, y, z] in degrees or a quaternion [x, y, z, w]";
        case TypeKind::Color:
            return "a colour, [r, g, b], [r, g, b, a] or \"#rrggbb\"";
        case TypeKind::ObjectRef:
            return "an object path";
        case TypeKind::ComponentRef:
            return "the path of an object with a " + t.refClass->name + ", or {path: ..., type: ...}";
        case TypeKind::AssetRef:
            return std::string("the name of a ") + t.assetType;
        case TypeKind::Enum:
            // An enum without listed values has no names to offer, so the message asks for its
            // number.
            return t.enumDesc->values.empty() ? "an int" : t.enumDesc->OneOf();
        case TypeKind::Array:
            return "a list";
        case TypeKind::Record:
            return "a map of fields";
        case TypeKind::Binding:
            return "a call, {object: ..., component: ..., call: ..., arg: ...}";
        case TypeKind::Original:
            return "a template name or an object path, or {template: ...} or {object: ...}";
    }
    return t.name;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// "#ff8000" gives about 1, 0.502, 0 and an alpha of 1; with nine characters the last pair replaces
// that alpha. A bad digit can leave `out` partly written, so use it only when the result is true.
bool ParseHexColor(const std::string& s, float out[4]) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    out[3] = 1;
    // The length check leaves 6 or 8 digits, so s[i + 1] exists and k stops at 2 or 3.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return true;
}

// Refuses empty names between slashes: "a/b" passes, while "", "/a", "a/" and "a//b" do not.
bool ValidPath(const std::string& p) {
    if (p == ".") return true;
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    return p.find("//") == std::string::npos;
}

}  // namespace bv::scene
