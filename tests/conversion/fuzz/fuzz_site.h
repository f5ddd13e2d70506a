// What the conversion's fuzz targets share: the fixture format masters in a SQLite database
// reached through the real ODBC driver, a work folder, and one conversion of the fuzzer's
// bytes with the log open as the entry keeps it. No input may crash or hang the converter or
// make it read past a buffer or outside its input, and a stop is always reported by a
// four-digit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conversion/conversion_context.h"
#include "core/database.h"
#include "support/test_db.h"

namespace fuzz_site {

namespace fs = std::filesystem;

struct Site {
    testsupport::TestDatabase db{testsupport::Engine::SQLite, {"db/fixtures/format_masters.sql"}};
    testsupport::TempDir dir;
};

inline Site& site() {
    static Site s;
    return s;
}

inline void connect() {
    core::RDO_CONN = platform::odbc::Connection::open(site().db.connection_string());
}

inline bool is_code(const std::string& s) {
    if (s.size() != 4) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Converts the bytes, taken as the input file `in_name`, into `out_name`.
template <typename Convert>
void convert(const std::uint8_t* data, std::size_t size, const char* in_name, const char* out_name,
             Convert convert) {
    const fs::path in = site().dir / in_name;
    const fs::path out = site().dir / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    testsupport::write_file(in, std::string(reinterpret_cast<const char*>(data), size));
    conversion::ConversionContext ctx;
    ctx.log_folder = out;
    ctx.log.open(out);
    convert(ctx, in, out / out_name);
    ctx.log.close();
    if (!ctx.CONV_ERR_CODE.empty() && !is_code(ctx.CONV_ERR_CODE)) std::abort();
}

}  // namespace fuzz_site
