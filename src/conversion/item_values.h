// Item values between the local record and the CII stream, by attribute: numbers through
// exact arithmetic on their decimal text (the sign kept, the digits cut and padded), dates
// with their century, one-byte and two-byte text, raw bytes. All texts are CP932 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/format_master.h"

namespace conversion {

// A decimal number as text: sign, whole digits (no leading zeros; empty for 0) and the
// digits after the point.
struct DecimalText {
    bool negative = false;
    std::string whole;
    std::string fraction;

    bool is_zero() const;
    // Multiplies by 10^k (k may be negative).
    void shift(std::int64_t k);
    // Rounds toward minus infinity to `places` digits after the point.
    void floor_to(std::int64_t places);
};

// The leading decimal number of a text: blanks passed over and ignored between the digits,
// an optional sign, digits, an optional "." and digits; 0 when there is none.
DecimalText leading_decimal(std::string_view text);

// ---- Sending --------------------------------------------------------------------------------

// The CII value of an item from its local text (the bytes of its local field, fewer where
// the line ends earlier). E is the CII row, J the local row, charset_16bit the letter of
// header byte 148. Answers false when the item has no value and is not written. The value
// is a view into local_text where it is the local bytes themselves (text, bytes), else
// into `scratch`, where it is made.
bool local_to_cii_value(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& J,
                        std::string_view local_text, char charset_16bit, std::string& scratch,
                        std::string_view& value);

// ---- Receiving ------------------------------------------------------------------------------

enum class LocalValue {
    Converted,    // text holds the local text, exactly as wide as the local field or shorter
    Cut,          // the same, cut to the field (the value did not fit)
    NoConversion  // the pair of attributes has no conversion; text is empty
};

// The local text of a CII value by the pair of E's and L's 属性, fitted into the local field
// of `width` bytes: never longer than it.
LocalValue CII_VALUE_TO_LOCAL(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& L,
                              std::string_view value, char charset_16bit, std::int32_t width,
                              std::string& text);

// The blank text of a local item in the template: zeros in the numeric shape for "9", "N"
// and "Y"; full-width blanks for "K" (one blank byte more for an odd length); nothing for
// other attributes.
std::string local_blank_value(const FORMAT_ITEM_REC& L);

}  // namespace conversion
