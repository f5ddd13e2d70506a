// Shell-word splitting and posix_spawn: the child changes into the working folder itself
// (posix_spawn_file_actions_addchdir_np), so a failure to change folder or to find the
// program is reported by posix_spawnp as a failure to start. The wait sleeps on the child's
// process descriptor, which wakes it the moment the child ends, and lets the windows repaint
// each time the descriptor stays quiet for a repaint interval.
#include "platform/process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/fd.h"
#include "platform/operator_port.h"

extern char** environ;

namespace platform::process {
namespace {

// How often the windows repaint while a child runs.
constexpr int kRepaintIntervalMs = 20;

class Splitter {
  public:
    explicit Splitter(const std::string& s) : s_(s) {}

    std::optional<std::vector<std::string>> run() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n') {
                end_word();
                ++i_;
            } else if (c == '\'') {
                if (!single_quoted()) return std::nullopt;
            } else if (c == '"') {
                if (!double_quoted()) return std::nullopt;
            } else if (c == '\\') {
                if (i_ + 1 >= s_.size()) return std::nullopt;
                add(s_[i_ + 1]);
                i_ += 2;
            } else {
                add(c);
                ++i_;
            }
        }
        end_word();
        return words_;
    }

  private:
    void add(char c) {
        word_.push_back(c);
        in_word_ = true;
    }
    void end_word() {
        if (in_word_) words_.push_back(word_);
        word_.clear();
        in_word_ = false;
    }
    bool single_quoted() {
        std::size_t close = s_.find('\'', i_ + 1);
        if (close == std::string::npos) return false;
        word_.append(s_, i_ + 1, close - i_ - 1);
        in_word_ = true;
        i_ = close + 1;
        return true;
    }
    bool double_quoted() {
        in_word_ = true;
        for (++i_; i_ < s_.size(); ++i_) {
            char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c == '\\' && i_ + 1 < s_.size() && std::strchr("\"\\$`", s_[i_ + 1])) {
                word_.push_back(s_[++i_]);
            } else {
                word_.push_back(c);
            }
        }
        return false;
    }

    const std::string& s_;
    std::size_t i_ = 0;
    std::string word_;
    bool in_word_ = false;
    std::vector<std::string> words_;
};

// posix_spawn's file actions, released on every path.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&fa_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&fa_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &fa_; }

  private:
    posix_spawn_file_actions_t fa_;
};

// Waits until the child has ended, letting the windows repaint every repaint interval while
// it runs, and collects its status. False (with the reason) when it cannot be waited for.
bool wait_for_child(pid_t pid, int& status, std::string& error) {
    // Called by its number: the C library's header of this call lacks C linkage for C++.
    UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    if (pidfd.get() >= 0) {
        pollfd ended{pidfd.get(), POLLIN, 0};
        for (;;) {
            int ready = poll(&ended, 1, kRepaintIntervalMs);
            if (ready > 0) break;
            if (ready < 0 && errno != EINTR) break;  // waitpid below tells how things stand
            if (ready == 0) port().repaint();
        }
    } else {
        // A kernel without process descriptors: the child is looked at after a short sleep
        // that grows to the repaint interval, so a short child still costs little.
        std::chrono::microseconds sleep{50};
        auto since_repaint = std::chrono::microseconds{0};
        for (;;) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) return true;
            if (done < 0 && errno != EINTR) break;
            std::this_thread::sleep_for(sleep);
            since_repaint += sleep;
            if (since_repaint >= std::chrono::milliseconds(kRepaintIntervalMs)) {
                port().repaint();
                since_repaint = std::chrono::microseconds{0};
            }
            sleep = std::min<std::chrono::microseconds>(
                sleep * 2, std::chrono::milliseconds(kRepaintIntervalMs));
        }
    }
    for (;;) {
        pid_t done = waitpid(pid, &status, 0);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) {
            error = std::strerror(errno);
            return false;
        }
    }
}

}  // namespace

std::optional<std::vector<std::string>> split_command_line(const std::string& command_line) {
    return Splitter(command_line).run();
}

Outcome run_and_wait(const std::vector<std::string>& args, const std::string& working_folder) {
    Outcome out;
    if (args.empty() || args[0].empty()) {
        out.error = "no program named";
        return out;
    }
    FileActions actions;
    if (!working_folder.empty()) {
        if (int rc = posix_spawn_file_actions_addchdir_np(actions.get(), working_folder.c_str())) {
            out.error = std::strerror(rc);
            return out;
        }
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (int rc = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ)) {
        out.error = std::strerror(rc);
        return out;
    }
    out.started = true;
    int status = 0;
    if (!wait_for_child(pid, status, out.error)) return out;
    if (WIFEXITED(status)) out.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) out.exit_status = 128 + WTERMSIG(status);
    return out;
}

}  // namespace platform::process
