// Fuzz target of the CII-to-local decoder: any bytes, taken as a CII message file, are
// decoded against the fixture format masters in a SQLite database reached through the real
// ODBC driver. No input may crash or hang the decoder or make it read past a buffer, and a
// stop is always reported by a four-digit code.
#include <string>

#include "conversion/cii_decoder.h"
#include "fuzz_site.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_site::connect();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_site::convert(data, size, "in.CII", "R.LOC",
                       [](conversion::ConversionContext& ctx, const std::filesystem::path& in,
                          const std::filesystem::path& out) {
                           std::string result = "0000";
                           conversion::CII_TO_LOCAL_CONVERT(ctx, "", 1, in, out, result);
                       });
    return 0;
}
