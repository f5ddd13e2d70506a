// The codec entry: the start line, the conversion of the requested direction and the
// result code.
#include "conversion/cii_codec.h"

#include <cstdio>

#include "conversion/cii_decoder.h"
#include "conversion/cii_encoder.h"
#include "platform/clock.h"

namespace conversion {

std::string codec_start_message(std::int32_t serialNo, const platform::ClockReading& at) {
    // Eight digits with leading zeros, after the sign of a negative number ("-00000123").
    const std::int64_t serial = serialNo;
    char buf[96];
    std::snprintf(buf, sizeof buf, "--K476585 start--%s%08lld  %04d/%02d/%02d %d:%02d:%02d",
                  serial < 0 ? "-" : "", static_cast<long long>(serial < 0 ? -serial : serial),
                  at.date.year, at.date.month, at.date.day, at.time.hour, at.time.minute,
                  at.time.second);
    return buf;
}

void CII_CODEC_MAIN(ConversionContext& ctx, const std::string& partnerCode, std::int32_t serialNo,
                    const std::string& mode, const std::string& inFile, const std::string& outFile,
                    std::string& result) {
    result = "0000";
    // Nothing of the previous call is taken for this one's.
    ctx.clear_results();
    ctx.log.clear_failure();
    if (!ctx.log.open(ctx.log_directory())) {
        ctx.CONV_ERR_CODE = "9999";  // no conversion runs without its log
        result = ctx.CONV_ERR_CODE;
        return;
    }
    ctx.ERR_LOG_WRITE(0, codec_start_message(serialNo, platform::now()), LogOnly::No);
    try {
        if (mode == "1") {
            LOCAL_TO_CII_CONVERT(ctx, partnerCode, serialNo, inFile, outFile, result);
        } else if (mode == "2") {
            CII_TO_LOCAL_CONVERT(ctx, partnerCode, serialNo, inFile, outFile, result);
        }
    } catch (const std::exception& e) {
        ctx.ERR_LOG_WRITE(err_code::Failure, std::string("DBエラー ") + e.what(), LogOnly::No);
    }
    if (!ctx.CONV_ERR_CODE.empty()) result = ctx.CONV_ERR_CODE;
    ctx.log.close();
    if (ctx.log.failed()) {
        ctx.CONV_ERR_CODE = "9999";  // lines of the conversion's log were lost
        result = ctx.CONV_ERR_CODE;
    }
}

void CII_CODEC_MAIN(const std::string& partnerCode, std::int32_t serialNo, const std::string& mode,
                    const std::string& inFile, const std::string& outFile, std::string& result) {
    CII_CODEC_MAIN(CONVERSION, partnerCode, serialNo, mode, inFile, outFile, result);
}

}  // namespace conversion
