// The checks of the four search fields: the message of each invalid field, the name labels
// of the code fields, and a failing database.
#include "screens/field_checks.h"

#include "main_window_fixture.h"

using screens_test::MainWindowFixture;

namespace {

// Types a text into a search field, runs its check and compares the error flag, the messages at
// the port and the name label with what is expected. The table cases share one window and go
// through FIELD_CHECK; the other tests cover an incoming flag, a failing lookup and an overlong
// code. The index picks both the box in forms::CTRL and the check, so the two must keep the same
// field order.
struct CheckCase {
    const char* name;
    int index;  // 0 SDATE, 1 ATSHU, 2 SJSHU, 3 CNTCD
    const char* text;
    std::int16_t err;     // expected flag
    const char* message;  // "" for none
    const char* label;    // expected name label text ("" when the field has none)
};

class FieldChecks : public MainWindowFixture {
  protected:
    QLineEdit* field(int i) { return qobject_cast<QLineEdit*>(forms::CTRL[i]); }
    // The date has no name label, so index 0 returns before the lookup; the nullptr in front only
    // keeps the other names aligned with their index.
    QLabel* label_of(int i) {
        const char* names[] = {nullptr, "lbl_ATNM", "lbl_SJNM", "lbl_CNTNM"};
        return i == 0 ? nullptr : window->findChild<QLabel*>(names[i]);
    }
};

const CheckCase kCases[] = {
    {"DateBlanksOnly", 0, "   ", 9, "日付が不正です", ""},
    {"DateMonthThirteen", 0, "2002/13/01", 9, "日付が不正です", ""},
    {"DateFebruaryThirtieth", 0, "2002/02/30", 9, "日付が不正です", ""},
    {"DateSixDigits", 0, "021125", 0, "", ""},
    {"PartnerTypeEmpty", 1, "", 9, "相手先種別が入力されていません", ""},
    {"PartnerTypeUnknown", 1, "3", 9, "該当データがありませんでした", ""},
    {"PartnerTypeKnown", 1, "2", 0, "", "材料メーカ"},
    {"DirectionEmpty", 2, " ", 9, "送受信種別が入力されていません", ""},
    {"DirectionKnown", 2, "S", 0, "", "送信"},
    {"DirectionLowerCaseIsNoCode", 2, "r", 9, "該当データがありませんでした", ""},
    {"CenterEmptyIsValid", 3, "", 0, "", ""},
    {"CenterKnown", 3, "C001", 0, "", "東京センター"},
    {"CenterNameKeptAsStored", 3, "C002", 0, "", " 大阪センター "},
    {"CenterWithoutNameIsValid", 3, "C003", 0, "", ""},
    {"CenterUnknown", 3, "C404", 9, "EDI制御マスタが登録されていません", ""},
    {"CenterBlanksOnly", 3, "   ", 9, "EDI制御マスタが登録されていません", ""},
};

TEST_P(FieldChecks, EachCaseGivesItsFlagMessageAndName) {
    for (const CheckCase& c : kCases) {
        SCOPED_TRACE(c.name);
        port.messages.clear();
        // No case expects "old", so a check that leaves the label untouched fails, even where the
        // expected name is empty.
        if (QLabel* l = label_of(c.index)) l->setText("old");
        field(c.index)->setText(QString::fromUtf8(c.text));
        std::int16_t err = 0;
        screens::FIELD_CHECK(static_cast<std::int16_t>(c.index), err);
        EXPECT_EQ(err, c.err);
        if (*c.message) {
            EXPECT_EQ(texts(), std::vector<std::string>{c.message});
            const bool no_icon = std::string(c.message) == "該当データがありませんでした";
            EXPECT_EQ(port.messages[0].icon,
                      no_icon ? platform::Icon::None : platform::Icon::Exclamation);
        } else {
            EXPECT_TRUE(port.messages.empty());
        }
        if (QLabel* l = label_of(c.index)) {
            EXPECT_EQ(l->text(), QString::fromUtf8(c.label));  // emptied after a failed check
        }
    }
}

TEST_P(FieldChecks, AKnownCodeLeavesTheFlagAsItCameForTheCenterAndResetsItForTheCodes) {
    window->CNTCD->setText("");
    std::int16_t err = 9;
    screens::CNTCD_CHECK(err);
    EXPECT_EQ(err, 9);  // nothing typed: the flag is left as it came
    // The flag still holds 9 from the call above, so the 0 can only have been written by
    // ATSHU_CHECK.
    window->ATSHU->setText("1");
    screens::ATSHU_CHECK(err);
    EXPECT_EQ(err, 0);
}

TEST_P(FieldChecks, ACenterLookupOnAFailingDatabaseShowsTheErrorAndIsInvalid) {
    // Without its table the lookup itself fails, which must look different from an unknown code: a
    // Critical box instead of the Exclamation one, though the flag is 9 in both cases.
    db->connect().execute("DROP TABLE \"FL1903EDI制御マスタ\"");
    window->lbl_CNTNM->setText("old");
    window->CNTCD->setText("C001");
    std::int16_t err = 0;
    screens::CNTCD_CHECK(err);
    EXPECT_EQ(err, 9);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].icon, platform::Icon::Critical);
    EXPECT_EQ(window->lbl_CNTNM->text(), "");
}

TEST_P(FieldChecks, TheCenterCodeIsCutToTwelveBytesBeforeTheLookup) {
    // A kana counts as two bytes, so the text has 14; dropping the last kana leaves 4 + 8 = 12.
    // The shortened code is written back to the box and, being unknown, still gives the message.
    window->CNTCD->setText("C001あいうえお");  // 4 + 10 bytes
    std::int16_t err = 0;
    screens::FIELD_CHECK(3, err);
    EXPECT_EQ(window->CNTCD->text(), "C001あいうえ");
    EXPECT_EQ(texts(), std::vector<std::string>{"EDI制御マスタが登録されていません"});
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldChecks, ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

}  // namespace
