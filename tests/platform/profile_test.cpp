// The private-profile reader on real CP932 files: name matching, trimming, quotes, comments,
// cutting at the buffer, whole sections and odd bytes.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/cp932.h"
#include "support/test_db.h"

namespace {

using namespace std::string_literals;
using platform::profile::read_section;
using platform::profile::read_string;
using platform::profile::split_entries;

// Reads profile files written byte for byte into a temporary folder, so that encoding, trimming
// and cutting are checked on real input. write_ini turns UTF-8 test text into a CP932 file, while
// tests of odd bytes or of UTF-8 files write EDI.ini themselves. read_string fetches one value and
// read_section a whole section as entries ending in NUL, which split_entries takes apart. Both
// take a buffer size that counts CP932 bytes including the closing NUL, although the texts they
// return are UTF-8. A last test feeds random bytes to both.
class ProfileTest : public ::testing::Test {
  protected:
    // Writes the UTF-8 text as the CP932 file EDI.ini.
    std::string write_ini(const std::string& utf8) {
        std::string path = (dir / "EDI.ini").string();
        testsupport::write_file(path, platform::cp932::from_utf8(utf8));
        return path;
    }
    testsupport::TempDir dir;
};

// Holds the awkward cases on purpose: a key repeated in other case, a section name repeated with
// blanks around it, a line without an equals sign, and [ゾーン], whose first character ends in CP932
// with the byte 0x5D, the same as a closing bracket.
const char* kSample =
    "; settings of the workstation\r\n"
    "[動作環境]\r\n"
    "USERID = edi \r\n"
    "PASSWD=\"  secret  \"\r\n"
    "DBSTRING=\r\n"
    "\r\n"
    "[Setting0]\r\n"
    "; FormBackColor=1\r\n"
    "FormBackColor=12632256\r\n"
    "formbackcolor=999\r\n"
    "TitleFontName=ＭＳ ゴシック\r\n"
    "[COLOR]\r\n"
    "エラー=255\r\n"
    "[ゾーン]\r\n"
    "K=zone\r\n"
    "[ setting0 ]\r\n"
    "Late=second section of the same name\r\n"
    "[JKBN_K_J]\r\n"
    "1 = 0101\r\n"
    "0102\r\n"
    "; comment\r\n"
    "2=0103\r\n";

TEST_F(ProfileTest, ReadsKeysByTheWindowsRules) {
    std::string ini = write_ini(kSample);
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"blanks around the value go", "動作環境", "USERID", "edi"},
        {"section and key ignore ASCII case", "setting0", "FORMBACKCOLOR", "12632256"},
        {"first key of a name wins", "Setting0", "FormBackColor", "12632256"},
        {"one pair of quotes goes, blanks inside stay", "動作環境", "PASSWD", "  secret  "},
        {"empty value", "動作環境", "DBSTRING", ""},
        {"missing key", "動作環境", "NOKEY", ""},
        {"missing section", "PATH", "EDIINFIL", ""},
        {"commented key is not read", "JKBN_K_J", "; comment", ""},
        {"Japanese key", "COLOR", "エラー", "255"},
        {"Japanese value", "Setting0", "TitleFontName", "ＭＳ ゴシック"},
        {"section name holding the byte of ] inside a character", "ゾーン", "K", "zone"},
        {"first section of a name wins", "Setting0", "Late", ""},
    };
    for (const Case& c : cases) {
        // 256 is larger than any value in the sample, so nothing is cut here and only matching and
        // trimming decide.
        EXPECT_EQ(read_string(ini, c.section, c.key, 256), c.expected) << c.name;
    }
}

TEST_F(ProfileTest, MissingFileGivesEmptyTexts) {
    std::string missing = (dir / "none.ini").string();
    EXPECT_EQ(read_string(missing, "動作環境", "USERID", 64), "");
    EXPECT_EQ(read_section(missing, "JKBN_K_J", 256), "");
}

TEST_F(ProfileTest, CutsTheValueToTheBufferWithoutSplittingACharacter) {
    // "ああ" is four CP932 bytes; "aあ" is three.
    std::string ini = write_ini("[S]\nK1=abcdef\nK2=aああ\n");
    // One byte of the size goes to the closing NUL: 4 leaves room for three letters, 7 for all
    // six.
    EXPECT_EQ(read_string(ini, "S", "K1", 4), "abc");
    EXPECT_EQ(read_string(ini, "S", "K1", 7), "abcdef");
    EXPECT_EQ(read_string(ini, "S", "K2", 5), "aあ") << "the second あ would need bytes 4 and 5";
    EXPECT_EQ(read_string(ini, "S", "K2", 4), "aあ");
    // Two bytes are left: "a" takes one, and the two-byte character after it does not fit into the
    // other.
    EXPECT_EQ(read_string(ini, "S", "K2", 3), "a") << "never half a character";
    EXPECT_EQ(read_string(ini, "S", "K1", 1), "");
    // No room even for the NUL; the size less one must not wrap round to a huge length.
    EXPECT_EQ(read_string(ini, "S", "K1", 0), "");
}

