// The screen style from the [Setting0] values of EDI.ini: the form's back colour, and the
// colours and fonts of text boxes, value labels (lbl_, OPR_) and title labels (tit_).
// Colours are window-system colour values 0x00BBGGRR; the top bit names a system colour.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>
#include <string>

namespace forms {

// A colour value as a number: 0..0xFFFFFF is 0x00BBGGRR; a value with the top bit set (as a
// negative 32-bit number or above 0x7FFFFFFF) is the system colour of its low bits, taken
// from the application palette; fractions round to the nearest even whole number. Any other
// value: none.
std::optional<QColor> color_from_value(double value);
// A colour value as text (decimal, or hexadecimal after "&H"): none when empty or not a number.
std::optional<QColor> color_from_text(const std::string& text);
// A font flag: True/False in any case, or a number (0 false); none for anything else.
std::optional<bool> font_flag_from_text(const std::string& text);
// A font size in points: a number above 0 and at most 2160; none for anything else.
std::optional<double> font_size_from_text(const std::string& text);
// The family to use for a font name: the name when installed, else an installed Japanese
// gothic family; none for an empty name.
std::optional<QString> font_family_from_text(const std::string& text);

// Whether a styled form takes FormBackColor or keeps the background it was designed with.
enum class FormBack { Set, Keep };

// Styles a form's controls from SETTING, and its background unless `back` is Keep; false
// when a value cannot be applied (the caller shows "項目設定エラー" and ends the program).
// FormBackColor must convert in both cases.
bool FORM_STYLE_SET(QWidget* form, FormBack back = FormBack::Set);

}  // namespace forms
