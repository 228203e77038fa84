// Reads scene and template files (YAML) and checks every value against the component classes while
// it turns them into object definitions. Errors are collected, not thrown: one bad field does not hide the
// next, and the validator reports them all.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/template.h"

namespace bv::scene {

// Loc keeps a plain pointer to the file name, so the names live in a static set whose elements do
// not move when others are added. The transparent comparison looks up a string_view without
// building a string first.
const std::string* InternFile(std::string_view path) {
    static std::set<std::string, std::less<>> files;
    auto it = files.find(path);
    if (it == files.end()) it = files.emplace(path).first;
    return &*it;
}

// Copies the file name out of the Loc, so the error stands on its own. A Loc without a file gives
// an empty name.
SceneError MakeError(const Loc& loc, std::string path, std::string message) {
    return {loc.file ? *loc.file : std::string(), loc.line, loc.column, std::move(path), std::move(message)};
}

namespace {

namespace fs = std::filesystem;

// A parsed YAML document, built from the parser's events into one vector of nodes: several times
// cheaper than yaml-cpp's own node tree, which allocates and reference-counts every node.
class Tree {
public:
    enum Type : uint8_t { Null, Scalar, Sequence, Map };
    struct Node {
        Type type = Null;
        int line = -1, column = -1;     // 0-based, -1 when unknown
        uint32_t first = 0, count = 0;  // children in `kids`: elements, or key and value pairs
        std::string text;
    };
    // Nodes refer to each other by index, since a pointer would break when this vector grows.
    std::vector<Node> nodes;
    // The children of one container lie side by side here, starting at its `first`. A map with 2
    // pairs takes 4 entries: key, value, key, value.
    std::vector<uint32_t> kids;
};

// A view of one node with the reading operations the compiler uses.
class Y {
public:
    struct Mark {
        int line = -1, column = -1;
        bool is_null() const { return line < 0; }
    };
    class Iterator;

    // A default view has no tree and reads as a null node, which is how absent elements and keys
    // are passed around.
    Y() = default;
    Y(const Tree* t, uint32_t i) : t_(t), i_(i) {}

    Tree::Type Type() const { return t_ ? N().type : Tree::Null; }
    bool IsNull() const { return Type() == Tree::Null; }
    bool IsScalar() const { return Type() == Tree::Scalar; }
    bool IsSequence() const { return Type() == Tree::Sequence; }
    bool IsMap() const { return Type() == Tree::Map; }
    // Returns a reference in every case, so anything but a scalar yields one shared empty string.
    const std::string& Scalar() const {
        static const std::string none;
        return IsScalar() ? N().text : none;
    }
    Mark GetMark() const { return t_ ? Mark{N().line, N().column} : Mark{}; }
    // Counts pairs for a map, not child entries; scalars and nulls have size 0.
    size_t size() const { return IsSequence() || IsMap() ? N().count : 0; }
    // Works on sequences only. A bad index gives the default view instead of reading past the
    // children.
    Y operator[](size_t k) const { return IsSequence() && k < N().count ? Kid(k) : Y(); }
    Iterator begin() const;
    Iterator end() const;

private:
    friend class Iterator;
    // Needs a tree: callers check the type or `t_` first, and a default view fails both.
    const Tree::Node& N() const { return t_->nodes[i_]; }
    // Takes a raw child position without a range check. For a map, pair k has its key at 2k and
    // its value at 2k + 1.
    Y Kid(size_t k) const { return Y(t_, t_->kids[N().first + k]); }
    const Tree* t_ = nullptr;
    uint32_t i_ = 0;
};

// Sequence elements read as the node itself, map entries as `.first` and `.second`.
struct YItem : Y {
    // One item type serves both loops: over a sequence the base is the element and the pair is
    // null, over a map the base is null and the pair is set.
    YItem(Y element, Y key, Y value) : Y(element), first(key), second(value) {}
    Y first, second;
};

// Holds the view by value, so looping over a temporary view works as long as the tree itself
// lives.
class Y::Iterator {
public:
    Iterator(Y owner, size_t k) : owner_(owner), k_(k) {}
    // For a map, k_ = 1 reads children 2 and 3, the second key and its value.
    YItem operator*() const {
        if (owner_.IsMap()) return YItem(Y(), owner_.Kid(2 * k_), owner_.Kid(2 * k_ + 1));
        return YItem(owner_.Kid(k_), Y(), Y());
    }
    Iterator& operator++() {
        ++k_;
        return *this;
    }
    // Compares positions only, so both iterators must come from the same node.
    bool operator!=(const Iterator& o) const { return k_ != o.k_; }

private:
    Y owner_;
    size_t k_;
};

Y::Iterator Y::begin() const { return Iterator(*this, 0); }
Y::Iterator Y::end() const { return Iterator(*this, size()); }

// Turns parser events into the flat Tree. Events of nested containers arrive between the start and
// end of the outer one, so every open container gathers its child indices in a list of its own,
// and Close copies that list to `kids` as one unbroken run.
class TreeBuilder final : public YAML::EventHandler {
public:
    explicit TreeBuilder(Tree& t) : t_(t) {}
    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& m, YAML::anchor_t a) override { Add(Make(Tree::Null, m, a)); }
    void OnAlias(const YAML::Mark&, YAML::anchor_t a) override {
        // An alias is the anchored node itself (shared, as in yaml-cpp): readers bound their depth.
        Add(a < anchors_.size() && anchors_[a] != kNone ? anchors_[a]
                                                        : Make(Tree::Null, YAML::Mark::null_mark(), 0));
    }
    void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t a,
                  const std::string& value) override {
        // The text is set after Make because Make may grow `nodes`; indexing again avoids a stale
        // reference.
        const uint32_t i = Make(Tree::Scalar, m, a);
        t_.nodes[i].text = value;
        Add(i);
    }
    void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t a,
                         YAML::EmitterStyle::value) override {
        Open(Tree::Sequence, m, a);
    }
    void OnSequenceEnd() override { Close(); }
    void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t a,
                    YAML::EmitterStyle::value) override {
        Open(Tree::Map, m, a);
    }
    void OnMapEnd() override { Close(); }

private:
    // Appends a node and, if it carries an anchor, records its index for later aliases. A
    // container is recorded when it opens, before its children exist, so an alias inside it can
    // point back to it and form a loop.
    uint32_t Make(Tree::Type type, const YAML::Mark& m, YAML::anchor_t a) {
        const uint32_t i = static_cast<uint32_t>(t_.nodes.size());
        Tree::Node& n = t_.nodes.emplace_back();
        n.type = type;
        n.line = m.line;
        n.column = m.column;
        // yaml-cpp numbers anchors from 1 and uses 0 for no anchor.
        if (a) {
            if (anchors_.size() <= a) anchors_.resize(a + 1, kNone);
            anchors_[a] = i;
        }
        return i;
    }
    // The document's root has no open container around it and is listed nowhere; it is found as
    // node 0, the first one made.
    void Add(uint32_t i) {
        if (!open_.empty()) open_.back().second.push_back(i);
    }
    // Add runs before the new container is pushed, so its index lands in the parent's list and not
    // in its own.
    void Open(Tree::Type type, const YAML::Mark& m, YAML::anchor_t a) {
        const uint32_t i = Make(type, m, a);
        Add(i);
        // Reuses the list last closed at this depth, which keeps its capacity and saves an
        // allocation per container.
        if (open_.size() < free_.size()) {
            open_.emplace_back(i, std::move(free_[open_.size()]));
            open_.back().second.clear();
        } else {
            open_.emplace_back(i, std::vector<uint32_t>());
        }
    }
    // For `a: [1, 2]` the nodes are 0 map, 1 "a", 2 list, 3 and 4 the numbers. Closing the list
    // appends 3, 4 (first 0, count 2); closing the map then appends 1, 2 (first 2, count 1). Inner
    // containers therefore come before outer ones in `kids`.
    void Close() {
        auto [i, list] = std::move(open_.back());
        open_.pop_back();
        Tree::Node& n = t_.nodes[i];
        n.first = static_cast<uint32_t>(t_.kids.size());
        n.count = static_cast<uint32_t>(n.type == Tree::Map ? list.size() / 2 : list.size());
        t_.kids.insert(t_.kids.end(), list.begin(),
                       list.begin() + (n.type == Tree::Map ? 2 * n.count : n.count));
        // After the pop, the size of `open_` is the depth this list was used at, the same index
        // Open looks under.
        if (free_.size() <= open_.size()) free_.resize(open_.size() + 1);
        free_[open_.size()] = std::move(list);
    }

    Tree& t_;
    // Node index by anchor number, kNone for numbers not seen yet.
    std::vector<uint32_t> anchors_;
    // The stack of containers being read, innermost last, each with the node indices of its
    // children so far.
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> open_;
    std::vector<std::vector<uint32_t>> free_;  // child lists kept for reuse, by depth
};

