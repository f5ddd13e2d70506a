// The test site's set-up and tear-down.
#include "support/site.h"

#include "core/database.h"
#include "core/settings.h"
#include "platform/operator_port.h"

namespace testsupport {

Site::Site(void (*reset_state)(), SiteOptions options)
    : reset_state_(reset_state), options_(std::move(options)) {
    port_.end_throws = options_.program_end_throws;
}

void Site::SetUp() {
    platform::set_port(&port_);
    platform::set_clock([at = options_.time] { return at; });
    // GetParam() is the engine of this run of the test, so each site gets a fresh database on that
    // engine.
    db_ = std::make_unique<TestDatabase>(GetParam(), options_.seeds);
    {
        // The block ends this connection's life before RDO_CONN is opened on the same database.
        platform::odbc::Connection c = db_->connect();
        arrange_site(c);
    }
    core::RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
    std::filesystem::create_directories(rcv());
    std::filesystem::create_directories(snd());
    core::SETTING = {};
    core::SETTING.EDIINFIL = rcv().string() + "/";
    core::SETTING.EDIOUTFIL = snd().string() + "/";
}

// Runs before the fixture's members are destroyed, while port_, handed out by address in SetUp,
// still exists.
void Site::TearDown() { reset_state_(); }

}  // namespace testsupport
