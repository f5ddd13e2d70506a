// The output written beside its target: the temporary file, its buffer, the marks of whole
// units, the flush to the disk and the rename; the names of temporary files and the removal
// of those that killed writers left.
#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/regular_file.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kNameMax = 255;
// Every so many bytes the writing back takes the new part of the file.
constexpr std::uintmax_t kWritebackStep = 4u << 20;

fs::path folder_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Flushes the folder's entries to the disk (after a rename). A file system that cannot
// flush a folder is no reason to fail: the file itself is on the disk.
void sync_folder(const fs::path& folder) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// The length of the longest start of the UTF-8 text that fits `room` bytes and ends on a
// character boundary.
std::size_t cut_on_character(std::string_view text, std::size_t room) {
    if (text.size() <= room) return text.size();
    std::size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

bool all_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The host and process of a temporary name; false for any other name.
bool parse_temp_name(std::string_view name, std::string_view& host, long& pid) {
    if (name.size() <= 1 + kSuffix.size() || name.front() != '.' ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return false;
    }
    name = name.substr(1, name.size() - 1 - kSuffix.size());
    const std::size_t pid_at = name.rfind('~');
    if (pid_at == std::string_view::npos || pid_at == 0) return false;
    const std::string_view digits = name.substr(pid_at + 1);
    if (!all_digits(digits) || digits.size() > 9) return false;
    const std::size_t host_at = name.rfind('~', pid_at - 1);
    if (host_at == std::string_view::npos) return false;
    host = name.substr(host_at + 1, pid_at - host_at - 1);
    pid = std::stol(std::string(digits));
    return !host.empty() && pid > 0;
}

bool process_runs(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

// ---- Names ----------------------------------------------------------------------------------

const std::string& temp_name_host() {
    static const std::string host = [] {
        std::array<char, 256> buf{};
        std::string h;
        if (::gethostname(buf.data(), buf.size() - 1) == 0) h = buf.data();
        for (char& c : h) {
            if (c == '~' || c == '/') c = '_';
        }
        if (h.size() > 64) h.resize(64);
        return h.empty() ? std::string("localhost") : h;
    }();
    return host;
}

std::string temp_name(std::string_view target_name, std::string_view host, long pid) {
    std::string tail = "~";
    tail += host;
    tail += '~';
    tail += std::to_string(pid);
    tail += kSuffix;
    const std::size_t room = kNameMax - 1 - std::min(tail.size(), kNameMax - 1);
    std::string name = ".";
    name += target_name.substr(0, cut_on_character(target_name, room));
    name += tail;
    return name;
}

std::size_t remove_leftover_files(const fs::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string_view host;
        long pid = 0;
        if (!parse_temp_name(name, host, pid)) continue;
        if (host != temp_name_host() || pid == static_cast<long>(::getpid()) || process_runs(pid))
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool rename_no_replace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0) {
        const int saved = errno;
        ::unlink(to.c_str());
        errno = saved;
        return false;
    }
    return true;
}

// ---- The writing back -----------------------------------------------------------------------

// Writes the file's bytes up to the end it is handed to the disk and waits until they are
// there, on a thread of its own, so that neither the submission nor the wait holds up the
// writer. The wait takes the file's write error with it (the flush would no longer see it),
// so the first one is kept for the commit.
class OutputFile::Writeback {
  public:
    explicit Writeback(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Writeback() { stop(); }
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;

    void request(std::uintmax_t end) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requested_ = end;
        }
        wake_.notify_one();
    }
    // Returns once the part being written is on the disk (what was only requested is left to
    // the flush); the first error met.
    int stop() {
        if (thread_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stopping_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
        return error_;
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || requested_ > done_; });
            if (stopping_) return;
            const std::uintmax_t from = done_, to = requested_;
            lock.unlock();
            const int rc = ::sync_file_range(
                fd_, static_cast<off_t>(from), static_cast<off_t>(to - from),
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            const int error = rc == 0 ? 0 : errno;
            lock.lock();
            // A file system without it leaves the whole work to the flush.
            if (error != 0 && error != EINVAL && error != ESPIPE && error != ENOSYS &&
                error_ == 0) {
                error_ = error;
            }
            done_ = to;
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uintmax_t requested_ = 0, done_ = 0;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;  // last: it starts once the rest is set up
};

// ---- The output -----------------------------------------------------------------------------

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return false;
}

