// A workstation numbering runs at the same moment as others: opens `runs` runs of `steps`
// steps each on the database of the connection string, ends them, and prints every run
// number it got. Exits 1 when any request failed.
#include <cstdlib>
#include <iostream>

#include "core/database.h"
#include "core/history_writer.h"
#include "support/history_steps.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: history_writer_worker CONNECTION_STRING RUNS STEPS\n";
        return 2;
    }
    core::RDO_CONN = platform::odbc::Connection::open(argv[1]);
    int runs = std::atoi(argv[2]);
    int steps = std::atoi(argv[3]);
    int failures = 0;
    for (int r = 0; r < runs; ++r) {
        core::HIST_START_REC run{"R", "1", "01", "C001", 0, ""};
        core::HIST_INSERT_PARENT(run);
        if (run.終了コード != "0000") {
            ++failures;
            continue;
        }
        for (int s = 0; s < steps; ++s) {
            if (!testsupport::open_and_end_step(run.通番)) ++failures;
        }
        core::HIST_END_REC end;
        end.通番 = run.通番;
        core::HIST_UPDATE_END(end);
        if (end.RESULT != "0000") ++failures;
        std::cout << run.通番 << "\n";
    }
    if (failures) std::cerr << failures << " requests failed\n";
    return failures ? 1 : 0;
}
