// The names of a run's work files: {SEQ8} is the run's number as eight digits with leading
// zeros, {CENTER12} the center code padded to twelve characters with every blank turned
// into "_" (one spelling for every name the program builds or hands to an outside program).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace jobs {

// The run's number as eight digits with leading zeros.
std::string SEQ8(std::int32_t run);

// "{SEQ8}_RCV_{CENTER12}" and "{SEQ8}_SND_{CENTER12}": the start of every name of the run.
std::string received_stem(std::int32_t run, const std::string& center_code);
std::string send_stem(std::int32_t run, const std::string& center_code);

// A folder value of EDI.ini joined to a name: the folder ends with "/" as EDI.ini gives it;
// one is put between when it does not.
std::string in_folder(const std::string& folder, const std::string& name);

// True when both name the same existing folder (links and "." / ".." resolved).
bool same_folder(const std::string& a, const std::string& b);

// True when both name the same file: two existing names of one file (links included), or
// the same path once links and "." / ".." are resolved.
bool same_file(const std::string& a, const std::string& b);

// A transfer request's serial number (a double) as a run number: rounded to a whole number;
// nothing when it is not finite or does not fit 32 bits.
std::optional<std::int32_t> run_of_serial(double serial);
// The serial number as a log line shows it ("123", "1.5", "nan").
std::string serial_text(double serial);

}  // namespace jobs
