// The document writer's encoder and the reader's decoder, over the platform's CP932 code
// tables and its UTF-8 and UTF-16 conversions.
#include "conversion/xml_encoding.h"

#include <array>
#include <bitset>
#include <cstdio>
#include <vector>

#include "platform/cp932.h"
#include "platform/utf16.h"
#include "platform/utf8.h"

namespace conversion::xml {
namespace {

// ---- The codes a Shift_JIS document holds as they are ----------------------------------------

// The codes above ASCII (one byte, or lead * 256 + trail) that a Shift_JIS document holds as
// they are: their character is one XML allows, and it is written back as the same code.
class SameInShiftJis {
  public:
    // A code counts as the same only when its character leads back to it. Where two codes share
    // one character, the one that exact_code() does not return is left out, and cp932_text() then
    // writes the other. same_ has to be filled before byte_, which is derived from it.
    SameInShiftJis() {
        const platform::cp932::CodeTables& t = platform::cp932::code_tables();
        auto same = [&](int code) {
            const std::uint16_t c = t.character(static_cast<std::uint16_t>(code));
            return c != platform::cp932::CodeTables::NONE && is_xml_char(c) &&
                   t.exact_code(c) == code;
        };
        for (int b = 0x80; b < 0x100; ++b) same_[b] = same(b);
        for (int k = 0x100; k < 0x10000; ++k) same_[k] = same(k);
        for (int b = 0; b < 0x100; ++b) {
            if (b < 0x80) {
                // Control characters, tab, LF and CR included, are kOther here, so they leave the
                // fast run in cp932_text() and are handled one at a time there.
                byte_[b] = b >= 0x20 && b != '&' && b != '<' && b != '>' ? kItself : kOther;
            } else if (platform::cp932::is_lead_byte(static_cast<unsigned char>(b))) {
                byte_[b] = kLead;
            } else {
                byte_[b] = same_[b] ? kItself : kOther;
            }
        }
    }
    bool operator()(int code) const { return same_[static_cast<std::size_t>(code)]; }

    // What one byte of CP932 text is in a run of bytes that go into the document as they are:
    // a character of its own that does (ASCII that needs no escape, or a one-byte code that
    // reads back as itself), the lead byte of a two-byte code, or neither.
    enum Byte : unsigned char { kOther, kItself, kLead };
    Byte byte(unsigned char b) const { return byte_[b]; }

  private:
    std::bitset<0x10000> same_;
    std::array<Byte, 0x100> byte_{};
};

// The table is built at the first call and shared from then on, since filling it walks through all
// 65,536 codes.
const SameInShiftJis& same_in_shift_jis() {
    static const SameInShiftJis t;
    return t;
}

constexpr std::uint16_t kNone = platform::cp932::CodeTables::NONE;

// The exact CP932 code of a character (see the tables), or -1.
int exact_code(char32_t c) {
    // The -1 lets callers refuse a missing code with a plain comparison: `code < 0` for Shift_JIS,
    // and the `code < 0x100` test in iso2022jp_strict_code().
    const std::uint16_t code = platform::cp932::code_tables().exact_code(c);
    return code == kNone ? -1 : code;
}

void append_reference(std::string& out, char32_t c) {
    char buf[16];
    // The number is decimal, so U+2460 becomes "&#9312;". Even a ten-digit value with its three
    // signs and the closing zero takes 14 bytes of the 16.
    int n = std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(c));
    out.append(buf, static_cast<std::size_t>(n));
}

// Folds ASCII letters alone and does not depend on the locale, which is enough for the encoding
// names it compares.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// ---- XML characters -------------------------------------------------------------------------

std::size_t replace_non_xml_chars(std::string& utf8) {
    std::size_t replaced = 0;
    bool clean = true;
    // The first pass only looks, and stops at the first bad character, so a string with nothing to
    // replace is neither copied nor changed. Printable ASCII skips the decoding step.
    for (std::size_t i = 0; i < utf8.size() && clean;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        char32_t c = platform::utf8::next(utf8, i);
        clean = c != platform::utf8::BROKEN && is_xml_char(c);
    }
    if (clean) return 0;
    std::string out;
    out.reserve(utf8.size());
    // The second pass starts again from the first byte, because the first one kept no output. A
    // character XML does not allow and a broken sequence each become one "?" and count once.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = platform::utf8::next(utf8, i);
        if (c == platform::utf8::BROKEN || !is_xml_char(c)) {
            out.push_back('?');
            ++replaced;
        } else {
            platform::utf8::append(out, c);
        }
    }
    utf8.swap(out);
    return replaced;
}

