// The one small real site every fixture of the program's tests builds on: a fresh database of
// its own (the schema and the seed files given) on RDO_CONN, the work folders RCV and SND in a
// temporary folder named in SETTING, a fixed clock and the scripted operator port. Its
// tear-down closes the connection and puts back the program-wide variables of the library
// under test and of those it links (program_state.h), so that no fixture can miss one.
// The fixtures of each library extend it with what is their own (ERR.LOG's folder, the
// windows, the recording jobs ...).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/odbc.h"
#include "support/program_state.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace testsupport {

// The time of every site's clock unless the site names another: 2002-11-25 09:05:07.
inline constexpr platform::ClockReading kSiteTime{{2002, 11, 25}, {9, 5, 7}};

struct SiteOptions {
    // SQL files of db/ run after the schema (for example "db/fixtures/format_masters.sql").
    std::vector<std::string> seeds;
    platform::ClockReading time = kSiteTime;
    // Off: the port records the end of the program and returns, so that a window's test
    // goes on (ScriptedOperatorPort::end_throws).
    bool program_end_throws = true;
};

class Site : public ::testing::TestWithParam<Engine> {
  protected:
    // `reset_state`: one of program_state.h's resets, for the library the tests are of.
    explicit Site(void (*reset_state)(), SiteOptions options = {});

    // The port and the clock, the database with its seeds and the rows of arrange_site, the
    // connection, and the work folders.
    void SetUp() override;
    // The program-wide variables back to their start (the connection closed among them).
    void TearDown() override;

    // Rows of the site's own, written before the site's connection opens.
    virtual void arrange_site(platform::odbc::Connection&) {}

    // The work folders of the receive and send runs (SETTING.EDIINFIL and EDIOUTFIL).
    std::filesystem::path rcv() const { return dir_ / "RCV"; }
    std::filesystem::path snd() const { return dir_ / "SND"; }

    TempDir dir_;
    std::unique_ptr<TestDatabase> db_;
    ScriptedOperatorPort port_;

  private:
    void (*reset_state_)();
    SiteOptions options_;
};

}  // namespace testsupport
