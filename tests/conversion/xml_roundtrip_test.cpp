// Round trip of the XML converter over the codec's generated files: every CII message file
// that the codec encodes from generated local record files goes to an XML document and back
// to the same bytes, in each of the three document encodings, through the real ODBC path on
// SQLite and the fixture format masters; every document written is well-formed to xmllint
// and to Python's XML parser, and ERR.LOG holds nothing but the start lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conversion/cii_codec.h"
#include "conversion/format_master.h"
#include "conversion/local_record.h"
#include "conversion/xml_codec.h"
#include "core/database.h"
#include "fixture_groups.h"
#include "generated_local_lines.h"
#include "platform/clock.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;

using Group = generated::FixtureGroup;

class XmlRoundTrip : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<testsupport::TestDatabase>(
            testsupport::Engine::SQLite,
            std::vector<std::string>{"db/fixtures/format_masters.sql"});
        core::RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
        ASSERT_NO_THROW(groups_ = generated::fixture_groups_load());
        for (const auto& g : groups_) {
            // The first item of number 240 or more always has a value: the codec switches to
            // two-byte tags at it even when it has none, and a document has no trace of an
            // item left out.
            for (std::int32_t i = 1; i <= g->cii.count(); ++i) {
                const auto& r = g->cii(i);
                if (!r.is_group() && r.項目No >= 240) {
                    g->lines->always_filled.push_back(r.対応項目通番);
                    break;
                }
            }
        }
    }

    static void TearDownTestSuite() {
        groups_.clear();
        core::RDO_CONN.close();
        db_.reset();
    }

    void SetUp() override {
        // Each group header gets a creation time of its own: two groups with equal headers
        // that fill every field would be read back as one group.
        platform::set_clock([] {
            static int tick = 0;
            ++tick;
            return platform::ClockReading{{2002, 11, 25},
                                          {tick / 3600 % 24, tick / 60 % 60, tick % 60}};
        });
    }
    void TearDown() override { platform::set_clock({}); }

    static void use_encoding(const std::string& letter) {
        db_->connect().execute("UPDATE \"FL1902フォーマット情報マスタ\" SET \"XML文字コード\" = ?",
                               {letter});
    }

    // Encodes `lines` with the codec into a CII file, converts it to an XML document and back;
    // the CII file that comes back must be the same bytes. The document is kept as `doc`.
    void round_trip(const std::vector<std::string>& lines, const fs::path& doc,
                    const std::string& what) {
        const fs::path dir = work_.path() / "run";
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string local;
        for (const auto& l : lines) local += l + "\r\n";
        testsupport::write_file(dir / "SND.LOC", local);
        conversion::ConversionContext ctx;
        ctx.log_folder = dir;
        std::string result;
        conversion::CII_CODEC_MAIN(ctx, "", 1, "1", (dir / "SND.LOC").string(),
                                   (dir / "SND.CII").string(), result);
        ASSERT_EQ(result, "0000") << what;
        conversion::XML_CODEC_MAIN(ctx, (dir / "SND.CII").string(), doc.string(), 7);
        ASSERT_EQ(ctx.CONV_ERR_CODE, "") << what << "\n" << testsupport::read_file(dir / "ERR.LOG");
        conversion::XML_CODEC_MAIN(ctx, doc.string(), (dir / "BACK.CII").string(), 8);
        ASSERT_EQ(ctx.CONV_ERR_CODE, "") << what << "\n" << testsupport::read_file(dir / "ERR.LOG");
        const std::string sent = testsupport::read_file(dir / "SND.CII");
        const std::string back = testsupport::read_file(dir / "BACK.CII");
        if (sent != back) {
            std::size_t at = 0;
            while (at < sent.size() && at < back.size() && sent[at] == back[at]) ++at;
            FAIL() << what << ": " << sent.size() << " bytes sent, " << back.size()
                   << " back, first difference at byte " << at;
        }
        std::string log = testsupport::read_file(dir / "ERR.LOG");
        for (std::size_t from = 0; from < log.size();) {
            std::size_t end = log.find("\r\n", from);
            ASSERT_EQ(log.substr(from, 4), "0000") << what << ": " << log.substr(from, end - from);
            from = end + 2;
        }
    }

    // Every document of the folder is well-formed to xmllint and to Python's parser (which
    // reads Shift_JIS and ISO-2022-JP through its own codecs).
    static void expect_well_formed(const fs::path& folder) {
        const std::string lint = "xmllint --noout " + (folder / "*.xml").string() + " 2>&1";
        EXPECT_EQ(std::system(lint.c_str()), 0) << lint;
        const fs::path script = testsupport::source_dir() / "tests/conversion/xml_well_formed.py";
        const std::string py = "python3 " + script.string() + " " + folder.string();
        EXPECT_EQ(std::system(py.c_str()), 0) << py;
    }

    static std::unique_ptr<testsupport::TestDatabase> db_;
    static std::vector<std::unique_ptr<Group>> groups_;
    testsupport::TempDir work_;
};

std::unique_ptr<testsupport::TestDatabase> XmlRoundTrip::db_;
std::vector<std::unique_ptr<Group>> XmlRoundTrip::groups_;

TEST_F(XmlRoundTrip, GeneratedFilesComeBackByteForByteInEveryEncoding) {
    const char* env = std::getenv("EDI_XML_ROUNDTRIP_FILES");
    const int files = env ? std::atoi(env) : 150;
    for (const std::string letter : {"M", "U", "S"}) {
        use_encoding(letter);
        const fs::path docs = work_.path() / ("docs" + letter);
        fs::create_directories(docs);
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
                for (int i = 0; i < count; ++i) lines.push_back(g->lines->line(rng, fill, empty));
            }
            round_trip(lines, docs / (std::to_string(f) + ".xml"),
                       "encoding " + letter + ", file " + std::to_string(f));
            if (HasFatalFailure()) return;
        }
        expect_well_formed(docs);
    }
    use_encoding("M");
}

// Full messages of every layout, the long one (a long-form message over several blocks)
// among them, in every encoding.
TEST_F(XmlRoundTrip, FullMessagesOfEveryLayout) {
    std::mt19937_64 rng(5);
    for (const std::string letter : {"M", "U", "S"}) {
        use_encoding(letter);
        const fs::path docs = work_.path() / ("full" + letter);
        fs::create_directories(docs);
        int n = 0;
        for (const auto& g : groups_) {
            std::vector<std::string> lines = {g->lines->line(rng, 1.0, 0.0),
                                              g->lines->line(rng, 1.0, 0.0)};
            // A message without values, where no item switches the tag mode unseen.
            if (g->lines->always_filled.empty()) {
                lines.push_back(g->lines->key() + g->lines->template_body());
            }
            round_trip(lines, docs / (std::to_string(n++) + ".xml"),
                       g->info_class + " in " + letter);
            if (HasFatalFailure()) return;
        }
        expect_well_formed(docs);
        if (std::getenv("EDI_XML_KEEP"))
            fs::copy(docs, std::getenv("EDI_XML_KEEP") + letter, fs::copy_options::recursive);
    }
    use_encoding("M");
}

}  // namespace
