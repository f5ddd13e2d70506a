// An open C stream that closes itself: the handle the codec's buffered readers and writers
// (CII message files, local record files, ERR.LOG) keep their file in.
#pragma once

#include <cstdio>
#include <memory>

namespace conversion {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace conversion
