// Conversion between UTF-8 and CP932 through glibc iconv ("CP932", not "SHIFT_JIS", which
// maps 0x5C to the yen sign). glibc stops at an unmappable character; we substitute "?"
// character by character and go on. The code tables ask the same converters once per code
// and per character.
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "platform/utf8.h"

namespace platform::cp932 {
namespace {

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on a sequence it cannot convert, writes "?" and skips skip(in) bytes.
    template <typename Skip>
    std::string run(std::string_view in, Skip skip) {
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        char* dst = out.data();
        std::size_t dst_left = out.size();
        auto grow = [&] {  // twice the room, keeping what is written
            const std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dst_left = out.size() - used;
        };
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (src_left > 0) {
            if (iconv(cd_, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // EILSEQ or EINVAL (cut at the end): one "?" for the sequence, then go on.
            if (dst_left == 0) grow();
            *dst++ = '?';
            --dst_left;
            std::size_t n = skip(std::string_view(src, src_left));
            src += n;
            src_left -= n;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(static_cast<std::size_t>(dst - out.data()));
        return out;
    }

    // Converts the whole of `in` into `out`, or answers false (nothing substituted).
    bool exact(std::string_view in, std::string& out) {
        char buf[16];
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        char* dst = buf;
        std::size_t dst_left = sizeof buf;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) ||
            src_left != 0) {
            return false;
        }
        out.assign(buf, sizeof buf - dst_left);
        return true;
    }

  private:
    iconv_t cd_;
};

// Length of the CP932 sequence that iconv refused: a lead byte with a valid trail byte is
// one undecodable character, anything else one byte.
std::size_t cp932_sequence_length(std::string_view s) {
    if (s.size() >= 2 && is_lead_byte(static_cast<unsigned char>(s[0])) &&
        is_trail_byte(static_cast<unsigned char>(s[1]))) {
        return 2;
    }
    return 1;
}

Converter& to_cp932() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& from_cp932() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

bool is_ascii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string from_utf8(std::string_view utf8) {
    if (is_ascii(utf8)) return std::string(utf8);
    return to_cp932().run(utf8, utf8::sequence_length);
}

std::string to_utf8(std::string_view bytes) {
    if (is_ascii(bytes)) return std::string(bytes);
    return from_cp932().run(bytes, cp932_sequence_length);
}

std::size_t byte_length(std::string_view utf8) {
    if (is_ascii(utf8)) return utf8.size();
    return from_utf8(utf8).size();
}

std::string_view cut_bytes(std::string_view bytes, std::size_t max_bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t n = is_lead_byte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + n > max_bytes || i + n > bytes.size()) break;
        i += n;
    }
    return bytes.substr(0, i);
}

std::string cut_utf8(std::string_view utf8, std::size_t max_bytes) {
    std::string bytes = from_utf8(utf8);
    if (bytes.size() <= max_bytes) return std::string(utf8);
    // Walk the UTF-8 text character by character so that characters without a CP932 code
    // (one "?" byte each) are kept as they were.
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t n = utf8::sequence_length(utf8.substr(i));
        std::size_t w = byte_length(utf8.substr(i, n));
        if (used + w > max_bytes) break;
        used += w;
        i += n;
    }
    return std::string(utf8.substr(0, i));
}

bool roundtrips(std::string_view utf8) { return to_utf8(from_utf8(utf8)) == utf8; }

// ---- Code tables ------------------------------------------------------------------------------

namespace {

// The code point of one character given as UTF-32LE bytes, or CodeTables::NONE.
std::uint16_t bmp_unit(const std::string& utf32) {
    if (utf32.size() != 4) return CodeTables::NONE;  // nothing, or more than one character
    const auto* u = reinterpret_cast<const unsigned char*>(utf32.data());
    if (u[2] != 0 || u[3] != 0) return CodeTables::NONE;
    return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

}  // namespace

CodeTables::CodeTables() : character_(0x10000, NONE), code_(0x10000, NONE), exact_(0x10000, NONE) {
    Converter decoder("UTF-32LE", "CP932");
    Converter encoder("CP932", "UTF-32LE");
    std::string out;
    for (int b = 0; b < 0x100; ++b) {
        if (is_lead_byte(static_cast<unsigned char>(b))) continue;
        const char in[1] = {static_cast<char>(b)};
        if (decoder.exact(std::string_view(in, 1), out)) character_[b] = bmp_unit(out);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!is_trail_byte(static_cast<unsigned char>(trail))) continue;
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (decoder.exact(std::string_view(in, 2), out)) {
                character_[lead * 256 + trail] = bmp_unit(out);
            }
        }
    }
    for (int c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8), 0, 0};
        if (!encoder.exact(std::string_view(in, 4), out)) continue;
        const auto* o = reinterpret_cast<const unsigned char*>(out.data());
        std::uint16_t code = NONE;
        if (out.size() == 1) code = o[0];
        if (out.size() == 2) code = static_cast<std::uint16_t>(o[0] * 256 + o[1]);
        code_[c] = code;
        if (code != NONE && character_[code] == c) exact_[c] = code;
    }
}

const CodeTables& code_tables() {
    static const CodeTables tables;
    return tables;
}

std::size_t append_utf8(std::string& out, std::string_view bytes) {
    const CodeTables& t = code_tables();
    std::size_t replaced = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::uint16_t c = CodeTables::NONE;
        if (is_lead_byte(b)) {
            // A lead byte takes the byte after it, whatever it is, as its second byte.
            if (i + 1 < bytes.size()) c = t.character(b, static_cast<unsigned char>(bytes[i + 1]));
            i += 2;
        } else {
            c = t.character(b);
            ++i;
        }
        if (c == CodeTables::NONE) {
            out.push_back('?');
            ++replaced;
        } else {
            utf8::append(out, c);
        }
    }
    return replaced;
}

std::size_t append_cp932(std::string& out, std::string_view utf8) {
    const CodeTables& t = code_tables();
    std::size_t replaced = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            std::size_t j = i + 1;
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
            out.append(utf8.substr(i, j - i));
            i = j;
            continue;
        }
        const char32_t c = utf8::next(utf8, i);
        const std::uint16_t code = c == utf8::BROKEN ? CodeTables::NONE : t.exact_code(c);
        if (code == CodeTables::NONE) {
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

}  // namespace platform::cp932
