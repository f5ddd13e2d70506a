// The codec's test site: the test site with the fixture format masters, a conversion context
// of its own whose ERR.LOG lies in the site's folder beside the files, and helpers that run
// the codec entry and read back what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "byte_vectors.h"
#include "conversion/cii_codec.h"
#include "core/database.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "support/site.h"
#include "support/test_db.h"

namespace conversion::testing_support {

// The key of a fixture line: class, own company OWNCOMPANY01, partner code.
inline std::string fixture_key(const std::string& info_class, const std::string& partner) {
    return "     " + info_class + "      " + "OWNCOMPANY01" + partner;
}

// A body of `length` blanks with texts put at 1-based places.
struct BodyBuilder {
    std::string body;
    explicit BodyBuilder(std::size_t length) : body(length, ' ') {}
    BodyBuilder& at(std::size_t pos, const std::string& cp932) {
        body.replace(pos - 1, cp932.size(), cp932);
        return *this;
    }
};

class CodecSite : public testsupport::Site {
  protected:
    CodecSite()
        : Site(testsupport::reset_conversion, {.seeds = {"db/fixtures/format_masters.sql"}}) {}
    void SetUp() override {
        Site::SetUp();
        ctx_.log_folder = dir_.path();
    }

    std::string run(const std::string& mode, const std::string& in, const std::string& out,
                    std::int32_t serial = 123) {
        std::string result = "?";
        CII_CODEC_MAIN(ctx_, "CENTER", serial, mode, (dir_ / in).string(), (dir_ / out).string(),
                       result);
        return result;
    }
    // Encodes local lines (CP932, without line ends) into out.cii; the result code.
    std::string encode(const std::vector<std::string>& lines, const std::string& out = "out.cii") {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        testsupport::write_file(dir_ / "in.loc", text);
        return run("1", "in.loc", out);
    }
    std::string decode(const std::string& cii, const std::string& out = "out.LOC") {
        testsupport::write_file(dir_ / "in.cii", cii);
        return run("2", "in.cii", out);
    }
    std::string file(const std::string& name) {
        auto p = dir_ / name;
        return std::filesystem::exists(p) ? testsupport::read_file(p) : std::string();
    }
    bool exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
    // The lines of ERR.LOG after its start line(s).
    std::vector<std::string> log_lines() {
        std::vector<std::string> lines;
        std::string text = file("ERR.LOG");
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t e = text.find("\r\n", at);
            if (e == std::string::npos) e = text.size();
            std::string line = text.substr(at, e - at);
            if (line.rfind("0000--K476585 start--", 0) != 0) lines.push_back(line);
            at = e + 2;
        }
        return lines;
    }
    // Splits a local file into its lines.
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t e = text.find("\r\n", at);
            if (e == std::string::npos) e = text.size();
            lines.push_back(text.substr(at, e - at));
            at = e + 2;
        }
        return lines;
    }

    ConversionContext ctx_;
};

}  // namespace conversion::testing_support
