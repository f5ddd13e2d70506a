// The streaming writer of XML message documents.
#include "conversion/xml_writer.h"

#include <algorithm>

namespace conversion::xml {

// Gathers a document's bytes in buffer_, encoded by encoder_, and passes them to the temporary
// file held by file_. The order is open, then tags, texts and layout with flush_if_full in
// between, then commit. A new open drops a document still under way and starts with a fresh
// encoder. A failed write is remembered in failed_ until the next successful open, so commit
// cannot put an incomplete document in place.
bool DocumentWriter::open(const std::filesystem::path& target, DocumentEncoding encoding) {
    discard();
    if (!file_.open(target)) return false;
    failed_ = false;
    encoder_ = TextEncoder(encoding);
    buffer_.clear();
    // Appended directly, since these two bytes are already in their final form and must not be
    // encoded again.
    if (encoding == DocumentEncoding::Utf16) buffer_ += "\xFF\xFE";
    std::string decl = "<?xml version=\"1.0\" encoding=\"";
    decl += encoding_name(encoding);
    decl += "\"?>\r\n";
    encoder_.markup(buffer_, decl);
    return true;
}

// The bytes fit only the encoding in use now; after an open with another encoding the tags must be
// made again.
DocumentWriter::Tag DocumentWriter::tag(std::string_view name) const {
    Tag t;
    t.name = name;
    if (!std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return t;
    }
    // ASCII markup is the same bytes wherever it stands: ISO-2022-JP's switch back to ASCII,
    // when one is due, comes before the tag (TextEncoder::markup of an empty text).
    TextEncoder encoder(encoder_.encoding());
    encoder.markup(t.start, "<" + t.name + ">");
    encoder.markup(t.end, "</" + t.name + ">");
    return t;
}

void DocumentWriter::start(const Tag& t) {
    if (t.start.empty()) return start(t.name);
    encoder_.markup(buffer_, "");
    buffer_.append(t.start);
}

void DocumentWriter::end(const Tag& t) {
    if (t.end.empty()) return end(t.name);
    // The text before may have ended in a two-byte set. The ready bytes bypass the encoder, so the
    // switch back to ASCII has to be in the buffer first, or the tag would be read as part of the
    // text.
    encoder_.markup(buffer_, "");
    buffer_.append(t.end);
}

void DocumentWriter::element(const Tag& t, std::string_view text) {
    start(t);
    encoder_.text(buffer_, text);
    end(t);
}

std::size_t DocumentWriter::cp932_element(const Tag& t, std::string_view cp932) {
    start(t);
    const std::size_t replaced = encoder_.cp932_text(buffer_, cp932);
    end(t);
    return replaced;
}

void DocumentWriter::start(std::string_view name) {
    encoder_.markup(buffer_, "<");
    encoder_.name(buffer_, name);
    encoder_.markup(buffer_, ">");
}

void DocumentWriter::start(std::string_view name, std::string_view attribute,
                           std::string_view value) {
    encoder_.markup(buffer_, "<");
    encoder_.name(buffer_, name);
    encoder_.markup(buffer_, " ");
    encoder_.markup(buffer_, attribute);
    encoder_.markup(buffer_, "=\"");
    // Written unescaped like the markup around it, so a quote or "&" in the value would break the
    // tag.
    encoder_.markup(buffer_, value);
    encoder_.markup(buffer_, "\">");
}

void DocumentWriter::end(std::string_view name) {
    encoder_.markup(buffer_, "</");
    encoder_.name(buffer_, name);
    encoder_.markup(buffer_, ">");
}

void DocumentWriter::element(std::string_view name, std::string_view text) {
    start(name);
    encoder_.text(buffer_, text);
    end(name);
}

std::size_t DocumentWriter::cp932_element(std::string_view name, std::string_view cp932) {
    start(name);
    const std::size_t replaced = encoder_.cp932_text(buffer_, cp932);
    end(name);
    return replaced;
}

void DocumentWriter::spaces(std::size_t n) { encoder_.blanks(buffer_, n); }

bool DocumentWriter::flush() {
    if (!file_.is_open()) return false;
    if (!file_.write(buffer_)) failed_ = true;
    // Emptied after a failed write too, so the buffer does not keep growing; failed_ carries the
    // outcome.
    buffer_.clear();
    return !failed_;
}

bool DocumentWriter::commit() {
    if (!file_.is_open()) return false;
    // Must come before the flush, because it may still add closing bytes to the buffer.
    encoder_.finish(buffer_);
    if (!flush()) {
        file_.discard();
        return false;
    }
    return file_.commit();
}

// Also runs from the destructor and at the start of each open, so it is called when no file is
// open as well.
void DocumentWriter::discard() {
    file_.discard();
    buffer_.clear();
}

}  // namespace conversion::xml
