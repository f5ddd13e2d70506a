// The message groups of the fixture format masters (db/fixtures/format_masters.sql) with their
// two item layouts, loaded through core::RDO_CONN, and a generator of local lines for each.
// Shared by the round-trip tests and the codec benchmarks.
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/format_master.h"
#include "conversion/generated_local_lines.h"
#include "conversion/local_record.h"

namespace generated {

// The own company of every fixture group's line keys.
inline constexpr const char* FIXTURE_OWN = "OWNCOMPANY01";

struct FixtureGroup {
    std::string partner, info_class, bpid;
    conversion::ItemTable cii, local;
    std::unique_ptr<LineGenerator> lines;
    bool heavy = false;  // lines of tens of kilobytes
};

// One group: its "E" and "L" layouts and the generator of its lines. Throws when a layout
// cannot be loaded or is unsound.
inline std::unique_ptr<FixtureGroup> fixture_group_load(const std::string& partner,
                                                        const std::string& info_class,
                                                        const std::string& bpid) {
    auto g = std::make_unique<FixtureGroup>();
    g->partner = partner;
    g->info_class = info_class;
    g->bpid = bpid;
    g->heavy = info_class == "3001";
    bool sound = false;
    if (!conversion::ITEM_LAYOUT_LOAD("E", info_class, bpid, g->cii, sound) || !sound ||
        !conversion::ITEM_LAYOUT_LOAD("L", info_class, bpid, g->local, sound) || !sound) {
        throw std::runtime_error("the fixture layout " + bpid + " cannot be loaded");
    }
    g->lines = std::make_unique<LineGenerator>(
        g->cii, g->local, conversion::local_key_build(info_class, FIXTURE_OWN, partner));
    return g;
}

// The seven groups of the fixture, in a fixed order (the long layout "3001" fifth).
inline std::vector<std::unique_ptr<FixtureGroup>> fixture_groups_load() {
    const std::vector<std::array<const char*, 3>> keys = {
        {"PARTNER00001", "1001", "LOADEX01"}, {"PARTNER00003", "1001", "LOADEX01"},
        {"PARTNER00001", "2001", "ALLATTR1"}, {"PARTNER00002", "2001", "ALLATTR1"},
        {"PARTNER00002", "3001", "BIGSTOR1"}, {"PARTNER00003", "4001", "BLNK01"},
        {"PARTNER00004", "5001", "ORDER001"}};
    std::vector<std::unique_ptr<FixtureGroup>> groups;
    for (const auto& [partner, cls, bpid] : keys) {
        groups.push_back(fixture_group_load(partner, cls, bpid));
    }
    return groups;
}

}  // namespace generated
