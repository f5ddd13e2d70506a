// The group header as the element "JPMGH" of an XML message document: the 25 field elements
// JPC03 to JPC35 with the header bytes each stands for, their texts when a document is
// written and how a text read back is stored in the header.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/cii_record.h"

namespace conversion::xml {

struct HeaderField {
    std::string_view element;
    std::size_t offset, width;
};

// JPC03 to JPC35 in document order.
extern const std::array<HeaderField, 25> HEADER_FIELDS;

// The field of a field element's name, or nullptr.
const HeaderField* header_field(std::string_view element);

// The text written for a field (UTF-8): JPC03 the byte at offset 0 as one character, every
// other field its bytes one character per byte with trailing blanks removed. A byte without a
// character of its own, and a character an XML document cannot hold, becomes "?"; `replaced`
// counts them.
std::string header_field_text(const CII_GROUP_HEADER_REC& header, const HeaderField& f,
                              std::size_t& replaced);

// Stores the text of a field element read back (blanks around it removed here) in the header
// when it differs from the field's content at its full width; answers whether it did.
// JPC03 takes the single-byte code of the first character (a blank for an empty text, "?"
// for a character without one); every other field the Shift_JIS bytes, left-justified and
// blank-filled, "?" for a character without a code. `replaced` counts the "?" put in.
bool header_field_store(CII_GROUP_HEADER_REC& header, const HeaderField& f, std::string_view text,
                        std::size_t& replaced);

// Blanks in the header's reserved fields and "E" at offset 145.
void header_reserved_reset(CII_GROUP_HEADER_REC& header);

// A header of blanks with "E" at offset 145.
void header_blank(CII_GROUP_HEADER_REC& header);

}  // namespace conversion::xml
