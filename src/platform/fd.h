// POSIX file descriptors: one that is closed on every path, a write that carries on after
// a signal or a short write until every byte is out, and the one way to open a file whose
// name comes from outside the program (the database, a folder listing, a dialog): without
// blocking, and only when it is a regular file. The file operations below the jobs and the
// converters read and write through these.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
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

// The errno of open_regular_file for a name that is neither a regular file nor a folder (a
// FIFO, a device, a socket): what Linux itself answers for a special file that cannot be
// opened as asked.
inline constexpr int NOT_A_REGULAR_FILE = ENXIO;

// Opens an existing file for reading. The open never waits (a FIFO without a writer, a
// device), and anything but a regular file (a link to one counts) is refused: -1 with errno
// EISDIR for a folder, NOT_A_REGULAR_FILE for any other kind, else the system's reason.
UniqueFd open_regular_file(const std::filesystem::path& file);
// The same as a C stream for binary reading; nullptr (errno set) when it is refused.
std::FILE* open_regular_stream(const std::filesystem::path& file);

}  // namespace platform
