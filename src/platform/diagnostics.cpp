// One line on standard error per cause (see diagnostics.h).
#include "platform/diagnostics.h"

#include <cstdio>
#include <string>

namespace platform {

void diagnostic(std::string_view text) {
    std::string line = "edi_history: ";
    for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    line.push_back('\n');
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// The thread starts here and uses the other members at once, so watcher_ must stay declared after
// them.
SlowWaitNotice::SlowWaitNotice(std::string text, std::chrono::milliseconds after)
    : watcher_([this, text = std::move(text), after] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The predicate ends the wait at once if finished_ was set before it began, and ignores
          // spurious wakeups.
          if (!done_.wait_for(lock, after, [this] { return finished_; })) diagnostic(text);
      }) {}

SlowWaitNotice::~SlowWaitNotice() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    // Destroying a std::thread that is still joinable would terminate the program.
    watcher_.join();
}

}  // namespace platform
