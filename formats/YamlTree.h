#pragma once

#include "files/Progress.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvendel::formats {

// A YAML document as a compact tree: the nodes in document order in one
// array, each knowing where its subtree ends, and the scalars' text in one
// string. It costs a few bytes per node beyond the text (a general node
// graph costs a hundred times the file), and is built from the parser's
// events without recursion, so that reading is linear in the file. Aliases
// lead to the node they name.
class YamlTree {
public:
    class Node;

    // Parses the first document of the text; an empty text gives a tree
    // whose root is undefined. Raises YAML::ParserException as the parser
    // does. `progress` hears of the bytes read.
    explicit YamlTree(std::string_view text, const files::Progress& progress = {});

    Node Root() const;

private:
    enum class Kind : std::uint8_t { Null, Scalar, Sequence, Map, Alias };
    struct Entry {
        Kind kind;
        std::int32_t line;    // from 1
        std::uint32_t end;    // one past the node's subtree; for an alias, the node it names
        std::uint32_t length; // of the scalar's text
        std::size_t start;    // of the scalar's text in text_
    };
    class Builder;

    std::vector<Entry> nodes_;
    std::string text_;
};

// One node of a YamlTree, or none (a key a map lacks), which is false.
class YamlTree::Node {
public:
    Node() = default;

    explicit operator bool() const { return tree_ != nullptr; }
    bool IsNull() const { return Is(Kind::Null); }
    bool IsScalar() const { return Is(Kind::Scalar); }
    bool IsSequence() const { return Is(Kind::Sequence); }
    bool IsMap() const { return Is(Kind::Map); }
    // The line it starts on, from 1; 0 for none.
    int Line() const;
    // The text of a scalar, empty for any other node.
    std::string_view Scalar() const;
    // The number of items of a sequence, of entries of a map.
    std::size_t size() const;
    // A map's value for the scalar key, the first such key; none if it has
    // none or is no map.
    Node operator[](std::string_view key) const;

    // The items of a sequence.
    std::vector<Node> Items() const;
    // The keys and values of a map, in order.
    std::vector<std::pair<Node, Node>> Entries() const;

private:
    friend class YamlTree;
    Node(const YamlTree* tree, std::uint32_t index);
    bool Is(Kind kind) const { return tree_ && tree_->nodes_[index_].kind == kind; }
    const Entry& At() const { return tree_->nodes_[index_]; }

    const YamlTree* tree_ = nullptr;
    std::uint32_t index_ = 0;
};

} // namespace corvendel::formats
