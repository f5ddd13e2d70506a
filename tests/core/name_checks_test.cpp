// The center-code check and the regular-expression escape for texts that become parts of
// file names and name patterns.
#include "core/name_checks.h"

#include <gtest/gtest.h>

#include "core/sjis_text.h"

namespace core {
namespace {

// Tries CENTER_CODE_CHECK on texts it must accept and texts it must refuse, then runs escaped
// texts through REGEX_MATCH to see that they stand for themselves. The length limit counts
// characters: the three-fold センタ① passes with 12 characters although it takes 36 bytes in UTF-8.
// An empty code passes too, so a caller that needs one must check for that itself.
TEST(CenterCodeCheck, AcceptsCodesOfUpToTwelveCharactersWithInnerBlanks) {
    for (const std::string code :
         {"C001", "C 04", "", "ABCDEFGHIJKL", "センタ①センタ①センタ①", "A-B+C(1)"}) {
        EXPECT_TRUE(CENTER_CODE_CHECK(code)) << code;
    }
}

TEST(CenterCodeCheck, RefusesWhatWouldChangeAPathOrAPattern) {
    // The first entry has 13 letters, one past the limit. The explicit length 3 keeps the NUL
    // inside the string.
    const std::vector<std::string> refused = {"ABCDEFGHIJKLM",
                                              "../C",
                                              "C/1",
                                              "C\\1",
                                              "..",
                                              "C*",
                                              "C?",
                                              "O'NEIL",
                                              "C\t1",
                                              "C\r",
                                              std::string("C\0"
                                                          "1",
                                                          3),
                                              "C\x7f",
                                              "%EDI_OUT%",
                                              "C%1",
                                              "A.B",
                                              "C001."};
    for (const std::string& code : refused) EXPECT_FALSE(CENTER_CODE_CHECK(code)) << code;
}

TEST(RegexEscape, APatternOfTheEscapedTextMatchesTheTextItself) {
    for (const std::string text : {"C.0*1", "A+B(1)", "[x]{2}", "a|b^$", "back\\slash", "C 04"}) {
        const std::string pattern = "^" + REGEX_ESCAPE(text) + "$";
        EXPECT_TRUE(REGEX_MATCH(pattern, text)) << text;
        // Both anchors matter here: without "$" the text plus "x" would still match.
        EXPECT_FALSE(REGEX_MATCH(pattern, text + "x")) << text;
    }
    // Unescaped, the dot would take any character and "C.01" would match "CX01".
    EXPECT_FALSE(REGEX_MATCH("^" + REGEX_ESCAPE("C.01") + "$", "CX01"));
}

}  // namespace
}  // namespace core