// ---- Writing --------------------------------------------------------------------------------

std::string_view encoding_name(DocumentEncoding e) {
    switch (e) {
        case DocumentEncoding::ShiftJis:
            return "Shift_JIS";
        case DocumentEncoding::Utf16:
            return "UTF-16";
        case DocumentEncoding::Iso2022Jp:
            return "ISO-2022-JP";
    }
    return "";
}

bool iso2022jp_strict_code(int code, unsigned char jis[2]) {
    // Refuses the -1 of a missing code and the one-byte codes, among them half-width katakana.
    // character() writes those as references.
    if (code < 0x100) return false;
    const int lead = code >> 8, trail = code & 0xFF;
    // Each lead byte covers two rows of 94 cells, and a trail from 0x9F on means the second of
    // them. For 0x82A0 the row is (0x82 - 0x81) * 2 + 1 = 3, raised to 4, and the cell is 0xA0 -
    // 0x9E = 2, giving the bytes 0x24 0x22.
    int row = lead <= 0x9F ? (lead - 0x81) * 2 + 1 : (lead - 0xC1) * 2 + 1;
    int cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x9E;
    } else {
        // Trail bytes skip 0x7F, so those from 0x80 on are one cell lower than their distance
        // suggests: 0x7E is cell 63 and 0x80 is cell 64.
        cell = trail - 0x40 + 1 - (trail >= 0x80 ? 1 : 0);
    }
    // Leaves out rows 9-15 and those above 84, where the vendor extensions lie. Code 0x8740 works
    // out as row 13, cell 1, and is refused, although decode_iso2022jp() reads that row.
    if (!((row >= 1 && row <= 8) || (row >= 16 && row <= 84)) || cell < 1 || cell > 94) {
        return false;
    }
    jis[0] = static_cast<unsigned char>(row + 0x20);
    jis[1] = static_cast<unsigned char>(cell + 0x20);
    return true;
}

// jis_mode_ is set only by the ISO-2022-JP branch of character(), so in the other encodings this
// adds nothing. Within ISO-2022-JP the escape is written just when a two-byte run is open.
void TextEncoder::ascii_mode(std::string& out) {
    if (jis_mode_) {
        out += "\x1B(B";
        jis_mode_ = false;
    }
}

void TextEncoder::markup_utf16(std::string& out, std::string_view ascii) {
    // The string grows once and is then filled through a pointer, which must be taken after the
    // resize because that may move the storage. Low byte first with a zero after it is UTF-16LE,
    // correct for characters below 0x80 alone.
    const std::size_t at = out.size();
    out.resize(at + 2 * ascii.size());
    char* p = out.data() + at;
    for (char c : ascii) {
        *p++ = c;
        *p++ = '\0';
    }
}

void TextEncoder::blanks_utf16(std::string& out, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + 2 * n);
    char* p = out.data() + at;
    for (std::size_t k = 0; k < n; ++k) {
        *p++ = ' ';
        *p++ = '\0';
    }
}

void TextEncoder::reference(std::string& out, char32_t c) {
    std::string ref;
    append_reference(ref, c);
    // The reference is ASCII text of the document, so it takes the same way out as markup instead
    // of being appended to `out` as raw bytes.
    markup(out, ref);
}

