// Reads an XML message document node by node: libxml2's push parser takes the document a
// piece at a time and its SAX events are queued for the walker, so that memory stays bounded
// by a few pieces whatever the document's size, and no tree is built. The pieces are read and
// decoded on one thread of the reader's own and parsed on another while the caller walks the
// events of the pieces before, each at most eight pieces ahead of the next. Documents come from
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
        if (current_.interned) return std::string_view(current_.interned);
        return std::string_view(batch_->arena).substr(current_.at, current_.size);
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

    // What the parser's callbacks queue: a node with its depth and its name or text.
    struct Event {
        Node node;
        int depth;
        // The name or text: in the parser's dictionary of names, which lasts as long as the
        // parser (its length measured only when the walker reads it), or else in the batch's
        // arena at `at`.
        const char* interned;
        std::size_t at, size;
    };
    // The events of one piece of the document, and why the document could not be read further
    // when that came up in it: a failure counts before the nodes of its piece.
    struct Batch {
        std::vector<Event> events;
        std::string arena;
        std::string error;
        bool last = false;  // nothing comes after it
    };
    struct Input;
    struct Piece;
    struct Callbacks;
    struct Pipeline;

  private:
    void set_error(std::string why);
    // The reader's threads, until the end of the document, a failure or the reader's end:
    // pieces read and decoded, and pieces parsed into batches.
    void decode_pieces();
    void parse_pieces();
    void read_piece(Piece& p);
    void parse_piece(const Piece& p, Batch& b);
    // The next batch from the parsing thread; false once none can come.
    bool take_batch();

    std::unique_ptr<Input> input_;
    void* parser_ = nullptr;  // xmlParserCtxtPtr, the reader's thread's once it runs
    std::unique_ptr<Pipeline> pipeline_;
    std::unique_ptr<Batch> batch_;  // the batch handed out now
    std::size_t next_ = 0;          // its next event
    Event current_{Node::Other, 0, nullptr, 0, 0};
    std::string error_;
    // The parsing thread's own: the batch being filled and the parser's depth, on a cache line
    // of their own, apart from the walker's members above that change with every node.
    struct alignas(64) ParserState {
        Batch* fill = nullptr;
        int depth = 0;
    };
    ParserState parsing_;
};

}  // namespace conversion::xml
