// Regular files named from outside the program (a master's path, a listing, another
// program's status and log files): opened without blocking and only when they are regular
// files, read in pieces at given offsets, and written whole through a temporary file beside
// them so that a reader never meets half a file under the real name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Opens the file for reading without waiting on it (a FIFO or device never blocks the
// caller) and keeps the descriptor only for a regular file: the descriptor, or -1 with errno
// set (EINVAL for a folder, FIFO or device).
int open_regular_file(const std::filesystem::path& file);

// Up to `size` bytes from `offset` of an open file; fewer at the file's end. Nothing when a
// read fails.
std::optional<std::string> read_at(int fd, std::uint64_t offset, std::size_t size);

// The length of an open file; nothing when it cannot be had.
std::optional<std::uint64_t> file_length(int fd);

// Writes the bytes as the whole new content of `target`: into a temporary file beside it
// (named after the target and this process's id), flushed to the disk, then renamed over
// the target. False, with the target as it was and no temporary file left, on any failure.
bool write_file_replace(const std::filesystem::path& target, std::string_view bytes);

}  // namespace platform