void TextEncoder::character(std::string& out, char32_t c) {
    // No escaping happens here: an "&" passed in would come out as markup. text() deals with the
    // special characters before it calls this method.
    if (c < 0x80) {
        const char a = static_cast<char>(c);
        markup(out, std::string_view(&a, 1));
        return;
    }
    switch (encoding_) {
        case DocumentEncoding::Utf16:
            platform::utf16::append_le_code_point(out, c);
            return;
        case DocumentEncoding::ShiftJis: {
            const int code = exact_code(c);
            // A character without a CP932 code is kept as a numeric reference, so nothing is lost
            // in text. Names cannot use this way out, which is what can_write_name() is for.
            if (code < 0) return reference(out, c);
            if (code < 0x100) {
                out.push_back(static_cast<char>(code));
            } else {
                out.push_back(static_cast<char>(code >> 8));
                out.push_back(static_cast<char>(code & 0xFF));
            }
            return;
        }
        case DocumentEncoding::Iso2022Jp: {
            unsigned char jis[2];
            if (!iso2022jp_strict_code(exact_code(c), jis)) return reference(out, c);
            // The escape is written once at the start of a two-byte run. Two characters with the
            // codes 0x82A0 and 0x82A2 give ESC $ B, then 24 22 24 24.
            if (!jis_mode_) {
                out += "\x1B$B";
                jis_mode_ = true;
            }
            out.push_back(static_cast<char>(jis[0]));
            out.push_back(static_cast<char>(jis[1]));
            return;
        }
    }
}

void TextEncoder::text(std::string& out, std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        // A run of ASCII that needs no escape goes out at once.
        std::size_t j = i;
        while (j < utf8.size()) {
            const char c = utf8[j];
            // CR is escaped along with the markup signs because an XML parser turns a literal CR
            // into LF. Other control characters go out as they are; replace_non_xml_chars() is the
            // step that removes them.
            if (static_cast<unsigned char>(c) >= 0x80 || c == '&' || c == '<' || c == '>' ||
                c == '\r') {
                break;
            }
            ++j;
        }
        if (j > i) markup(out, utf8.substr(i, j - i));
        i = j;
        if (i >= utf8.size()) break;
        switch (utf8[i]) {
            case '&':
                markup(out, "&amp;");
                ++i;
                continue;
            case '<':
                markup(out, "&lt;");
                ++i;
                continue;
            case '>':
                markup(out, "&gt;");
                ++i;
                continue;
            case '\r':
                markup(out, "&#13;");
                ++i;
                continue;
            default:
                break;
        }
        // `next` moves `i` past what it read, so the loop advances without an increment here. A
        // broken sequence becomes "?", but unlike in cp932_text() it is not counted.
        const char32_t c = platform::utf8::next(utf8, i);
        character(out, c == platform::utf8::BROKEN ? U'?' : c);
    }
}

// Runs of bytes are copied from the input straight into the document, which is right only when the
// document is Shift_JIS; encoding_ is not tested. The result counts the characters replaced by
// "?", not those written under another code.
std::size_t TextEncoder::cp932_text(std::string& out, std::string_view bytes) {
    const platform::cp932::CodeTables& t = platform::cp932::code_tables();
    const SameInShiftJis& same = same_in_shift_jis();
    std::size_t replaced = 0;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        // A run of characters that go into the document as their own bytes goes out at once:
        // ASCII that needs no escape, and codes above it that read back as themselves.
        std::size_t j = i;
        while (j < n) {
            const auto c = static_cast<unsigned char>(bytes[j]);
            const SameInShiftJis::Byte kind = same.byte(c);
            if (kind == SameInShiftJis::kItself) {
                ++j;
            } else if (kind == SameInShiftJis::kLead && j + 1 < n &&
                       same(c * 256 + static_cast<unsigned char>(bytes[j + 1]))) {
                j += 2;
            } else {
                break;
            }
        }
        // Going back to the loop head checks the end of the input again before the byte that
        // stopped the run is looked at.
        if (j > i) {
            out.append(bytes.substr(i, j - i));
            i = j;
            continue;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            if (b == '&' || b == '<' || b == '>' || b == '\r') {
                // text() holds the escapes, and a single ASCII byte is the same in CP932 and
                // UTF-8, so it can be passed on unchanged.
                text(out, bytes.substr(i, 1));
            } else if (b == '\t' || b == '\n') {
                out.push_back(static_cast<char>(b));
            } else {  // a control character that XML cannot hold
                out.push_back('?');
                ++replaced;
            }
            ++i;
            continue;
        }
        std::uint16_t c = kNone;
        if (platform::cp932::is_lead_byte(b)) {
            // A lead byte takes the byte after it, whatever it is, as its second byte.
            if (i + 1 < n) c = t.character(b, static_cast<unsigned char>(bytes[i + 1]));
            // For a lead byte at the very end this steps one past `n`, which just ends the loop.
            // `c` is still kNone then, so the lone byte becomes one "?".
            i += 2;
        } else {
            c = t.character(b);
            ++i;
        }
        if (c == kNone || !is_xml_char(c)) {
            out.push_back('?');
            ++replaced;
            continue;
        }
        // Reached by codes that have a permitted character but do not read back as themselves. The
        // character is written under its exact code, or as a reference if it has none.
        character(out, static_cast<char32_t>(c));
    }
    return replaced;
}

