// An exclusive lock on a file that ends with its holder: held by at most one holder at a
// time, whether in this process or another, and given up when the holder goes or the
// process ends in any way (a crashed holder never leaves the lock taken).
#pragma once

#include <filesystem>

namespace platform {

class FileLock {
  public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `file` (created when missing, never removed) without waiting: false
    // when another holder has it or the file cannot be opened. A lock already held is
    // released first.
    bool try_lock(const std::filesystem::path& file);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace platform
