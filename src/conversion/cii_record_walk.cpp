// The record loop of a CII message file: record ids, group header and trailer, and the data
// records that are passed over before each message goes to the reader.
#include "conversion/cii_record_walk.h"

#include "conversion/err_codes.h"

namespace conversion {
namespace {

using err_code::receive::Truncated;
using err_code::receive::UnknownRecord;
// The XML converter numbers these faults as the decoder does.
static_assert(Truncated == err_code::xml::Truncated &&
              UnknownRecord == err_code::xml::OutsideGroup);

}  // namespace

bool CiiRecordWalker::read_record_bytes(char* buf, std::size_t n) {
    if (file_.read(buf, n) == n) return true;
    stop(Truncated);
    return false;
}

bool CiiRecordWalker::skip_record_bytes(std::size_t n) {
    if (file_.skip(n) == n) return true;
    stop(Truncated);
    return false;
}

void CiiRecordWalker::walk() {
    for (;;) {
        const int b1 = file_.get();
        if (b1 < 0) {
            // A group whose trailer never came is an incomplete file.
            if (group_open_) stop(Truncated);
            break;
        }
        const int b2 = file_.get();
        if (b2 < 0) {
            stop(Truncated);
            break;
        }
        if (b1 == '0') {
            if (b2 == 'C') {
                group_header();
            } else if (b2 == 'E') {
                group_trailer();
            }
            // Any other control record id is passed over.
        } else if (b1 >= '1' && b1 <= '9' && b2 == 'D') {
            data_record();
        } else {
            unknown_record(b1 >= '1' && b1 <= '9');
        }
        if (ctx_.stopped()) break;
        record_done();
        if (ctx_.stopped()) break;
    }
}

void CiiRecordWalker::group_header() {
    group_loaded_ = false;
    group_open_ = true;
    auto& h = ctx_.GROUP_HEADER;
    if (!read_record_bytes(h.bytes.data(), h.bytes.size())) return;
    if (!open_group(h)) return;
    block_size_ = block_size_of(h.storage_mode());
    skip_messages_ = h.storage_flag() == "20";
    skip_padding_ = h.storage_flag() == "11";
    group_loaded_ = true;
}

void CiiRecordWalker::group_trailer() {
    char body[CII_RECORD_BODY];
    if (!read_record_bytes(body, sizeof body)) return;
    // The message count in it is not compared with anything.
    close_group();
    group_open_ = false;
    group_loaded_ = false;
}

void CiiRecordWalker::data_record() {
    if (!group_loaded_) {
        // No group header (or its trailer came already): no layout to read it by.
        log(UnknownRecord);
        skip_record_bytes(CII_RECORD_BODY);
        return;
    }
    if (skip_messages_) {
        skip_record_bytes(CII_RECORD_BODY);
        return;
    }
    DataRecordHead head;
    if (!DATA_RECORD_HEAD_READ(file_, head)) return stop(Truncated);
    message(head);
}

}  // namespace conversion
