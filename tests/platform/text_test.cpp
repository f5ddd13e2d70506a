// The blank trim: U+0020 only, at both ends, however many blanks pad a field.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs trim_blanks over a table of texts and expected results: blanks go from both ends only, and
// tabs, line ends and blanks between words stay. The padding runs from none to 33 blanks, with
// lengths just below, at and above eight.
TEST(TrimBlanks, RemovesOnlyBlanksAtBothEnds) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"Empty", "", ""},
        {"OnlyBlanks", std::string(19, ' '), ""},
        {"NoBlanks", "ABC", "ABC"},
        {"BlanksInsideStay", "  A B  ", "A B"},
        {"TabsAndLineEndsStay", "\t A \r\n", "\t A \r\n"},
        {"SevenEightNineBlanks", std::string(7, ' ') + "x" + std::string(9, ' '), "x"},
        {"LongPadding", std::string(8, ' ') + "x y" + std::string(33, ' '), "x y"},
        {"OneCharacterInSixteenBlanks", std::string(16, ' ') + "z" + std::string(16, ' '), "z"},
        {"EightCharactersExactly", "12345678", "12345678"},
    };
    for (const Case& c : cases) {
        // "\t A \r\n" comes back whole, as its outer characters are no blanks.
        EXPECT_EQ(platform::trim_blanks(c.text), c.expected) << c.name;
    }
}

}  // namespace
