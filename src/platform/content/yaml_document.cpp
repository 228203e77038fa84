/*
 * Parses one YAML document from memory into a flat tree and gives read access to it. Builder pulls
 * events from libyaml and turns them into entries in `nodes`, while the children of each closed
 * collection lie side by side in `kids`. A Node is only a tree pointer and an index, so it must
 * not outlive the tree it came from, and parsing again replaces that tree. Conversion to numbers
 * and booleans is separate and works on the scalar text.
 */
#include "platform/content/yaml_document.h"

#include <yaml.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace bv::yaml {

// Links are indices because growing `nodes` moves its entries. For {a: 1, b: 2} the map is node 0
// with `count` 2, and its part of `kids` holds four indices: a, 1, b, 2. Aliases let the same
// index appear under several parents.
struct Tree {
    struct Entry {
        Type type = Type::Null;
        int line = 0, column = 0;       // 1-based
        uint32_t first = 0, count = 0;  // children in `kids`: elements, or key and value pairs
        std::string text;
    };
    std::vector<Entry> nodes;
    std::vector<uint32_t> kids;
};

// A Node without a tree reads as Null, so a lookup that fails can be followed by another, as in
// Find("a").Find("b"), without a check between them.
Type Node::type() const { return tree_ ? tree_->nodes[index_].type : Type::Null; }

const std::string& Node::Scalar() const {
    // Gives non-scalars something to return by reference that outlives the call.
    static const std::string none;
    return IsScalar() ? tree_->nodes[index_].text : none;
}

int Node::line() const { return tree_ ? tree_->nodes[index_].line : 0; }
int Node::column() const { return tree_ ? tree_->nodes[index_].column : 0; }

// For a map this counts pairs, half the number of its slots in `kids`.
size_t Node::size() const { return IsSequence() || IsMap() ? tree_->nodes[index_].count : 0; }

// `k` counts slots, not pairs, and is not checked: pair p of a map has its key at 2p and its value
// at 2p + 1.
Node Node::Kid(size_t k) const { return Node(tree_, tree_->kids[tree_->nodes[index_].first + k]); }

Node Node::operator[](size_t k) const { return IsSequence() && k < size() ? Kid(k) : Node(); }

// Scans the pairs in order, so the first of two equal keys wins and the cost grows with the map.
// An unquoted null key is stored as Null, not as text, and cannot be found by name.
Node Node::Find(std::string_view key) const {
    if (!IsMap()) return Node();
    for (size_t k = 0; k < size(); ++k) {
        const Node name = Kid(2 * k);
        if (name.IsScalar() && name.Scalar() == key) return Kid(2 * k + 1);
    }
    return Node();
}

Node::Iterator Node::begin() const { return Iterator(*this, 0); }
Node::Iterator Node::end() const { return Iterator(*this, size()); }

// A map fills the key and value parts of the item and a sequence only the element part; the rest
// are empty Nodes.
Node::Item Node::Iterator::operator*() const {
    if (owner_.IsMap()) return Item(Node(), owner_.Kid(2 * k_), owner_.Kid(2 * k_ + 1));
    return Item(owner_.Kid(k_), Node(), Node());
}

