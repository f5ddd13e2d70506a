// Start-up of the program: Main, the system initialisation and the two hand-overs to the
// screens (styling the main window, starting it), which the screens register as hooks.
#pragma once

#include <functional>
#include <string>

namespace core {

// FORM_STYLE_SET on the main window; returns true when the style was applied. Until the
// screens register it, styling is skipped.
void set_form_style_hook(std::function<bool()> hook);
// HIST_SCREEN_START: starts the main window with the program's whole command line.
void set_screen_start_hook(std::function<void(const std::string& command_line)> hook);

// The program's entry: SYSTEM_INIT, then the main window's start. Until the screens register
// their start, Main takes the operator code from the command line itself.
void Main(const std::string& command_line);
// True once the screens have registered HIST_SCREEN_START.
bool has_screen_start_hook();

// INI_READ_ENV, MACHINE_INFO_GET, DB_CONNECT, INI_READ_SETTING, FORM_STYLE_SET; each step
// that fails shows its message and ends the program through the operator port.
void SYSTEM_INIT();

void INI_READ_ENV();
// Reads the settings, then removes the leftovers of killed writes (LEFTOVER_FILES_REMOVE).
void INI_READ_SETTING();
// Removes from the work folders (EDIINFIL, EDIOUTFIL) and the archive folder (OLD_FILE) the
// temporary files that writers of this machine left when they were killed; never one that a
// running program still writes.
void LEFTOVER_FILES_REMOVE();
void MACHINE_INFO_GET();
// Sets LOGIN_STATUS "00" and OPERATOR.担当者コード from the whole command line, blanks removed.
// A code holding an apostrophe or a control character is refused: "オペレータ入力エラー" and
// the program ends (the code is later written between apostrophes into the translator's
// parameter file). An empty command line gives an empty code and no message.
void OPERATOR_FROM_COMMAND(const std::string& command_line);
// An operator code goes between apostrophes into the translator's parameter file: false for
// a code holding an apostrophe or a control character (C0, DEL, C1), which could break out
// of that value.
bool is_safe_operator_code(const std::string& code);
// The text before the first NUL; "" when there is none or it comes first.
std::string STR_CUT_NULL(const std::string& text);

}  // namespace core
