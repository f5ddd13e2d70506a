// Conversions of CII values between CP932, JIS X 0208 codes and UTF-16LE, and the
// full-width form of "K" texts. JIS goes by the standard row/cell arithmetic; UTF-16 by
// the platform's CP932 code tables.
#include "conversion/charset.h"

#include <array>
#include <cstdint>
#include <vector>

#include "conversion/byte_helpers.h"
#include "platform/cp932.h"
#include "platform/utf16.h"

namespace conversion {

namespace {

using platform::cp932::is_lead_byte;
using platform::cp932::is_trail_byte;

constexpr char QUESTION = '?';
// Stands for a missing entry in both table directions, so it must be tested before a result is
// written out.
constexpr std::uint16_t NO_CODE = platform::cp932::CodeTables::NONE;

unsigned char byte_at(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// Folding unknown letters into "M" first lets the caller compare source and target directly: "X"
// and "M" then count as the same set.
char normalized_letter(char c) {
    return c == CHARSET_JIS || c == CHARSET_UTF16LE ? c : CHARSET_SJIS;
}

// A code below 0x100 is a single-byte character: 0xB6 goes out as one byte, 0x834A as 0x83 then
// 0x4A.
void append_code(std::string& out, std::uint16_t code) {
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// CP932 text to UTF-16LE.
std::string sjis_to_utf16(std::string_view sjis) {
    const platform::cp932::CodeTables& t = platform::cp932::code_tables();
    std::string out;
    out.reserve(sjis.size() * 2);
    for (std::size_t i = 0; i < sjis.size();) {
        unsigned char b = byte_at(sjis, i);
        std::uint16_t unit = NO_CODE;
        if (is_lead_byte(b)) {
            // A lead byte at the very end keeps NO_CODE and gives one "?"; the step of 2 then
            // passes the end and stops the loop.
            if (i + 1 < sjis.size()) unit = t.character(b, byte_at(sjis, i + 1));
            i += 2;
        } else {
            unit = t.character(b);
            i += 1;
        }
        platform::utf16::append_le(out, unit == NO_CODE ? char32_t{QUESTION} : unit);
    }
    return out;
}

// UTF-16LE to CP932 text.
std::string utf16_to_sjis(std::string_view utf16) {
    const platform::cp932::CodeTables& t = platform::cp932::code_tables();
    std::string out;
    out.reserve(utf16.size());
    std::size_t i = 0;
    for (; i + 1 < utf16.size(); i += 2) {
        std::uint16_t unit =
            static_cast<std::uint16_t>(byte_at(utf16, i) | (byte_at(utf16, i + 1) << 8));
        if (platform::utf16::is_high_surrogate(unit) && i + 3 < utf16.size()) {
            std::uint16_t next =
                static_cast<std::uint16_t>(byte_at(utf16, i + 2) | (byte_at(utf16, i + 3) << 8));
            // Only the position moves; unit stays the high surrogate, so the test below yields a
            // single "?" for the pair. A high surrogate without its partner also gives "?", and
            // the unit after it is converted by itself.
            if (platform::utf16::is_low_surrogate(next)) i += 2;  // one character outside CP932
        }
        std::uint16_t code = platform::utf16::is_surrogate(unit) ? NO_CODE : t.code(unit);
        if (code == NO_CODE) {
            out += QUESTION;
        } else {
            append_code(out, code);
        }
    }
    if (i < utf16.size()) out += QUESTION;  // a lone last byte
    return out;
}

// ---- Full-width forms -----------------------------------------------------------------------

// The full-width forms of ASCII 0x20-0x7E, in code order.
constexpr std::string_view FULL_WIDTH_ASCII =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿"
    "｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～";
// The full-width forms of the half-width katakana 0xA1-0xDF, in code order.
constexpr std::string_view FULL_WIDTH_KANA =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// Half-width bases that compose with a voiced mark (ﾞ) and a semi-voiced mark (ﾟ).
constexpr std::string_view VOICED_BASES = "ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ";
// Paired with VOICED_BASES by position, so both must keep the same order and number of characters.
constexpr std::string_view VOICED_FORMS = "ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ";
constexpr std::string_view SEMI_VOICED_BASES = "ﾊﾋﾌﾍﾎ";
constexpr std::string_view SEMI_VOICED_FORMS = "パピプペポ";

constexpr unsigned char VOICED_MARK = 0xDE;
constexpr unsigned char SEMI_VOICED_MARK = 0xDF;

// Each table is indexed by the CP932 byte of the half-width character. Zero can mean "none"
// because every form stored is a double-byte code.
struct FullWidthTables {
    std::array<std::uint16_t, 0x100> single{};       // full-width code of a single byte, 0 none
    std::array<std::uint16_t, 0x100> voiced{};       // composed with ﾞ, 0 none
    std::array<std::uint16_t, 0x100> semi_voiced{};  // composed with ﾟ, 0 none
};

// The CP932 codes of a UTF-8 text of double-byte characters.
std::vector<std::uint16_t> double_byte_codes(std::string_view utf8) {
    std::string cp = platform::cp932::from_utf8(utf8);
    std::vector<std::uint16_t> codes;
    // Steps by two without checking lead bytes, so one single-byte character in the text would
    // shift every code after it.
    for (std::size_t i = 0; i + 1 < cp.size(); i += 2) {
        codes.push_back(static_cast<std::uint16_t>(byte_at(cp, i) * 256 + byte_at(cp, i + 1)));
    }
    return codes;
}

void fill_composed(std::array<std::uint16_t, 0x100>& table, std::string_view bases_utf8,
                   std::string_view forms_utf8) {
    std::string bases = platform::cp932::from_utf8(bases_utf8);
    std::vector<std::uint16_t> forms = double_byte_codes(forms_utf8);
    // Each base is one byte in CP932, each form one code: ｶ (0xB6) gets the code of ガ (0x834B).
    for (std::size_t i = 0; i < bases.size() && i < forms.size(); ++i) {
        table[byte_at(bases, i)] = forms[i];
    }
}

FullWidthTables build_full_width_tables() {
    FullWidthTables t;
    std::vector<std::uint16_t> ascii = double_byte_codes(FULL_WIDTH_ASCII);
    // The 95 forms fill 0x20-0x7E and the 63 kana below fill 0xA1-0xDF; entries outside these
    // ranges stay 0 and mark bytes that have no full-width form.
    for (std::size_t i = 0; i < ascii.size(); ++i) t.single[0x20 + i] = ascii[i];
    std::vector<std::uint16_t> kana = double_byte_codes(FULL_WIDTH_KANA);
    for (std::size_t i = 0; i < kana.size(); ++i) t.single[0xA1 + i] = kana[i];
    fill_composed(t.voiced, VOICED_BASES, VOICED_FORMS);
    fill_composed(t.semi_voiced, SEMI_VOICED_BASES, SEMI_VOICED_FORMS);
    return t;
}

const FullWidthTables& full_width_tables() {
    // Built at the first call and only read afterwards; C++ makes this initialisation happen once
    // even with several threads.
    static const FullWidthTables tables = build_full_width_tables();
    return tables;
}

// ---- JIS X 0208 arithmetic ------------------------------------------------------------------

void append_jis_as_sjis(std::string& out, unsigned j1, unsigned j2) {
    // Two JIS rows share one lead byte: the odd row takes the lower trail bytes, the even row the
    // upper ones. 0x25 0x2B gives 0x83 0x4A; 0x30 0x21 gives 0x88 0x9F.
    if (j1 % 2 == 0) {
        j1 -= 1;
        j2 += 125;
    } else {
        j2 += 31;
    }
    // Skips 0x7F, which is no trail byte.
    if (j2 > 126) j2 += 1;
    // Signed arithmetic, as j1 may be below 33 for bytes outside the JIS range.
    int s1 = (static_cast<int>(j1) - 33) / 2 + 129;
    // Jumps over 0xA0-0xDF, where the half-width katakana lie: 160 becomes 224 (0xE0).
    if (s1 > 159) s1 += 64;
    unsigned char lead = static_cast<unsigned char>(s1 & 0xFF);
    unsigned char trail = static_cast<unsigned char>(j2 & 0xFF);
    if (!is_lead_byte(lead) || !is_trail_byte(trail)) {
        out += QUESTION;  // no CP932 character: keep the text well-formed
        return;
    }
    out += static_cast<char>(lead);
    out += static_cast<char>(trail);
}

void append_sjis_as_jis(std::string& out, unsigned s1, unsigned s2) {
    // Closes the gap between the two lead ranges: 0x9F gives 46 and 0xE0 gives 47.
    s1 = s1 > 159 ? s1 - 177 : s1 - 113;
    unsigned j1 = s1 * 2 + 1;
    unsigned j2;
    // Closes the gap at 0x7F, so the lower row ends at 157 and the upper starts at 158. For 0x88
    // 0x9F, s1 is 23 and j1 47; s2 becomes 158, which gives j2 33 and moves j1 to 48: 0x30 0x21.
    if (s2 > 127) s2 -= 1;
    if (s2 < 158) {
        j2 = s2 - 31;
    } else {
        j2 = s2 - 125;
        j1 += 1;
    }
    out += static_cast<char>(j1 & 0xFF);
    out += static_cast<char>(j2 & 0xFF);
}

}  // namespace

std::string CHARSET_CONVERT_8BIT(std::string_view bytes) {
    std::string out;
    CHARSET_CONVERT_8BIT(bytes, out);
    return out;
}

void CHARSET_CONVERT_8BIT(std::string_view bytes, std::string& out) {
    // When bytes views the whole of out, the text is already in place and needs no copy.
    if (bytes.data() != out.data() || bytes.size() != out.size()) out.assign(bytes);
    // The test is true only for a non-empty value, so back() exists.
    if (ends_inside_character(bytes)) out.back() = QUESTION;
}

std::string JIS_TO_SJIS(std::string_view jis) {
    std::string out;
    out.reserve(jis.size());
    std::size_t i = 0;
    for (; i + 1 < jis.size(); i += 2)
        append_jis_as_sjis(out, byte_at(jis, i), byte_at(jis, i + 1));
    if (i < jis.size()) out += QUESTION;
    return out;
}

std::string SJIS_TO_JIS(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size());
    for (std::size_t i = 0; i < sjis.size();) {
        unsigned char b = byte_at(sjis, i);
        if (!is_lead_byte(b)) {
            out += static_cast<char>(b);
            i += 1;
        } else if (i + 1 < sjis.size()) {
            append_sjis_as_jis(out, b, byte_at(sjis, i + 1));
            i += 2;
        } else {
            out += QUESTION;
            i += 1;
        }
    }
    return out;
}

std::string CHARSET_CONVERT_16BIT(std::string_view bytes, char source, char target) {
    source = normalized_letter(source);
    target = normalized_letter(target);
    // Equal sets skip the conversion, but "M" still goes through the check for a cut last
    // character.
    if (source == target)
        return source == CHARSET_SJIS ? CHARSET_CONVERT_8BIT(bytes) : std::string(bytes);
    // CP932 is the middle form of every conversion: "SU" runs JIS to CP932 to UTF-16LE, so a
    // character without a CP932 code is lost even between the other two sets.
    std::string text;
    switch (source) {
        case CHARSET_JIS:
            text = JIS_TO_SJIS(bytes);
            break;
        case CHARSET_UTF16LE:
            text = utf16_to_sjis(bytes);
            break;
        default:
            text = CHARSET_CONVERT_8BIT(bytes);
            break;
    }
    switch (target) {
        case CHARSET_JIS:
            return SJIS_TO_JIS(text);
        case CHARSET_UTF16LE:
            return sjis_to_utf16(text);
        default:
            return text;
    }
}

std::string CHARSET_CONVERT_16BIT(std::string_view bytes, std::string_view code) {
    // A missing letter counts as "M", so "S" alone means "SM"; letters after the second are
    // ignored.
    char source = code.size() > 0 ? code[0] : CHARSET_SJIS;
    char target = code.size() > 1 ? code[1] : CHARSET_SJIS;
    return CHARSET_CONVERT_16BIT(bytes, source, target);
}

std::string to_full_width(std::string_view sjis) {
    std::string out;
    to_full_width(sjis, out);
    return out;
}

void to_full_width(std::string_view sjis, std::string& out) {
    const FullWidthTables& t = full_width_tables();
    // Two-byte text is mostly double-byte already: copy that part as it is.
    std::size_t i = 0;
    while (i + 1 < sjis.size() && is_lead_byte(byte_at(sjis, i))) i += 2;
    // From here out is rewritten while sjis is still read, so sjis must not view out's storage.
    out.assign(sjis.substr(0, i));
    if (i == sjis.size()) return;
    out.reserve(sjis.size() * 2);
    while (i < sjis.size()) {
        unsigned char b = byte_at(sjis, i);
        if (is_lead_byte(b)) {
            // A lead byte at the end without its partner is copied as it is, not turned into "?".
            std::size_t n = i + 1 < sjis.size() ? 2 : 1;
            out.append(sjis.substr(i, n));
            i += n;
            continue;
        }
        // The 0 used at the end of the text matches neither mark.
        unsigned char next = i + 1 < sjis.size() ? byte_at(sjis, i + 1) : 0;
        // The mark is consumed only when the base composes with it: ｶﾞ becomes the one character
        // ガ, while ｱﾞ becomes ア followed by a separate ゛ on the next turn.
        if (next == VOICED_MARK && t.voiced[b] != 0) {
            append_code(out, t.voiced[b]);
            i += 2;
        } else if (next == SEMI_VOICED_MARK && t.semi_voiced[b] != 0) {
            append_code(out, t.semi_voiced[b]);
            i += 2;
        } else if (t.single[b] != 0) {
            append_code(out, t.single[b]);
            i += 1;
        } else {
            // Bytes without a form, such as control characters, stay one byte, so the result can
            // have an odd length.
            out += static_cast<char>(b);
            i += 1;
        }
    }
}

void STR_TO_WIDE_BYTES(std::span<char> field, std::string& text) {
    // The text keeps its whole full-width form even when the field cuts it: "ABC" becomes six
    // bytes, of which a field of 5 takes Ａ, Ｂ and a blank.
    text = to_full_width(text);
    STR_TO_BYTES(field, text);
}

}  // namespace conversion
