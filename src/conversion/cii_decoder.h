// Receiving: a CII message file into local record files, one file per information class.
// The record loop reads group headers (format lookups, the group's blank local body, the
// output file), data records (one message a line) and trailers; each message's stream is
// decoded item by item into its place in the local line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "conversion/conversion_context.h"

namespace conversion {

// Decodes the CII message file inFile; the local files are named from outFile with the
// group's information class put in before the extension of its file name (after the name
// when it has no "."). Errors travel in ctx.CONV_ERR_CODE; partnerCode, serialNo and result
// are not used.
void CII_TO_LOCAL_CONVERT(ConversionContext& ctx, const std::string& partnerCode,
                          std::int32_t serialNo, const std::filesystem::path& inFile,
                          const std::filesystem::path& outFile, std::string& result);

// The local file of an information class: the class inserted at the first "." of the file
// name (never of a folder name), or appended to a name without one. A "/" in the class
// becomes "_".
std::filesystem::path local_output_name(const std::filesystem::path& outFile,
                                        std::string_view info_class);

// Builds the group's blank local body from ctx.LOCAL_ITEMS into ctx.LOCAL_LINE_TEMPLATE
// and ctx.LOCAL_BODY_LEN. False when the body would be larger than a line may be.
bool LOCAL_TEMPLATE_BUILD(ConversionContext& ctx);

// Writes value into the line at the 1-based byte position, replacing as many bytes as it
// has, but never past the line's end: a value that does not fit is cut there on a character
// boundary. False when it had to be cut (or lay wholly beyond the line).
bool LOCAL_LINE_PUT(std::string& line, std::int64_t pos, std::string_view value);

// The longest local line body the codec handles.
inline constexpr std::int64_t LOCAL_BODY_MAX = 16 << 20;

}  // namespace conversion
