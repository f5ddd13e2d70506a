// Reads an XML message document node by node through libxml2's streaming reader, so that
// memory stays bounded by the node in work whatever the document's size. Documents come from
// partners and are not trusted: no DTD is loaded, no entity is expanded, nothing is fetched,
// a document with a DOCTYPE is refused, and so is nesting deeper than the converter's cap.
// Shift_JIS (as CP932), UTF-16 and ISO-2022-JP are decoded here, before the parser.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace conversion::xml {

// The deepest element the reader takes: the root, a message, 1,024 group levels of a group
// element and its occurrence each, and an item.
inline constexpr int kMaxElementDepth = 2 + 2 * 1024;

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

    Node node() const { return node_; }
    // The element's name (Element, EndElement).
    std::string_view name() const;
    // The text (Text: character data, CDATA and white space), UTF-8.
    std::string_view text() const;
    int depth() const;
    // An element written as one empty-element tag (no end element follows).
    bool is_empty_element() const;

    bool failed() const { return !error_.empty(); }
    // Why the document could not be read: the parser's message with its line, or the reader's
    // own refusal.
    const std::string& error() const { return error_; }

    // Called by the parser's input and error callbacks.
    struct Input;
    void set_error(std::string why);

  private:
    bool classify();

    std::unique_ptr<Input> input_;
    void* reader_ = nullptr;  // xmlTextReaderPtr
    Node node_ = Node::Other;
    bool pending_ = false;  // skip_element() left the reader on an unread node
    std::string error_;
};

}  // namespace conversion::xml