// XML allows no character references inside a name, so each character needs a code of its own in
// the document's encoding. This checks that alone, not whether the name follows XML's rules for
// names.
bool TextEncoder::can_write_name(std::string_view utf8) const {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = platform::utf8::next(utf8, i);
        if (c == platform::utf8::BROKEN) return false;
        if (c < 0x80) continue;
        unsigned char jis[2];
        switch (encoding_) {
            case DocumentEncoding::Utf16:
                break;
            case DocumentEncoding::ShiftJis:
                if (exact_code(c) < 0) return false;
                break;
            case DocumentEncoding::Iso2022Jp:
                // The bytes put into `jis` are not used; the call is made for its answer, so that
                // this check and character() refuse the same characters.
                if (!iso2022jp_strict_code(exact_code(c), jis)) return false;
                break;
        }
    }
    return true;
}

void TextEncoder::name(std::string& out, std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return markup(out, utf8);
    // Expects a name that can_write_name() has accepted. For others character() would put a
    // reference into the name, and a broken sequence would be passed on as it is.
    for (std::size_t i = 0; i < utf8.size();) character(out, platform::utf8::next(utf8, i));
}

// To be called after the last output: ISO-2022-JP text has to end in ASCII, and a document whose
// last character was a two-byte one would otherwise stay in that mode.
void TextEncoder::finish(std::string& out) { ascii_mode(out); }

// ---- Reading --------------------------------------------------------------------------------

SniffResult sniff_encoding(std::string_view head) {
    auto starts = [&](std::string_view p) { return head.substr(0, p.size()) == p; };
    // The byte order marks are tested first and decide the matter, whatever a declaration says.
    // The number returned with the encoding is the length of the mark, 0 where there is none.
    if (starts("\xEF\xBB\xBF")) return {SourceEncoding::Utf8, 3};
    if (starts("\xFF\xFE")) return {SourceEncoding::Utf16LE, 2};
    if (starts("\xFE\xFF")) return {SourceEncoding::Utf16BE, 2};
    // Without a mark, the zero bytes around "<?" show the byte order. The explicit length is
    // needed because a literal with zero bytes would otherwise end at the first of them.
    if (starts(std::string_view("<\0?\0", 4))) return {SourceEncoding::Utf16LE, 0};
    if (starts(std::string_view("\0<\0?", 4))) return {SourceEncoding::Utf16BE, 0};
    if (!starts("<?xml")) return {SourceEncoding::Utf8, 0};
    const std::size_t end = head.find("?>");
    // If "?>" is not found, `end` is npos and the whole of `head` is searched as the declaration.
    const std::string_view decl = head.substr(0, end);
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {SourceEncoding::Utf8, 0};
    // Steps over the eight letters of "encoding". The loop after it takes blanks and "=" in any
    // order, so it is looser than the XML grammar.
    at += 8;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' ||
                                decl[at] == '\n' || decl[at] == '=')) {
        ++at;
    }
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) {
        return {SourceEncoding::Other, 0};
    }
    const char quote = decl[at++];
    const std::size_t close = decl.find(quote, at);
    if (close == std::string_view::npos) return {SourceEncoding::Other, 0};
    const std::string_view name = decl.substr(at, close - at);
    for (std::string_view sjis : {"Shift_JIS", "x-sjis", "windows-31j", "cp932"}) {
        if (iequals(name, sjis)) return {SourceEncoding::Cp932, 0};
    }
    if (iequals(name, "ISO-2022-JP")) return {SourceEncoding::Iso2022Jp, 0};
    if (iequals(name, "UTF-8")) return {SourceEncoding::Utf8, 0};
    // The declaration was just matched as single bytes, so the document cannot be UTF-16 as it
    // claims.
    if (iequals(name, "UTF-16")) return {SourceEncoding::Mismatch, 0};
    return {SourceEncoding::Other, 0};
}

