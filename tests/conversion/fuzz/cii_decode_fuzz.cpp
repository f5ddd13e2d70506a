// Fuzz target of the CII-to-local decoder: any bytes, taken as a CII message file, are
// decoded against the fixture format masters in a SQLite database reached through the real
// ODBC driver. No input may crash or hang the decoder or make it read past a buffer, and a
// stop is always reported by a four-digit code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conversion/cii_decoder.h"
#include "conversion/conversion_context.h"
#include "core/database.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;

// The database and the work folder, made once for the whole run.
struct Site {
    testsupport::TestDatabase db{testsupport::Engine::SQLite, {"db/fixtures/format_masters.sql"}};
    testsupport::TempDir dir;
};

Site& site() {
    static Site s;
    return s;
}

bool is_code(const std::string& s) {
    if (s.size() != 4) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    core::RDO_CONN = platform::odbc::Connection::open(site().db.connection_string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path in = site().dir / "in.CII";
    const fs::path out = site().dir / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    testsupport::write_file(in, std::string(reinterpret_cast<const char*>(data), size));

    conversion::ConversionContext ctx;
    ctx.log_folder = out;
    ctx.log.open(out);  // kept open for the conversion, as the codec's entry does
    std::string result = "0000";
    conversion::CII_TO_LOCAL_CONVERT(ctx, "", 1, in, out / "R.LOC", result);
    ctx.log.close();
    if (!ctx.CONV_ERR_CODE.empty() && !is_code(ctx.CONV_ERR_CODE)) std::abort();
    return 0;
}
