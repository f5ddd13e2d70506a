// The manual hand-over of the assembly makers whose transfer method is "W": the operator
// brings a received file in through an open dialog, or puts the run's send file where it
// will be collected through a save dialog. The partner-side path of the control row only
// proposes where the dialogs start.
#pragma once

#include <string>

namespace jobs {

struct HANDOVER_REC {
    std::string センターコード;    // center code of the run
    double 通番 = 0;               // serial number of the run (a whole number)
    std::string 送受信種別;        // "S", "s", "Ｓ", "ｓ" send; "R", "r", "Ｒ", "ｒ" receive
    std::string 送受信データ形式;  // the data-format letter (DATA_FORMAT_EXT)
    std::string ファイルパス;      // partner-side path proposed to the operator
    std::string RESULT;            // out: "0000" success, "9999" failure
};

// The partner-side path of the current hand-over: first the folder of ファイルパス, after a
// receive dialog the chosen file.
extern std::string HANDOVER_PATH;

// A receive moves the file chosen in the open dialog onto the receive work file
// (EDIINFIL/{SEQ8}_RCV_{CENTER12}.{ext}); a send copies the send work file
// (EDIOUTFIL/{SEQ8}_SND_{CENTER12}.{ext}) to the place chosen in the save dialog, which
// comes back after each cancel. ファイルパス is split at its last "/" into the start folder
// and the proposed name; a path without "/" is a proposed name only. RESULT "0000" when
// done; "9999" for an unknown format or direction (no dialog), a center code that cannot
// stand in a file name, a missing send work file (no dialog), a cancelled receive, and a
// move or copy that fails (the chosen file and the work file itself among them).
void MANUAL_FILE_TRANSFER(HANDOVER_REC& request);

// The open and save dialogs of the operator port with the proposed name in `file_name`:
// true with `chosen_path` (and, for the open dialog, `file_name`) the chosen full path,
// blanks around it removed; false with both set to "" when the operator cancels.
bool OPEN_FILE_DIALOG(const std::string& start_folder, std::string& chosen_path,
                      std::string& file_name);
bool SAVE_FILE_DIALOG(const std::string& start_folder, std::string& chosen_path,
                      std::string& file_name);

}  // namespace jobs
