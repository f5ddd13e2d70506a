// Conversions of the [Setting0] texts and numbers, and the three styles: Text for the text
// boxes, Label for lbl_ and OPR_ labels, Title for tit_ labels. Other controls keep their look.
#include "forms/screen_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/settings.h"
#include "forms/input_fields.h"
#include "platform/diagnostics.h"
#include "platform/text.h"

namespace forms {
namespace {

using platform::trim_blanks;

// A number text as the window system's conversions read it (decimal or "&H" hexadecimal).
std::optional<double> parse_number(const std::string& text) { return core::ini_to_double(text); }

// System colour indexes of the window system and the palette role that plays their part.
std::optional<QPalette::ColorRole> system_color_role(std::uint32_t index) {
    using R = QPalette::ColorRole;
    // The position in this table is the system colour index, so entries must not be moved or
    // dropped. It holds 31 roles, for indexes 0 to 30; the entry at 25 only keeps 26 to 30 in
    // their places, as that index is refused below.
    static constexpr R kRoles[] = {
        R::Button,
        R::Window,
        R::Highlight,
        R::Mid,
        R::Window,
        R::Base,
        R::Shadow,
        R::WindowText,
        R::Text,
        R::HighlightedText,
        R::Window,
        R::Window,
        R::Mid,
        R::Highlight,
        R::HighlightedText,
        R::Button,
        R::Dark,
        R::PlaceholderText,
        R::ButtonText,
        R::WindowText,
        R::Light,
        R::Shadow,
        R::Midlight,
        R::ToolTipText,
        R::ToolTipBase,
        R::Window,
        R::Link,
        R::Highlight,
        R::Mid,
        R::Highlight,
        R::Window,
    };
    // The index comes from the low 31 bits of a setting and can be far beyond the table, so the
    // range is checked before the read.
    if (index >= std::size(kRoles) || index == 25) return std::nullopt;  // 25 is unassigned
    return kRoles[index];
}

// Exists only complete: make_style builds it after all eight values have converted.
struct Style {
    QColor back, fore;
    QFont font;
};

// The style of one kind from its values, in the order the properties are assigned.
// A value that does not convert names its key on the console ("項目設定エラー" says no more).
std::optional<Style> make_style(const char* kind, double back, const std::string& bold,
                                const std::string& italic, const std::string& name,
                                const std::string& size, const std::string& strike,
                                const std::string& underline, double fore, const QFont& base_font) {
    // All eight values are converted first and checked together afterwards, so the dereferences
    // further down rely on the loop over keys having returned for an empty one.
    auto b = color_from_value(back);
    auto fb = font_flag_from_text(bold);
    auto fi = font_flag_from_text(italic);
    auto fn = font_family_from_text(name);
    auto fs = font_size_from_text(size);
    auto fst = font_flag_from_text(strike);
    auto fu = font_flag_from_text(underline);
    auto f = color_from_value(fore);
    const std::pair<bool, const char*> keys[] = {
        {b.has_value(), "BackColor"},      {fb.has_value(), "FontBold"},
        {fi.has_value(), "FontItalic"},    {fn.has_value(), "FontName"},
        {fs.has_value(), "FontSize"},      {fst.has_value(), "FontStrikethru"},
        {fu.has_value(), "FontUnderline"}, {f.has_value(), "ForeColor"}};
    // Only the first failing value is reported, in the order of keys. Kind and key join to the
    // setting's name: "Text" and "FontBold" give TextFontBold.
    for (const auto& [converted, key] : keys) {
        if (!converted) {
            platform::diagnostic(std::string("項目設定エラー: [Setting0] ") + kind + key +
                                 " does not convert");
            return std::nullopt;
        }
    }
    // Starting from the control's own font keeps the attributes that no setting covers.
    QFont font = base_font;
    font.setBold(*fb);
    font.setItalic(*fi);
    font.setFamilies({*fn});
    font.setPointSizeF(*fs);
    font.setStrikeOut(*fst);
    font.setUnderline(*fu);
    return Style{*b, *f, font};
}

std::optional<Style> text_style(const QFont& base) {
    const auto& s = core::SETTING;
    return make_style("Text", s.TextBackColor, s.TextFontBold, s.TextFontItalic, s.TextFontName,
                      s.TextFontSize, s.TextFontStrikethru, s.TextFontUnderline, s.TextForeColor,
                      base);
}

std::optional<Style> label_style(const QFont& base) {
    const auto& s = core::SETTING;
    return make_style("Label", s.LabelBackColor, s.LabelFontBold, s.LabelFontItalic,
                      s.LabelFontName, s.LabelFontSize, s.LabelFontStrikethru, s.LabelFontUnderline,
                      s.LabelForeColor, base);
}

std::optional<Style> title_style(const QFont& base) {
    const auto& s = core::SETTING;
    return make_style("Title", s.TitleBackColor, s.TitleFontBold, s.TitleFontItalic,
                      s.TitleFontName, s.TitleFontSize, s.TitleFontStrikethru, s.TitleFontUnderline,
                      s.TitleForeColor, base);
}

// Changes two roles in a copy of the box's palette, so its other colours stay. The focused box
// gets the plain back colour too, which is why OperatorDialog::restyle calls
// focus_colour_.restyled() after a successful styling.
void apply_to_text_box(QLineEdit* box, const Style& st) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, st.back);
    p.setColor(QPalette::Text, st.fore);
    box->setPalette(p);
    box->setFont(st.font);
}