// from_chars takes a minus sign but no plus, so a plus is removed first. `out` counts only when
// the result is true: "12x" writes 12 and then fails because text is left over. A number too large
// for int fails as well.
bool ToInt(std::string_view s, int& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ToFloat(std::string_view s, float& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan", which the last test turns away.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Matches exact spellings only, so "Yes" or "1" fails and leaves `out` untouched. The comma
// expression assigns the value and then returns true for "recognised", also when the value is
// false.
bool ToBool(std::string_view s, bool& out) {
    for (const char* yes : {"true", "True", "TRUE", "yes", "on"})
        if (s == yes) return out = true, true;
    for (const char* no : {"false", "False", "FALSE", "no", "off"})
        if (s == no) return out = false, true;
    return false;
}

namespace {

// Plain scalars YAML reads as nothing.
bool IsNullWord(const yaml_event_t& e) {
    // A quoted "null" or a scalar with an explicit tag keeps its text.
    if (e.data.scalar.style != YAML_PLAIN_SCALAR_STYLE || !e.data.scalar.plain_implicit) return false;
    const std::string_view s(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
    return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

// Turns the parser's events into the tree: each collection gathers its children's indices in a list
// of its depth (kept for reuse), copied into `kids` when it closes.
class Builder {
public:
    Builder(Tree& t, std::string_view text) : t_(t), text_(text) {
        // About one node per 12 bytes of a typical scene; the reserve saves the regrowth copies.
        t_.nodes.reserve(text.size() / 12 + 4);
        t_.kids.reserve(text.size() / 12 + 4);
    }

    // Errors inside the switch set `ok` and break instead of returning, so that the event and the
    // parser are still released below. A failed yaml_parser_parse yields no event, which is why
    // that branch may leave the loop directly.
    bool Run(ParseError& error) {
        yaml_parser_t parser;
        if (!yaml_parser_initialize(&parser)) return Fail(error, ParseError::Syntax, 1, 1, "out of memory");
        yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text_.data()),
                                     text_.size());
        // Fixing the encoding keeps libyaml from choosing one by a byte order mark.
        yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
        bool ok = true, done = false;
        int documents = 0;
        while (ok && !done) {
            yaml_event_t e;
            if (!yaml_parser_parse(&parser, &e)) {
                ok = ParserFailed(parser, error);
                break;
            }
            const int line = static_cast<int>(e.start_mark.line) + 1;
            const int column = static_cast<int>(e.start_mark.column) + 1;
            switch (e.type) {
                case YAML_DOCUMENT_START_EVENT:
                    if (++documents > 1)
                        ok = Fail(error, ParseError::Limit, line, column,
                                  "a second YAML document starts here (a file holds one)");
                    break;
                case YAML_STREAM_END_EVENT:
                    done = true;
                    break;
                case YAML_ALIAS_EVENT: {
                    // Anchors are recorded as soon as a node is made, so an alias inside a
                    // collection can name that same collection, and the tree then contains a
                    // cycle.
                    const auto it = anchors_.find(reinterpret_cast<const char*>(e.data.alias.anchor));
                    // An alias is the anchored node itself, shared: readers bound their depth.
                    if (it == anchors_.end())
                        ok = Fail(error, ParseError::Syntax, line, column,
                                  "the alias *" + std::string(reinterpret_cast<const char*>(e.data.alias.anchor)) +
                                      " names no anchor");
                    else
                        Add(it->second);
                    break;
                }
                case YAML_SCALAR_EVENT: {
                    const uint32_t i = Make(IsNullWord(e) ? Type::Null : Type::Scalar, line, column,
                                            e.data.scalar.anchor);
                    if (t_.nodes[i].type == Type::Scalar)
                        t_.nodes[i].text.assign(reinterpret_cast<const char*>(e.data.scalar.value),
                                                e.data.scalar.length);
                    Add(i);
                    break;
                }
                case YAML_SEQUENCE_START_EVENT:
                case YAML_MAPPING_START_EVENT:
                    // Tested before opening, so `open_` never holds more than kMaxNesting
                    // collections.
                    if (open_.size() >= static_cast<size_t>(kMaxNesting)) {
                        ok = Fail(error, ParseError::Limit, line, column,
                                  "nested deeper than " + std::to_string(kMaxNesting) + " levels");
                        break;
                    }
                    Open(e.type == YAML_SEQUENCE_START_EVENT ? Type::Sequence : Type::Map, line, column,
                         e.type == YAML_SEQUENCE_START_EVENT ? e.data.sequence_start.anchor
                                                             : e.data.mapping_start.anchor);
                    break;
                case YAML_SEQUENCE_END_EVENT:
                case YAML_MAPPING_END_EVENT:
                    Close();
                    break;
                default:
                    break;
            }
            yaml_event_delete(&e);
        }
        yaml_parser_delete(&parser);
        if (ok && t_.nodes.empty()) t_.nodes.emplace_back();  // an empty file: a null document
        return ok;
    }

private:
    bool Fail(ParseError& error, ParseError::Kind kind, int line, int column, std::string message) {
        error = {kind, line, column, std::move(message)};
        return false;
    }

    bool ParserFailed(const yaml_parser_t& p, ParseError& error) {
        if (p.error == YAML_READER_ERROR) {
            // The reader knows only the byte offset of the problem.
            const size_t at = std::min(p.problem_offset, text_.size());
            int line = 1, column = 1;
            for (size_t k = 0; k < at; ++k) {
                if (text_[k] == '\n') ++line, column = 0;
                if ((static_cast<unsigned char>(text_[k]) & 0xC0) != 0x80) ++column;
            }
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X",
                          at < text_.size() ? static_cast<unsigned char>(text_[at]) : 0u);
            const std::string problem = p.problem ? p.problem : "unreadable text";
            // libyaml reports both problems under one error code, so its wording has to tell them
            // apart.
            const bool control = problem.find("control") != std::string::npos;
            return Fail(error, ParseError::Encoding, line, column,
                        control ? "control character " + std::string(byte) + " is not allowed"
                                : "invalid UTF-8 (byte " + std::string(byte) + ")");
        }
        std::string message = p.problem ? p.problem : "malformed";
        if (p.context) message += std::string(" ") + p.context;
        return Fail(error, ParseError::Syntax, static_cast<int>(p.problem_mark.line) + 1,
                    static_cast<int>(p.problem_mark.column) + 1, std::move(message));
    }

    // Returns an index because a reference would dangle once `nodes` grows. A repeated anchor name
    // replaces the earlier one, so later aliases mean the newer node.
    uint32_t Make(Type type, int line, int column, const yaml_char_t* anchor) {
        const uint32_t i = static_cast<uint32_t>(t_.nodes.size());
        Tree::Entry& n = t_.nodes.emplace_back();
        n.type = type;
        n.line = line;
        n.column = column;
        if (anchor) anchors_[reinterpret_cast<const char*>(anchor)] = i;
        return i;
    }
    // The root has no open parent and goes into no list; it is found as node 0 because it is made
    // first.
    void Add(uint32_t i) {
        if (!open_.empty()) lists_[open_.size() - 1].push_back(i);
    }
    // The node joins its parent's list before it is pushed; in the other order it would become its
    // own child. Clearing a list keeps its memory for the next collection at that depth.
    void Open(Type type, int line, int column, const yaml_char_t* anchor) {
        const uint32_t i = Make(type, line, column, anchor);
        Add(i);
        open_.push_back(i);
        if (lists_.size() < open_.size()) lists_.emplace_back();
        lists_[open_.size() - 1].clear();
    }
    // Children are copied only now, because nested collections would otherwise break up the run.
    // For [1, [2, 3]] the nodes are 0 to 4 in reading order. The inner list closes first and
    // writes 3, 4 at `first` 0, then the outer one writes 1, 2 at `first` 2.
    void Close() {
        const uint32_t i = open_.back();
        std::vector<uint32_t>& list = lists_[open_.size() - 1];
        open_.pop_back();
        Tree::Entry& n = t_.nodes[i];
        n.first = static_cast<uint32_t>(t_.kids.size());
        n.count = static_cast<uint32_t>(n.type == Type::Map ? list.size() / 2 : list.size());
        t_.kids.insert(t_.kids.end(), list.begin(), list.end());
    }

    Tree& t_;
    std::string_view text_;
    std::unordered_map<std::string, uint32_t> anchors_;
    std::vector<uint32_t> open_;
    std::vector<std::vector<uint32_t>> lists_;  // the children of each open collection, by depth
};

}  // namespace

Document::Document() : tree_(std::make_unique<Tree>()) {}
// Defined here because unique_ptr needs the complete Tree to delete it. A moved-from Document
// holds no tree and needs a new Parse before root() is called.
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

bool Document::Parse(std::string_view text, ParseError& error) {
    tree_ = std::make_unique<Tree>();
    if (Builder(*tree_, text).Run(error)) return true;
    // Drops the nodes built before the error, so root() gives an empty Node and not half a file.
    tree_ = std::make_unique<Tree>();
    return false;
}

Node Document::root() const { return tree_->nodes.empty() ? Node() : Node(tree_.get(), 0); }

}  // namespace bv::yaml
