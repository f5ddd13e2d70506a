// Normalising a field's text by its edit format before the field is checked: bare digits
// become dates with separators and century, parts get two digits, and the text is cut to
// the field's maximum length in CP932 bytes. Pure functions; the Qt glue is input_fields.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/odbc.h"

namespace forms {

// The strict date recogniser of the field formats: "y/m/d" (year of 1 to 4 digits, a year
// of 1 or 2 digits put into 1930-2029), "y/m" (year of 3 or 4 digits, day 1) and "m/d" (the
// year of `today`), every part ASCII digits, with a real calendar check. Blanks (U+0020)
// around the text are ignored. Month names, times and other loose forms are refused.
std::optional<platform::odbc::Date> parse_date(std::string_view text);

// "h:m" or "h:m:s", one or two digits each, 0-23, 0-59, 0-59.
std::optional<platform::odbc::Time> parse_time(std::string_view text);

// The text of a field with edit format `format` ("", "yyyy/mm/dd", "yy/mm/dd", "mm/dd",
// "yyyy/mm", "hh:mm") and maximum length `max_length` after normalisation. A text that fits
// no rule comes back as it was; the field check that follows decides.
std::string FIELD_FORMAT(std::string_view text, std::string_view format, int max_length);

}  // namespace forms
