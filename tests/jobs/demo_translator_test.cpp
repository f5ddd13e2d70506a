// The demo site's translator steps re-run through the stand-in translator: the demo's own
// data generation and class sections (read from scripts/demo) on a SQLite file as
// scripts/demo builds it, with the stand-in's settings file that the demo writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "demo_site.h"
#include "platform/cp932.h"

namespace {

// The lines of a section of the demo's EDI.ini, as scripts/demo writes them.
std::vector<std::string> demo_section(const std::string& name) {
    std::istringstream in(testsupport::read_file(testsupport::source_dir() / "scripts/demo"));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (inside && (line.empty() || line.front() == '[')) break;
        if (inside) lines.push_back(line);
        inside = inside || line == "[" + name + "]";
    }
    return lines;
}

class DemoTranslator : public jobs::testing_support::DemoSite {
  protected:
    void SetUp() override {
        lay_out({"db/demo_reprocess.py", "db/demo_package.py", "db/demo_translator.py"});
        const std::string translator = TRANSLATOR_STANDIN;
        std::string ini = "[PATH]\r\nPRPATH=" + site() + "/PARAM/\r\nJVCMDLINEKR=" + translator +
                          "\r\nJVCMDLINEKS=" + translator + "\r\nJVCMDLINEZS=" + translator +
                          "\r\nJVPATH=" + translator + "\r\nSTPATH=" + site() +
                          "/REGSTATUS/\r\nFL1102_FILE=" + site() + "/SND/\r\n";
        for (const char* section : {"JKBN_K_J", "JKBN_K_S", "JKBN_J_S"}) {
            ini += std::string("[") + section + "]\r\n";
            for (const std::string& line : demo_section(section)) ini += line + "\r\n";
        }
        testsupport::write_file(dir_ / "EDI.ini", platform::cp932::from_utf8(ini));
        // The settings file the demo writes beside its copy of the stand-in.
        ::setenv("EDI_TRANSLATOR_SETTINGS", (dir_ / "EDI/BIN/translator.ini").c_str(), 1);
        core::set_executable_path(site() + "/BIN/edi_history");
        core::BASE_DIR = dir_.path().string();
        core::OPERATOR = {};
        core::OPERATOR.担当者コード = "OP001";
        core::SETTING.JVSTPATH = site() + "/STATUS/";
        core::SETTING.VMX300_PATH = site() + "/VMX/";
    }
    void TearDown() override {
        ::unsetenv("EDI_TRANSLATOR_SETTINGS");
        DemoSite::TearDown();
    }
};

TEST_F(DemoTranslator, TheRegistrationAndExtractionRunsWorkWhenReRun) {
    const std::int64_t ext_mat = last_run(), ext_asm = ext_mat - 1, reg_mat = ext_mat - 2,
                       reg_asm = ext_mat - 3;
    for (std::int64_t run : {reg_asm, reg_mat}) {
        SCOPED_TRACE(run);
        std::vector<core::HistoryStep> steps = rerun(run, "41");
        ASSERT_EQ(steps.size(), 1u) << log;
        EXPECT_EQ(steps[0].処理種別, "41");
        EXPECT_EQ(steps[0].終了コード, "0000") << log;
        EXPECT_EQ(steps[0].取引情報区分, "1001");
        EXPECT_EQ(steps[0].入力レコード数, 2);
    }
    struct Case {
        std::int64_t run;
        std::string extraction_rows;  // partner/class per step "42"
        std::string conversion_rows;  // class per step "32"
    };
    for (const Case& c :
         {Case{ext_asm, "K10001/1001 K10001/2001 K10002/1001 K10002/2001 ", "1001 2001 "},
          Case{ext_mat, "Z50001/1001 ", "1001 "}}) {
        SCOPED_TRACE(c.run);
        std::string extraction, conversion;
        for (const core::HistoryStep& s : rerun(c.run, "42")) {
            if (s.処理種別 == "42") extraction += s.相手先企業コード + "/" + s.取引情報区分 + " ";
            if (s.処理種別 == "32") conversion += s.取引情報区分 + " ";
            if (s.処理種別 == "42" || s.処理種別 == "32") {
                EXPECT_EQ(s.終了コード, "0000") << log;
            }
        }
        EXPECT_EQ(extraction, c.extraction_rows) << log;
        EXPECT_EQ(conversion, c.conversion_rows) << log;
    }
    EXPECT_TRUE(port_.messages.empty());
}

}  // namespace
