// The input-field framework of the data-entry form CUR_FORM: its table of fields in tab
// order (CTRL, FMT, INPUT_MODE), focus colouring, moves to the next or previous usable
// field, the advance of a field typed full, clearing, centring and the exit confirmation.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {

extern QWidget* CUR_FORM;
extern std::int16_t FIELD_COUNT;
extern std::vector<QWidget*> CTRL;  // element i is the field of tab index i
extern std::vector<std::string> FMT;
extern std::vector<std::string> INPUT_MODE;
extern std::int16_t FIELD_IDX;

// The field check that AUTO_TAB runs on a field typed full (index, error flag in and out);
// the screens register it. Unregistered: every field is valid.
using FieldCheck = std::function<void(std::int16_t index, std::int16_t& err)>;
void set_field_check_hook(FieldCheck check);
void FIELD_CHECK(std::int16_t index, std::int16_t& err);

// Position in CTRL of the focused control of CUR_FORM, -1 when it is not a field.
int active_field_index();
// Position of a control in CTRL, -1 when it is not a field.
int field_index_of(const QWidget* control);
// A text box of its own (not the line edit inside a combo or spin box).
bool is_text_box(const QWidget* control);
// Enabled, not hidden of its own, not read-only.
bool is_usable_field(const QWidget* control);

void TXT_GOTFOCUS(QLineEdit* control);
void TXT_LOSTFOCUS(QLineEdit* control);
// Mode "2": the normal back colour TextBackColor; any other mode: TextFocusColor.
void TXT_COLOR_SET(QLineEdit* control, const std::string& mode);
void TXT_SELECT_ALL(QLineEdit* control);

void FORM_CENTER(QWidget* form);
void FOCUS_NEXT(int key_code);
void FOCUS_PREV(int key_code);
void FORM_CLEAR();
// The same on any form, CUR_FORM and FIELD_COUNT untouched: empties its text boxes and the
// captions of its "lbl_" labels and returns the number of its text boxes and combo boxes.
std::int16_t FORM_CLEAR(QWidget* form);
// Asks whether to end the program; Yes closes the database and ends it. Returns true when
// the window is to stay open; while a job runs it stays open without a question.
bool EXIT_CONFIRM();
// The key-up handler of the text boxes: a field typed full is checked and left.
void AUTO_TAB(int key_code, int shift);

// Normalises the text of field `index` by its edit format and maximum length.
void FIELD_FORMAT(int index);

// The key filter for one character typed into a field of CUR_FORM (the field's mode from
// INPUT_MODE, its text as it would be before the character); a control that is not a
// field lets every key pass.
int filter_field_key(const QWidget* field, int code, const std::string& text);

}  // namespace forms
