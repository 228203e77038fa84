// YAML files as the game reads them (scenes, templates, scripts, animator controllers, catalogues):
// one document, read in a single pass of an event parser into a flat vector of nodes, every node
// with its line and column. No parser type reaches the rest of the code.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bv::yaml {

// Collections nested deeper than this are refused (a scene's objects take two levels each).
inline constexpr int kMaxNesting = 512;

enum class Type : uint8_t { Null, Scalar, Sequence, Map };

struct Tree;

// A view of one node of a document; a default Node is absent and reads as null.
class Node {
public:
    class Iterator;
    struct Item;

    Node() = default;
    Node(const Tree* tree, uint32_t index) : tree_(tree), index_(index) {}

    // False for the default node (a key that is not in a map, an element past the end).
    bool exists() const { return tree_ != nullptr; }
    explicit operator bool() const { return exists(); }
    Type type() const;
    bool IsNull() const { return type() == Type::Null; }
    bool IsScalar() const { return type() == Type::Scalar; }
    bool IsSequence() const { return type() == Type::Sequence; }
    bool IsMap() const { return type() == Type::Map; }
    // The text of a scalar; empty for anything else.
    const std::string& Scalar() const;
    // 1-based; 0 when unknown (an absent node).
    int line() const;
    int column() const;
    // Elements of a sequence, entries of a map; 0 for anything else.
    size_t size() const;
    Node operator[](size_t k) const;
    // The value of the first entry whose key is the scalar `key` (absent when none).
    Node Find(std::string_view key) const;
    Node operator[](std::string_view key) const { return Find(key); }
    Iterator begin() const;
    Iterator end() const;

private:
    friend class Iterator;
    Node Kid(size_t k) const;
    const Tree* tree_ = nullptr;
    uint32_t index_ = 0;
};

// What iterating gives: sequence elements read as the node itself, map entries as `first` (the key)
// and `second` (the value).
struct Node::Item : Node {
    Item(Node element, Node key, Node value) : Node(element), first(key), second(value) {}
    Node first, second;
};

class Node::Iterator {
public:
    Iterator(Node owner, size_t k) : owner_(owner), k_(k) {}
    Item operator*() const;
    Iterator& operator++() {
        ++k_;
        return *this;
    }
    bool operator!=(const Iterator& o) const { return k_ != o.k_; }

private:
    Node owner_;
    size_t k_;
};

// Why a text is not one well-formed document, and where (1-based).
struct ParseError {
    enum Kind { Syntax, Encoding, Limit } kind = Syntax;
    int line = 1, column = 1;
    std::string message;
};

// Scalar texts as every reader takes them: decimal ints and finite floats (a leading + allowed), and
// true/false, yes/no, on/off.
bool ToInt(std::string_view s, int& out);
bool ToFloat(std::string_view s, float& out);
bool ToBool(std::string_view s, bool& out);

class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Reads `text` (UTF-8). False, with the error, for malformed YAML, invalid UTF-8, a second
    // document, an alias to no anchor, or collections nested deeper than kMaxNesting; the document
    // is then empty. An empty text is a null document.
    bool Parse(std::string_view text, ParseError& error);
    Node root() const;

private:
    std::unique_ptr<Tree> tree_;
};

}  // namespace bv::yaml
