// What the widget tests of the forms and the screens share: the [Setting0] style values of a
// test site, a scripted operator that records the end of the program instead of ending it,
// and the options of their sites (the clock at 2024-06-01 12:00:00, the end recorded).
#pragma once

#include "core/settings.h"
#include "support/scripted_operator_port.h"
#include "support/site.h"

namespace forms_test {

using testsupport::RecordingPort;

inline testsupport::SiteOptions widget_site_options() {
    return {.seeds = {}, .time = {{2024, 6, 1}, {12, 0, 0}}, .program_end_throws = false};
}

constexpr double kBack = 0xFFFFFF;   // white
constexpr double kFocus = 0x00FFFF;  // yellow (0x00BBGGRR)

inline void set_style_values() {
    auto& s = core::SETTING;
    s = core::SETTING_REC{};
    s.FormBackColor = "12632256";  // 0xC0C0C0
    s.TextBackColor = kBack;
    s.TextFocusColor = kFocus;
    s.TextForeColor = 0;
    s.LabelBackColor = 0xE0E0E0;
    s.LabelForeColor = 0x800000;
    s.TitleBackColor = 0x808000;
    s.TitleForeColor = 0xFFFFFF;
    for (auto* name : {&s.TextFontName, &s.LabelFontName, &s.TitleFontName}) *name = "IPAGothic";
    for (auto* size : {&s.TextFontSize, &s.LabelFontSize, &s.TitleFontSize}) *size = "10";
    for (auto* flag :
         {&s.TextFontBold, &s.TextFontItalic, &s.TextFontStrikethru, &s.TextFontUnderline,
          &s.LabelFontBold, &s.LabelFontItalic, &s.LabelFontStrikethru, &s.LabelFontUnderline,
          &s.TitleFontBold, &s.TitleFontItalic, &s.TitleFontStrikethru, &s.TitleFontUnderline}) {
        *flag = "False";
    }
}

}  // namespace forms_test