TEST_F(ProfileTest, AFileWithTheUtf8ByteOrderMarkIsReadAsUtf8AndCutOnCp932Bytes) {
    std::string path = (dir / "EDI.ini").string();
    testsupport::write_file(path, "\xEF\xBB\xBF[動作環境]\r\nDBSTRING=EDI_本番\r\n");
    EXPECT_EQ(read_string(path, "動作環境", "DBSTRING", 64), "EDI_本番");
    // Five bytes are usable, "EDI_" takes four and the next character needs two.
    EXPECT_EQ(read_string(path, "動作環境", "DBSTRING", 6), "EDI_") << "本 is two CP932 bytes";
    // Without the mark the same bytes are CP932: the section name does not match.
    testsupport::write_file(path, "[動作環境]\r\nDBSTRING=EDI_本番\r\n");
    EXPECT_EQ(read_string(path, "動作環境", "DBSTRING", 64), "");
}

TEST_F(ProfileTest, SixtyByteValueThroughA64ByteBufferKeepsAll) {
    std::string sixty(60, 'x');
    std::string ini = write_ini("[動作環境]\nUSERID=" + sixty + "\n");
    // 63 bytes are usable, so the 60 pass uncut.
    EXPECT_EQ(read_string(ini, "動作環境", "USERID", 64), sixty);
}

TEST_F(ProfileTest, ReadsAWholeSectionInFileOrder) {
    std::string ini = write_ini(kSample);
    // The section is asked for in lower case and still found.
    std::string text = read_section(ini, "jkbn_k_j", 256);
    // The blanks around the equals sign go, the comment line is left out and the line without an
    // equals sign stays. The literal is written in pieces because "\0" followed by digits would be
    // read as one octal escape, and the s suffix keeps the NULs in the string.
    EXPECT_EQ(text,
              "1=0101\0"
              "0102\0"
              "2=0103\0"s);
    EXPECT_EQ(split_entries(text), (std::vector<std::string>{"1=0101", "0102", "2=0103"}));
    EXPECT_EQ(read_section(ini, "NONE", 256), "");
}

TEST_F(ProfileTest, ASectionThatDoesNotFitIsCutTwoBytesShortOfTheBuffer) {
    std::string ini = write_ini("[S]\nA=1234\nB=5678\n");
    // Entries "A=1234\0B=5678\0" take 14 bytes, and the closing NUL one more.
    EXPECT_EQ(read_section(ini, "S", 15), "A=1234\0B=5678\0"s);
    // 12 less the two closing NULs leaves ten bytes: seven for "A=1234" with its NUL and three for
    // "B=5". The text returned includes the first closing NUL, so it is 11 bytes long.
    std::string cut = read_section(ini, "S", 12);
    EXPECT_EQ(cut, "A=1234\0B=5\0"s) << "ten bytes, then the two NULs";
    // The cut entry comes out as an ordinary one; its text does not tell that something is
    // missing.
    EXPECT_EQ(split_entries(cut), (std::vector<std::string>{"A=1234", "B=5"}));
}

TEST_F(ProfileTest, OddBytesReadAsQuestionMarksAndNeverCrash) {
    std::string path = (dir / "EDI.ini").string();
    // A lone lead byte at the end of a value, a byte CP932 does not use, a lead byte
    // followed by a line break, and a NUL inside a line.
    testsupport::write_file(path,
                            "[S]\nA=x\x81\nB=\xA0y\nC=\x82\n[T\x81]\nD=1\0"
                            "2\n"s);
    EXPECT_EQ(read_string(path, "S", "A", 256), "x?");
    EXPECT_EQ(read_string(path, "S", "B", 256), "?y");
    // The lead byte must not swallow the line break after it, or the next line would be joined to
    // this value.
    EXPECT_EQ(read_string(path, "S", "C", 256), "?");
    EXPECT_EQ(read_string(path, "S", "A", 2), "x") << "the cut drops the incomplete character";
    EXPECT_NO_THROW(read_section(path, "S", 256));
    // In this section name the lead byte stands directly before the closing bracket, whose value
    // is also a valid second byte, so only the absence of an exception is asked for.
    EXPECT_NO_THROW(read_string(path, "T?", "D", 256));
}

}  // namespace

namespace {

using namespace std::string_literals;

TEST(ProfileRandomBytes, NeverCrashAndStayWithinTheBuffer) {
    testsupport::TempDir dir;
    std::string path = (dir / "EDI.ini").string();
    // A fixed seed and plain remainders give the same bytes on each run, so a failure can be
    // repeated.
    std::mt19937 rng(1903);
    // Made only of characters with a meaning to the reader, CP932 lead bytes and odd bytes, so
    // that short random texts often hit section heads, keys and broken characters. The s suffix
    // keeps the NUL at the end.
    const std::string alphabet = "[]=;\" \t\r\nSKsk\x81\x82\x9F\xE0\xFC\xA0\x40\x7F\0"s;
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        std::size_t n = rng() % 200;
        for (std::size_t i = 0; i < n; ++i) bytes.push_back(alphabet[rng() % alphabet.size()]);
        testsupport::write_file(path, bytes);
        for (int size : {0, 1, 2, 3, 8, 64}) {
            std::string value = read_string(path, "S", "K", size);
            // Measured after turning the text back into CP932, because the limit counts those
            // bytes and the UTF-8 form may be longer. For size 0 the bound is 0, not a negative
            // number turned into a huge one.
            EXPECT_LE(platform::cp932::from_utf8(value).size(),
                      static_cast<std::size_t>(std::max(size - 1, 0)));
            std::string section = read_section(path, "s", size);
            EXPECT_LE(platform::cp932::from_utf8(section).size(),
                      static_cast<std::size_t>(std::max(size - 1, 0)));
        }
    }
}

}  // namespace