void apply_to_label(QLabel* label, const Style& st) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, st.back);
    p.setColor(QPalette::WindowText, st.fore);
    label->setPalette(p);
    // A label does not paint its Window colour by itself; without this the back colour would not
    // show.
    label->setAutoFillBackground(true);
    label->setFont(st.font);
}

}  // namespace

// Rounds to a whole number, takes it as 32 bits and lets the top bit choose between system colour
// and plain colour. For example, -2147483643 and 2147483653 both become 0x80000005, index 5, the
// Base role.
std::optional<QColor> color_from_value(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double v = std::nearbyint(value);
    if (v < -2147483648.0 || v > 4294967295.0) return std::nullopt;
    // A negative double cannot be cast straight to an unsigned type with a defined result; going
    // through 64 bits wraps it modulo 2^32. So -1 becomes 0xFFFFFFFF, whose index is outside the
    // table and gives none.
    std::uint32_t bits = v < 0 ? static_cast<std::uint32_t>(static_cast<std::int64_t>(v))
                               : static_cast<std::uint32_t>(v);
    if (bits & 0x80000000u) {
        auto role = system_color_role(bits & 0x7FFFFFFFu);
        if (!role) return std::nullopt;
        // The colour is read once, at this call; a later change of the application palette shows
        // only after styling again.
        return QGuiApplication::palette().color(QPalette::Active, *role);
    }
    // With the top bit clear, anything in bits 24 to 30 is refused: 0x01000000 gives none.
    if (bits > 0xFFFFFFu) return std::nullopt;
    // Red is the lowest byte: 255 is pure red and 16711680 (0xFF0000) pure blue.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

std::optional<QColor> color_from_text(const std::string& text) {
    auto v = parse_number(text);
    if (!v) return std::nullopt;
    return color_from_value(*v);
}

std::optional<bool> font_flag_from_text(const std::string& text) {
    std::string t(trim_blanks(text));
    QString q = QString::fromStdString(t);
    if (q.compare("True", Qt::CaseInsensitive) == 0) return true;
    if (q.compare("False", Qt::CaseInsensitive) == 0) return false;
    // Hexadecimal text such as "&H1" is refused as a flag, although parse_number reads that
    // notation for colours and sizes.
    if (t.size() > 2 && t[0] == '&') return std::nullopt;
    auto v = parse_number(t);
    if (!v) return std::nullopt;
    // Any number but zero counts as true, so "-1" and "2" both switch the attribute on.
    return *v != 0;
}

std::optional<double> font_size_from_text(const std::string& text) {
    auto v = parse_number(text);
    if (!v || *v <= 0 || *v > 2160) return std::nullopt;
    return v;
}

// Tries the name itself, then the listed fonts in order, then any installed Japanese gothic
// family, and last the application's font. Only an empty name gives none, so a font that is not
// installed does not make a style fail.
std::optional<QString> font_family_from_text(const std::string& text) {
    if (text.empty()) return std::nullopt;
    QString name = QString::fromStdString(text);
    if (QFontDatabase::hasFamily(name)) return name;
    // The window system puts a Japanese gothic font in place of one it does not have.
    for (const char* candidate : {"IPAGothic", "IPAゴシック", "IPAPGothic", "Noto Sans CJK JP"}) {
        if (QFontDatabase::hasFamily(candidate)) return QString::fromUtf8(candidate);
    }
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (family.contains("Gothic", Qt::CaseInsensitive) || family.contains("ゴシック")) {
            return family;
        }
    }
    return QApplication::font().family();
}

bool FORM_STYLE_SET(QWidget* form, FormBack back) {
    // Converted before anything is changed, so a bad value leaves the form as it was.
    auto back_colour = color_from_text(core::SETTING.FormBackColor);
    if (!back_colour) {
        platform::diagnostic("項目設定エラー: [Setting0] FormBackColor does not convert");
        return false;
    }
    if (back == FormBack::Set) {
        QPalette p = form->palette();
        p.setColor(QPalette::Window, *back_colour);
        form->setPalette(p);
        form->setAutoFillBackground(true);
    }

    // Each style is converted once and shared, with the font of the first control of its kind as
    // base. A bad Title value therefore goes unnoticed on a form without tit_ labels, and a
    // failure midway leaves the controls met earlier already restyled.
    std::optional<Style> text, label, title;  // converted when a control of the kind is met
    // The search goes through all levels, so controls nested inside other widgets are styled too.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* box = qobject_cast<QLineEdit*>(w); box && is_text_box(w)) {
            if (!text && !(text = text_style(box->font()))) return false;
            apply_to_text_box(box, *text);
        } else if (auto* lbl = qobject_cast<QLabel*>(w)) {
            QString prefix = lbl->objectName().left(4);
            if (prefix == "lbl_" || prefix == "OPR_") {
                if (!label && !(label = label_style(lbl->font()))) return false;
                apply_to_label(lbl, *label);
            } else if (prefix == "tit_") {
                if (!title && !(title = title_style(lbl->font()))) return false;
                apply_to_label(lbl, *title);
            }
        }
    }
    return true;
}

}  // namespace forms
