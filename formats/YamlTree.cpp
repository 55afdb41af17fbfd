/*
 * Turns the parser's events for one document into a flat array of nodes plus one string of scalar
 * text, and lets callers walk it through light handles. The builder appends an entry for each
 * value and fills in a container's end when that container closes. Handles hold only a tree
 * pointer and an index, so they, and the text views they give, need the tree to stay alive and in
 * place.
 */
#include "formats/YamlTree.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <istream>
#include <limits>
#include <streambuf>
#include <unordered_map>

namespace corvendel::formats {

namespace {

// The text as a stream for the parser, telling a Progress of each piece
// the parser takes.
class TextBuffer : public std::streambuf {
public:
    TextBuffer(std::string_view text, const files::Progress& progress)
        : text_(text), count_(progress, text.size(), kPiece)
    {
    }

protected:
    int_type underflow() override
    {
        if (at_ == text_.size())
            return traits_type::eof();
        const std::size_t n = std::min(kPiece, text_.size() - at_);
        // setg takes char*, though nothing here writes through it. The pieces are windows on the
        // caller's text, not copies: 150000 bytes arrive as 65536, 65536 and 18928.
        char* begin = const_cast<char*>(text_.data() + at_);
        setg(begin, begin, begin + n);
        at_ += n;
        count_.Add(n);
        return traits_type::to_int_type(*begin);
    }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::string_view text_;
    std::size_t at_ = 0;
    files::ProgressCount count_;
};

} // namespace

class YamlTree::Builder : public YAML::EventHandler {
public:
    explicit Builder(YamlTree& tree) : tree_(tree) {}

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { Add(Kind::Null, mark, anchor); }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override
    {
        const auto named = anchors_.find(anchor);
        // No anchor is recorded for an alias, so anchors_ leads only to real nodes and a single
        // step resolves an alias.
        const std::uint32_t at = Add(Kind::Alias, mark, 0);
        // The parser refuses an alias to no anchor; a stray one reads as null.
        if (named == anchors_.end())
            tree_.nodes_[at].kind = Kind::Null;
        else
            tree_.nodes_[at].end = named->second;
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string& value) override
    {
        if (value.size() > std::numeric_limits<std::uint32_t>::max())
            throw YAML::ParserException(mark, "a value longer than 4 GiB");
        const std::uint32_t at = Add(Kind::Scalar, mark, anchor);
        // An offset, not a pointer, because text_ may move as it grows.
        tree_.nodes_[at].start = tree_.text_.size();
        tree_.nodes_[at].length = static_cast<std::uint32_t>(value.size());
        tree_.text_ += value;
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override
    {
        open_.push_back(Add(Kind::Sequence, mark, anchor));
    }
    void OnSequenceEnd() override { Close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        open_.push_back(Add(Kind::Map, mark, anchor));
    }
    void OnMapEnd() override { Close(); }

private:
    std::uint32_t Add(Kind kind, const YAML::Mark& mark, YAML::anchor_t anchor)
    {
        if (tree_.nodes_.size() >= std::numeric_limits<std::uint32_t>::max())
            throw YAML::ParserException(mark, "too many values");
        const auto at = static_cast<std::uint32_t>(tree_.nodes_.size());
        // An end of at + 1 is already right for a leaf; Close corrects it for a container. The
        // check above keeps at + 1 within 32 bits.
        tree_.nodes_.push_back(Entry{kind, mark.line + 1, at + 1, 0, 0});
        if (anchor != YAML::NullAnchor)
            anchors_[anchor] = at;
        return at;
    }
    void Close()
    {
        // Whatever was added since the container opened lies in its subtree. For {a: [1, 2], b: x}
        // the nodes are 0 map, 1 a, 2 list, 3 and 4 its items, 5 b, 6 x: the list ends at 5, the
        // map at 7.
        tree_.nodes_[open_.back()].end = static_cast<std::uint32_t>(tree_.nodes_.size());
        open_.pop_back();
    }

    YamlTree& tree_;
    std::vector<std::uint32_t> open_;
    std::unordered_map<YAML::anchor_t, std::uint32_t> anchors_;
};

YamlTree::YamlTree(std::string_view text, const files::Progress& progress)
{
    TextBuffer buffer(text, progress);
    std::istream stream(&buffer);
    YAML::Parser parser(stream);
    Builder builder(*this);
    parser.HandleNextDocument(builder);
}

YamlTree::Node YamlTree::Root() const
{
    return nodes_.empty() ? Node() : Node(this, 0);
}

YamlTree::Node::Node(const YamlTree* tree, std::uint32_t index) : tree_(tree), index_(index)
{
    // An alias is the node it names.
    if (tree_->nodes_[index_].kind == Kind::Alias)
        index_ = tree_->nodes_[index_].end;
}

int YamlTree::Node::Line() const
{
    // For an alias this is the line of the node it names, as the constructor has already moved
    // there.
    return tree_ ? At().line : 0;
}

std::string_view YamlTree::Node::Scalar() const
{
    if (!IsScalar())
        return {};
    return std::string_view(tree_->text_).substr(At().start, At().length);
}

std::vector<YamlTree::Node> YamlTree::Node::Items() const
{
    std::vector<Node> items;
    // A map's children are its keys and values in turn. An alias has no subtree and its end holds
    // the named node's index, so the walk steps past it by one instead of jumping to end.
    if (!IsSequence() && !IsMap())
        return items;
    // The children follow their parent, each after the subtree before it.
    for (std::uint32_t child = index_ + 1; child < At().end; child = tree_->nodes_[child].kind == Kind::Alias
                                                                         ? child + 1
                                                                         : tree_->nodes_[child].end)
        items.push_back(Node(tree_, child));
    return items;
}

std::vector<std::pair<YamlTree::Node, YamlTree::Node>> YamlTree::Node::Entries() const
{
    std::vector<std::pair<Node, Node>> entries;
    if (!IsMap())
        return entries;
    const std::vector<Node> children = Items();
    for (std::size_t k = 0; k + 1 < children.size(); k += 2)
        entries.emplace_back(children[k], children[k + 1]);
    return entries;
}

std::size_t YamlTree::Node::size() const
{
    if (IsMap())
        return Entries().size();
    return IsSequence() ? Items().size() : 0;
}

YamlTree::Node YamlTree::Node::operator[](std::string_view key) const
{
    // A lookup builds the entry list anew, so its cost grows with the number of the map's
    // children, though not with the size of their subtrees.
    for (const auto& [k, value] : Entries())
        if (k.IsScalar() && k.Scalar() == key)
            return value;
    return Node();
}

} // namespace corvendel::formats
