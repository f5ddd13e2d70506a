// Sending: a local record file into message groups of a CII message file. Consecutive
// lines of one key form a group: its masters give the group header and the layouts, each
// line becomes one message, and a trailer counts them. A stopped conversion puts the CII
// message file back as it was before the call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "conversion/conversion_context.h"

namespace conversion {

// Encodes the local record file inFile, appending to the CII message file outFile. Errors
// travel in ctx.CONV_ERR_CODE; partnerCode, serialNo and result are not used.
void LOCAL_TO_CII_CONVERT(ConversionContext& ctx, const std::string& partnerCode,
                          std::int32_t serialNo, const std::filesystem::path& inFile,
                          const std::filesystem::path& outFile, std::string& result);

// Encodes one local record body (ctx.LOCAL_LINE) as message msgNo of the current group
// into `blocks` (its data blocks, ready to be written). False, with the error logged, when
// the message cannot be written (codes 5 and 6).
bool CII_MESSAGE_ENCODE(ConversionContext& ctx, std::int32_t msgNo, std::string& blocks);

}  // namespace conversion