bool TextDecoder::decode(std::string_view in, std::string& out) {
    if (failed_) return false;
    std::string_view data = in;
    if (!pending_.empty()) {
        // The bytes held back from the last piece are put in front of the new ones. `data` views
        // work_ and not pending_, because pending_ is assigned from `data` at the end.
        work_ = pending_;
        work_.append(in);
        data = work_;
    }
    std::size_t used = 0;
    switch (encoding_) {
        case SourceEncoding::Cp932:
            used = decode_cp932(data, out);
            break;
        case SourceEncoding::Iso2022Jp:
            used = decode_iso2022jp(data, out);
            break;
        case SourceEncoding::Utf16LE:
            used = decode_utf16(data, out, false);
            break;
        case SourceEncoding::Utf16BE:
            used = decode_utf16(data, out, true);
            break;
        default:
            // UTF-8 passes through without a check of its sequences, as does any encoding not
            // listed above.
            out.append(data);
            used = data.size();
            break;
    }
    if (failed_) return false;
    // Bytes held back are not counted until they are decoded, which keeps error offsets relative
    // to the start of the input. If a 5-byte piece ends in a lead byte, 4 are counted, and the
    // next call starts at offset 4 with that byte.
    consumed_ += used;
    pending_.assign(data.substr(used));
    return true;
}

namespace {

// The UTF-8 bytes of the character of every CP932 code, low byte first, with their number in
// the top byte; 0 for a code without a character. A whole document is decoded through it.
class Utf8OfCode {
  public:
    Utf8OfCode() : packed_(0x10000, 0) {
        const platform::cp932::CodeTables& t = platform::cp932::code_tables();
        for (std::uint32_t code = 0; code < 0x10000; ++code) {
            const std::uint16_t c = t.character(static_cast<std::uint16_t>(code));
            if (c == kNone) continue;
            std::string u;
            platform::utf8::append(u, c);
            // A 16-bit character takes at most three bytes of UTF-8, so the length fits above
            // them: E3 81 82 is stored as 0x038281E3. Code 0 has length 1 and so differs from the
            // 0 that marks a code without a character.
            std::uint32_t v = static_cast<std::uint32_t>(u.size()) << 24;
            for (std::size_t k = 0; k < u.size(); ++k) {
                v |= static_cast<std::uint32_t>(static_cast<unsigned char>(u[k])) << (8 * k);
            }
            packed_[code] = v;
        }
    }
    std::uint32_t operator[](std::uint32_t code) const { return packed_[code]; }

  private:
    std::vector<std::uint32_t> packed_;
};

const Utf8OfCode& utf8_of_code() {
    static const Utf8OfCode t;
    return t;
}

}  // namespace

std::size_t TextDecoder::decode_cp932(std::string_view in, std::string& out) {
    const Utf8OfCode& t = utf8_of_code();
    // At most three bytes of UTF-8 for each byte: written in place, the rest cut off after.
    const std::size_t at = out.size();
    // The factor three is reached by half-width katakana, one byte in CP932 and three in UTF-8. It
    // also covers the three bytes stored below for a shorter character.
    out.resize(at + 3 * in.size());
    char* p = out.data() + at;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *p++ = static_cast<char>(b);
            ++i;
            continue;
        }
        std::uint32_t u;
        std::size_t used = 1;
        if (platform::cp932::is_lead_byte(b)) {
            // Leaves `i` on the lead byte, so decode() holds it back and joins it to the next
            // piece.
            if (i + 1 >= n) break;  // the trail byte comes with the next piece
            u = t[b * 256u + s[i + 1]];
            used = 2;
        } else {
            u = t[b];
        }
        if (u == 0) {
            // The break still passes through the final resize, so the text decoded before the bad
            // code stays in `out`.
            failed_ = true;
            error_offset_ = consumed_ + i;
            break;
        }
        const std::size_t len = u >> 24;
        // Three bytes are stored whatever the length, which spares a branch. `p` moves by the real
        // length, so the surplus is overwritten by the next character or cut off at the end.
        p[0] = static_cast<char>(u & 0xFF);
        p[1] = static_cast<char>((u >> 8) & 0xFF);
        p[2] = static_cast<char>((u >> 16) & 0xFF);
        p += len;
        i += used;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return i;
}

