// The entry of the XML converter, called by the conversion jobs: a CII message file (an input
// path ending in "CII", any case) becomes one XML message document, any other input an XML
// message document whose message groups are appended to a CII message file. It writes a start
// line to ERR.LOG; a stopped conversion leaves its code in CONV_ERR_CODE and the output file
// as it was. Afterwards the context holds the last group's XML_GROUP_BPID,
// XML_GROUP_INFO_CLASS and FORMAT_INFO (with XML文字コード "M"); each call clears them, and
// CONV_ERR_CODE, GROUP_BPID and GROUP_INFO_CLASS, at its start.
//
// Codes: 1 no format row, 3 no "E" rows or a storage mode without a block size, 5 and 6 a
// group or item the CII stream cannot carry, 7 a CII file that ends inside a record or group,
// 15 an item of length 0, 9999 anything else (with a log line naming the reason: a file that
// cannot be opened or written, a document that cannot be read or is refused, an unknown
// XML文字コード, a name that is no XML name, a database error, ERR.LOG that cannot be written).
// Log-only lines: 8 a record or message outside any group, 9 a bad length byte, 10 an element
// the layout does not hold, a group nested deeper than 1,024 levels or a value cut at its last
// whole character within 65535 bytes, 13 a group code with no group open, 9999 characters
// replaced by "?" (in the header or in an item).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "conversion/conversion_context.h"

namespace conversion {

void XML_CODEC_MAIN(ConversionContext& ctx, const std::string& inPath, const std::string& outPath,
                    std::int32_t serialNo);

// The same on the program's context CONVERSION.
void XML_CODEC_MAIN(const std::string& inPath, const std::string& outPath, std::int32_t serialNo);

// The start line's message: "--K476565 start--" and the serial number as eight digits.
std::string xml_codec_start_message(std::int32_t serialNo);

// The two directions (the log is open).
void CII_TO_XML_CONVERT(ConversionContext& ctx, const std::filesystem::path& inFile,
                        const std::filesystem::path& outFile);
void XML_TO_CII_CONVERT(ConversionContext& ctx, const std::filesystem::path& inPath,
                        const std::filesystem::path& outPath);

}  // namespace conversion
