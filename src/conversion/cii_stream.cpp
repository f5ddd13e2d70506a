// Tags, group codes and the element reader of the CII item stream.
#include "conversion/cii_stream.h"

#include "conversion/byte_helpers.h"
#include "platform/cp932.h"

namespace conversion {

// Writes and reads the tags and group codes of the item stream. The append functions produce the
// byte forms that cii_element_read takes apart again, one element per call. Its caller keeps the
// tag mode and the remaining count between calls, since both are updated in place. For a group
// start, the element's group_by and group_value then drive cii_group_row_find, which moves the
// caller's row position in the item table.
bool cii_two_byte_tag_append(std::string& out, std::int64_t item_no) {
    // The first byte ends at 0xEF because the reader takes 0xF0 and above as a three-byte tag or a
    // control code.
    if (item_no >= 0 && item_no <= 0xEFFF) {
        out.push_back(static_cast<char>((item_no >> 8) & 0xFF));
        out.push_back(static_cast<char>(item_no & 0xFF));
        return true;
    }
    // The lead byte runs from 0xF1 to 0xF7: 0x12345 becomes F1 23 45.
    if (item_no >= 0x10000 && item_no <= 0x7FFFF) {
        out.push_back(static_cast<char>(0xF0 + (item_no >> 16)));
        out.push_back(static_cast<char>((item_no >> 8) & 0xFF));
        out.push_back(static_cast<char>(item_no & 0xFF));
        return true;
    }
    // Negative numbers, 0xF000-0xFFFF and those above 0x7FFFF have no form here; nothing has been
    // appended.
    return false;
}

bool cii_group_start_append(std::string& out, std::string_view multi_no, TagMode mode) {
    // One-byte mode has no place for multi_no, so it is neither checked nor written.
    if (mode == TagMode::OneByte) {
        out.push_back(static_cast<char>(CII_GROUP_START));
        return true;
    }
    const std::int64_t value = leading_number_rounded(multi_no);
    const bool one_digit = multi_no.size() == 1 && multi_no[0] >= '0' && multi_no[0] <= '9';
    const bool letters = !multi_no.empty() && multi_no >= "A" && multi_no <= "Z";
    // A number is one from 10 on ("9.5" is none, though it rounds to 10), rounded to 16 bits.
    const bool numbered = leading_integer(multi_no) >= 10 && value <= 0xFFFF;
    // Tested before the first push, so a refusal leaves out as it was.
    if (!one_digit && !letters && !numbered) return false;
    // In two-byte mode cii_element_read reports this extra byte as Passed, so it does not disturb
    // the group start after it.
    if (value != 0) out.push_back(static_cast<char>(CII_MODE_SWITCH));
    if (one_digit || letters) {
        out.push_back(static_cast<char>(CII_GROUP_START));
        out.push_back(multi_no[0]);
    } else {
        // 300 is written as 0x01 0x2C, high byte first.
        out.push_back(static_cast<char>(CII_NUMBERED_GROUP_START));
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
        out.push_back(static_cast<char>(value & 0xFF));
    }
    return true;
}

bool cii_value_fit(std::string& value) {
    if (value.size() <= CII_MAX_VALUE) return false;
    // The length comes from cut_bytes because a cut at a fixed byte could split a two-byte CP932
    // character.
    value.resize(platform::cp932::cut_bytes(value, CII_MAX_VALUE).size());
    return true;
}

void cii_group_row_find(const ItemTable& items, std::int32_t& p, std::int32_t closed,
                        std::int32_t level, const CiiElement& e) {
    switch (e.group_by) {
        case CiiElement::GroupBy::None:
            CII_GROUP_FIND(items, p, level, 0, 0);
            return;
        case CiiElement::GroupBy::Byte: {
            if (p == 0) p = 1;  // as the search itself does, found or not
            // When p stands on the closed row, the search starts one row further so that it does
            // not find that row again. It runs on a copy, and p moves only on a hit.
            std::int32_t from = p == closed ? p + 1 : p;
            // The character '3' searches for number 3; a byte that is neither digit nor capital
            // letter is searched by its own value.
            if (e.group_value >= '0' && e.group_value <= '9') {
                if (CII_GROUP_FIND(items, from, level, 1, e.group_value - '0')) p = from;
            } else if (e.group_value >= 'A' && e.group_value <= 'Z') {
                if (CII_GROUP_FIND_LETTER(items, from, level, static_cast<char>(e.group_value))) {
                    p = from;
                }
            } else {
                CII_GROUP_FIND(items, p, level, 1, e.group_value);
            }
            return;
        }
        case CiiElement::GroupBy::Number:
            CII_GROUP_FIND(items, p, level, 1, e.group_value);
            return;
    }
}

CiiElement cii_element_read(BlockReader& in, TagMode& mode, std::int32_t& remaining) {
    using Kind = CiiElement::Kind;
    // The kind is set only once all bytes of an element are there, so a file that ends inside one
    // still returns EndOfInput.
    CiiElement e;
    auto next = [&]() {
        int b = in.CII_BYTE_READ();
        // Block lead bytes are passed over inside CII_BYTE_READ and so do not reduce remaining.
        if (b >= 0) --remaining;
        return b;
    };
    const int b = next();
    if (b < 0) return e;  // EndOfInput
    if (mode == TagMode::OneByte) {
        if (b < 0xF0) {
            e.kind = Kind::Item;
            e.tag = b;
            return e;
        }
        switch (b) {
            case CII_MODE_SWITCH:
                // Changes the caller's mode, so the next call reads two-byte tags; no branch here
                // switches back.
                mode = TagMode::TwoByte;
                e.kind = Kind::SwitchedMode;
                return e;
            case CII_GROUP_START:
                e.kind = Kind::GroupStart;
                return e;
            case CII_NEXT_OCCURRENCE:
                e.kind = Kind::NextOccurrence;
                return e;
            case CII_GROUP_END:
                e.kind = Kind::GroupEnd;
                return e;
            case CII_END_OF_MESSAGE:
                e.kind = Kind::EndOfMessage;
                return e;
            case CII_NUMBERED_GROUP_START:
                // Only the code itself has been taken; any bytes after it are still in the stream.
                e.kind = Kind::NumberedInOneByte;
                return e;
            default:
                e.kind = Kind::Invalid;
                return e;
        }
    }
    // Two-byte mode.
    if (b < 0xF0) {
        int low = next();
        if (low < 0) return e;
        e.kind = Kind::Item;
        e.tag = b * 256 + low;
        return e;
    }
    if (b >= 0xF1 && b <= 0xF7) {
        int mid = next();
        if (mid < 0) return e;
        int low = next();
        if (low < 0) return e;
        e.kind = Kind::Item;
        // F1 23 45 gives 65536 + 0x23 * 256 + 0x45 = 0x12345.
        e.tag = static_cast<std::int64_t>(b - 0xF0) * 65536 + mid * 256 + low;
        return e;
    }
    switch (b) {
        case CII_MODE_SWITCH:
        case CII_FILLER:
            e.kind = Kind::Passed;
            return e;
        case CII_SKIP:
            // The byte after the skip code is dropped with it, or it would be read as a tag.
            if (next() < 0) return e;
            e.kind = Kind::Passed;
            return e;
        case CII_GROUP_START: {
            int n = next();
            if (n < 0) return e;
            e.kind = Kind::GroupStart;
            e.group_by = CiiElement::GroupBy::Byte;
            // The raw byte is kept, so "5" arrives as 0x35 and cii_group_row_find turns it into 5.
            e.group_value = n;
            return e;
        }
        case CII_NUMBERED_GROUP_START: {
            int high = next();
            if (high < 0) return e;
            int low = next();
            if (low < 0) return e;
            e.kind = Kind::GroupStart;
            e.group_by = CiiElement::GroupBy::Number;
            // 0x01 0x2C gives 256 + 44 = 300, a plain number that needs no conversion before the
            // search.
            e.group_value = high * 256 + low;
            return e;
        }
        case CII_NEXT_OCCURRENCE:
            e.kind = Kind::NextOccurrence;
            return e;
        case CII_GROUP_END:
            e.kind = Kind::GroupEnd;
            return e;
        case CII_END_OF_MESSAGE:
            e.kind = Kind::EndOfMessage;
            return e;
        default:  // 0xFF
            e.kind = Kind::Invalid;
            return e;
    }
}

}  // namespace conversion
