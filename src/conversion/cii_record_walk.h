// The record loop of a CII message file, shared by the readers that turn it into local
// records and into an XML document: the record ids, the reading of group headers and
// trailers, and the data records passed over outside a loaded group or in a group that stores
// no messages. What a group and a message become is the reader's own.
#pragma once

#include <cstddef>
#include <string_view>

#include "conversion/cii_record.h"
#include "conversion/conversion_context.h"

namespace conversion {

class CiiRecordWalker {
  public:
    CiiRecordWalker(const CiiRecordWalker&) = delete;
    CiiRecordWalker& operator=(const CiiRecordWalker&) = delete;

  protected:
    CiiRecordWalker(ConversionContext& ctx, CiiFileReader& file)
        : ctx_(ctx), file_(file), blocks_(file) {}
    virtual ~CiiRecordWalker() = default;

    // Reads records until the file ends or the conversion stops. A file that ends inside a
    // record, or before the trailer of an open group, stops with code 7; a data record with
    // no group loaded is logged with code 8 and passed over.
    void walk();

    // A group header has been read into ctx_.GROUP_HEADER: loads the group's layouts and
    // starts its output. False when that stopped the conversion.
    virtual bool open_group(const CII_GROUP_HEADER_REC& header) = 0;
    // A group trailer has been read; group_loaded() still tells whether the group was loaded.
    virtual void close_group() = 0;
    // A data record of the loaded group, its head read: the message follows in blocks_.
    virtual void message(const DataRecordHead& head) = 0;
    // A record whose id is none of the known ones; data_lead: its first byte is a block's
    // lead byte ("1"-"9") but the second no "D".
    virtual void unknown_record(bool data_lead) = 0;
    // After each record that left the conversion running.
    virtual void record_done() {}

    void stop(int code, std::string_view message = "") {
        ctx_.ERR_LOG_WRITE(code, message, LogOnly::No);
    }
    void log(int code, std::string_view message = "") {
        ctx_.ERR_LOG_WRITE(code, message, LogOnly::Yes);
    }

    bool group_loaded() const { return group_loaded_; }
    bool skip_padding() const { return skip_padding_; }  // storage flag "11"
    int block_size() const { return block_size_; }

    ConversionContext& ctx_;
    CiiFileReader& file_;
    BlockReader blocks_;

  private:
    void group_header();
    void group_trailer();
    void data_record();
    // Reads (or passes over) exactly n bytes of a record; stops with code 7 when the file
    // ends first.
    bool read_record_bytes(char* buf, std::size_t n);
    bool skip_record_bytes(std::size_t n);

    bool group_open_ = false;     // a header was read and its trailer not yet
    bool group_loaded_ = false;   // the open group's layouts are loaded
    bool skip_messages_ = false;  // storage flag "20"
    bool skip_padding_ = false;
    int block_size_ = BLOCK_SIZE_M;
};

}  // namespace conversion
