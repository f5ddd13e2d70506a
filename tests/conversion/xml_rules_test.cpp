// The rules of XML message documents, case by case: element names and how a reader tells
// them apart, the value texts of each 属性 both ways, the header fields, and the encodings of
// the writer and the reader (Shift_JIS as CP932, UTF-16 with its byte-order mark, ISO-2022-JP
// written strictly and read as Windows writes it, references for what an encoding lacks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_vectors.h"
#include "conversion/xml_encoding.h"
#include "conversion/xml_header.h"
#include "conversion/xml_names.h"
#include "conversion/xml_reader.h"
#include "conversion/xml_values.h"
#include "platform/cp932.h"
#include "support/test_db.h"

namespace conversion::xml {
namespace {

using testing_support::bytes;
using testing_support::hex;
using testing_support::sj;

// Sets just the attribute and the length, the two properties the value cases vary; the other
// members keep what FORMAT_ITEM_REC starts with. The length defaults to 8, so a "Y" row is an
// eight-digit date unless a case passes 6.
FORMAT_ITEM_REC row(const char* attr, int length = 8) {
    FORMAT_ITEM_REC r;
    r.属性 = attr;
    r.長さ = length;
    return r;
}

// ---- Names ----------------------------------------------------------------------------------

TEST(ElementNames, ItemsGroupsOccurrencesAndRoot) {
    // Five digits are the least width, not a limit: 12 is padded to JP00012, while 100000 keeps
    // its six digits instead of losing one.
    EXPECT_EQ(item_element_name(12), "JP00012");
    EXPECT_EQ(item_element_name(0), "JP00000");
    EXPECT_EQ(item_element_name(99999), "JP99999");
    EXPECT_EQ(item_element_name(100000), "JP100000");
    EXPECT_EQ(item_element_name(524287), "JP524287");
    // Group numbers take no padding, unlike item numbers: 3 gives JPM3, not JPM00003.
    EXPECT_EQ(group_element_name(3), "JPM3");
    EXPECT_EQ(group_element_name(120), "JPM120");
    EXPECT_EQ(letter_group_element_name('A'), "JPMA");
    // The occurrence identifier is text and goes between JPM and R as it stands, so the leading
    // zero of "01" survives.
    EXPECT_EQ(occurrence_element_name("01"), "JPM01R");
    EXPECT_EQ(occurrence_element_name("AB"), "JPMABR");
    EXPECT_EQ(root_element_name("LOADEX01", "1001"), "CII-LOADEX011001-V10");
}

// A name alone is not enough for the reader: JPM1R is an occurrence inside a group but group 1
// outside one, so the caller has to pass where it stands. The prefix is case-sensitive (jp00001 is
// Other), blanks around a name are ignored, and a JP name without a usable number, such as JPC03,
// is an item with number 0.
TEST(ElementNames, AReaderTellsThemApart) {
    using Kind = MessageElement::Kind;
    // Number and letter are compared for all kinds, so a row also states that the fields its kind
    // does not use stay 0; the occurrence JPM1R does not report 1 as its number.
    struct Case {
        const char* name;
        bool inside_group;
        Kind kind;
        std::int64_t number;
        char letter;
    } cases[] = {
        {"JP00012", false, Kind::Item, 12, 0},
        {"JP524287", false, Kind::Item, 524287, 0},  // every digit, not five
        {"JP100000", true, Kind::Item, 100000, 0},
        {"JP", false, Kind::Item, 0, 0},
        {"JPM3", false, Kind::Group, 3, 0},
        {"JPM0", false, Kind::Group, 0, 0},
        {"JPM65535", false, Kind::Group, 65535, 0},
        {"JPMA", false, Kind::LetterGroup, 0, 'A'},
        {"JPMR", false, Kind::LetterGroup, 0, 'R'},  // a group "R", no occurrence
        {"JPMRR", true, Kind::Occurrence, 0, 0},
        {"JPM1R", true, Kind::Occurrence, 0, 0},
        {"JPM1R", false, Kind::Group, 1, 0},  // not inside a group: a group
        {" JPM2 ", false, Kind::Group, 2, 0},
        {"JPC03", false, Kind::Item, 0, 0},
        {"ABC", false, Kind::Other, 0, 0},
        {"jp00001", false, Kind::Other, 0, 0},
    };
    for (const auto& c : cases) {
        const MessageElement e = read_message_element_name(c.name, c.inside_group);
        EXPECT_EQ(e.kind, c.kind) << c.name;
        EXPECT_EQ(e.number, c.number) << c.name;
        EXPECT_EQ(e.letter, c.letter) << c.name;
    }
}

TEST(ElementNames, XmlNameRule) {
    // Digits, hyphens and dots are fine after the first character, and so are kanji and half-width
    // katakana anywhere.
    for (const char* good : {"CII-LOADEX011001-V10", "JPM01R", "_a", "ｱｲ", "品名", "A.b-c"}) {
        EXPECT_TRUE(is_xml_name(good)) << good;
    }
    // A digit or a hyphen may not come first. The colon is refused too, although XML 1.0 itself
    // allows it in a name, because namespaces give it a meaning of its own.
    for (const char* bad : {"", "1A", "-A", "A B", "A&B", "A/B", "a:b", "?"}) {
        EXPECT_FALSE(is_xml_name(bad)) << bad;
    }
}

// ---- Values ---------------------------------------------------------------------------------

TEST(ItemValues, CiiBytesToTexts) {
    // The charset letter matters for the two-byte attribute K: M reads the bytes as CP932, S as
    // JIS codes without escape sequences, U as UTF-16 with the low byte first, so C1 54 is U+54C1.
    // Six-digit dates get their century from the year: 51 to 99 become 19xx and 00 to 50 become
    // 20xx. A four-digit date is first taken as year 00, so 1231 becomes 001231 and then 20001231.
    struct Case {
        const char* name;
        FORMAT_ITEM_REC e;
        char charset;
        std::string value;
        std::string text;
    } cases[] = {
        {"NumberAsItIs", row("9"), 'M', "0012 ", "0012 "},
        {"OneByteText", row("X"), 'M', sj("A亜ｱ\\~"), "A亜ｱ\\~"},
        {"DateOf6From99", row("Y"), 'M', "991231", "19991231"},
        {"DateOf6From51", row("Y"), 'M', "511231", "19511231"},
        {"DateOf6From50", row("Y"), 'M', "501231", "20501231"},
        {"DateOf6From00", row("Y"), 'M', "001231", "20001231"},
        {"DateOf4PaddedFirst", row("Y"), 'M', "1231", "20001231"},
        {"DateOf8AsItIs", row("Y"), 'M', "20021125", "20021125"},
        {"DateOf6WithLetters", row("Y"), 'M', "AB1231", "20AB1231"},
        {"BytesInHex", row("B"), 'M', bytes({0x0A, 0xFF}), "0AFF"},
        {"OneByteInHex", row("B"), 'M', bytes({0x05}), "05"},
        {"TwoByteCp932", row("K"), 'M', sj("品名"), "品名"},
        {"TwoByteJis", row("K"), 'S', bytes({0x49, 0x4A, 0x4C, 0x3E}), "品名"},
        {"TwoByteUtf16", row("K"), 'U', bytes({0xC1, 0x54, 0x0D, 0x54}), "品名"},
        {"Utf16WithoutCp932Code", row("K"), 'U', bytes({0x40, 0xD8, 0x0B, 0xDC}), "\U0002000B"},
        {"GroupAttributeEmpty", row("M"), 'M', "ABC", ""},
        {"UnknownAttributeEmpty", row("Z"), 'M', "ABC", ""},
    };
    for (const auto& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(CII_VALUE_TO_XML(c.e, c.value, c.charset, replaced), c.text) << c.name;
        // No case here may lose a character. Attributes that give an empty text, such as M and Z,
        // do not count as a replacement either.
        EXPECT_EQ(replaced, 0u) << c.name;
    }
}

TEST(ItemValues, WhatXmlCannotHoldBecomesAQuestionMarkAndIsCounted) {
    std::size_t replaced = 0;
    // XML 1.0 allows tab, line feed and carriage return but no other control character below 0x20,
    // so 0x01 is replaced while 0x0D and 0x09 stay.
    EXPECT_EQ(CII_VALUE_TO_XML(row("X"), bytes({'A', 0x01, 'B', 0x0D, 0x09}), 'M', replaced),
              "A?B\r\t");
    EXPECT_EQ(replaced, 1u);
    replaced = 0;
    EXPECT_EQ(CII_VALUE_TO_XML(row("X"), bytes({'A', 0x81}), 'M', replaced), "A?");  // a lone lead
    EXPECT_EQ(replaced, 1u);
    replaced = 0;
    // The bytes 00 D8 are U+D800, the first half of a surrogate pair with no second half after it,
    // which is no character by itself.
    EXPECT_EQ(CII_VALUE_TO_XML(row("K"), bytes({0x00, 0xD8}), 'U', replaced), "?");  // a surrogate
    EXPECT_EQ(replaced, 1u);
}

TEST(ItemValues, TextsToCiiBytes) {
    // A false `written` means that the item is left out of the CII message, and the value is then
    // expected to be empty. Zero numbers and dates without a month and day fall under this, so a
    // zero in a document ends up like an empty element. Dates gain a century and then follow the
    // item's length: 991231 gives 19991231 at 8 and 991231 at 6. At 6 the text 001231 shrinks to
    // 1231, which the opposite direction turns into 20001231 again.
    struct Case {
        const char* name;
        FORMAT_ITEM_REC e;
        char charset;
        std::string text;
        bool written;
        std::string value;
    } cases[] = {
        {"NumberShortest", row("9"), 'M', "0012", true, "12"},
        {"NumberZeroNotWritten", row("9"), 'M', "0", false, ""},
        {"NumberEmptyNotWritten", row("9"), 'M', "", false, ""},
        {"NumberNoneNotWritten", row("N"), 'M', "ABC", false, ""},
        {"DecimalShortest", row("N"), 'M', "1.50", true, "1.5"},
        {"NegativeKept", row("9"), 'M', " -007 ", true, "-7"},
        {"TextTrimmed", row("X"), 'M', "  A B  ", true, "A B"},
        {"TextBlankNotWritten", row("X"), 'M', "   ", false, ""},
        {"TextAsShiftJis", row("X"), 'M', "亜\\~", true, sj("亜\\~")},
        {"DateCenturyKeptAt8", row("Y", 8), 'M', "991231", true, "19991231"},
        {"DateCenturyCutAt6", row("Y", 6), 'M', "991231", true, "991231"},
        {"DateLeadingZeroLost", row("Y", 6), 'M', "001231", true, "1231"},
        {"DateOf8", row("Y", 8), 'M', "20021125", true, "20021125"},
        {"DateNoneNotWritten", row("Y", 8), 'M', "20000000", false, ""},
        {"DateZeroNotWritten", row("Y", 8), 'M', "000000", false, ""},
        {"HexPairs", row("B"), 'M', "0AFF", true, bytes({0x0A, 0xFF})},
        {"HexLastSingleDigit", row("B"), 'M', "ABC", true, bytes({0xAB, 0x0C})},
        {"HexLowerCase", row("B"), 'M', "0aff", true, bytes({0x0A, 0xFF})},
        {"HexStopsAtNoDigit", row("B"), 'M', "1G", true, bytes({0x01})},
        {"HexPairWithoutDigit", row("B"), 'M', "G1", true, bytes({0x00})},
        {"HexOneByte", row("B"), 'M', "05", true, bytes({0x05})},
        {"TwoByteCp932", row("K"), 'M', "品名", true, sj("品名")},
        {"TwoByteJis", row("K"), 'S', "品名", true, bytes({0x49, 0x4A, 0x4C, 0x3E})},
        {"TwoByteUtf16", row("K"), 'U', "品名", true, bytes({0xC1, 0x54, 0x0D, 0x54})},
        {"Utf16KeepsWhatCp932Lacks", row("K"), 'U', "\U0002000B", true,
         bytes({0x40, 0xD8, 0x0B, 0xDC})},
        {"OtherAttributeAsShiftJis", row("M"), 'M', "A亜", true, sj("A亜")},
    };
    for (const auto& c : cases) {
        // Fresh variables for each case keep a value or flag of the previous case from hiding a
        // missing assignment.
        std::string value;
        std::size_t replaced = 0;
        bool cut = false;
        EXPECT_EQ(XML_VALUE_TO_CII(c.e, c.text, c.charset, value, replaced, cut), c.written)
            << c.name;
        // Compared as hex because many values are binary; a failure then shows readable bytes.
        EXPECT_EQ(hex(value), hex(c.value)) << c.name;
        EXPECT_EQ(replaced, 0u) << c.name;
        EXPECT_FALSE(cut) << c.name;
    }
}

// A value longer than a CII value carries is cut at its last whole character.
TEST(ItemValues, LongValuesAreCutAtTheirLastWholeCharacter) {
    // Repeats a whole UTF-8 character, which the fill constructor of std::string cannot do for one
    // of several bytes.
    auto times = [](std::string_view s, int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += s;
        return t;
    };
    // The limit is 65535 bytes, and the expected lengths show where a whole character last fits.
    // Two-byte characters stop at 65534, but one single byte in front makes 1 + 2 * 32767 = 65535.
    // In the pair case 32766 letters take 65532 bytes and the surrogate pair would need four more,
    // 65536 in all, so both halves go; stopping at 65534 would leave half a pair.
    struct Case {
        const char* name;
        const char* attribute;
        char charset;
        std::string text;
        std::size_t length;
        std::string end;  // the value's last bytes
    } cases[] = {
        {"Utf16", "K", 'U', std::string(40000, 'a'), 65534, std::string("a\0", 2)},
        {"Utf16PairKeptWhole", "K", 'U', std::string(32766, 'a') + "\xF0\x9F\x98\x80", 65532,
         std::string("a\0", 2)},
        {"Jis", "K", 'S', times("亜", 40000), 65534, "0!"},
        {"JisAfterASingleByte", "K", 'S', "A" + times("亜", 40000), 65535, "0!"},
        {"Cp932", "K", 'M', times("亜", 40000), 65534, "\x88\x9F"},
        {"OneByteText", "X", 'M', std::string(70000, 'b'), 65535, "b"},
    };
    for (const auto& c : cases) {
        std::string value;
        std::size_t replaced = 0;
        bool cut = false;
        EXPECT_TRUE(XML_VALUE_TO_CII(row(c.attribute), c.text, c.charset, value, replaced, cut));
        EXPECT_TRUE(cut) << c.name;
        EXPECT_EQ(value.size(), c.length) << c.name;
        // Size and tail together pin the cut: a cut inside a character would leave other last
        // bytes.
        EXPECT_EQ(hex(value.substr(value.size() - c.end.size())), hex(c.end)) << c.name;
        EXPECT_EQ(replaced, 0u) << c.name;
    }
}

TEST(ItemValues, ACharacterTheTargetLacksBecomesAQuestionMarkAndIsCounted) {
    std::string value;
    std::size_t replaced = 0;
    bool cut = false;
    EXPECT_TRUE(XML_VALUE_TO_CII(row("X"), "A\U0002000B€", 'M', value, replaced, cut));
    // One question mark stands for each character, not for each byte: the two characters take four
    // and three bytes in UTF-8.
    EXPECT_EQ(value, "A??");
    EXPECT_EQ(replaced, 2u);
}

// ---- Header fields --------------------------------------------------------------------------

TEST(HeaderFields, WrittenWithoutTrailingBlanksReadBackPadded) {
    // One header record and one counter run through the whole test, so the order of the steps
    // matters: each expectation builds on what the earlier stores left behind.
    CII_GROUP_HEADER_REC h;
    header_blank(h);
    const HeaderField& mode = HEADER_FIELDS[0];
    const HeaderField& van = *header_field("JPC04");
    std::size_t replaced = 0;
    EXPECT_EQ(header_field_text(h, mode, replaced), " ");  // a blank operation mode stays
    EXPECT_EQ(header_field_text(h, van, replaced), "");
    // Blanks on both sides are removed before the text is padded to the field's twelve bytes. The
    // result tells whether the field counts as changed.
    EXPECT_TRUE(header_field_store(h, van, "  AB ", replaced));
    EXPECT_EQ(std::string(h.field(1, 12)), "AB          ");
    EXPECT_EQ(header_field_text(h, van, replaced), "AB");
    EXPECT_TRUE(header_field_store(h, mode, "", replaced));  // empty: a blank
    // The blank content is compared with the trimmed, empty text: a change again.
    EXPECT_TRUE(header_field_store(h, mode, " ", replaced));
    EXPECT_EQ(h.bytes[0], ' ');
    // The field is one byte wide, so only the first character is kept.
    EXPECT_TRUE(header_field_store(h, mode, "1X", replaced));
    EXPECT_EQ(h.bytes[0], '1');
    // A field compares at its full width: a shorter text always counts as a change.
    EXPECT_TRUE(header_field_store(h, van, "AB", replaced));
    // This text fills all six bytes of the field, so storing it a second time compares equal and
    // reports no change, unlike the shorter "AB" above.
    EXPECT_TRUE(header_field_store(h, *header_field("JPC21"), "CII300", replaced));
    EXPECT_FALSE(header_field_store(h, *header_field("JPC21"), "CII300", replaced));
    EXPECT_EQ(header_field("JPC13"), nullptr);
    // Both bytes are spoiled first so that the reset has something to undo: byte 81 must return to
    // a blank and byte 145 to 'E'.
    h.bytes[81] = 'Z';
    h.bytes[145] = 'Q';
    header_reserved_reset(h);
    EXPECT_EQ(h.bytes[81], ' ');
    EXPECT_EQ(h.bytes[145], 'E');
    EXPECT_EQ(replaced, 0u);
    // Characters without a code are "?", each counted; a "?" of the text is none.
    EXPECT_TRUE(header_field_store(h, *header_field("JPC21"), "é?€", replaced));
    EXPECT_EQ(std::string(h.field(139, 6)), "???   ");
    // The character needs two bytes in CP932 and the field has one, so it becomes a question mark.
    // It is the third replacement, after the two of the previous store.
    EXPECT_TRUE(header_field_store(h, mode, "亜", replaced));
    EXPECT_EQ(h.bytes[0], '?');
    EXPECT_EQ(replaced, 3u);
    // 0x81 opens a two-byte character that the next byte does not complete. Reading turns it into
    // one question mark and raises the count from 3 to 4; the question marks already stored are
    // ordinary text and add nothing.
    h.bytes[140] = '\x81';
    EXPECT_EQ(header_field_text(h, *header_field("JPC21"), replaced), "???");
    EXPECT_EQ(replaced, 4u);
}

// ---- Encodings ------------------------------------------------------------------------------

std::string encoded(DocumentEncoding e, std::string_view text) {
    TextEncoder enc(e);
    std::string out;
    enc.text(out, text);
    // ISO-2022-JP has to end in ASCII. Without this call a text ending in kanji would lack its
    // closing ESC ( B.
    enc.finish(out);
    return out;
}

TEST(Encodings, WriterBytesOfEachEncoding) {
    using E = DocumentEncoding;
    // A character that the encoding lacks becomes a decimal reference and is not lost: U+20AC is
    // written as &#8364;. A carriage return is also written as a reference, since an XML parser
    // turns a literal CR LF into a single LF. Strict ISO-2022-JP sends the circled digit,
    // half-width katakana and 髙 out as references, although Shift_JIS as CP932 has codes for them.
    struct Case {
        const char* name;
        E encoding;
        std::string text, bytes;
    } cases[] = {
        {"ShiftJisAsCp932", E::ShiftJis, "\\~㈱①髙ｱ", sj("\\~㈱①髙ｱ")},
        {"ShiftJisReferenceForWhatItLacks", E::ShiftJis, "A€\U0001F600", "A&#8364;&#128512;"},
        {"EscapesAndCr", E::ShiftJis, "<a&b>\r\n\t", "&lt;a&amp;b&gt;&#13;\n\t"},
        {"Utf16", E::Utf16, "A品\U0001F600", bytes({'A', 0, 0xC1, 0x54, 0x3D, 0xD8, 0x00, 0xDE})},
        {"Iso2022JpStrict", E::Iso2022Jp, "A品名B", "A\x1B$BIJL>\x1B(BB"},
        {"Iso2022JpReferences", E::Iso2022Jp, "①ｱ髙", "&#9312;&#65393;&#39641;"},
        {"Iso2022JpBackToAsciiAtTheEnd", E::Iso2022Jp, "品", "\x1B$BIJ\x1B(B"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(encoded(c.encoding, c.text)), hex(c.bytes)) << c.name;
}

// CP932 text written into a Shift_JIS document straight gives the same bytes, and counts the
// same replacements, as its way through UTF-8: every single byte, every pair, and mixes.
TEST(Encodings, Cp932TextStraightIntoShiftJisAsThroughUtf8) {
    // The reference path: bytes to UTF-8, then characters that XML forbids replaced, then encoded.
    // Its count is the sum of both replacement steps. Shift_JIS has no shift state, so neither
    // path needs finish().
    auto through_utf8 = [](std::string_view bytes, std::size_t& replaced) {
        std::string utf8, out;
        replaced = platform::cp932::append_utf8(utf8, bytes);
        replaced += replace_non_xml_chars(utf8);
        TextEncoder(DocumentEncoding::ShiftJis).text(out, utf8);
        return out;
    };
    std::vector<std::string> cases;
    for (int b = 0; b < 0x100; ++b) cases.push_back(bytes({b}));
    // Bytes below 0x80 never open a pair in CP932, so leads start at 0x80. The range also holds
    // bytes that are no leads, such as half-width katakana, where the pair is really two
    // characters.
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) cases.push_back(bytes({lead, trail}));
    }
    // The mix puts escapes, a line break and a forbidden control byte next to each other and ends
    // in a lone lead byte. 0xED40 is there because CP932 has a second code for the same character,
    // so a plain copy of the bytes could differ from the way through Unicode.
    cases.push_back(sj("A<亜>&\r\nｱ髙") + bytes({0x01, 0x87, 0x40, 0xED, 0x40, 0x81}));
    for (const auto& c : cases) {
        std::size_t want = 0, got = 0;
        const std::string expected = through_utf8(c, want);
        std::string out;
        got = TextEncoder(DocumentEncoding::ShiftJis).cp932_text(out, c);
        // An assertion and not an expectation: with over 33,000 cases, one systematic difference
        // would otherwise flood the output.
        ASSERT_EQ(hex(out), hex(expected)) << hex(c);
        ASSERT_EQ(got, want) << hex(c);
    }
}

// Reads a document's bytes and answers the text of its element "v" ("!" + the reason when
// the reader refuses it).
std::string read_value(const std::string& document) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "d.xml", document);
    DocumentReader reader;
    if (!reader.open(dir / "d.xml")) return "!open";
    std::string text;
    bool inside = false;
    while (reader.next()) {
        // Any other start tag clears the flag, and so does any end tag, so only text directly
        // after the start of "v" is collected.
        if (reader.node() == DocumentReader::Node::Element) inside = reader.name() == "v";
        if (reader.node() == DocumentReader::Node::EndElement) inside = false;
        // Appended, not assigned, so a text that arrives in several nodes is still returned whole.
        if (inside && reader.node() == DocumentReader::Node::Text) text += reader.text();
    }
    // The loop ends both at the end of the document and at an error, so the two are told apart
    // here. Text collected before an error is dropped.
    if (reader.failed()) return "!" + reader.error();
    return text;
}

