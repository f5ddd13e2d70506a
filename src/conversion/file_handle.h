// An open C stream that closes itself: the handle the codec's buffered readers (CII message
// files, local record files) keep their file in. Writers append through platform::AppendFile.
#pragma once

#include <cstdio>
#include <memory>

namespace conversion {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace conversion
