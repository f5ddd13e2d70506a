/*
 * Turns a format letter into a file extension by exact match after trimming, so " x " gives "XML"
 * but "CII" gives "Err".
 */
#include "jobs/transfer_data_format.h"

#include <initializer_list>

#include "platform/text.h"

namespace jobs {

std::string DATA_FORMAT_EXT(const std::string& letter) {
    const std::string trimmed(platform::trim_blanks(letter));
    // Compares whole strings because a full-width letter takes more than one char.
    auto any_of = [&](std::initializer_list<const char*> texts) {
        for (const char* text : texts) {
            if (trimmed == text) return true;
        }
        return false;
    };
    if (any_of({"C", "c", "Ｃ", "ｃ"})) return "CII";
    if (any_of({"X", "x", "Ｘ", "ｘ"})) return "XML";
    return "Err";
}

}  // namespace jobs
