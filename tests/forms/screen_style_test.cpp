// The screen style from the [Setting0] values: colour values (plain, system, refused), font
// values, which controls get which style, and the failures that stop the start-up; and the
// field count of FORM_CLEAR.
#include "forms/screen_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <memory>

#include "core/settings.h"
#include "forms/input_fields.h"
#include "forms/qt_test_application.h"

namespace {

// Pins how setting values become colours and fonts, and how a form then gets them. The converters
// are called directly, first through a table of numbers and then with texts, and need no form. The
// FormStyle fixture instead fills the global core::SETTING and builds a small form; its tests call
// FORM_STYLE_SET and read the palettes and fonts back from the controls. FORM_CLEAR takes its form
// from the global CUR_FORM, which must be set before the call. System colours are compared with
// the application's live palette, not with fixed numbers.
QColor system_color(QPalette::ColorRole role) { return QGuiApplication::palette().color(role); }

struct ColorCase {
    const char* name;
    double value;
    bool valid;
    QColor expected;  // for plain colours
};

class ColorValues : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorValues, ConvertAsWindowsColourValues) {
    const ColorCase& c = GetParam();
    auto color = forms::color_from_value(c.value);
    // Has to be an assertion: if a value is missing where one is due, the test must end before
    // *color is read.
    ASSERT_EQ(color.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(*color, c.expected);
    }
}

