// An output file written under a temporary name beside its target and moved into place only
// when it is whole, so that a crash at any point leaves under the target's name the old file
// or the complete new one, never a part of it. Before the rename the file is flushed to the
// disk, and the folder after it, so that a power loss cannot leave an empty file under the
// target's name either. A writer that appends to an existing file (a CII message file that
// gets the groups of several local files, a local record file that gets a second group)
// starts its temporary file as a copy of the target and appends there.
//
// While the output grows, a thread of the file's own writes every few MiB to the disk and
// waits for it there, beside the conversion, so that the flush before the rename finds little
// left to do.
//
// The temporary name is hidden and carries the writer's host and process id: "." name "~"
// host "~" pid ".tmp". remove_leftover_files clears what a killed writer left, and never the
// file of a writer that still runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fd.h"

namespace platform {

class OutputFile {
  public:
    static constexpr std::size_t DEFAULT_BUFFER = 64u << 10;

    // What the temporary file starts with: nothing, or the target's bytes (nothing when the
    // target does not exist).
    enum class Start { Empty, CopyOfTarget };
    // Whether the commit may put the file over an existing target.
    enum class Replace { Yes, No };

    OutputFile();
    // Discards what was not committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file for `target` in the target's folder (discarding a file this
    // object had open). False, with failed() and error() set, when it cannot be created or
    // the copy of the target fails (also for a target that is no regular file).
    bool open(const std::filesystem::path& target, Start start = Start::Empty,
              std::size_t buffer_size = DEFAULT_BUFFER);
    bool is_open() const { return fd_.get() >= 0; }
    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temp_path() const { return temp_; }

    // Appends the bytes (buffered). False once anything has failed or when nothing is open.
    bool write(std::string_view bytes);
    // Appends everything that can be read from the descriptor (the copy of a file).
    bool copy_from(int fd);
    // The bytes written so far end a whole unit (a line): commit_whole keeps exactly the
    // units that reached the disk whole.
    void mark_whole();
    // Writes out what is buffered; false once anything has failed.
    bool flush();
    // The temporary file's descriptor, for its mode and times (after flush()).
    int descriptor() const { return fd_.get(); }
    // The bytes written so far, a copied target's included.
    std::uintmax_t size() const { return flushed_ + buffer_.used; }

    // Writes out what is buffered, flushes the file to the disk, closes it, renames it to the
    // target (with Replace::No only when no target exists: EEXIST otherwise) and flushes the
    // folder. False when anything failed: the temporary file is gone and the target is as it
    // was.
    bool commit(Replace replace = Replace::Yes);
    // After a failed write (a full disk): cuts the temporary file back to the last whole unit
    // that reached the disk and commits that. False as for commit.
    bool commit_whole();
    // Removes the temporary file; the target stays as it was. Nothing happens a second time.
    void discard();

    // True once anything failed; error() is the system's errno of the first failure.
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

  private:
    class Writeback;

    bool fail(int error);
    bool write_out(const char* data, std::size_t n);
    void start_writeback();
    // Stops the writing back; the first error it met, 0 when none.
    int stop_writeback();
    bool finish(Replace replace);

    UniqueFd fd_;
    std::filesystem::path target_, temp_;
    WriteBuffer buffer_;
    std::uintmax_t flushed_ = 0;       // bytes in the temporary file
    std::uintmax_t written_back_ = 0;  // bytes handed to the writing back
    std::unique_ptr<Writeback> writeback_;
    std::vector<std::uintmax_t> marks_;  // ends of whole units not yet wholly written out
    std::uintmax_t whole_on_disk_ = 0;   // the end of the last unit wholly written out
    int error_ = 0;
};

// The temporary name of an output named `target_name` written by process `pid` on `host`.
// The target's name is cut (on a character boundary) where the whole would be too long.
std::string temp_name(std::string_view target_name, std::string_view host, long pid);

// This machine's name as temporary names carry it.
const std::string& temp_name_host();

// Removes from `folder` the temporary files of outputs whose writer no longer runs: those
// named by this host whose process is gone. A file of another host, of a running process or
// of this process is left alone. The number of files removed.
std::size_t remove_leftover_files(const std::filesystem::path& folder);

// Renames without replacing an existing destination (false with EEXIST then), also on a file
// system without the no-replace rename (through a hard link).
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace platform
