// Round trip of the CII codec over generated local record files: every file of lines in the
// form the decoder writes, encoded into a CII message file and decoded again, gives back
// the same lines byte for byte, class by class, through the real ODBC path on SQLite and
// the fixture format masters; ERR.LOG holds nothing but the start lines and the "B" items
// that the decoder does not convert.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conversion/cii_codec.h"
#include "conversion/format_master.h"
#include "conversion/local_record.h"
#include "core/database.h"
#include "fixture_groups.h"
#include "generated_local_lines.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;

using Group = generated::FixtureGroup;

class RoundTrip : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<testsupport::TestDatabase>(
            testsupport::Engine::SQLite,
            std::vector<std::string>{"db/fixtures/format_masters.sql"});
        core::RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
        ASSERT_NO_THROW(groups_ = generated::fixture_groups_load());
    }

    static void TearDownTestSuite() {
        groups_.clear();
        core::RDO_CONN.close();
        db_.reset();
    }

    // Encodes `lines` as a local record file (as two files, the first `split` lines and the
    // rest, encoded one after the other into the same CII file, when split is not 0) and
    // decodes the CII file again; compares the decoded files, one per class, with the lines
    // of that class. Failures name `what`.
    void round_trip(const std::vector<std::string>& lines, const std::string& what,
                    std::size_t split = 0) {
        const fs::path dir = work_.path() / "run";
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<std::string> contents(split == 0 ? 1 : 2);
        std::map<std::string, std::vector<std::string>> by_class;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            contents[split != 0 && i >= split ? 1 : 0] += lines[i] + "\r\n";
            if (!conversion::is_blank_line(lines[i])) {
                by_class[std::string(conversion::local_key_of(lines[i]).info_class)].push_back(
                    lines[i]);
            }
        }

        conversion::ConversionContext ctx;
        ctx.log_folder = dir;
        std::string result;
        for (std::size_t f = 0; f < contents.size(); ++f) {
            const fs::path local = dir / ("SND" + std::to_string(f + 1) + ".LOC");
            testsupport::write_file(local, contents[f]);
            conversion::CII_CODEC_MAIN(ctx, "", 1, "1", local.string(), (dir / "SND.CII").string(),
                                       result);
            ASSERT_EQ(result, "0000") << what << "\n" << testsupport::read_file(dir / "ERR.LOG");
        }
        conversion::CII_CODEC_MAIN(ctx, "", 1, "2", (dir / "SND.CII").string(),
                                   (dir / "RCV.LOC").string(), result);
        ASSERT_EQ(result, "0000") << what << "\n" << testsupport::read_file(dir / "ERR.LOG");

        for (const auto& [cls, expected] : by_class) {
            std::vector<std::string> got;
            conversion::LocalRecordReader reader(dir / ("RCV" + cls + ".LOC"));
            std::string_view line;
            while (reader.next_line(line)) got.emplace_back(line);
            ASSERT_EQ(got.size(), expected.size()) << what << " class " << cls;
            for (std::size_t i = 0; i < got.size(); ++i) {
                if (got[i] == expected[i]) continue;
                std::size_t at = first_difference(got[i], expected[i]);
                FAIL() << what << ", class " << cls << ", line " << i + 1 << " (of "
                       << got[i].size() << " bytes, expected " << expected[i].size()
                       << "): first difference at byte " << at + 1 << "\n  got      "
                       << window(got[i], at) << "\n  expected " << window(expected[i], at);
            }
        }
        expect_quiet_log(dir / "ERR.LOG", what);
    }

    // The bytes around a place, in hex.
    static std::string window(const std::string& s, std::size_t at) {
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        std::size_t from = at < 16 ? 0 : at - 16;
        for (std::size_t i = from; i < s.size() && i < at + 24; ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (i == at) out += '[';
            out += digits[c >> 4];
            out += digits[c & 15];
            out += i == at ? "] " : " ";
        }
        return out;
    }

    static std::size_t first_difference(const std::string& a, const std::string& b) {
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        return i;
    }

    // Only the start lines (0000) and the unconverted "B" items (0021) may be logged.
    static void expect_quiet_log(const fs::path& log, const std::string& what) {
        std::string text = testsupport::read_file(log);
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t end = text.find("\r\n", from);
            if (end == std::string::npos) end = text.size();
            std::string code = text.substr(from, 4);
            ASSERT_TRUE(code == "0000" || code == "0021")
                << what << ": " << text.substr(from, end - from);
            from = end + 2;
        }
    }

    static std::unique_ptr<testsupport::TestDatabase> db_;
    static std::vector<std::unique_ptr<Group>> groups_;
    testsupport::TempDir work_;
};

std::unique_ptr<testsupport::TestDatabase> RoundTrip::db_;
std::vector<std::unique_ptr<Group>> RoundTrip::groups_;

// Every layout with no value at all, with every item and occurrence filled, and half-full.
TEST_F(RoundTrip, EmptyFullAndHalfFullMessagesOfEveryLayout) {
    std::mt19937_64 rng(4);
    for (const auto& g : groups_) {
        std::vector<std::string> lines = {
            g->lines->key() + g->lines->template_body(),
            g->lines->line(rng, 1.0, 0.0),
            g->lines->line(rng, 0.5, 0.3),
            g->lines->line(rng, 1.0, 0.0),
        };
        round_trip(lines, g->info_class + "/" + g->partner);
        if (HasFatalFailure()) return;
    }
}

// A full message of the long layout makes a long-form message over several 32001-byte blocks.
TEST_F(RoundTrip, FullLongLayoutGivesALongFormMessage) {
    std::mt19937_64 rng(5);
    const Group& g = *groups_[4];
    ASSERT_EQ(g.info_class, "3001");
    round_trip({g.lines->line(rng, 1.0, 0.0)}, "long form");
    std::string cii = testsupport::read_file(work_.path() / "run" / "SND.CII");
    ASSERT_GT(cii.size(), 251u + 32001u);
    EXPECT_EQ(cii.substr(251, 2), "1D");
    EXPECT_EQ(cii.substr(251 + 7, 3), "\x80\x80\xF7");
}

// Thousands of files, each of several groups (keys coming back, blank lines between), some
// of them as two local files encoded into one CII file.
TEST_F(RoundTrip, GeneratedFilesComeBackByteForByte) {
    const char* env = std::getenv("EDI_ROUNDTRIP_FILES");
    const int files = env ? std::atoi(env) : 2000;
    const std::uint64_t seed = 20021125;
    std::mt19937_64 rng(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int f = 0; f < files; ++f) {
        std::vector<std::string> lines;
        const int runs = 1 + pick(4);
        for (int r = 0; r < runs; ++r) {
            Group* g =
                groups_[static_cast<std::size_t>(pick(static_cast<int>(groups_.size())))].get();
            if (g->heavy && pick(10) != 0) g = groups_[0].get();
            const int count = 1 + pick(4);
            const double fill = std::uniform_real_distribution<double>(0.05, 1.0)(rng);
            const double empty = std::uniform_real_distribution<double>(0.0, 0.6)(rng);
            for (int i = 0; i < count; ++i) {
                lines.push_back(g->lines->line(rng, fill, empty));
                if (pick(15) == 0) lines.push_back(pick(2) ? "" : "   ");
            }
        }
        // Every fifth file goes in as two local files appended to one CII file.
        const std::size_t split =
            f % 5 == 4 ? static_cast<std::size_t>(pick(static_cast<int>(lines.size()))) : 0;
        round_trip(lines, "file " + std::to_string(f) + " of seed " + std::to_string(seed), split);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
