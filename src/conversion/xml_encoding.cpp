// CP932 tables, UTF-8 and UTF-16 helpers, the document writer's encoder and the reader's
// decoder.
#include "conversion/xml_encoding.h"

#include <iconv.h>

#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/cp932.h"

namespace conversion::xml {
namespace {

// ---- CP932 tables ---------------------------------------------------------------------------

class Cp932Tables {
  public:
    Cp932Tables() : pair_(0x10000, -1), code_(0x10000, -1) {
        iconv_t to_unicode = iconv_open("UTF-32LE", "CP932");
        iconv_t to_cp932 = iconv_open("CP932", "UTF-32LE");
        if (to_unicode == reinterpret_cast<iconv_t>(-1) ||
            to_cp932 == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert CP932");
        }
        single_.fill(-1);
        for (int b = 0; b < 0x100; ++b) {
            if (platform::cp932::is_lead_byte(static_cast<unsigned char>(b))) continue;
            const char in[1] = {static_cast<char>(b)};
            single_[b] = decode(to_unicode, in, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!platform::cp932::is_lead_byte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!platform::cp932::is_trail_byte(static_cast<unsigned char>(trail))) continue;
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pair_[lead * 256 + trail] = decode(to_unicode, in, 2);
            }
        }
        // The code of each character is the one the encoder gives, if it reads back.
        std::vector<char> seen(0x10000, 0);
        auto note = [&](int c) {
            if (c < 0 || c > 0xFFFF || seen[c]) return;
            seen[c] = 1;
            const int code = encode(to_cp932, static_cast<char32_t>(c));
            if (code < 0) return;
            const int back = code < 0x100 ? single_[code] : pair_[code];
            if (back == c) code_[c] = code;
        };
        for (int b = 0; b < 0x100; ++b) note(single_[b]);
        for (int k = 0; k < 0x10000; ++k) note(pair_[k]);
        // The codes above ASCII that a Shift_JIS document holds as they are: their character
        // is one XML allows, and it is written back as the same code.
        for (int b = 0x80; b < 0x100; ++b) {
            const int c = single_[b];
            same_[b] = c >= 0 && is_xml_char(static_cast<char32_t>(c)) &&
                       code_of(static_cast<char32_t>(c)) == b;
        }
        for (int k = 0x100; k < 0x10000; ++k) {
            const int c = pair_[k];
            same_[k] = c >= 0 && is_xml_char(static_cast<char32_t>(c)) &&
                       code_of(static_cast<char32_t>(c)) == k;
        }
        iconv_close(to_unicode);
        iconv_close(to_cp932);
    }

    int single(unsigned char b) const { return single_[b]; }
    int pair(unsigned char lead, unsigned char trail) const { return pair_[lead * 256 + trail]; }
    int code_of(char32_t c) const { return c < 0x10000 ? code_[c] : -1; }
    // True for a code of 0x80 and above (one byte, or lead * 256 + trail) that is written
    // into a Shift_JIS document as it is.
    bool same_in_shift_jis(int code) const { return same_[static_cast<std::size_t>(code)]; }

  private:
    static int decode(iconv_t cd, const char* bytes, std::size_t n) {
        char* src = const_cast<char*>(bytes);
        std::size_t src_left = n;
        unsigned char out[8];
        char* dst = reinterpret_cast<char*>(out);
        std::size_t dst_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) ||
            src_left != 0 || sizeof out - dst_left != 4) {
            return -1;
        }
        return static_cast<int>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }

    static int encode(iconv_t cd, char32_t c) {
        unsigned char in[4] = {static_cast<unsigned char>(c & 0xFF),
                               static_cast<unsigned char>((c >> 8) & 0xFF),
                               static_cast<unsigned char>((c >> 16) & 0xFF), 0};
        char* src = reinterpret_cast<char*>(in);
        std::size_t src_left = 4;
        unsigned char out[8];
        char* dst = reinterpret_cast<char*>(out);
        std::size_t dst_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return -1;
        const std::size_t n = sizeof out - dst_left;
        if (n == 1) return out[0];
        if (n == 2) return out[0] * 256 + out[1];
        return -1;
    }

    std::array<int, 0x100> single_{};
    std::vector<int> pair_, code_;
    std::bitset<0x10000> same_;
};

