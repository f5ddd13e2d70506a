// The cause behind a message box, for whoever looks after the workstation: one line on
// standard error ("edi_history: 接続エラー: ..."), written before the box is shown. A line
// never carries a password or a connection string.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// Writes "edi_history: " and the text as one line to standard error; line breaks in the text
// become blanks.
void diagnostic(std::string_view text);

// Says on the console that the program waits, once the wait has lasted `after` (a database
// locked by another program or a server that does not answer holds the start-up before any
// window shows). Nothing is written when the object is gone before.
class SlowWaitNotice {
  public:
    SlowWaitNotice(std::string text, std::chrono::milliseconds after);
    ~SlowWaitNotice();
    SlowWaitNotice(const SlowWaitNotice&) = delete;
    SlowWaitNotice& operator=(const SlowWaitNotice&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watcher_;
};

}  // namespace platform
