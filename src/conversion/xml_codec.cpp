// The XML converter's entry: the results cleared, the start line, the direction by the
// input's extension, and the log's own failures.
#include "conversion/xml_codec.h"

#include <cstdio>

#include "conversion/xml_header.h"

namespace conversion {

std::string xml_codec_start_message(std::int32_t serialNo) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "--K476565 start--%08d", serialNo);
    return buf;
}

namespace {

bool is_cii_path(const std::string& path) {
    if (path.size() < 3) return false;
    std::string ext = path.substr(path.size() - 3);
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return ext == "CII";
}

}  // namespace

void XML_CODEC_MAIN(ConversionContext& ctx, const std::string& inPath, const std::string& outPath,
                    std::int32_t serialNo) {
    ctx.clear_results();
    // A document's header fields are stored onto a blank header.
    xml::header_blank(ctx.GROUP_HEADER);
    ctx.log.clear_failure();
    if (!ctx.log.open(ctx.log_directory())) {
        ctx.CONV_ERR_CODE = "9999";  // no conversion runs without its log
        return;
    }
    ctx.ERR_LOG_WRITE(0, xml_codec_start_message(serialNo), LogOnly::No);
    try {
        if (is_cii_path(inPath)) {
            CII_TO_XML_CONVERT(ctx, inPath, outPath);
        } else {
            XML_TO_CII_CONVERT(ctx, inPath, outPath);
        }
    } catch (const std::exception& e) {
        ctx.ERR_LOG_WRITE(err_code::Failure, std::string("DBエラー ") + e.what(), LogOnly::No);
    }
    ctx.log.close();
    if (ctx.log.failed()) ctx.CONV_ERR_CODE = "9999";  // lines of the conversion's log were lost
}

void XML_CODEC_MAIN(const std::string& inPath, const std::string& outPath, std::int32_t serialNo) {
    XML_CODEC_MAIN(CONVERSION, inPath, outPath, serialNo);
}

}  // namespace conversion