const Cp932Tables& tables() {
    static const Cp932Tables t;
    return t;
}

constexpr char32_t kBroken = 0xFFFFFFFF;

void append_reference(std::string& out, char32_t c) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(c));
    out.append(buf, static_cast<std::size_t>(n));
}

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

// ---- CP932 ----------------------------------------------------------------------------------

int cp932_single(unsigned char b) { return tables().single(b); }
int cp932_pair(unsigned char lead, unsigned char trail) { return tables().pair(lead, trail); }
int cp932_code_of(char32_t c) { return tables().code_of(c); }

std::size_t cp932_to_utf8(std::string_view bytes, std::string& out) {
    const Cp932Tables& t = tables();
    std::size_t replaced = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        int c = -1;
        if (platform::cp932::is_lead_byte(b)) {
            if (i + 1 < bytes.size()) c = t.pair(b, static_cast<unsigned char>(bytes[i + 1]));
            // A lead byte and a trail byte are one character even when it has no code.
            const bool whole =
                i + 1 < bytes.size() &&
                platform::cp932::is_trail_byte(static_cast<unsigned char>(bytes[i + 1]));
            i += whole ? 2 : 1;
        } else {
            c = t.single(b);
            ++i;
        }
        if (c < 0) {
            out.push_back('?');
            ++replaced;
        } else {
            append_utf8(out, static_cast<char32_t>(c));
        }
    }
    return replaced;
}

std::size_t utf8_to_cp932(std::string_view utf8, std::string& out) {
    const Cp932Tables& t = tables();
    std::size_t replaced = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            std::size_t j = i + 1;
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
            out.append(utf8.substr(i, j - i));
            i = j;
            continue;
        }
        const char32_t c = next_code_point(utf8, i);
        const int code = c == kBroken ? -1 : t.code_of(c);
        if (code < 0) {
            out.push_back('?');
            ++replaced;
        } else if (code < 0x100) {
            out.push_back(static_cast<char>(code));
        } else {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return replaced;
}

std::size_t utf16le_to_utf8(std::string_view bytes, std::string& out) {
    std::size_t replaced = 0;
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
            unit(k + 1) <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back('?');
            ++replaced;
        } else {
            append_utf8(out, u);
        }
    }
    if (bytes.size() % 2 != 0) {
        out.push_back('?');
        ++replaced;
    }
    return replaced;
}

std::size_t utf8_to_utf16le(std::string_view utf8, std::string& out) {
    std::size_t replaced = 0;
    auto put = [&](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = next_code_point(utf8, i);
        if (c == kBroken) {
            put('?');
            ++replaced;
        } else if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return replaced;
}

// ---- UTF-8 ----------------------------------------------------------------------------------

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    std::size_t n = 0;
    char32_t c = 0, min = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        ++i;
        return kBroken;
    }
    if (i + n > s.size()) {
        ++i;
        return kBroken;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
            ++i;
            return kBroken;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kBroken;
    }
    i += n;
    return c;
}

std::size_t replace_non_xml_chars(std::string& utf8) {
    std::size_t replaced = 0;
    bool clean = true;
    for (std::size_t i = 0; i < utf8.size() && clean;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        char32_t c = next_code_point(utf8, i);
        clean = c != kBroken && is_xml_char(c);
    }
    if (clean) return 0;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = next_code_point(utf8, i);
        if (c == kBroken || !is_xml_char(c)) {
            out.push_back('?');
            ++replaced;
        } else {
            append_utf8(out, c);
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
    if (code < 0x100) return false;
    const int lead = code >> 8, trail = code & 0xFF;
    int row = lead <= 0x9F ? (lead - 0x81) * 2 + 1 : (lead - 0xC1) * 2 + 1;
    int cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x9E;
    } else {
        cell = trail - 0x40 + 1 - (trail >= 0x80 ? 1 : 0);
    }
    if (!((row >= 1 && row <= 8) || (row >= 16 && row <= 84)) || cell < 1 || cell > 94) {
        return false;
    }
    jis[0] = static_cast<unsigned char>(row + 0x20);
    jis[1] = static_cast<unsigned char>(cell + 0x20);
    return true;
}

