// Start-up to the visible main window on the demo site (scripts/demo --layout-only lays it
// out), in-process on the offscreen platform: the program's windows wired as the entry wires
// them and Main until the main window is exposed, against the system initialisation alone as
// its baseline.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "core/database.h"
#include "core/settings.h"
#include "core/startup.h"
#include "demo_site.h"
#include "screens/program_windows.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {

using bench::demo_dir;
using bench::demo_program;
using bench::demo_ready;

void system_init_only(benchmark::State& state) {
    if (!demo_ready(state)) return;
    core::set_executable_path(demo_program().string());
    core::set_form_style_hook({});
    for (auto _ : state) {
        core::SYSTEM_INIT();
        core::RDO_CONN.close();
    }
    core::set_executable_path("");
}

void main_to_visible_window(benchmark::State& state) {
    if (!demo_ready(state)) return;
    core::set_executable_path(demo_program().string());
    platform::ScriptedOperatorPort port;
    platform::set_port(&port);
    for (auto _ : state) {
        auto windows = std::make_unique<screens::ProgramWindows>();
        QWidget* window = &windows->main_window();
        core::Main("OP001");
        while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        state.PauseTiming();
        if (!port.messages.empty()) state.SkipWithError("the start-up showed a message");
        windows.reset();
        core::RDO_CONN.close();
        state.ResumeTiming();
    }
    platform::set_port(nullptr);
    core::set_executable_path("");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", (demo_dir() / "odbc").c_str(), 1);
    setenv("ODBCINI", (demo_dir() / "odbc/odbc.ini").c_str(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    benchmark::RegisterBenchmark("ScreensStartup/SystemInit_Baseline", system_init_only)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScreensStartup/MainToVisibleWindow", main_to_visible_window)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
