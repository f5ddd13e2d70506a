// POSIX file descriptors: one that is closed on every path, and a write that carries on after
// a signal or a short write until every byte is out. The file operations below the jobs and
// the converters write through these.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Owns a descriptor (negative: none) and closes it when it goes.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;

    int get() const { return fd_; }
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; false when the close fails (for a written file: its data may be lost).
    bool close();

  private:
    int fd_;
};

// Writes all the bytes; false when a write fails or writes nothing (errno tells why).
bool write_all(int fd, std::string_view bytes);
// The same, telling how many bytes went out before a failure (all of them on success).
bool write_all(int fd, std::string_view bytes, std::size_t& written);

}  // namespace platform