// A file as read from disk: its YAML tree, or why there is none.
struct Doc {
    enum Status { Ok, Missing, TooLarge, Malformed } status = Ok;
    // Shared so that `root`, which holds a plain pointer into the tree, stays valid when the Doc
    // is moved or copied.
    std::shared_ptr<Tree> tree = std::make_shared<Tree>();
    Y root;
    // 1-based, as error messages show them; set by Parse when the text is malformed.
    int line = 1, column = 1;
    std::string message;
};

// Fills `d` from YAML text and reports failure through its status, so exceptions from the parser
// stop here.
void Parse(const std::string& text, Doc& d) {
    try {
        std::istringstream in(text);
        YAML::Parser parser(in);
        TreeBuilder builder(*d.tree);
        // Reads one document; further ones in the same text after `---` are ignored.
        parser.HandleNextDocument(builder);
        if (d.tree->nodes.empty()) d.tree->nodes.emplace_back();  // an empty file: a null document
        // Set only after parsing succeeded, so on failure the root stays a null view and the
        // half-built tree can be dropped below.
        d.root = Y(d.tree.get(), 0);
        d.status = Doc::Ok;
    } catch (const YAML::Exception& e) {
        d.status = Doc::Malformed;
        d.line = e.mark.is_null() ? 1 : e.mark.line + 1;
        d.column = e.mark.is_null() ? 1 : e.mark.column + 1;
        d.message = e.msg;
        d.tree = std::make_shared<Tree>();
    } catch (const std::exception& e) {
        d.status = Doc::Malformed;
        d.message = e.what();
        d.tree = std::make_shared<Tree>();
    }
}

