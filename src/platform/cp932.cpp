// Conversion between UTF-8 and CP932 through glibc iconv ("CP932", not "SHIFT_JIS", which
// maps 0x5C to the yen sign). glibc stops at an unmappable character; we substitute "?"
// character by character and go on.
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

}  // namespace platform::cp932
