// Golden files of the conversion tests in tests/conversion/golden/: compared byte for byte,
// CII message files and XML documents each kept with a hex dump next to it;
// EDI_UPDATE_GOLDEN=1 rewrites them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_db.h"

namespace conversion::testing_support {

inline std::filesystem::path golden_dir() {
    return testsupport::source_dir() / "tests" / "conversion" / "golden";
}

// A hex dump: offset, 16 bytes in hex, the printable ASCII of them.
inline std::string hex_dump(const std::string& data) {
    std::string out;
    char buf[32];
    for (std::size_t at = 0; at < data.size(); at += 16) {
        std::snprintf(buf, sizeof buf, "%08zx ", at);
        out += buf;
        std::string ascii;
        for (std::size_t i = 0; i < 16; ++i) {
            if (at + i < data.size()) {
                auto b = static_cast<unsigned char>(data[at + i]);
                std::snprintf(buf, sizeof buf, " %02x", b);
                out += buf;
                ascii.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.');
            } else {
                out += "   ";
            }
        }
        out += "  " + ascii + "\n";
    }
    return out;
}

inline bool updating() {
    const char* v = std::getenv("EDI_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

// CII message files and XML documents are kept with a hex dump next to them.
inline bool has_hex_dump(const std::string& name) {
    return name.ends_with(".cii") || name.ends_with(".xml");
}

// Compares with the golden file (writing it and its dump when updating).
inline void expect_golden(const std::string& name, const std::string& actual) {
    const auto path = golden_dir() / name;
    if (updating()) {
        testsupport::write_file(path, actual);
        if (has_hex_dump(name)) testsupport::write_file(path.string() + ".hex", hex_dump(actual));
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::string expected = testsupport::read_file(path);
    EXPECT_EQ(hex_dump(actual), hex_dump(expected)) << name;
    if (has_hex_dump(name)) {
        EXPECT_EQ(testsupport::read_file(path.string() + ".hex"), hex_dump(expected))
            << "the hex dump next to " << name << " is stale";
    }
}

}  // namespace conversion::testing_support
