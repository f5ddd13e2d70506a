// Element names of XML message documents.
#include "conversion/xml_names.h"

#include <cstdio>

#include "conversion/format_master.h"
#include "conversion/xml_encoding.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace conversion::xml {
namespace {

// The gaps between the ranges are deliberate exclusions: 0xD7 and 0xF7 are the multiplication and
// division signs, and the surrogates lie between 0xD7FF and 0xF900.
bool is_name_start(char32_t c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool is_name_char(char32_t c) {
    return is_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

std::string item_element_name(std::int64_t item_no) {
    std::string digits = std::to_string(item_no);
    // 42 becomes "00042" and 123456 stays whole. A negative number is not padded, since the zeros
    // would land before its minus sign.
    if (item_no >= 0 && digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return "JP" + digits;
}

std::string group_element_name(std::int64_t group_no) { return "JPM" + std::to_string(group_no); }

std::string letter_group_element_name(char letter) { return std::string("JPM") + letter; }

std::string occurrence_element_name(std::string_view multi_no) {
    std::string name = "JPM";
    name += multi_no;
    name += 'R';
    return name;
}

std::string root_element_name(std::string_view bpid, std::string_view info_class) {
    std::string name = "CII-";
    name += bpid;
    name += info_class;
    name += "-V10";
    return name;
}

MessageElement read_message_element_name(std::string_view raw, bool inside_group) {
    using Kind = MessageElement::Kind;
    const std::string_view name = platform::trim_blanks(raw);
    MessageElement e;
    // Tested before "JP", which is also a prefix of "JPM" and would turn groups into items. On a
    // shorter name substr gives what there is, so the comparison just fails.
    if (name.substr(0, 3) == "JPM") {
        // The position alone decides here: the rest of the name is not looked at, and number and
        // letter keep their defaults.
        if (inside_group) {
            e.kind = Kind::Occurrence;
            return e;
        }
        const std::string_view rest = name.substr(3);
        // Only the first character counts, so "JPMA" and "JPMA01" both give 'A'. The range keeps
        // e.letter - 'A' within the 26 entries of letter_rows_ in XmlToCii::group_mark.
        if (!rest.empty() && rest[0] >= 'A' && rest[0] <= 'Z') {
            e.kind = Kind::LetterGroup;
            e.letter = rest[0];
            return e;
        }
        e.kind = Kind::Group;
        e.number = leading_integer(rest);
        return e;
    }
    if (name.substr(0, 2) == "JP") {
        e.kind = Kind::Item;
        e.number = leading_integer(name.substr(2));
        return e;
    }
    return e;
}

bool is_xml_name(std::string_view utf8) {
    // The loop below would pass an empty text, as it finds no bad character in it.
    if (utf8.empty()) return false;
    std::size_t i = 0;
    bool first = true;
    while (i < utf8.size()) {
        const char32_t c = platform::utf8::next(utf8, i);
        // The first character has the narrower set: "A1" passes, "1A" does not.
        if (!(first ? is_name_start(c) : is_name_char(c))) return false;
        first = false;
    }
    return true;
}

}  // namespace conversion::xml