void TextEncoder::ascii_mode(std::string& out) {
    if (jis_mode_) {
        out += "\x1B(B";
        jis_mode_ = false;
    }
}

void TextEncoder::markup_utf16(std::string& out, std::string_view ascii) {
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
    markup(out, ref);
}

void TextEncoder::character(std::string& out, char32_t c) {
    if (c < 0x80) {
        const char a = static_cast<char>(c);
        markup(out, std::string_view(&a, 1));
        return;
    }
    switch (encoding_) {
        case DocumentEncoding::Utf16:
            if (c >= 0x10000) {
                const char32_t hi = 0xD800 + ((c - 0x10000) >> 10);
                const char32_t lo = 0xDC00 + ((c - 0x10000) & 0x3FF);
                const char units[4] = {static_cast<char>(hi & 0xFF), static_cast<char>(hi >> 8),
                                       static_cast<char>(lo & 0xFF), static_cast<char>(lo >> 8)};
                out.append(units, 4);
            } else {
                out.push_back(static_cast<char>(c & 0xFF));
                out.push_back(static_cast<char>(c >> 8));
            }
            return;
        case DocumentEncoding::ShiftJis: {
            const int code = cp932_code_of(c);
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
            if (!iso2022jp_strict_code(cp932_code_of(c), jis)) return reference(out, c);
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
        const char32_t c = next_code_point(utf8, i);
        character(out, c == kBroken ? U'?' : c);
    }
}

std::size_t TextEncoder::cp932_text(std::string& out, std::string_view bytes) {
    const Cp932Tables& t = tables();
    std::size_t replaced = 0;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        // A run of characters that go into the document as their own bytes goes out at once:
        // ASCII that needs no escape, and codes above it that read back as themselves.
        std::size_t j = i;
        while (j < n) {
            const auto c = static_cast<unsigned char>(bytes[j]);
            if (c < 0x80) {
                if (c < 0x20 || c == '&' || c == '<' || c == '>') break;
                ++j;
            } else if (platform::cp932::is_lead_byte(c)) {
                if (j + 1 >= n ||
                    !t.same_in_shift_jis(c * 256 + static_cast<unsigned char>(bytes[j + 1]))) {
                    break;
                }
                j += 2;
            } else if (t.same_in_shift_jis(c)) {
                ++j;
            } else {
                break;
            }
        }
        if (j > i) {
            out.append(bytes.substr(i, j - i));
            i = j;
            continue;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            if (b == '&' || b == '<' || b == '>' || b == '\r') {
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
        int c = -1;
        if (platform::cp932::is_lead_byte(b)) {
            const bool whole = i + 1 < n && platform::cp932::is_trail_byte(
                                                static_cast<unsigned char>(bytes[i + 1]));
            if (i + 1 < n) c = t.pair(b, static_cast<unsigned char>(bytes[i + 1]));
            i += whole ? 2 : 1;
        } else {
            c = t.single(b);
            ++i;
        }
        if (c < 0 || !is_xml_char(static_cast<char32_t>(c))) {
            out.push_back('?');
            ++replaced;
            continue;
        }
        character(out, static_cast<char32_t>(c));
    }
    return replaced;
}

bool TextEncoder::can_write_name(std::string_view utf8) const {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next_code_point(utf8, i);
        if (c == kBroken) return false;
        if (c < 0x80) continue;
        unsigned char jis[2];
        switch (encoding_) {
            case DocumentEncoding::Utf16:
                break;
            case DocumentEncoding::ShiftJis:
                if (cp932_code_of(c) < 0) return false;
                break;
            case DocumentEncoding::Iso2022Jp:
                if (!iso2022jp_strict_code(cp932_code_of(c), jis)) return false;
                break;
        }
    }
    return true;
}

void TextEncoder::name(std::string& out, std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return markup(out, utf8);
    for (std::size_t i = 0; i < utf8.size();) character(out, next_code_point(utf8, i));
}

void TextEncoder::finish(std::string& out) { ascii_mode(out); }

// ---- Reading --------------------------------------------------------------------------------

SniffResult sniff_encoding(std::string_view head) {
    auto starts = [&](std::string_view p) { return head.substr(0, p.size()) == p; };
    if (starts("\xEF\xBB\xBF")) return {SourceEncoding::Utf8, 3};
    if (starts("\xFF\xFE")) return {SourceEncoding::Utf16LE, 2};
    if (starts("\xFE\xFF")) return {SourceEncoding::Utf16BE, 2};
    if (starts(std::string_view("<\0?\0", 4))) return {SourceEncoding::Utf16LE, 0};
    if (starts(std::string_view("\0<\0?", 4))) return {SourceEncoding::Utf16BE, 0};
    if (!starts("<?xml")) return {SourceEncoding::Utf8, 0};
    const std::size_t end = head.find("?>");
    const std::string_view decl = head.substr(0, end);
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {SourceEncoding::Utf8, 0};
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
    if (iequals(name, "UTF-16")) return {SourceEncoding::Mismatch, 0};
    return {SourceEncoding::Other, 0};
}

bool TextDecoder::decode(std::string_view in, std::string& out) {
    if (failed_) return false;
    std::string_view data = in;
    if (!pending_.empty()) {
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
            out.append(data);
            used = data.size();
            break;
    }
    if (failed_) return false;
    consumed_ += used;
    pending_.assign(data.substr(used));
    return true;
}

std::size_t TextDecoder::decode_cp932(std::string_view in, std::string& out) {
    const Cp932Tables& t = tables();
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            std::size_t j = i + 1;
            while (j < in.size() && static_cast<unsigned char>(in[j]) < 0x80) ++j;
            out.append(in.substr(i, j - i));
            i = j;
            continue;
        }
        int c;
        std::size_t n = 1;
        if (platform::cp932::is_lead_byte(b)) {
            if (i + 1 >= in.size()) return i;  // the trail byte comes with the next piece
            c = t.pair(b, static_cast<unsigned char>(in[i + 1]));
            n = 2;
        } else {
            c = t.single(b);
        }
        if (c < 0) {
            failed_ = true;
            error_offset_ = consumed_ + i;
            return i;
        }
        append_utf8(out, static_cast<char32_t>(c));
        i += n;
    }
    return i;
}

