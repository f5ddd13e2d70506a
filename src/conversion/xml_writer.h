// Writes one XML message document as it is built, element by element, in a fixed byte form:
// the declaration, CR LF, then the elements; an empty element as start and end tag; "&",
// "<", ">" and CR escaped in texts. The bytes go to a temporary file next to the output file
// (platform::OutputFile), which replaces the output file only when the document is complete,
// so that a stopped or killed conversion leaves the output as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "conversion/xml_encoding.h"
#include "platform/output_file.h"

namespace conversion::xml {

class DocumentWriter {
  public:
    DocumentWriter() = default;
    ~DocumentWriter() { discard(); }
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // Creates the temporary file for `target` and writes the byte-order mark (UTF-16) and the
    // declaration with the encoding's name, followed by CR LF. False when it cannot be created.
    bool open(const std::filesystem::path& target, DocumentEncoding encoding);
    bool is_open() const { return file_.is_open(); }

    // True when every character of the name can be written in the document's encoding.
    bool can_write_name(std::string_view name) const { return encoder_.can_write_name(name); }

    // An element's start and end tag in the document's bytes, made once for an element that
    // is written many times; a name that is not all ASCII is encoded at each tag instead.
    struct Tag {
        std::string name, start, end;  // start and end empty: encoded at each tag
    };
    Tag tag(std::string_view name) const;

    void start(std::string_view name);
    void start(const Tag& t);
    void end(const Tag& t);
    // A start tag with one attribute whose value needs no escape (digits).
    void start(std::string_view name, std::string_view attribute, std::string_view value);
    void end(std::string_view name);
    // An element holding one text.
    void element(std::string_view name, std::string_view text);
    // An element holding CP932 text, in a Shift_JIS document (TextEncoder::cp932_text);
    // answers how many byte sequences became "?".
    std::size_t cp932_element(std::string_view name, std::string_view cp932);
    std::size_t cp932_element(const Tag& t, std::string_view cp932);
    void element(const Tag& t, std::string_view text);
    DocumentEncoding encoding() const { return encoder_.encoding(); }
    // Text between elements: line breaks and indentation.
    void layout(std::string_view ascii) { encoder_.markup(buffer_, ascii); }
    void line_break() { layout("\r\n"); }
    void spaces(std::size_t n);

    // Writes out what is buffered once enough has gathered; false when a write failed.
    bool flush_if_full() { return buffer_.size() < kFlushAt || flush(); }

    // Ends the document's bytes, closes the file and moves it into the place of the target.
    // False (and the target left as it was) when anything could not be written.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

  private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    bool flush();

    TextEncoder encoder_{DocumentEncoding::ShiftJis};
    platform::OutputFile file_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace conversion::xml