// Keeps messages on one line and short: newlines appear as \n, other control characters as '?',
// and text past 48 bytes is cut and ends in "...".
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    const size_t n = std::min<size_t>(s.size(), 48);
    for (size_t i = 0; i < n; ++i) {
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

// How a value reads in a message: the text of a scalar, else its shape.
std::string Got(const Y& n) {
    switch (n.Type()) {
        case Tree::Scalar:
            return Quoted(n.Scalar());
        case Tree::Sequence:
            return "a list of " + std::to_string(n.size());
        case Tree::Map:
            return "a map";
        default:
            return "nothing";
    }
}

// The wording must match what ValueAt accepts for the same kind, because Bad prints it when a
// value is refused.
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
        case TypeKind::Enum: {
            std::string s = "one of";
            for (const auto& v : t.enumDesc->values) s += " " + v.first;
            // An enum without named values accepts any int, as ValueAt does.
            return t.enumDesc->values.empty() ? "an int" : s;
        }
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

// from_chars refuses a leading '+', so it is removed first. The whole text must be used up: "+7"
// gives 7, "7x" and "99999999999" fail. `out` can change even on failure ("7x" leaves 7), so look
// at it only after true.
bool ParseInt(std::string_view s, int& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Same rules as ParseInt. from_chars also reads "inf" and "nan", which the finite check turns
// away.
bool ParseFloat(std::string_view s, float& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Only these exact spellings count: "True" passes, "tRUE" and "1" do not.
bool ParseBool(const std::string& s, bool& out) {
    static const char* yes[] = {"true", "True", "TRUE", "yes", "on"};
    static const char* no[] = {"false", "False", "FALSE", "no", "off"};
    for (const char* y : yes)
        if (s == y) return out = true, true;
    for (const char* n : no)
        if (s == n) return out = false, true;
    return false;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes "#rrggbb" or "#rrggbbaa"; alpha is 1 unless given. "#ff8000" becomes 1, 128/255 (about
// 0.5), 0, 1. A bad digit late in the text leaves earlier channels written, so `out` counts only
// when this returns true.
bool ParseHexColor(const std::string& s, float out[4]) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    out[3] = 1;
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return true;
}

// Names joined by single slashes, or "." alone: "a/b" passes, while "", "/a", "a/" and "a//b"
// fail. Whether "." is allowed at this place is for the caller to decide.
bool ValidPath(const std::string& p) {
    if (p == ".") return true;
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    return p.find("//") == std::string::npos;
}

// Maps the name in an include to a file path: "town" becomes town.yaml in the scenes folder.
// Normalizing gives "a/../town" the same path, which the cache in Read and the cycle check both
// rely on, since they compare text.
std::string IncludeFile(const std::string& name) {
    std::string f = SceneFiles::ScenesDir() + "/" + name;
    if (!f.ends_with(".yaml") && !f.ends_with(".yml")) f += ".yaml";
    return fs::path(f).lexically_normal().string();
}

}  // namespace

struct Compiler::Impl {
    // A map, because Include holds a reference to one Doc while nested includes add more, and map
    // elements do not move.
    std::map<std::string, Doc> docs;
    // Every file asked for, including those that turned out missing or too large.
    std::set<std::string> files;
    // Files found but not read yet, in the order ReadNext takes them.
    std::deque<std::string> queue;
    size_t read = 0;
    bool rootsIncomplete = false;  // an include at the top of a file failed

    // Reads a file once and returns the stored result afterwards, failures too, so reading ahead
    // and compiling see the same content.
    const Doc& Read(const std::string& file) {
        auto [it, fresh] = docs.try_emplace(file);
        Doc& d = it->second;
        if (!fresh) return d;
        files.insert(file);
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (ec) {
            d.status = Doc::Missing;
            return d;
        }
        // Checked before the buffer is allocated, so an oversized file costs no memory.
        if (size > kMaxFileBytes) {
            d.status = Doc::TooLarge;
            d.message = std::to_string(size) + " bytes";
            return d;
        }
        std::ifstream in(file, std::ios::binary);
        std::string text(static_cast<size_t>(size), '\0');
        // A file that cannot be opened, or ends before the size just measured, is reported as
        // missing.
        if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
            d.status = Doc::Missing;
            return d;
        }
        Parse(text, d);
        return d;
    }

    // Finds the files a document includes, for reading them ahead of compiling.
    void ScanIncludes(const Y& root) {
        size_t budget = kMaxObjects;
        auto add = [&](const Y& n) {
            auto one = [&](const Y& s) {
                // Anything malformed is passed over quietly here; compiling meets it again and
                // reports it with its position.
                if (!s.IsScalar()) return;
                const std::string f = IncludeFile(s.Scalar());
                // Skips files already read or waiting, so two files that include each other do not
                // keep the queue going forever.
                if (!docs.count(f) && std::find(queue.begin(), queue.end(), f) == queue.end())
                    queue.push_back(f);
            };
            if (n.IsSequence())
                for (const auto& s : n) one(s);
            else
                one(n);
        };
        auto entries = [&](auto& self, const Y& list, int depth) -> void {
            // The depth limit ends the walk when an alias makes a children list contain itself.
            if (!list.IsSequence() || depth > kMaxDepth) return;
            for (const auto& e : list) {
                if (budget-- == 0) return;
                if (!e.IsMap()) continue;
                // Looks at plain entries and their children. An include elsewhere, for example
                // below overrides:, is not found ahead of time and is read when Include reaches
                // it.
                for (const auto& kv : e) {
                    if (!kv.first.IsScalar()) continue;
                    if (kv.first.Scalar() == "include")
                        add(kv.second);
                    else if (kv.first.Scalar() == "children")
                        self(self, kv.second, depth + 1);
                }
            }
        };
        if (!root.IsMap()) return;
        for (const auto& kv : root) {
            if (!kv.first.IsScalar()) continue;
            if (kv.first.Scalar() == "include")
                add(kv.second);
            else if (kv.first.Scalar() == "objects")
                entries(entries, kv.second, 1);
        }
    }
};

namespace {

// State for compiling one top-level document. The compilers of included files share it, so the
// size limits, the instance numbers and the include chain run across the whole document and not
// per file.
struct Session {
    Session(Compiler::Impl& i, std::vector<SceneError>& e) : impl(i), errors(e) {}
    Compiler::Impl& impl;
    std::vector<SceneError>& errors;
    // Starts at 1 because 0 marks an object or reference that belongs to no template copy of its
    // own.
    uint32_t nextInstance = 1;
    size_t objects = 0, values = 0;
    // Set once a limit is passed. From then on Spend refuses everything and the loops over entries
    // and elements stop.
    bool full = false;
    std::vector<std::string> includes;  // the chain of files being compiled, for cycles
};

// What an object entry may say, by the kind of entry.
enum class EntryKind { Plain, Instance, Override };

// Compiles the nodes of one file into ObjDefs. `where` is the readable path used in messages;
// methods extend it on the way down and cut it back to its old length before returning, so one
// string serves the whole walk. Errors are added to the session and work goes on with the next
// item. Objects are appended to the list the caller passes in, which lets an include add to the
// list it stands in.
class FileCompiler {
public:
    FileCompiler(Session& s, const std::string* file, bool templateFile)
        : s_(s), file_(file), templateFile_(templateFile) {}

    void Error(const Loc& at, const std::string& where, std::string message) {
        s_.errors.push_back(MakeError(at, where, std::move(message)));
    }

    // Turns the parser's 0-based mark into a 1-based Loc in this compiler's own file. A missing
    // value takes the position of the fallback, usually its key.
    Loc At(const Y& n, const Loc& fallback) const {
        const Y::Mark m = n.GetMark();
        if (m.is_null() || n.IsNull()) return fallback;  // a missing value's mark points past it
        return {file_, m.line + 1, m.column + 1};
    }
    Loc At(const Y& n) const { return At(n, {file_, 1, 1}); }

    // Counts what the file makes, so that aliases multiplying a few lines into millions of objects
    // stop with an error instead of exhausting memory.
    bool Spend(const Loc& at, size_t objects, size_t values) {
        if (s_.full) return false;
        s_.objects += objects;
        s_.values += values;
        // Reaching a limit exactly is still allowed; one more is not.
        if (s_.objects <= kMaxObjects && s_.values <= kMaxValues) return true;
        // Remembered so that the limit is reported once and not again by every later value.
        s_.full = true;
        Error(at, "document",
              s_.objects > kMaxObjects ? "too large: more than " + std::to_string(kMaxObjects) + " objects"
                                       : "too large: more than " + std::to_string(kMaxValues) + " values");
        return false;
    }

    // A scene file's top level: `include:` and `objects:`, in the order written.
    void SceneDoc(const Y& root, std::vector<ObjDef>& out, std::string& where, int depth, ObjDef* owner) {
        // An empty scene file is valid and adds nothing.
        if (root.IsNull()) return;
        if (!root.IsMap()) {
            Error(At(root), "document",
                  "a scene file is a map with objects: (and include:), not " + Got(root));
            return;
        }
        for (const auto& kv : root) {
            // A key that is a list or map reads as an empty string and ends up in the unknown key
            // error.
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            const Loc at = At(kv.first);
            // `where` is still "objects" at the top of the tree. Otherwise the file was included
            // below an object, and its entries are named as that object's children.
            if (key == "objects") {
                Entries(kv.second, at, out, where, depth,
                        where == "objects" ? "objects" : where + "/children", owner);
            } else if (key == "include") {
                if (kv.second.IsSequence()) {
                    size_t i = 0;
                    for (const auto& n : kv.second)
                        Include(n, At(n, at), out, where, depth, "include[" + std::to_string(i++) + "]",
                                owner);
                } else {
                    Include(kv.second, at, out, where, depth, "include", owner);
                }
            } else {
                Error(at, "document",
                      "unknown key " + Quoted(key) + " (a scene file has objects: and include:)");
            }
        }
    }

    // A template file: `objects:` with its one root object.
    void TemplateDoc(const Y& root, std::vector<ObjDef>& out) {
        std::string where = "objects";
        // Unlike a scene file, an empty template file is an error, since a template must have a
        // root.
        if (!root.IsMap()) {
            Error(At(root), "document",
                  "a template file is a map with objects: and one root object, not " + Got(root));
            return;
        }
        bool seen = false;
        for (const auto& kv : root) {
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            const Loc at = At(kv.first);
            if (key != "objects") {
                Error(at, "document", "unknown key " + Quoted(key) + " (a template file has objects:)");
                continue;
            }
            // Set before the list is checked, so a faulty objects: gives one error and not a
            // second one about a missing key.
            seen = true;
            if (!kv.second.IsSequence() || kv.second.size() != 1) {
                Error(At(kv.second, at), "objects",
                      "a template defines exactly one root object, not " + Got(kv.second));
                continue;
            }
            // The one root goes through Entries like a scene object, so it may itself be an entry
            // with template:.
            Entries(kv.second, at, out, where, 1, "objects", nullptr);
        }
        if (!seen) Error(At(root), "document", "a template file needs objects: with its root object");
    }

    // A list of object entries (`objects:` or `children:`).
    // `owner` is the object the list belongs to (null at the top of a file).
    void Entries(const Y& list, const Loc& at, std::vector<ObjDef>& out, std::string& where, int depth,
                 const std::string& listName, ObjDef* owner) {
        if (list.IsNull()) return;
        if (!list.IsSequence()) {
            Error(At(list, at), listName, "expected a list of objects, got " + Got(list));
            return;
        }
        // Also what stops a children list that reaches itself through an alias.
        if (depth > kMaxDepth) {
            Error(At(list, at), listName,
                  "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        size_t i = 0;
        for (const auto& e : list) {
            if (s_.full) return;
            // The name for messages until the entry's own name is known, such as "objects[2]" for
            // the third entry.
            const std::string unnamed = listName + "[" + std::to_string(i++) + "]";
            const Loc eat = At(e, at);
            if (!e.IsMap()) {
                Error(eat, unnamed, "expected an object (a map with name:), got " + Got(e));
                continue;
            }
            Entry(e, eat, out, where, depth, unnamed, owner);
        }
    }

    // Looks through the keys first, because the keys present decide what the entry is: include:
    // comes first, then template:, then a plain object. Only after that are the other keys read.
    void Entry(const Y& m, const Loc& at, std::vector<ObjDef>& out, std::string& where, int depth,
               const std::string& unnamed, ObjDef* owner) {
        // A default Y counts as defined, so presence is tracked separately.
        Y includeNode, templateNode, nameNode;
        bool hasInclude = false, hasTemplate = false, hasName = false;
        for (const auto& kv : m) {
            if (!kv.first.IsScalar()) continue;
            const std::string& k = kv.first.Scalar();
            if (k == "include")
                includeNode = kv.second, hasInclude = true;
            else if (k == "template")
                templateNode = kv.second, hasTemplate = true;
            else if (k == "name" && !hasName)
                nameNode = kv.second, hasName = true;
        }
        if (hasInclude) {
            // The files' objects take the place of this entry, so there is no object for further
            // keys to apply to.
            if (m.size() != 1) {
                Error(at, unnamed, "an include entry has only include:");
                return;
            }
            if (includeNode.IsSequence()) {
                size_t i = 0;
                for (const auto& n : includeNode)
                    Include(n, At(n, at), out, where, depth,
                            unnamed + ".include[" + std::to_string(i++) + "]", owner);
            } else {
                Include(includeNode, At(includeNode, at), out, where, depth, unnamed + ".include", owner);
            }
            return;
        }
        if (hasTemplate) {
            Instance(m, templateNode, hasName ? &nameNode : nullptr, at, out, where, depth, unnamed);
            return;
        }
        ObjDef o;
        o.loc = at;
        // Without a usable name the entry is dropped with its children, as nothing below it could
        // be given a path.
        if (!Name(hasName ? &nameNode : nullptr, at, unnamed, o.name)) return;
        if (!Spend(at, 1, 0)) return;
        const size_t mark = where.size();
        where += "/" + o.name;
        Props(m, o, where, depth, EntryKind::Plain);
        where.resize(mark);
        // Moved out last: Props passes the address of `o` down as the owner of its children, so it
        // has to stay put until they are compiled.
        out.push_back(std::move(o));
    }

    // `node` is null when the entry has no name: key. A '/' is refused because paths join names
    // with it, so such an object could not be addressed.
    bool Name(const Y* node, const Loc& at, const std::string& unnamed, std::string& out) {
        if (!node) {
            Error(at, unnamed, "an object needs a name:");
            return false;
        }
        const Y& n = *node;
        if (!n.IsScalar() || n.Scalar().empty()) {
            Error(At(n, at), unnamed, "expected a name, got " + Got(n));
            return false;
        }
        if (n.Scalar().find('/') != std::string::npos) {
            Error(At(n, at), unnamed, "an object name cannot contain '/': " + Quoted(n.Scalar()));
            return false;
        }
        out = n.Scalar();
        return true;
    }

    // The keys an object entry shares with template instances and overrides.
    void Props(const Y& m, ObjDef& o, std::string& where, int depth, EntryKind kind) {
        // The tree keeps a map as a plain list of pairs, so repeated keys arrive here and must be
        // caught by hand.
        std::set<std::string> seen;
        for (const auto& kv : m) {
            const Loc at = At(kv.first);
            if (!kv.first.IsScalar()) {
                Error(at, where, "expected a key, got " + Got(kv.first));
                continue;
            }
            const std::string& key = kv.first.Scalar();
            if (!seen.insert(key).second) {
                Error(at, where, "key " + Quoted(key) + " is given twice");
                continue;
            }
            const Y& v = kv.second;
            // An override may not rename its object: there the key falls through to the unknown
            // key error.
            if (key == "name" && kind != EntryKind::Override) continue;  // read by the caller
            if ((key == "template" || key == "overrides") && kind == EntryKind::Instance) continue;
            if (key == "tag") {
                if (v.IsScalar())
                    o.tag = v.Scalar();
                else
                    Error(At(v, at), where + ".tag", "expected a tag name, got " + Got(v));
            } else if (key == "active") {
                Val val;
                // A value that fails leaves the old one standing: the default of a plain object,
                // or the value copied from the template.
                if (CompileValue(v, at, TypeOf<bool>(), where, ".active", val)) o.active = val.b;
            } else if (key == "position") {
                Val val;
                if (CompileValue(v, at, TypeOf<Vec3>(), where, ".position", val))
                    o.position = {val.f[0], val.f[1], val.f[2]};
            } else if (key == "rotation") {
                Val val;
                // The checked value is normalized and stored as x, y, z, w, while Quat takes w
                // first.
                if (CompileValue(v, at, TypeOf<Quat>(), where, ".rotation", val))
                    o.rotation = Quat(val.f[3], val.f[0], val.f[1], val.f[2]);
            } else if (key == "scale") {
                float uniform = 0;
                Val val;
                // A single number scales all axes, so `scale: 2` gives (2, 2, 2). A scalar that is
                // no number goes on to CompileValue, which reports it.
                if (v.IsScalar() && ParseFloat(v.Scalar(), uniform))
                    o.scale = Vec3(uniform);
                else if (CompileValue(v, at, TypeOf<Vec3>(), where, ".scale", val))
                    o.scale = {val.f[0], val.f[1], val.f[2]};
            } else if (key == "components") {
                // A plain object starts with no components, so its entries are always added;
                // instances and overrides change what the template brought.
                Components(v, at, o, where, kind != EntryKind::Plain);
            } else if (key == "children") {
                // Adds to the children already there, so an instance keeps the template's children
                // and gains these. The first list sits one level below the object.
                Entries(v, at, o.children, where, depth + 1, where + "/children", &o);
            } else {
                Error(at, where,
                      "unknown key " + Quoted(key) +
                          (kind == EntryKind::Plain
                               ? " (an object has name, tag, active, position, rotation, scale, "
                                 "components, children)"
                           : kind == EntryKind::Instance ? " (a template entry has template, name, tag, "
                                                           "active, position, rotation, scale, "
                                                           "components, children, overrides)"
                                                         : " (an override has tag, active, position, "
                                                           "rotation, scale, components, children)"));
            }
        }
    }

    // `components:` is a map from class name to fields, or a list of such one-entry maps (for two
    // components of one class). With `merge`, a class the object already has gets its fields replaced.
    void Components(const Y& n, const Loc& at, ObjDef& o, std::string& where, bool merge) {
        std::vector<CompDef>& out = o.components;
        auto one = [&](const Y& key, const Y& fields) {
            CompDef c;
            // CompileComponent returns true even if some fields were bad, so a grown error list is
            // what shows that the object is not as the file meant it.
            const size_t before = s_.errors.size();
            const bool known = CompileComponent(key, fields, c, where);
            if (s_.errors.size() != before) o.incomplete = true;
            if (!known) return;
            if (merge) {
                for (CompDef& have : out)
                    if (have.cls == c.cls) {
                        have.enabled = c.enabled;
                        // Fields are matched by descriptor. A copy with x = 1, y = 2 and an entry
                        // giving y = 5, z = 3 ends up with x = 1, y = 5, z = 3.
                        for (Val& v : c.fields) {
                            auto it = std::find_if(have.fields.begin(), have.fields.end(),
                                                   [&](const Val& h) { return h.field == v.field; });
                            if (it != have.fields.end())
                                *it = std::move(v);
                            else
                                have.fields.push_back(std::move(v));
                        }
                        // Stops at the first component of the class, so with two of one class the
                        // entry changes the earlier one.
                        return;
                    }
            }
            // Reached for a plain object or a class the copy lacks. Without merging, a repeated
            // class makes a second component.
            out.push_back(std::move(c));
        };
        if (n.IsNull()) return;
        if (n.IsMap()) {
            for (const auto& kv : n) one(kv.first, kv.second);
        } else if (n.IsSequence()) {
            for (const auto& e : n) {
                // In the list form each element is a map with one pair, class to fields, which
                // allows the same class to appear twice.
                if (e.IsMap() && e.size() == 1) {
                    for (const auto& kv : e) one(kv.first, kv.second);
                } else {
                    Error(At(e, at), where + "/components",
                          "expected a one-entry map of class: fields, got " + Got(e));
                    // The class that was meant is unknown, so the object is marked as lacking
                    // something.
                    o.incomplete = true;
                }
            }
        } else {
            Error(At(n, at), where + "/components", "expected a map of components, got " + Got(n));
            o.incomplete = true;
        }
    }

    // Returns false when there is no usable component at all. With a known class it returns true
    // even after field errors, leaving the bad fields out, so that later fields are checked as
    // well.
    bool CompileComponent(const Y& key, const Y& fields, CompDef& c, std::string& where) {
        const Loc at = At(key);
        if (!key.IsScalar()) {
            Error(at, where + "/components", "expected a component class name, got " + Got(key));
            return false;
        }
        const std::string& name = key.Scalar();
        const ClassInfoBase* cls = Registry::Find(name);
        if (!cls) {
            Error(at, where + "/" + name, "unknown component type " + Quoted(name));
            return false;
        }
        if (!cls->create) {
            Error(at, where + "/" + name, name + " cannot be added to an object (it is abstract)");
            return false;
        }
        c.cls = cls;
        c.loc = at;
        // The component itself counts as one value, on top of those of its fields. FindTemplate
        // counts the same way.
        if (!Spend(at, 0, 1)) return false;
        // A class name with nothing after it is a component with default fields.
        if (fields.IsNull()) return true;
        const size_t mark = where.size();
        where += "/" + name;
        if (!fields.IsMap()) {
            Error(At(fields, at), where, "expected a map of fields, got " + Got(fields));
        } else {
            for (const auto& kv : fields) {
                const Loc kat = At(kv.first);
                const std::string fname = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                const FieldDesc* fd = cls->FindField(fname);
                // A class that declares its own field named enabled gets the value there;
                // otherwise the key switches the component on or off.
                if (!fd && fname == "enabled") {
                    Val v;
                    if (CompileValue(kv.second, kat, TypeOf<bool>(), where, ".enabled", v)) c.enabled = v.b;
                    continue;
                }
                if (!fd) {
                    Error(kat, where + "." + fname, name + " has no field " + Quoted(fname));
                    continue;
                }
                // Compares descriptors from the class, so two keys that lead to the same field are
                // caught.
                if (std::any_of(c.fields.begin(), c.fields.end(),
                                [&](const Val& v) { return v.field == fd; })) {
                    Error(kat, where + "." + fname, "field " + Quoted(fname) + " is given twice");
                    continue;
                }
                Val v;
                v.field = fd;
                // Failed values are not stored, so the field keeps its default.
                if (CompileValue(kv.second, kat, *fd->type, where, "." + fname, v))
                    c.fields.push_back(std::move(v));
            }
        }
        where.resize(mark);
        return true;
    }

    // Checks one value against its type and converts it. `where` + `suffix` names it in errors.
    bool CompileValue(const Y& n, const Loc& fallback, const TypeDesc& t, std::string& where,
                      std::string_view suffix, Val& out) {
        const size_t mark = where.size();
        where += suffix;
        // ValueAt extends `where` further for nested values; the resize after it removes those
        // parts too.
        const bool ok = ValueAt(n, fallback, t, where, out);
        where.resize(mark);
        return ok;
    }

    // Returns false so that a caller can report and fail in a single return statement.
    bool Bad(const Y& n, const Loc& at, const TypeDesc& t, const std::string& where) {
        Error(At(n, at), where, "expected " + Expected(t) + ", got " + Got(n));
        return false;
    }

    // Reads between minN and maxN numbers, so `out` needs room for maxN. Elements the file does
    // not give are left untouched; callers that accept fewer set or ignore them.
    bool Floats(const Y& n, const Loc& at, const TypeDesc& t, const std::string& where, size_t minN,
                size_t maxN, float* out) {
        if (!n.IsSequence() || n.size() < minN || n.size() > maxN) return Bad(n, at, t, where);
        for (size_t i = 0; i < n.size(); ++i) {
            const Y e = n[i];
            if (!e.IsScalar() || !ParseFloat(e.Scalar(), out[i])) {
                Error(At(e, at), where + "[" + std::to_string(i) + "]", "expected a number, got " + Got(e));
                return false;
            }
        }
        return true;
    }

    // The central check: one case per type kind, each filling the part of `out` that Fill in the
    // builder later reads for that kind. Returns false after reporting an error, or silently once
    // the session is full.
    bool ValueAt(const Y& n, const Loc& fallback, const TypeDesc& t, std::string& where, Val& out) {
        const Loc at = At(n, fallback);
        out.loc = at;
        // Every value is paid for before it is looked at, nested ones included, which bounds the
        // work aliases can cause.
        if (!Spend(at, 0, 1)) return false;
        switch (t.kind) {
            case TypeKind::Bool:
                if (n.IsScalar() && ParseBool(n.Scalar(), out.b)) return true;
                return Bad(n, at, t, where);
            case TypeKind::Int:
                if (n.IsScalar() && ParseInt(n.Scalar(), out.i)) return true;
                return Bad(n, at, t, where);
            case TypeKind::Float:
                if (n.IsScalar() && ParseFloat(n.Scalar(), out.f[0])) return true;
                return Bad(n, at, t, where);
            case TypeKind::String:
                // A key with nothing after it is accepted for a string and leaves `out.str` as it
                // was.
                if (n.IsNull()) return true;
                if (n.IsScalar()) return out.str = n.Scalar(), true;
                return Bad(n, at, t, where);
            case TypeKind::Vec2:
                return Floats(n, at, t, where, 2, 2, out.f);
            case TypeKind::Vec3:
                return Floats(n, at, t, where, 3, 3, out.f);
            case TypeKind::Vec4:
                return Floats(n, at, t, where, 4, 4, out.f);
            case TypeKind::Quat: {
                if (!Floats(n, at, t, where, 3, 4, out.f)) return false;
                // Three numbers are angles in degrees, four are x, y, z, w. Both take the same
                // path from here on.
                Quat q = n.size() == 3 ? EulerToQuat({out.f[0], out.f[1], out.f[2]})
                                       : Quat(out.f[3], out.f[0], out.f[1], out.f[2]);
                const float len = glm::length(q);
                // Written as a negated comparison so that NaN is refused as well. The check must
                // come before the division below.
                if (!(len > 1e-6f) || !std::isfinite(len)) {
                    Error(at, where, "a quaternion cannot be all zeros");
                    return false;
                }
                // Scaled to length 1, so [0, 0, 0, 2] is stored as 0, 0, 0, 1. Code that reads the
                // value can rely on a unit quaternion.
                q = q / len;
                out.f[0] = q.x, out.f[1] = q.y, out.f[2] = q.z, out.f[3] = q.w;
                return true;
            }
            case TypeKind::Color:
                if (n.IsScalar() && ParseHexColor(n.Scalar(), out.f)) return true;
                if (n.IsScalar()) return Bad(n, at, t, where);
                // Set first, because with three numbers Floats does not write the fourth.
                out.f[3] = 1;
                return Floats(n, at, t, where, 3, 4, out.f);
            case TypeKind::ObjectRef:
                // No class is passed, which makes Reference accept a path only and not the {path,
                // type} form.
                return Reference(n, at, nullptr, nullptr, where, out);
            case TypeKind::ComponentRef:
                return Reference(n, at, &t, t.refClass, where, out);
            case TypeKind::AssetRef:
                return AssetValue(n, at, t, where, out);
            case TypeKind::Enum: {
                if (!n.IsScalar()) return Bad(n, at, t, where);
                const EnumDesc& e = *t.enumDesc;
                // Names are tried before numbers. A number passes if it belongs to a named value
                // or if the enum has no names at all.
                if (const auto* named = e.Find(n.Scalar())) return out.i = named->second, true;
                if (ParseInt(n.Scalar(), out.i) && (e.values.empty() || e.NameOf(out.i))) return true;
                return Bad(n, at, t, where);
            }
            case TypeKind::Array: {
                if (n.IsNull()) return true;
                if (!n.IsSequence()) return Bad(n, at, t, where);
                // A bad element is reported and left out; the others are still checked and linked.
                out.items.reserve(n.size());
                for (size_t i = 0; i < n.size() && !s_.full; ++i) {
                    Val item;
                    if (CompileValue(n[i], at, *t.element, where, "[" + std::to_string(i) + "]", item))
                        out.items.push_back(std::move(item));
                }
                // After the limit is hit the list may be cut short, so it is refused as a whole.
                return !s_.full;
            }
            case TypeKind::Record: {
                // An empty record is valid; its members keep their defaults.
                if (n.IsNull()) return true;
                if (!n.IsMap()) return Bad(n, at, t, where);
                for (const auto& kv : n) {
                    const Loc kat = At(kv.first, at);
                    const std::string fname = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                    const FieldDesc* fd = t.record->Find(fname);
                    if (!fd) {
                        std::string names;
                        for (const auto& f : t.record->fields) names += (names.empty() ? "" : ", ") + f.name;
                        Error(kat, where + "." + fname,
                              "no field " + Quoted(fname) + " in this record (it has " + names + ")");
                        continue;
                    }
                    if (std::any_of(out.items.begin(), out.items.end(),
                                    [&](const Val& v) { return v.field == fd; })) {
                        Error(kat, where + "." + fname, "field " + Quoted(fname) + " is given twice");
                        continue;
                    }
                    Val item;
                    item.field = fd;
                    if (CompileValue(kv.second, kat, *fd->type, where, "." + fname, item))
                        out.items.push_back(std::move(item));
                }
                // True even when some members failed: the others are kept so their references can
                // be checked too, and the errors already recorded mark the file as faulty.
                return true;
            }
            case TypeKind::Binding:
                return Binding(n, at, t, where, out);
            case TypeKind::Original:
                return OriginalValue(n, at, t, where, out);
        }
        // Met only by a kind that has no case above.
        return Bad(n, at, t, where);
    }

    // A template name or an object path; a plain name is a template when a template file of that
    // name exists. {template: name} and {object: path} say which.
    bool OriginalValue(const Y& n, const Loc& at, const TypeDesc& t, const std::string& where, Val& out) {
        const TypeDesc& templateType = TypeOf<AssetRef<Template>>();
        if (n.IsNull()) return out.null = true, true;
        if (n.IsMap() && n.size() == 1)
            for (const auto& kv : n) {
                const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                const Loc vat = At(kv.second, at);
                if (key == "template") return AssetValue(kv.second, vat, templateType, where, out);
                if (key == "object") return Reference(kv.second, vat, nullptr, nullptr, where, out);
            }
        if (!n.IsScalar() || n.Scalar().empty()) return Bad(n, at, t, where);
        const std::string& name = n.Scalar();
        std::error_code ec;
        // The file on disk decides for a plain name: "Crate" is a template if its file exists and
        // an object path if not. A name with '/' is always a path.
        if (name.find('/') == std::string::npos && fs::is_regular_file(SceneFiles::TemplateFile(name), ec))
            return AssetValue(n, at, templateType, where, out);
        if (!Reference(n, at, nullptr, nullptr, where, out)) return false;
        if (name.find('/') == std::string::npos) {
            // Replaced by a copy with orTemplate set, recording that this plain name could have
            // been meant as a template too.
            RefSite site = *out.ref;
            site.orTemplate = true;
            out.ref = std::make_shared<RefSite>(std::move(site));
        }
        return true;
    }

    // An object path, or for components a path (the field's class) or {path, type}.
    bool Reference(const Y& n, const Loc& at, const TypeDesc* t, const ClassInfoBase* cls,
                   const std::string& where, Val& out) {
        // Nothing written means an empty reference, not an error.
        if (n.IsNull()) return out.null = true, true;
        std::string path;
        if (n.IsScalar()) {
            path = n.Scalar();
        } else if (n.IsMap() && cls) {
            for (const auto& kv : n) {
                const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                const Loc kat = At(kv.first, at);
                if (key == "path" && kv.second.IsScalar()) {
                    path = kv.second.Scalar();
                } else if (key == "type" && kv.second.IsScalar()) {
                    // `type:` may narrow the field's class but not leave it: the named class must
                    // be that class or derive from it, and the reference then asks for the named
                    // one.
                    const ClassInfoBase* named = Registry::Find(kv.second.Scalar());
                    if (!named) {
                        Error(kat, where, "unknown component type " + Quoted(kv.second.Scalar()));
                        return false;
                    }
                    if (!IsA(named, cls)) {
                        Error(kat, where, named->name + " is not a " + cls->name);
                        return false;
                    }
                    cls = named;
                } else {
                    Error(kat, where,
                          "a component reference has path: and type:, not " + Quoted(key) + ": " +
                              Got(kv.second));
                    return false;
                }
            }
            if (path.empty()) {
                Error(at, where, "a component reference needs path:");
                return false;
            }
        } else {
            if (t) return Bad(n, at, *t, where);
            Error(at, where, "expected an object path, got " + Got(n));
            return false;
        }
        // "." stands for the root of a template and has no meaning in a scene file, which can have
        // many roots.
        if (!ValidPath(path) || (path == "." && !templateFile_)) {
            Error(at, where,
                  "not an object path: " + Quoted(path) +
                      (path == "." ? " (\".\" is the root of a template)" : " (names joined by '/')"));
            return false;
        }
        // Keeps the path, the place for messages and the wanted class. The object is not looked up
        // here: it may come later in the file or from an include, so target indices are filled in
        // by a later step.
        out.ref = std::make_shared<RefSite>(RefSite{std::move(path), where, cls});
        return true;
    }

    bool AssetValue(const Y& n, const Loc& at, const TypeDesc& t, const std::string& where, Val& out) {
        if (n.IsNull()) return out.null = true, true;
        if (!n.IsScalar() || n.Scalar().empty()) return Bad(n, at, t, where);
        const std::string& name = n.Scalar();
        // Templates are compiled before the asset lookup, so their own errors reach this list with
        // their positions.
        if (std::string_view(t.assetType) == Template::kAssetType) {
            if (!FindTemplate(name, s_.errors, at, where)) return false;
        }
        std::string why;
        out.asset = Assets::Find(t.assetType, name, &why);
        if (out.asset) return true;
        // Uses the reason the lookup gave, or a general message when it gave none.
        Error(at, where, why.empty() ? "no " + std::string(t.assetType) + " named " + Quoted(name) : why);
        return false;
    }

    // {object: path, component: Class, call: Operation, arg: value}
    bool Binding(const Y& n, const Loc& at, const TypeDesc& t, std::string& where, Val& out) {
        if (!n.IsMap()) return Bad(n, at, t, where);
        Y object, component, call, arg;
        // One bit per required key: object 1, component 2, call 4. Object and call alone give 5,
        // not 7, and are refused. `arg` has its own flag because it is optional.
        int given = 0;
        bool hasArg = false;
        Loc argAt = at;
        for (const auto& kv : n) {
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            if (key == "object")
                object = kv.second, given |= 1;
            else if (key == "component")
                component = kv.second, given |= 2;
            else if (key == "call")
                call = kv.second, given |= 4;
            else if (key == "arg")
                arg = kv.second, hasArg = true, argAt = At(kv.first, at);
            else {
                Error(At(kv.first, at), where,
                      "unknown key " + Quoted(key) + " (a call has object, component, call, arg)");
                return false;
            }
        }
        if (given != 7) {
            Error(at, where, "a call needs object:, component: and call:");
            return false;
        }
        if (!component.IsScalar()) return Bad(n, at, t, where);
        const ClassInfoBase* cls = Registry::Find(component.Scalar());
        if (!cls) {
            Error(At(component, at), where, "unknown component type " + Quoted(component.Scalar()));
            return false;
        }
        // The operation is looked up in the named class, so a call that exists on another class is
        // refused here and not at run time.
        const Operation* op = call.IsScalar() ? cls->FindOperation(call.Scalar()) : nullptr;
        if (!op) {
            Error(At(call, at), where, cls->name + " has no operation " + Got(call));
            return false;
        }
        if (!object.IsScalar() || !ValidPath(object.Scalar()) || (object.Scalar() == "." && !templateFile_)) {
            Error(At(object, at), where, "expected an object path, got " + Got(object));
            return false;
        }
        // Set before success is returned; the builder reads the operation's argument kind through
        // this pointer.
        out.op = op;
        out.ref = std::make_shared<RefSite>(RefSite{object.Scalar(), where, cls});
        // A call without arg: is accepted whatever the operation takes; its items stay empty, and
        // the builder leaves the argument as an empty Value.
        if (!hasArg) return true;
        Val a;
        bool ok = true;
        const size_t mark = where.size();
        where += ".arg";
        switch (op->arg) {
            case ArgKind::None:
                Error(argAt, where, cls->name + "." + op->name + " takes no argument");
                ok = false;
                break;
            case ArgKind::Int:
                ok = ValueAt(arg, argAt, TypeOf<int>(), where, a);
                break;
            case ArgKind::Float:
                ok = ValueAt(arg, argAt, TypeOf<float>(), where, a);
                break;
            case ArgKind::String:
                ok = ValueAt(arg, argAt, TypeOf<std::string>(), where, a);
                break;
            case ArgKind::Object:
                ok = Reference(arg, At(arg, argAt), nullptr, nullptr, where, a);
                break;
            case ArgKind::Component: {
                TypeDesc d;
                // A type made up on the spot for the wording of an error: Reference reads it only
                // while it runs and does not store it.
                d.kind = TypeKind::ComponentRef;
                d.refClass = op->argClass;
                ok = op->argClass && Reference(arg, At(arg, argAt), &d, op->argClass, where, a);
                break;
            }
        }
        where.resize(mark);
        // The argument travels as the single item of the value, where the builder looks for it.
        if (ok) out.items.push_back(std::move(a));
        return ok;
    }

    void Include(const Y& n, const Loc& at, std::vector<ObjDef>& out, std::string& where, int depth,
                 const std::string& what, ObjDef* owner) {
        // Whatever goes wrong, the objects the file would have brought are missing: references to
        // them are not reported on top of this error.
        const bool wasIncomplete = owner && owner->incomplete, rootsWere = s_.impl.rootsIncomplete;
        if (owner)
            owner->incomplete = true;
        else
            s_.impl.rootsIncomplete = true;
        if (templateFile_) {
            Error(at, what, "templates cannot include scene files");
            return;
        }
        if (!n.IsScalar() || n.Scalar().empty()) {
            Error(At(n, at), what, "expected the name of a scene file, got " + Got(n));
            return;
        }
        const std::string file = IncludeFile(n.Scalar());
        // The chain starts with the file being compiled, so a file including itself is caught at
        // once. For a.yaml and b.yaml including each other the message ends in "a.yaml -> b.yaml
        // -> a.yaml".
        if (std::find(s_.includes.begin(), s_.includes.end(), file) != s_.includes.end()) {
            std::string chain;
            for (const auto& f : s_.includes) chain += f + " -> ";
            Error(at, what, "include cycle: " + chain + file);
            return;
        }
        if (static_cast<int>(s_.includes.size()) >= kMaxIncludeDepth) {
            Error(at, what, "includes nested deeper than " + std::to_string(kMaxIncludeDepth));
            return;
        }
        // Already in the cache if it was read ahead, else read now. A file included twice is
        // parsed once, but its objects are made for each include.
        const Doc& d = s_.impl.Read(file);
        const std::string* f = InternFile(file);
        switch (d.status) {
            case Doc::Missing:
                Error(at, what, "no scene file " + Quoted(n.Scalar()) + " (looked for " + file + ")");
                return;
            case Doc::TooLarge:
                Error(at, what,
                      file + " is too large (" + d.message + "; the limit is " +
                          std::to_string(kMaxFileBytes) + ")");
                return;
            case Doc::Malformed:
                // Placed at the position inside the included file, unlike the errors above, which
                // point at the include.
                s_.errors.push_back(
                    MakeError({f, d.line, d.column}, "document", "malformed YAML: " + d.message));
                return;
            case Doc::Ok:
                break;
        }
        if (owner)
            owner->incomplete = wasIncomplete;
        else
            s_.impl.rootsIncomplete = rootsWere;
        s_.includes.push_back(file);
        // A compiler of its own, so that error positions name the included file. It writes to the
        // same list at the same depth, as if the entries stood here.
        FileCompiler sub(s_, f, false);
        sub.SceneDoc(d.root, out, where, depth, owner);
        s_.includes.pop_back();
    }

    // A copy of a template with its scopes renumbered for this session, so that references written
    // inside the template (and inside templates it uses) keep pointing into this copy.
    ObjDef Copy(const ObjDef& src) {
        // Works on a full copy because the library's template is shared. The RefSite behind a
        // reference stays shared; its scope is in the value and can differ per copy.
        ObjDef dst = src;
        std::unordered_map<uint32_t, uint32_t> remap;
        const uint32_t id = s_.nextInstance++;
        // 0 is the template's own scope. With nextInstance at 5, the copy becomes 5, and a nested
        // copy numbered 1 in the template becomes 6, along with the references scoped to 1.
        remap[0] = id;
        // Nonzero when the template's root is itself a copy of another template. Both scopes then
        // have this same root and share one number.
        if (src.instance) remap[src.instance] = id;
        auto fixVal = [&](auto& self, Val& v) -> void {
            if (v.ref) {
                auto it = remap.find(v.scope);
                // A scope not in the table is tied to this copy.
                v.scope = it != remap.end() ? it->second : id;
            }
            for (Val& item : v.items) self(self, item);
        };
        auto fix = [&](auto& self, ObjDef& o, bool root) -> void {
            // Renumbered before its own fields and children are visited, since their references
            // look the new number up. The root is skipped because its number is already fixed.
            if (!root && o.instance) {
                const uint32_t fresh = s_.nextInstance++;
                remap[o.instance] = fresh;
                o.instance = fresh;
            }
            for (CompDef& c : o.components)
                for (Val& v : c.fields) fixVal(fixVal, v);
            for (ObjDef& child : o.children) self(self, child, false);
        };
        fix(fix, dst, true);
        dst.instance = id;
        return dst;
    }

    // The object at a path inside a template copy ("." is its root).
    ObjDef* Find(ObjDef& root, const std::string& path, std::string& why) {
        if (path == "." || path.empty()) return &root;
        ObjDef* at = &root;
        std::string_view rest = path;
        std::string sofar;
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            ObjDef* next = nullptr;
            int matches = 0;
            for (ObjDef& c : at->children)
                if (c.name == part) next = next ? next : &c, ++matches;
            // The path walked so far, so the message names the step that failed: for
            // "Body/Arm/Hand" without an Arm it says "Body/Arm".
            sofar += (sofar.empty() ? "" : "/") + std::string(part);
            if (matches != 1) {
                why = matches == 0
                          ? "no object " + Quoted(sofar) + " in the template"
                          : Quoted(sofar) + " names " + std::to_string(matches) + " objects in the template";
                return nullptr;
            }
            at = next;
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        return at;
    }

    // Makes a copy of a template and changes it in order: first the entry's own keys on the root,
    // then overrides: path by path. An override can therefore reach children the entry has just
    // added, and a later change replaces an earlier one.
    void Instance(const Y& m, const Y& templateNode, const Y* nameNode, const Loc& at,
                  std::vector<ObjDef>& out, std::string& where, int depth, const std::string& unnamed) {
        if (!templateNode.IsScalar() || templateNode.Scalar().empty()) {
            Error(At(templateNode, at), unnamed, "expected a template name, got " + Got(templateNode));
            return;
        }
        std::string name;
        // The name is optional here; without one the copy keeps the name of the template's root.
        if (nameNode && !Name(nameNode, at, unnamed, name)) return;
        const std::string label = where + "/" + (name.empty() ? templateNode.Scalar() : name);
        auto data = FindTemplate(templateNode.Scalar(), s_.errors, At(templateNode, at), label);
        if (!data) {
            // Stands in for the copy so that references into it are not reported as well.
            ObjDef placeholder;
            placeholder.name = name.empty() ? templateNode.Scalar() : name;
            placeholder.loc = at;
            placeholder.incomplete = true;
            out.push_back(std::move(placeholder));
            return;
        }
        // The whole template is charged before it is copied, so a few lines that repeat a large
        // template run into the limit and not out of memory.
        if (!Spend(at, data->linked.objects.size(), data->values)) return;
        // A template that FindTemplate returns has exactly one root.
        ObjDef o = Copy(data->roots.front());
        if (!name.empty()) o.name = name;
        // Points messages about the object at the entry using the template, not at the template
        // file.
        o.loc = at;
        const size_t mark = where.size();
        where += "/" + o.name;
        Props(m, o, where, depth, EntryKind::Instance);
        for (const auto& kv : m) {
            if (!kv.first.IsScalar() || kv.first.Scalar() != "overrides") continue;
            const Y& ov = kv.second;
            if (!ov.IsMap()) {
                if (!ov.IsNull())
                    Error(At(ov, At(kv.first)), where + "/overrides",
                          "expected a map of object paths, got " + Got(ov));
                continue;
            }
            for (const auto& e : ov) {
                const Loc eat = At(e.first, at);
                const std::string path = e.first.IsScalar() ? e.first.Scalar() : std::string();
                std::string why;
                // Looked up afresh for each path: the override before it may have added children,
                // which can move the objects a kept pointer refers to.
                ObjDef* target = Find(o, path, why);
                if (!target) {
                    Error(eat, where + "/overrides/" + path, why);
                    continue;
                }
                if (!e.second.IsMap()) {
                    if (!e.second.IsNull())
                        Error(At(e.second, eat), where + "/" + path,
                              "expected a map of changes, got " + Got(e.second));
                    continue;
                }
                const size_t mark2 = where.size();
                if (path != "." && !path.empty()) where += "/" + path;
                // The depth passed is that of the target: in an instance at depth 2, "Body/Arm"
                // has one slash and lies at 2 + 1 + 1 = 4. Children added there then count toward
                // the nesting limit correctly.
                Props(e.second, *target, where,
                      depth + 1 + static_cast<int>(std::count(path.begin(), path.end(), '/')),
                      EntryKind::Override);
                where.resize(mark2);
            }
        }
        where.resize(mark);
        out.push_back(std::move(o));
    }

private:
    Session& s_;
    // An interned name, so the Locs made from it stay valid after this compiler is gone.
    const std::string* file_;
    // Decides whether "." is a legal path and whether include: is allowed.
    bool templateFile_;
};

// Reports why the document being compiled has no tree. Failed includes are reported by Include
// instead, which knows the line that asked for them.
void ReportDoc(const Doc& d, const std::string& file, const char* what, std::vector<SceneError>& errors) {
    const std::string* f = InternFile(file);
    switch (d.status) {
        case Doc::Missing:
            errors.push_back(MakeError({f, 1, 1}, what, std::string("no such file")));
            break;
        case Doc::TooLarge:
            errors.push_back(MakeError(
                {f, 1, 1}, "document",
                "too large (" + d.message + "; the limit is " + std::to_string(kMaxFileBytes) + ")"));
            break;
        case Doc::Malformed:
            errors.push_back(MakeError({f, d.line, d.column}, "document", "malformed YAML: " + d.message));
            break;
        case Doc::Ok:
            break;
    }
}

// Shared end of the three public compile calls. The result can be partial when errors were added,
// so callers must look at `errors` and not at whether the list is empty.
std::vector<ObjDef> CompileDoc(Compiler::Impl& impl, const Doc& d, const std::string& file, bool templateFile,
                               std::vector<SceneError>& errors) {
    std::vector<ObjDef> out;
    if (d.status != Doc::Ok) {
        ReportDoc(d, file, templateFile ? "template" : "scene", errors);
        return out;
    }
    Session s{impl, errors};
    // Seeds the chain, so that an include leading back to this file counts as a cycle.
    s.includes.push_back(file);
    FileCompiler fc(s, InternFile(file), templateFile);
    try {
        if (templateFile) {
            fc.TemplateDoc(d.root, out);
        } else {
            std::string where = "objects";
            fc.SceneDoc(d.root, out, where, 1, nullptr);
        }
    } catch (const std::exception& e) {
        // An asset loader that throws fails the file instead of the game.
        errors.push_back(MakeError({InternFile(file), 1, 1}, "document", e.what()));
    }
    return out;
}

// Templates are read once per run and shared by every scene and every run-time copy.
struct Library {
    // Holds templates that compiled and linked without errors. The transparent comparison allows
    // lookup by string_view.
    std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>> done;
    // Names being compiled right now, outermost first. A name asked for while it is in here uses
    // itself.
    std::vector<std::string> loading;
};
Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

// Returns the shared compiled template, building it on first use, or null after adding errors.
// Building can come back here for the templates inside it, so the name sits in `loading`
// meanwhile. `at` may have no file when the request does not come from a scene.
std::shared_ptr<const TemplateData> FindTemplate(std::string_view name, std::vector<SceneError>& errors,
                                                 const Loc& at, const std::string& where) {
    Library& lib = Lib();
    if (auto it = lib.done.find(name); it != lib.done.end()) return it->second;
    const std::string file = fs::path(SceneFiles::TemplateFile(name)).lexically_normal().string();
    // Without a place of use, errors point at the start of the template file.
    const Loc site = at.file ? at : Loc{InternFile(file), 1, 1};
    if (std::find(lib.loading.begin(), lib.loading.end(), name) != lib.loading.end()) {
        std::string chain;
        for (const auto& n : lib.loading) chain += n + " -> ";
        errors.push_back(MakeError(site, where, "template cycle: " + chain + std::string(name)));
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        errors.push_back(
            MakeError(site, where, "no template \"" + std::string(name) + "\" (looked for " + file + ")"));
        return nullptr;
    }
    lib.loading.emplace_back(name);
    // Collected apart from the caller's errors, so that success depends on this template alone and
    // its errors can be counted.
    std::vector<SceneError> errs;
    auto data = std::make_shared<TemplateData>();
    data->name = std::string(name);
    {
        // A compiler of its own, with its own cache and limits, gone at the end of the block. The
        // definitions outlive it because their Locs point at interned names.
        Compiler c;
        data->roots = c.CompileTemplate(file, errs);
    }
    // Added only if nothing else was reported, as an earlier error may be the very reason the root
    // is absent.
    if (errs.empty() && data->roots.size() != 1)
        errs.push_back(
            MakeError({InternFile(file), 1, 1}, "objects", "a template defines exactly one root object"));
    // Linked even after compile errors, to report faulty references in the same run.
    if (data->roots.size() == 1) data->linked = Link(data->roots, true, errs);
    // Counts values the way Spend charges them: a component with one number and a list of three is
    // 1 + 2 + 3 = 6. Instance uses the total to charge a copy without walking it.
    auto count = [](auto& self, const std::vector<Val>& vals) -> size_t {
        size_t n = vals.size();
        for (const Val& v : vals) n += self(self, v.items);
        return n;
    };
    for (const FlatObj& f : data->linked.objects)
        for (const CompDef& c : f.def->components) data->values += 1 + count(count, c.fields);
    // Must happen before the return below, or the next request for this name would be taken for a
    // cycle.
    lib.loading.pop_back();
    if (!errs.empty()) {
        const size_t n = errs.size();
        errors.insert(errors.end(), errs.begin(), errs.end());
        // Besides the template's own errors, one more marks the line that uses it, so the reader
        // of the scene sees which entry is affected.
        if (at.file)
            errors.push_back(MakeError(at, where,
                                       "template \"" + std::string(name) + "\" has " + std::to_string(n) +
                                           (n == 1 ? " error" : " errors") + " (listed at " + file + ")"));
        return nullptr;
    }
    // Only error-free templates are kept. A failed one is compiled again at the next request, so
    // each use reports it.
    lib.done.emplace(std::string(name), data);
    return data;
}

Compiler::Compiler() : impl_(std::make_unique<Impl>()) {}
Compiler::~Compiler() = default;

// Begins reading ahead, one file per ReadNext call. This is optional: Compile reads whatever is
// not in the cache. The path is normalized as in Compile, so both find the same entry.
void Compiler::StartReading(const std::string& file) {
    impl_->queue.clear();
    impl_->queue.push_back(fs::path(file).lexically_normal().string());
}

// Reads one file and queues the files it includes; returns true when none are left. A failed file
// is no error yet, as its status waits in the cache for Compile.
bool Compiler::ReadNext() {
    if (impl_->queue.empty()) return true;
    const std::string file = impl_->queue.front();
    impl_->queue.pop_front();
    const Doc& d = impl_->Read(file);
    ++impl_->read;
    if (d.status == Doc::Ok) impl_->ScanIncludes(d.root);
    return impl_->queue.empty();
}

// The total grows as includes are found, so the fraction can fall: 1 read and 1 waiting is 0.5,
// and if that second file includes 3 new ones it becomes 2/5.
float Compiler::readFraction() const {
    const size_t total = impl_->read + impl_->queue.size();
    return total == 0 ? 1.0f : static_cast<float>(impl_->read) / static_cast<float>(total);
}

std::vector<ObjDef> Compiler::Compile(const std::string& file, std::vector<SceneError>& errors) {
    const std::string f = fs::path(file).lexically_normal().string();
    return CompileDoc(*impl_, impl_->Read(f), f, false, errors);
}

// Compiles text from memory, with `fileLabel` as the file name in errors and in files(). The size
// limit is the one for files, and includes are still read from disk.
std::vector<ObjDef> Compiler::CompileText(std::string_view text, const std::string& fileLabel,
                                          std::vector<SceneError>& errors) {
    Doc d;
    if (text.size() > kMaxFileBytes) {
        d.status = Doc::TooLarge;
        d.message = std::to_string(text.size()) + " bytes";
    } else {
        Parse(std::string(text), d);
    }
    impl_->files.insert(fileLabel);
    return CompileDoc(*impl_, d, fileLabel, false, errors);
}

// Uses the path as given, so the caller has to normalize it, as FindTemplate does.
std::vector<ObjDef> Compiler::CompileTemplate(const std::string& file, std::vector<SceneError>& errors) {
    return CompileDoc(*impl_, impl_->Read(file), file, true, errors);
}

const std::set<std::string>& Compiler::files() const { return impl_->files; }
bool Compiler::rootsIncomplete() const { return impl_->rootsIncomplete; }

}  // namespace bv::scene
