// The element names of an XML message document: items "JP" + number, groups "JPM" + number
// or letter, occurrences "JPM" + マルチ明細番号 + "R", the root "CII-" + BPID + class + "-V10",
// how a reader tells them apart, and the XML name rule that every written name must keep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace conversion::xml {

// "JP" and the item number with leading zeros to five digits; more digits written in full.
std::string item_element_name(std::int64_t item_no);
// "JPM" and the group number in decimal without leading zeros.
std::string group_element_name(std::int64_t group_no);
// "JPM" and the letter of a group whose マルチ明細番号 begins with it.
std::string letter_group_element_name(char letter);
// "JPM" + the マルチ明細番号 + "R".
std::string occurrence_element_name(std::string_view multi_no);
// "CII-" + BPID + class + "-V10".
std::string root_element_name(std::string_view bpid, std::string_view info_class);

// What an element inside a message stands for.
struct MessageElement {
    enum class Kind { Item, Group, LetterGroup, Occurrence, Other };
    Kind kind = Kind::Other;
    std::int64_t number = 0;  // item or group number
    char letter = 0;          // of a letter group
};

// Reads a name (blanks around it removed): "JPM..." directly inside a group element is an
// occurrence; any other "JPM..." a group, a letter group when the rest begins with "A"-"Z",
// else numbered by the leading decimal number of the rest (0 without one); "JP..." an item
// numbered by all the digits of the leading number after "JP"; anything else passed over.
MessageElement read_message_element_name(std::string_view name, bool inside_group);

// True when the UTF-8 text is an XML name (XML 1.0, without ":", which namespaces reserve).
bool is_xml_name(std::string_view utf8);

}  // namespace conversion::xml