std::size_t TextDecoder::decode_iso2022jp(std::string_view in, std::string& out) {
    const platform::cp932::CodeTables& t = platform::cp932::code_tables();
    std::size_t i = 0;
    // `i` is captured by reference, so the offset is that of the sequence being read at the moment
    // of failure. In a two-byte character that is its first byte.
    auto fail = [&] {
        failed_ = true;
        error_offset_ = consumed_ + i;
        return i;
    };
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b == 0x1B) {
            // The escapes accepted here are three bytes long; one cut off by the end of the piece
            // is left for the next call. set_ is a member, so the chosen set also carries over
            // from piece to piece.
            if (i + 3 > in.size()) return i;
            const std::string_view esc = in.substr(i + 1, 2);
            if (esc == "$@" || esc == "$B") {
                set_ = JisSet::Kanji;
            } else if (esc == "(B") {
                set_ = JisSet::Ascii;
            } else if (esc == "(J") {
                set_ = JisSet::Roman;
            } else if (esc == "(I") {
                set_ = JisSet::Katakana;
            } else {
                return fail();
            }
            i += 3;
            continue;
        }
        if (b >= 0x80) return fail();
        // Blanks and control characters stand for themselves in every set, and a line break does
        // not switch the set back. Roman is read as ASCII, so 0x5C stays a backslash.
        if (b <= 0x20 || set_ == JisSet::Ascii || set_ == JisSet::Roman) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        if (set_ == JisSet::Katakana) {
            if (b > 0x5F) return fail();
            // The 63 codes 0x21-0x5F map in order onto U+FF61-U+FF9F; 0x31, for example, gives
            // U+FF71.
            platform::utf8::append(out, 0xFF61 + (b - 0x21));
            ++i;
            continue;
        }
        // JIS X 0208 (with the NEC row 13): the pair through its Shift_JIS code.
        if (i + 1 >= in.size()) return i;
        const auto b2 = static_cast<unsigned char>(in[i + 1]);
        if (b == 0x7F || b2 < 0x21 || b2 > 0x7E) return fail();
        const int row = b - 0x20, cell = b2 - 0x20;
        // The reverse of the sum in iso2022jp_strict_code(): 24 22 is row 4, cell 2, so the lead
        // is 5 / 2 + 0x80 = 0x82 and the trail 2 + 0x9E = 0xA0. Rows from 63 on use the leads from
        // 0xE0, and odd rows step over trail 0x7F.
        const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
        const int trail = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
        const std::uint16_t c =
            t.character(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c == kNone) return fail();
        platform::utf8::append(out, static_cast<char32_t>(c));
        i += 2;
    }
    return i;
}

std::size_t TextDecoder::decode_utf16(std::string_view in, std::string& out, bool big_endian) {
    std::size_t i = 0;
    auto unit = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(in[at]),
                   b = static_cast<unsigned char>(in[at + 1]);
        return static_cast<char32_t>(big_endian ? a << 8 | b : b << 8 | a);
    };
    // An odd last byte stays unread and is completed by the next piece.
    while (i + 2 <= in.size()) {
        const char32_t u = unit(i);
        if (platform::utf16::is_high_surrogate(u)) {
            // Half a surrogate pair is held back whole, so the pair is judged only when both units
            // are there. D83D followed by DE00 is joined into U+1F600.
            if (i + 4 > in.size()) return i;
            const char32_t lo = unit(i + 2);
            if (!platform::utf16::is_low_surrogate(lo)) {
                failed_ = true;
                error_offset_ = consumed_ + i;
                return i;
            }
            platform::utf8::append(out, platform::utf16::combine(u, lo));
            i += 4;
        } else if (platform::utf16::is_low_surrogate(u)) {
            // A low surrogate here has no high one before it, since a proper pair is consumed as
            // four bytes above.
            failed_ = true;
            error_offset_ = consumed_ + i;
            return i;
        } else {
            platform::utf8::append(out, u);
            i += 2;
        }
    }
    return i;
}

}  // namespace conversion::xml
