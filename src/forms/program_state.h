// The program-wide variables of the forms back to their values at the program's start: the
// current form and its fields, the field check, the operator dialogs and their operator. A
// variable added to the forms is added here too; the test sites call it at their tear-down
// (the forms' only: each library resets its own).
#pragma once

namespace forms {

void reset_state();

}  // namespace forms
