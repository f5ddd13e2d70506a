// POSIX file descriptors: one that is closed on every path, a write that carries on after
// a signal or a short write until every byte is out, and the buffer of a file written in
// pieces. The file operations below the jobs and
// the converters write through these.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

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

// The buffer of a file written in pieces: small pieces gather until the buffer is full, a
// piece at least as large as the buffer goes out at once. `write_out(data, n)` writes bytes
// to the file and answers whether it could.
struct WriteBuffer {
    std::vector<char> bytes;
    std::size_t used = 0;

    template <typename WriteOut>
    bool put(std::string_view piece, WriteOut write_out) {
        if (piece.empty()) return true;
        if (piece.size() <= bytes.size() - used) {
            std::memcpy(bytes.data() + used, piece.data(), piece.size());
            used += piece.size();
            return true;
        }
        if (!drain(write_out)) return false;
        if (piece.size() >= bytes.size()) return write_out(piece.data(), piece.size());
        std::memcpy(bytes.data(), piece.data(), piece.size());
        used = piece.size();
        return true;
    }
    // Writes out what has gathered.
    template <typename WriteOut>
    bool drain(WriteOut write_out) {
        const std::size_t n = used;
        used = 0;
        return n == 0 || write_out(bytes.data(), n);
    }
};

}  // namespace platform
