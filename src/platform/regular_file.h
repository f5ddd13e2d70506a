// Regular files named from outside the program (a master's path, a listing, another
// program's status and log files): opened without blocking and only when they are regular
// files, read in pieces at given offsets, and written whole through a temporary file beside
// them so that a reader never meets half a file under the real name.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The errno of open_regular_file for a name that is no regular file.
inline constexpr int NOT_A_REGULAR_FILE = EINVAL;

// Opens the file for reading without waiting on it (a FIFO or device never blocks the
// caller) and keeps the descriptor only for a regular file (a link to one counts): the
// descriptor, or -1 with errno set (NOT_A_REGULAR_FILE for a folder, FIFO, device or socket).
// Every file opened by a name from the database, a listing or a dialog is opened so.
int open_regular_file(const std::filesystem::path& file);
// The same as a C stream for binary reading; nullptr (errno set) when it is refused.
std::FILE* open_regular_stream(const std::filesystem::path& file);

// Up to `size` bytes from `offset` of an open file; fewer at the file's end. Nothing when a
// read fails.
std::optional<std::string> read_at(int fd, std::uint64_t offset, std::size_t size);

// The length of an open file; nothing when it cannot be had.
std::optional<std::uint64_t> file_length(int fd);

// Writes the bytes as the whole new content of `target`: into a temporary file beside it
// (platform::OutputFile), flushed to the disk, then renamed over the target. False, with the target
// as it was and no temporary file left, on any failure.
bool write_file_replace(const std::filesystem::path& target, std::string_view bytes);

}  // namespace platform
