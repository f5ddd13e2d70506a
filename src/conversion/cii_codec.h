// The entry of the CII codec, called by the conversion jobs: direction "1" encodes a local
// record file into message groups appended to a CII message file, direction "2" decodes a
// CII message file into local record files. It writes a start line to ERR.LOG and hands
// back "0000" or the four-digit code of the error that stopped the conversion. It starts by
// clearing the previous call's CONV_ERR_CODE, GROUP_BPID, GROUP_INFO_CLASS and FORMAT_INFO;
// afterwards the context holds those of the last group it met (empty when it met none).
//
// ERR.LOG is written in the context's log_folder; an empty one means the folder of the
// program's executable. A log that cannot be written ends the call with "9999", as does a
// failure no code covers (an input file that cannot be opened, a database error), which is
// logged as code 9999 with a short description.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/conversion_context.h"

namespace conversion {

// partnerCode is passed on and used by no conversion; mode "1" local to CII, "2" CII to
// local, any other mode converts nothing; result comes back "0000" or the code.
void CII_CODEC_MAIN(ConversionContext& ctx, const std::string& partnerCode, std::int32_t serialNo,
                    const std::string& mode, const std::string& inFile, const std::string& outFile,
                    std::string& result);

// The same on the program's context CONVERSION.
void CII_CODEC_MAIN(const std::string& partnerCode, std::int32_t serialNo, const std::string& mode,
                    const std::string& inFile, const std::string& outFile, std::string& result);

// The start line's message: "--K476585 start--", the serial number as eight digits with
// leading zeros (after a "-" when negative), two blanks and the date and time as
// yyyy/mm/dd h:mm:ss.
std::string codec_start_message(std::int32_t serialNo, const platform::ClockReading& at);

}  // namespace conversion
