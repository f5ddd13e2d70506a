// The group header's field elements.
#include "conversion/xml_header.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "conversion/byte_helpers.h"
#include "conversion/xml_encoding.h"
#include "platform/cp932.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace conversion::xml {

using H = CII_GROUP_HEADER_REC;

// Translates between the fixed-width bytes of a group header and the texts of its elements, driven
// by one table of element name, offset and width. For writing, a row's bytes are decoded and
// trimmed; for reading back, the row found by element name tells where the encoded text goes. The
// header is the only data changed, and replaced characters are added up in the caller's counter.
const std::array<HeaderField, 25> HEADER_FIELDS = {{
    {"JPC03", H::運用モード, 1},
    {"JPC04", H::発信VANコード, 12},
    {"JPC05", H::発信センターコード, 12},
    {"JPC06", H::発信者コード, 12},
    {"JPC07", H::受信VANコード, 12},
    {"JPC08", H::受信センターコード, 12},
    {"JPC09", H::受信者コード, 12},
    {"JPC10", H::BPID1, 4},
    {"JPC11", H::BPID2, 2},
    {"JPC12", H::BPID3, 2},
    {"JPC14", H::情報区分, 4},
    {"JPC17", H::格納フラグ, 2},
    {"JPC18", H::交換参照番号, 10},
    {"JPC19", H::作成日時, 12},
    {"JPC21", H::シンタックスIDバージョン, 6},
    {"JPC23", H::格納モード, 1},
    {"JPC24", H::_8ビット文字コード, 1},
    {"JPC25", H::_16ビット文字コード, 1},
    {"JPC29", H::短縮表示, 1},
    {"JPC30", H::発信VANコード管理機関コード, 3},
    {"JPC31", H::発信センターコード管理機関コード, 3},
    {"JPC32", H::発信者コード管理機関コード, 3},
    {"JPC33", H::受信VANコード管理機関コード, 3},
    {"JPC34", H::受信センターコード管理機関コード, 3},
    {"JPC35", H::受信者コード管理機関コード, 3},
}};

const HeaderField* header_field(std::string_view element) {
    for (const auto& f : HEADER_FIELDS) {
        if (f.element == element) return &f;
    }
    return nullptr;
}

std::string header_field_text(const CII_GROUP_HEADER_REC& header, const HeaderField& f,
                              std::size_t& replaced) {
    std::string text = BYTES_TO_STR(header.field(f.offset, f.width), replaced);
    // The one-character field keeps its blank, since a blank is a value there; header_field_store
    // trims it to an empty text and stores a blank again.
    if (f.offset != H::運用モード) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    replaced += replace_non_xml_chars(text);
    return text;
}

bool header_field_store(CII_GROUP_HEADER_REC& header, const HeaderField& f, std::string_view raw,
                        std::size_t& replaced) {
    const std::string_view text = platform::trim_blanks(raw);
    // The stored side keeps its filling blanks: "AB" against "AB" plus ten blanks differs, so the
    // field is rewritten and true is answered.
    if (BYTES_TO_STR(header.field(f.offset, f.width)) == text) return false;
    char* at = header.bytes.data() + f.offset;
    if (f.offset == H::運用モード) {
        std::string code;
        if (!text.empty()) {
            std::size_t i = 0;
            const char32_t c = platform::utf8::next(text, i);
            const std::uint16_t single = platform::cp932::code_tables().exact_code(c);
            code.push_back(single < 0x100 ? static_cast<char>(single) : '?');
            // A "?" that was already in the text is no replacement.
            if (code[0] == '?' && c != U'?') ++replaced;
        }
        *at = code.empty() ? ' ' : code[0];
    } else {
        // Every character without a CP932 code becomes one "?".
        const std::string bytes = platform::cp932::from_utf8(text);
        // Only added "?" count: one in the text and two in the bytes make 1. Counting bytes works
        // because 0x3F is never the second byte of a CP932 character.
        replaced += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '?') -
                                             std::count(text.begin(), text.end(), '?'));
        STR_TO_BYTES(std::span<char>(at, f.width), bytes);
    }
    return true;
}

void header_reserved_reset(CII_GROUP_HEADER_REC& header) {
    // Pairs of offset and width: {81, 12} blanks bytes 81 to 92. Bytes outside these ranges,
    // except the "E", keep their content.
    static constexpr std::pair<std::size_t, std::size_t> reserved[] = {
        {81, 12}, {97, 3}, {100, 3}, {127, 12}, {149, 1}, {150, 5}, {155, 5}, {179, 70}};
    for (const auto& [offset, width] : reserved) {
        std::memset(header.bytes.data() + offset, ' ', width);
    }
    header.bytes[H::シンタックス文字] = 'E';
}

void header_blank(CII_GROUP_HEADER_REC& header) {
    header.bytes.fill(' ');
    header.bytes[H::シンタックス文字] = 'E';
}

}  // namespace conversion::xml
