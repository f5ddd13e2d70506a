// The streaming writer of XML message documents.
#include "conversion/xml_writer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace conversion::xml {

bool DocumentWriter::open(const std::filesystem::path& target, DocumentEncoding encoding) {
    discard();
    target_ = target;
    std::string pattern = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    temp_ = pattern;
    ::fchmod(fd, 0644);
    file_.reset(::fdopen(fd, "wb"));
    if (!file_) {
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
        return false;
    }
    failed_ = false;
    encoder_ = TextEncoder(encoding);
    buffer_.clear();
    if (encoding == DocumentEncoding::Utf16) buffer_ += "\xFF\xFE";
    std::string decl = "<?xml version=\"1.0\" encoding=\"";
    decl += encoding_name(encoding);
    decl += "\"?>\r\n";
    encoder_.markup(buffer_, decl);
    return true;
}

void DocumentWriter::start(std::string_view name) {
    encoder_.markup(buffer_, "<");
    encoder_.name(buffer_, name);
    encoder_.markup(buffer_, ">");
}

void DocumentWriter::start(std::string_view name, std::string_view attribute,
                           std::string_view value) {
    encoder_.markup(buffer_, "<");
    encoder_.name(buffer_, name);
    encoder_.markup(buffer_, " ");
    encoder_.markup(buffer_, attribute);
    encoder_.markup(buffer_, "=\"");
    encoder_.markup(buffer_, value);
    encoder_.markup(buffer_, "\">");
}

void DocumentWriter::end(std::string_view name) {
    encoder_.markup(buffer_, "</");
    encoder_.name(buffer_, name);
    encoder_.markup(buffer_, ">");
}

void DocumentWriter::element(std::string_view name, std::string_view text) {
    start(name);
    encoder_.text(buffer_, text);
    end(name);
}

std::size_t DocumentWriter::cp932_element(std::string_view name, std::string_view cp932) {
    start(name);
    const std::size_t replaced = encoder_.cp932_text(buffer_, cp932);
    end(name);
    return replaced;
}

void DocumentWriter::spaces(std::size_t n) { encoder_.blanks(buffer_, n); }

bool DocumentWriter::flush() {
    if (!file_) return false;
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) {
        failed_ = true;
    }
    buffer_.clear();
    return !failed_;
}

bool DocumentWriter::commit() {
    if (!file_) return false;
    encoder_.finish(buffer_);
    bool ok = flush();
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get())) ok = false;
    if (ok && ::fsync(::fileno(file_.get())) != 0) ok = false;
    if (std::fclose(file_.release()) != 0) ok = false;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp_, target_, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temp_, ec);
    temp_.clear();
    return ok;
}

void DocumentWriter::discard() {
    file_.reset();
    if (!temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
    buffer_.clear();
}

}  // namespace conversion::xml
