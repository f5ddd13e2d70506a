// A job site with the EDI translator's side: EDI.ini with the [PATH] keys and class
// sections of the translator jobs, the parameter and status folders, the operator, and the
// stand-in translator (a real program) with its own settings file, store and source.
#pragma once

#include <cstdlib>
#include <map>

#include "job_site.h"
#include "jobs/job.h"
#include "jobs/work_files.h"
#include "platform/cp932.h"

namespace jobs::testing_support {

class TranslatorSite : public JobSite {
  protected:
    void SetUp() override {
        // A fresh site also when a case table sets the fixture up again in the same folder.
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
            std::filesystem::remove_all(e.path());
        }
        JobSite::SetUp();
        for (const char* d : {"PARAM", "STATUS", "REGSTATUS", "STORE", "SOURCE", "VMX"}) {
            std::filesystem::create_directories(dir_ / d);
        }
        core::set_executable_path((dir_ / "EDI/BIN/edi_history").string());
        core::BASE_DIR = dir_.path().string();
        core::SETTING.JVSTPATH = folder("STATUS");
        core::SETTING.VMX300_PATH = folder("VMX");
        core::OPERATOR = {};
        core::OPERATOR.担当者コード = "OP001";
        path_keys = {{"PRPATH", folder("PARAM")},    {"JVCMDLINEKR", translator()},
                     {"JVCMDLINEKS", translator()},  {"JVCMDLINEZS", translator()},
                     {"JVPATH", translator()},       {"STPATH", folder("REGSTATUS")},
                     {"FL1102_FILE", folder("SND")}, {"EDIINFIL", rcv().string() + "/"}};
        sections = {{"JKBN_K_J", {"1001", "1002"}}, {"JKBN_K_S", {"1001"}}, {"JKBN_J_S", {"1001"}}};
        translator_settings = {{"EDI_IN", rcv().string() + "/"},
                               {"EDI_OUT", snd().string() + "/"},
                               {"STORE", folder("STORE")},
                               {"SOURCE", folder("SOURCE")},
                               {"PARAM_DIR", folder("PARAM")},
                               {"STATUS_DIR", folder("REGSTATUS")},
                               {"TRANSCRIPT", (dir_ / "transcript.txt").string()}};
        write_settings();
        ::setenv("EDI_TRANSLATOR_SETTINGS", (dir_ / "translator.ini").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("EDI_TRANSLATOR_SETTINGS");
        JobSite::TearDown();
    }

  public:  // the case tables arrange a site through these
    std::string folder(const std::string& name) const { return (dir_ / name).string() + "/"; }
    static std::string translator() { return TRANSLATOR_STANDIN; }

    // EDI.ini (CP932) and the stand-in's settings from the maps below.
    void write_settings() {
        std::string ini = "[PATH]\r\n";
        for (const auto& [k, v] : path_keys) ini += k + "=" + v + "\r\n";
        for (const auto& [name, entries] : sections) {
            ini += "[" + name + "]\r\n";
            for (const std::string& e : entries) ini += e + "\r\n";
        }
        testsupport::write_file(dir_ / "EDI.ini", platform::cp932::from_utf8(ini));
        std::string t = "[translator]\n";
        for (const auto& [k, v] : translator_settings) t += k + "=" + v + "\n";
        testsupport::write_file(dir_ / "translator.ini", t);
    }

    void add_partners(const std::string& center, const std::vector<std::string>& companies) {
        auto c = db_->connect();
        for (const std::string& company : companies) {
            c.execute(
                R"(INSERT INTO "FL1915センタ利用企業マスタ" ("センターコード", "相手先企業コード")
                   VALUES (?, ?))",
                {center, company});
        }
    }
    void add_send_classes(const std::string& company, const std::vector<std::string>& classes) {
        auto c = db_->connect();
        for (const std::string& info_class : classes) {
            c.execute(
                R"(INSERT INTO "FL1914利用情報区分マスタ" ("相手先企業コード", "送受信種別",
                                                        "情報区分コード") VALUES (?, 'S', ?))",
                {company, info_class});
        }
    }

    std::string run_job(const Job& job, const std::string& center, std::int32_t run) {
        std::string code = "????";
        ::testing::internal::CaptureStderr();
        job(center, run, code);
        log = ::testing::internal::GetCapturedStderr();
        return code;
    }
    // What the stand-in saw, in the order of its runs ("" when it never ran).
    std::string transcript() const {
        std::error_code ec;
        if (!std::filesystem::exists(dir_ / "transcript.txt", ec)) return "";
        return testsupport::read_file(dir_ / "transcript.txt");
    }
    int translator_runs() const {
        const std::string t = transcript();
        int n = 0;
        for (std::size_t at = t.find("args: "); at != std::string::npos;
             at = t.find("args: ", at + 1)) {
            ++n;
        }
        return n;
    }

    std::map<std::string, std::string> path_keys;
    std::map<std::string, std::vector<std::string>> sections;
    std::map<std::string, std::string> translator_settings;
    std::string log;
};

// The golden local record files of the conversion tests.
inline std::string golden(const std::string& name) {
    return testsupport::read_file(testsupport::source_dir() / "tests" / "conversion" / "golden" /
                                  name);
}

}  // namespace jobs::testing_support