bool OutputFile::open(const fs::path& target, Start start, std::size_t buffer_size) {
    discard();
    target_ = target;
    error_ = 0;
    buffer_.used = 0;
    flushed_ = written_back_ = whole_on_disk_ = 0;
    marks_.clear();
    const fs::path temp =
        folder_of(target) / temp_name(target.filename().string(), temp_name_host(), ::getpid());
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    fd_ = UniqueFd(::open(temp.c_str(), flags, 0666));
    if (fd_.get() < 0 && errno == EEXIST) {
        // The name carries this process: a file left by an earlier process of the same id.
        ::unlink(temp.c_str());
        fd_ = UniqueFd(::open(temp.c_str(), flags, 0666));
    }
    if (fd_.get() < 0) return fail(errno);
    temp_ = temp;
    buffer_.bytes.resize(std::max<std::size_t>(buffer_size, 1));
    if (start == Start::CopyOfTarget) {
        UniqueFd existing(open_regular_file(target));
        if (existing.get() < 0) {
            if (errno != ENOENT) {
                fail(errno);
                discard();
                return false;
            }
        } else {
            struct stat st {};
            if (::fstat(existing.get(), &st) == 0) ::fchmod(fd_.get(), st.st_mode & 07777);
            if (!copy_from(existing.get())) {
                discard();
                return false;
            }
            mark_whole();
        }
    }
    return true;
}

void OutputFile::start_writeback() {
    if (flushed_ - written_back_ < kWritebackStep) return;
    // The thread starts with the first few MiB: small outputs never need one.
    if (!writeback_) {
        try {
            writeback_ = std::make_unique<Writeback>(fd_.get());
        } catch (const std::system_error&) {
            // No thread to be had: the writing to the disk is at least started here.
            ::sync_file_range(fd_.get(), static_cast<off_t>(written_back_),
                              static_cast<off_t>(flushed_ - written_back_), SYNC_FILE_RANGE_WRITE);
            written_back_ = flushed_;
            return;
        }
    }
    writeback_->request(flushed_);
    written_back_ = flushed_;
}

int OutputFile::stop_writeback() {
    if (!writeback_) return 0;
    const int error = writeback_->stop();
    writeback_.reset();
    return error;
}

bool OutputFile::write_out(const char* data, std::size_t n) {
    std::size_t written = 0;
    const bool ok = write_all(fd_.get(), std::string_view(data, n), written);
    const int saved = errno;
    flushed_ += written;
    // The units that now lie wholly in the file.
    auto done = std::upper_bound(marks_.begin(), marks_.end(), flushed_);
    if (done != marks_.begin()) {
        whole_on_disk_ = *(done - 1);
        marks_.erase(marks_.begin(), done);
    }
    if (!ok) return fail(saved);
    start_writeback();
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    if (!is_open()) return fail(EBADF);
    if (failed()) return false;
    return buffer_.put(bytes,
                       [this](const char* data, std::size_t n) { return write_out(data, n); });
}

bool OutputFile::copy_from(int in) {
    if (!flush()) return false;
    // In the kernel where it can (no bytes through the program), else by reads and writes.
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, fd_.get(), nullptr, 1u << 30, 0);
        if (n > 0) {
            flushed_ += static_cast<std::uintmax_t>(n);
            start_writeback();
            continue;
        }
        if (n == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
        return fail(errno);
    }
    for (;;) {
        const ssize_t n = ::read(in, buffer_.bytes.data(), buffer_.bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) return true;
        if (!write_out(buffer_.bytes.data(), static_cast<std::size_t>(n))) return false;
    }
}

void OutputFile::mark_whole() {
    if (failed()) return;  // what came last may not have reached the disk whole
    const std::uintmax_t end = size();
    if (end == flushed_) {
        whole_on_disk_ = end;
        marks_.clear();
    } else if (marks_.empty() || marks_.back() != end) {
        marks_.push_back(end);
    }
}

bool OutputFile::flush() {
    if (!is_open()) return fail(EBADF);
    if (failed()) return false;
    return buffer_.drain([this](const char* data, std::size_t n) { return write_out(data, n); });
}

bool OutputFile::finish(Replace replace) {
    const int writeback_error = stop_writeback();
    bool ok =
        (writeback_error == 0 || fail(writeback_error)) && (::fsync(fd_.get()) == 0 || fail(errno));
    if (!fd_.close() && ok) ok = fail(errno);
    if (ok) {
        ok = (replace == Replace::Yes ? ::rename(temp_.c_str(), target_.c_str()) == 0
                                      : rename_no_replace(temp_, target_)) ||
             fail(errno);
    }
    if (!ok) {
        discard();
        return false;
    }
    temp_.clear();
    buffer_ = WriteBuffer{};
    sync_folder(folder_of(target_));
    return true;
}

bool OutputFile::commit(Replace replace) {
    if (!flush()) {
        discard();
        return false;
    }
    return finish(replace);
}

bool OutputFile::commit_whole() {
    if (!is_open()) return fail(EBADF);
    if (!failed()) flush();
    buffer_.used = 0;
    if (const int error = stop_writeback(); error != 0) {
        // Some of the whole units may not have reached the disk.
        fail(error);
        discard();
        return false;
    }
    // Whatever came after the last whole unit, a cut one among it, goes.
    if (::ftruncate(fd_.get(), static_cast<off_t>(whole_on_disk_)) != 0) {
        fail(errno);
        discard();
        return false;
    }
    return finish(Replace::Yes);
}

void OutputFile::discard() {
    stop_writeback();
    fd_.close();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    buffer_.used = 0;
    marks_.clear();
    buffer_ = WriteBuffer{};
}

}  // namespace platform
