// Reads an XML message document node by node: libxml2's push parser takes the document a
// piece at a time and its SAX events are queued for the walker, so that memory stays bounded
// by one piece whatever the document's size, and no tree is built. Documents come from
// partners and are not trusted: no DTD is loaded, no entity is expanded, nothing is fetched,
// a document with a DOCTYPE is refused, and so is nesting deeper than the converter's cap.
// Shift_JIS (as CP932), UTF-16 and ISO-2022-JP are decoded here, before the parser.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace conversion::xml {

// The most nested elements the reader takes: the root, a message, 1,024 group levels of a
// group element and its occurrence each, and an item.
inline constexpr int kMaxElementDepth = 2 + 2 * 1024 + 1;

class DocumentReader {
  public:
    enum class Node { Element, EndElement, Text, Other };

    DocumentReader();
    ~DocumentReader();
    DocumentReader(const DocumentReader&) = delete;
    DocumentReader& operator=(const DocumentReader&) = delete;

    // Opens the document; false when the file cannot be opened.
    bool open(const std::filesystem::path& file);

    // Moves to the next node; false at the end of the document or when it cannot be read
    // further (failed() then tells).
    bool next();
    // Passes over the rest of the current element (its content and end tag); the reader then
    // stands on the node after it, which next() does not pass over.
    bool skip_element();

    Node node() const { return current_.node; }
    // The element's name (Element, EndElement).
    std::string_view name() const {
        return std::string_view(arena_).substr(current_.at, current_.size);
    }
    // The text (Text: character data, CDATA and white space), UTF-8.
    std::string_view text() const { return name(); }
    int depth() const { return current_.depth; }
    // An element written as one empty-element tag without an end element of its own: never
    // here, every element is followed by its end element.
    bool is_empty_element() const { return false; }

    bool failed() const { return !error_.empty(); }
    // Why the document could not be read: the parser's message with its line, or the reader's
    // own refusal.
    const std::string& error() const { return error_; }

    void set_error(std::string why);

    // What the parser's callbacks queue: a node with its depth and its name or text.
    struct Event {
        Node node;
        int depth;
        std::size_t at, size;  // of the name or text in the arena
    };
    struct Input;
    struct Callbacks;

  private:
    bool feed();

    std::unique_ptr<Input> input_;
    void* parser_ = nullptr;  // xmlParserCtxtPtr
    std::vector<Event> events_;
    std::string arena_;
    std::size_t next_ = 0;  // the next event to hand out
    Event current_{Node::Other, 0, 0, 0};
    int depth_ = 0;       // of the parser's position
    bool ended_ = false;  // the whole document went to the parser
    std::string error_;
};

}  // namespace conversion::xml