TEST(Encodings, ReaderTakesEachEncoding) {
    const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
    // The positions in the two error texts count from 0: the Shift_JIS declaration has 42 bytes
    // and <v> three, so the first wrong byte is at 45; the ISO-2022-JP declaration is two bytes
    // longer, hence 47. The reader is wider than the writer: it takes row 13 (ESC $B and "-!" for
    // ①), katakana after ESC ( I, and the older ESC $@ and ESC ( J sequences.
    struct Case {
        const char* name;
        std::string document, text;
    } cases[] = {
        {"ShiftJisIsCp932", sjis + "<v>" + sj("\\~㈱①髙") + "</v>", "\\~㈱①髙"},
        {"ShiftJisLowerCase", "<?xml version=\"1.0\" encoding=\"shift_jis\"?><v>\x5C</v>", "\\"},
        {"Windows31J", "<?xml version='1.0' encoding='windows-31j'?><v>" + sj("①") + "</v>", "①"},
        {"References", sjis + "<v>&#13;&#x41;&amp;&#128512;</v>", "\rA&\U0001F600"},
        {"Utf16WithItsMark",
         bytes({0xFF, 0xFE, '<', 0, 'v', 0, '>', 0, 0xC1, 0x54, '<', 0, '/', 0, 'v', 0, '>', 0}),
         "品"},
        {"Iso2022JpRow13AndKatakana",
         "<?xml version=\"1.0\" "
         "encoding=\"ISO-2022-JP\"?><v>\x1B$B-!\x1B(I1\x1B(JA\x1B$@IJ\x1B(B</v>",
         "①ｱA品"},
        {"Utf8WithoutDeclaration", "<v>品</v>", "品"},
        {"Utf8WithItsMark", "\xEF\xBB\xBF<v>品</v>", "品"},
        {"WrongShiftJisBytes", sjis + "<v>\x85\x40</v>", "!XML文字コード不正 (45バイト目)"},
        {"Iso2022JpEightBitByte", "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><v>\xB1</v>",
         "!XML文字コード不正 (47バイト目)"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_value(c.document), c.text) << c.name;
}

// Every character the writer puts into a document reads back as itself, in every encoding.
TEST(Encodings, WrittenTextsReadBackUnchanged) {
    // Holds characters that at least one of the encodings lacks, markup characters and a CR LF, so
    // the round trip depends on references and escapes as well as on direct codes.
    const std::string text = "\\~㈱①髙ｱ品 <&> \r\n\t€\U0001F600Ω";
    for (auto e :
         {DocumentEncoding::ShiftJis, DocumentEncoding::Utf16, DocumentEncoding::Iso2022Jp}) {
        TextEncoder enc(e);
        std::string doc;
        // The encoder's own UTF-16 output carries no byte-order mark, so the test puts it in
        // front; even the declaration is in UTF-16 and could not be read as single bytes.
        if (e == DocumentEncoding::Utf16) doc += "\xFF\xFE";
        // Tags go through markup() because text() would escape their angle brackets. The declared
        // name comes from the same encoding value as the encoder, so declaration and bytes agree.
        enc.markup(doc,
                   "<?xml version=\"1.0\" encoding=\"" + std::string(encoding_name(e)) + "\"?><v>");
        enc.text(doc, text);
        enc.markup(doc, "</v>");
        enc.finish(doc);
        EXPECT_EQ(read_value(doc), text) << encoding_name(e);
    }
}

}  // namespace
}  // namespace conversion::xml
