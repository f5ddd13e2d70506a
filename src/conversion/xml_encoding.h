// The character encodings of XML message documents: Shift_JIS as Windows code page 932,
// UTF-16 little-endian with its byte-order mark, and ISO-2022-JP. Writing encodes UTF-8 text
// into the document's encoding, a character the encoding cannot hold as a decimal character
// reference; reading tells a document's encoding from its first bytes and decodes them into
// UTF-8 piece by piece, ISO-2022-JP as Windows writes it. CP932 goes by the platform's code
// tables; a character counts as having a CP932 code only when that code reads back as the
// same character (its exact code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace conversion::xml {

// ---- XML characters -------------------------------------------------------------------------

// True for a character that an XML document may hold (TAB, LF, CR, U+0020-U+D7FF,
// U+E000-U+FFFD, U+10000-U+10FFFF).
constexpr bool is_xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Replaces in UTF-8 text every character that XML cannot hold (and every broken sequence)
// by "?". Answers how many were replaced.
std::size_t replace_non_xml_chars(std::string& utf8);

// ---- Writing --------------------------------------------------------------------------------

enum class DocumentEncoding { ShiftJis, Utf16, Iso2022Jp };

// The declaration's name of an encoding: "Shift_JIS", "UTF-16", "ISO-2022-JP".
std::string_view encoding_name(DocumentEncoding e);

// Encodes text into one document's bytes. ISO-2022-JP is written strictly: ESC $ B before
// JIS X 0208 characters of rows 1-8 and 16-84, ESC ( B before ASCII and at the end; every
// other character as a reference. Shift_JIS writes a character's CP932 code, UTF-16 every
// character as it is.
class TextEncoder {
  public:
    explicit TextEncoder(DocumentEncoding e) : encoding_(e) {}

    DocumentEncoding encoding() const { return encoding_; }

    // ASCII markup (names, "<", ">", quotes, line breaks), appended as it is.
    void markup(std::string& out, std::string_view ascii) {
        if (encoding_ == DocumentEncoding::Utf16) return markup_utf16(out, ascii);
        if (jis_mode_) ascii_mode(out);
        out.append(ascii);
    }
    // n blanks of markup.
    void blanks(std::string& out, std::size_t n) {
        if (encoding_ == DocumentEncoding::Utf16) return blanks_utf16(out, n);
        if (jis_mode_) ascii_mode(out);
        out.append(n, ' ');
    }
    // Character data: "&", "<" and ">" escaped, CR as "&#13;", every character the encoding
    // cannot hold as "&#N;"; TAB and LF as they are. The text must hold only characters
    // that XML allows (see replace_non_xml_chars).
    void text(std::string& out, std::string_view utf8);
    // Character data given as CP932 bytes, for a Shift_JIS document: the same bytes as
    // text() writes for platform::cp932::append_utf8 of them with replace_non_xml_chars,
    // without going through UTF-8. Answers how many byte sequences became "?".
    std::size_t cp932_text(std::string& out, std::string_view cp932);
    // True when every character of the name can be written in the encoding as it is.
    bool can_write_name(std::string_view utf8) const;
    // A name, each character in the encoding (can_write_name must hold).
    void name(std::string& out, std::string_view utf8);
    // Ends the document's bytes (ISO-2022-JP: back to ASCII).
    void finish(std::string& out);

  private:
    void markup_utf16(std::string& out, std::string_view ascii);
    void blanks_utf16(std::string& out, std::size_t n);
    void ascii_mode(std::string& out);
    void character(std::string& out, char32_t c);
    void reference(std::string& out, char32_t c);

    DocumentEncoding encoding_;
    bool jis_mode_ = false;  // ISO-2022-JP: after ESC $ B
};

// True when a CP932 code is written in ISO-2022-JP (a JIS X 0208 character of rows 1-8 or
// 16-84); `jis` receives its two JIS bytes.
bool iso2022jp_strict_code(int cp932_code, unsigned char jis[2]);

// ---- Reading --------------------------------------------------------------------------------

// How a document's bytes are read, from its byte-order mark or its declaration.
enum class SourceEncoding {
    Utf8,       // no declaration, "UTF-8", or a UTF-8 byte-order mark
    Utf16LE,    // byte-order mark FF FE, or "<?" as UTF-16 little-endian without one
    Utf16BE,    // byte-order mark FE FF, or "<?" as UTF-16 big-endian without one
    Cp932,      // "Shift_JIS", "shift_jis", "x-sjis", "windows-31j", "cp932" (any case)
    Iso2022Jp,  // "ISO-2022-JP"
    Other,      // a declaration naming another encoding: left to the XML parser
    Mismatch,   // a declaration of UTF-16 in bytes that are not UTF-16
};

struct SniffResult {
    SourceEncoding encoding = SourceEncoding::Utf8;
    std::size_t bom_length = 0;  // bytes of a byte-order mark to pass over
};

// Looks at the first bytes of a document (as many as are at hand, at least the declaration).
SniffResult sniff_encoding(std::string_view head);

// Decodes a document's bytes into UTF-8 piece by piece. A sequence cut at the end of a piece
// waits for the next one. A byte sequence that is no character of the encoding fails the
// decoder: the document is then not read.
class TextDecoder {
  public:
    explicit TextDecoder(SourceEncoding e) : encoding_(e) {}

    // Decodes `in` (after what is pending) and appends the UTF-8 to `out`. False on bytes that
    // are no character of the encoding.
    bool decode(std::string_view in, std::string& out);
    // The input has ended: false when a sequence was left unfinished.
    bool finish() const { return pending_.empty(); }
    // The offset of the first wrong byte (from the start of the decoded bytes).
    std::uint64_t error_offset() const { return error_offset_; }

  private:
    // Decodes whole characters of `in`; answers the bytes used (the rest is an unfinished
    // sequence), or sets failed_.
    std::size_t decode_cp932(std::string_view in, std::string& out);
    std::size_t decode_iso2022jp(std::string_view in, std::string& out);
    std::size_t decode_utf16(std::string_view in, std::string& out, bool big_endian);

    SourceEncoding encoding_;
    std::string pending_, work_;
    std::uint64_t consumed_ = 0, error_offset_ = 0;
    bool failed_ = false;
    enum class JisSet { Ascii, Roman, Kanji, Katakana } set_ = JisSet::Ascii;
};

}  // namespace conversion::xml