std::size_t TextDecoder::decode_iso2022jp(std::string_view in, std::string& out) {
    const Cp932Tables& t = tables();
    std::size_t i = 0;
    auto fail = [&] {
        failed_ = true;
        error_offset_ = consumed_ + i;
        return i;
    };
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b == 0x1B) {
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
        if (b <= 0x20 || set_ == JisSet::Ascii || set_ == JisSet::Roman) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        if (set_ == JisSet::Katakana) {
            if (b > 0x5F) return fail();
            append_utf8(out, 0xFF61 + (b - 0x21));
            ++i;
            continue;
        }
        // JIS X 0208 (with the NEC row 13): the pair through its Shift_JIS code.
        if (i + 1 >= in.size()) return i;
        const auto b2 = static_cast<unsigned char>(in[i + 1]);
        if (b == 0x7F || b2 < 0x21 || b2 > 0x7E) return fail();
        const int row = b - 0x20, cell = b2 - 0x20;
        const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
        const int trail = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
        const int c = t.pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c < 0) return fail();
        append_utf8(out, static_cast<char32_t>(c));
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
    while (i + 2 <= in.size()) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 4 > in.size()) return i;
            const char32_t lo = unit(i + 2);
            if (lo < 0xDC00 || lo > 0xDFFF) {
                failed_ = true;
                error_offset_ = consumed_ + i;
                return i;
            }
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
            i += 4;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            failed_ = true;
            error_offset_ = consumed_ + i;
            return i;
        } else {
            append_utf8(out, u);
            i += 2;
        }
    }
    return i;
}

}  // namespace conversion::xml