// Plain values are 0x00BBGGRR, with red in the low byte, so 0xFF0000 is blue. 16777215 (0xFFFFFF)
// is the largest plain value and 16777216 the first one refused. The refused rows carry an empty
// colour that is not compared.
const ColorCase kColors[] = {
    {"Black", 0, true, QColor(0, 0, 0)},
    {"RedIsTheLowByte", 0x0000FF, true, QColor(255, 0, 0)},
    {"BlueIsTheThirdByte", 0xFF0000, true, QColor(0, 0, 255)},
    {"White", 16777215, true, QColor(255, 255, 255)},
    {"FractionRoundsToEven", 2.5, true, QColor(2, 0, 0)},
    {"AboveTwentyFourBits", 16777216, false, {}},
    {"MinusOne", -1, false, {}},
    {"UnassignedSystemColour", -2147483648.0 + 25, false, {}},
    {"SystemColourOutOfRange", -2147483648.0 + 99, false, {}},
    {"NotANumber", std::nan(""), false, {}},
    {"TooLarge", 1e12, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Colours, ColorValues, ::testing::ValuesIn(kColors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemColours, TheTopBitNamesAPaletteRole) {
    // 0x8000000F, button face, written as a negative 32-bit number or as its unsigned value.
    EXPECT_EQ(forms::color_from_value(-2147483633.0), system_color(QPalette::Button));
    EXPECT_EQ(forms::color_from_value(2147483663.0), system_color(QPalette::Button));
    // -2147483648 + 5 is 0x80000005 in 32 bits: the top bit marks a system colour and the low
    // part, 5, picks Base, as 15 picks Button above.
    EXPECT_EQ(forms::color_from_value(-2147483648.0 + 5), system_color(QPalette::Base));
    EXPECT_EQ(forms::color_from_text("&H8000000F"), system_color(QPalette::Button));
}

TEST(ColourTexts, DecimalOrHexadecimalTextOnly) {
    EXPECT_EQ(forms::color_from_text("12632256"), QColor(192, 192, 192));
    EXPECT_EQ(forms::color_from_text(" 255 "), QColor(255, 0, 0));
    EXPECT_FALSE(forms::color_from_text(""));
    EXPECT_FALSE(forms::color_from_text("white"));
}

TEST(FontValues, FlagsSizesAndNames) {
    EXPECT_EQ(forms::font_flag_from_text("True"), true);
    // Compared with false, because EXPECT_FALSE on the result, as used below, tests that there is
    // no value and not that the flag is off.
    EXPECT_EQ(forms::font_flag_from_text("false"), false);
    EXPECT_EQ(forms::font_flag_from_text("-1"), true);
    EXPECT_EQ(forms::font_flag_from_text("0"), false);
    EXPECT_FALSE(forms::font_flag_from_text(""));
    EXPECT_FALSE(forms::font_flag_from_text("yes"));

    EXPECT_EQ(forms::font_size_from_text("10.5"), 10.5);
    EXPECT_FALSE(forms::font_size_from_text("0"));
    EXPECT_FALSE(forms::font_size_from_text("-9"));
    EXPECT_FALSE(forms::font_size_from_text(""));
    EXPECT_FALSE(forms::font_size_from_text("large"));

    EXPECT_EQ(forms::font_family_from_text("IPAGothic"), QString("IPAGothic"));
    auto substitute = forms::font_family_from_text("ＭＳ ゴシック");  // not installed here
    ASSERT_TRUE(substitute);
    EXPECT_TRUE(QFontDatabase::hasFamily(*substitute));
    EXPECT_FALSE(forms::font_family_from_text(""));
}

class FormStyle : public ::testing::Test {
  protected:
    // Also called by hand in the middle of a test to get valid settings back. Such a call adds a
    // second set of controls to the same form and points the members at the new set; the form owns
    // both.
    void SetUp() override {
        auto& s = core::SETTING;
        s = core::SETTING_REC{};
        s.FormBackColor = "12632256";
        s.TextBackColor = 0xFFFFFF;
        s.TextForeColor = 0x0000FF;
        s.LabelBackColor = 0x00FF00;
        s.LabelForeColor = 0;
        s.TitleBackColor = 0x800000;
        s.TitleForeColor = 0xFFFFFF;
        for (auto* n : {&s.TextFontName, &s.LabelFontName, &s.TitleFontName}) *n = "IPAGothic";
        s.TextFontSize = "12";
        s.LabelFontSize = "9";
        s.TitleFontSize = "11";
        for (auto* f :
             {&s.TextFontItalic, &s.TextFontStrikethru, &s.TextFontUnderline, &s.LabelFontBold,
              &s.LabelFontItalic, &s.LabelFontStrikethru, &s.LabelFontUnderline, &s.TitleFontItalic,
              &s.TitleFontStrikethru, &s.TitleFontUnderline}) {
            *f = "False";
        }
        s.TextFontBold = "False";
        s.TitleFontBold = "True";

        box = new QLineEdit(&form);
        combo = new QComboBox(&form);
        // Being editable gives the combo a QLineEdit of its own, a descendant of the form that a
        // search for text boxes would also meet.
        combo->setEditable(true);
        value = new QLabel(&form);
        // The four labels differ only in their object names, so the names decide: lbl_NAME and
        // OPR_OPCD take the label style, tit_NAME_1 the title style, and caption is left alone.
        value->setObjectName("lbl_NAME");
        strip = new QLabel(&form);
        strip->setObjectName("OPR_OPCD");
        title = new QLabel(&form);
        title->setObjectName("tit_NAME_1");
        other = new QLabel(&form);
        other->setObjectName("caption");
    }

    QWidget form;
    QLineEdit* box;
    QComboBox* combo;
    QLabel *value, *strip, *title, *other;
};

TEST_F(FormStyle, StylesTextBoxesValueAndTitleLabelsAndNothingElse) {
    const QColor combo_base = combo->lineEdit()->palette().color(QPalette::Base);
    const QFont other_font = other->font();
    ASSERT_TRUE(forms::FORM_STYLE_SET(&form));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(box->font().pointSizeF(), 12);
    EXPECT_EQ(value->palette().color(QPalette::Window), QColor(0, 255, 0));
    // A label paints its Window colour only with this switch on; the palette entry alone would not
    // be seen.
    EXPECT_TRUE(value->autoFillBackground());
    EXPECT_EQ(strip->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::Base), combo_base);
    EXPECT_FALSE(other->autoFillBackground());
    EXPECT_EQ(other->font(), other_font);
}

TEST_F(FormStyle, AValueTheControlsRefuseIsAStylingFailureThatNamesItsKey) {
    // The key that stopped the styling is named on the console, for "項目設定エラー".
    auto refused_naming = [&](const std::string& key) {
        ::testing::internal::CaptureStderr();
        const bool styled = forms::FORM_STYLE_SET(&form);
        // Ends the capture, which must happen before the next one starts, since only one can be
        // active.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(styled) << key;
        // The blank after the key keeps a longer key with the same beginning from passing.
        EXPECT_NE(err.find("項目設定エラー: [Setting0] " + key + " "), std::string::npos) << err;
    };
    core::SETTING.FormBackColor = "";
    refused_naming("FormBackColor");
    // Puts the refused value right again, so that the next refusal can come only from the key
    // changed after it.
    SetUp();
    core::SETTING.TextFontSize = "";  // a key missing from EDI.ini
    refused_naming("TextFontSize");
    SetUp();
    core::SETTING.LabelFontUnderline = "maybe";
    refused_naming("LabelFontUnderline");
    SetUp();
    core::SETTING.TitleFontName = "";
    refused_naming("TitleFontName");
    SetUp();
    core::SETTING.FormBackColor = "grey";
    refused_naming("FormBackColor");
    SetUp();
    core::SETTING.TextBackColor = 0x1000000;  // above 0x00FFFFFF without the system bit
    refused_naming("TextBackColor");
    SetUp();
    core::SETTING.LabelForeColor = -1;
    refused_naming("LabelForeColor");
    SetUp();
    core::SETTING.TitleFontSize = "0";
    refused_naming("TitleFontSize");
}

TEST_F(FormStyle, AFontNameNotInstalledFallsBackAndASystemColourIsTaken) {
    core::SETTING.TextFontName = "ＭＳ ゴシック";
    core::SETTING.FormBackColor = "&H8000000F";
    ASSERT_TRUE(forms::FORM_STYLE_SET(&form));
    EXPECT_TRUE(QFontDatabase::hasFamily(box->font().family()));
    EXPECT_EQ(form.palette().color(QPalette::Window), system_color(QPalette::Button));
}

TEST_F(FormStyle, ValuesOfAKindWithoutControlsAreNotLookedAt) {
    // Deleting a child takes it off its parent, so the form has no title label left and will not
    // delete it twice. The unusable title size is then no failure.
    delete title;
    core::SETTING.TitleFontSize = "";
    EXPECT_TRUE(forms::FORM_STYLE_SET(&form));
}

TEST_F(FormStyle, FormClearCountsTextBoxesAndCombosOnceAndEmptiesValueLabels) {
    box->setText("x");
    value->setText("name");
    other->setText("keep");
    forms::CUR_FORM = &form;
    forms::FORM_CLEAR();
    // CUR_FORM would otherwise point at a form that is destroyed with the fixture.
    forms::CUR_FORM = nullptr;
    EXPECT_EQ(forms::FIELD_COUNT, 2);  // the combo's own line edit is no field of its own
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(value->text(), "");
    EXPECT_EQ(other->text(), "keep");
}

}  // namespace
