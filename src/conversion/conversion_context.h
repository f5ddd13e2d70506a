// The shared state of the converters, under the names the conversion jobs and the XML
// converter know it by: the group header and trailer, the group's BPID, information class,
// format row and item layouts, the error code of the conversion in progress, and the
// conversion log. One object lives for the whole run (CONVERSION); tests make their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/cii_record.h"
#include "conversion/err_codes.h"
#include "conversion/err_log.h"
#include "conversion/format_master.h"

namespace conversion {

// What the codec precomputes once per message group from the two layouts, so that no item
// of a message needs a search of the local layout: for each CII entry, its local entry and
// that entry's place. One table per direction, indexed like CII_ITEMS (entry 0 unused).
struct ItemLink {
    // The local entry: for sending the first local entry whose 対応項目通番 is the CII entry's
    // 項目通番; for receiving the local entry whose 項目通番 is the CII entry's 対応項目通番
    // (0: none).
    std::int32_t local = 0;
    // Of the local entry: its first place in the body (0 without a decimal 項目位置), and the
    // width of its field (長さ, one more for a numeric item with decimal places).
    std::int64_t position = 0;
    std::int32_t width = 0;
    // For group rows, of the local group row: the length of one occurrence (the distance
    // between occurrences) and the number of occurrences the local layout holds (1 without a
    // local row: only the first occurrence has a place).
    std::int64_t stride = 0;
    std::int32_t repeat = 0;
};

struct GroupLinks {
    std::vector<ItemLink> send, receive;

    void build(const ItemTable& cii, const ItemTable& local);
};

struct ConversionContext {
    // ---- Shared state ----------------------------------------------------------------------
    CII_GROUP_HEADER_REC GROUP_HEADER;
    CII_GROUP_TRAILER_REC GROUP_TRAILER;
    std::string GROUP_BPID;        // UTF-8
    std::string GROUP_INFO_CLASS;  // UTF-8
    // The XML converter's BPID and information class of the current group (UTF-8, blanks
    // removed at both ends).
    std::string XML_GROUP_BPID;
    std::string XML_GROUP_INFO_CLASS;
    FORMAT_INFO_REC FORMAT_INFO;
    ItemTable CII_ITEMS;
    ItemTable LOCAL_ITEMS;
    // "" or the four-digit code of the error that stops the conversion in progress.
    std::string CONV_ERR_CODE;

    // Sending: the 39-byte key of the current group's lines; the body of the line in work.
    std::string LOCAL_GROUP_KEY;
    // Receiving: the length of the group's blank body and the blank body itself (CP932).
    std::int32_t LOCAL_BODY_LEN = 0;
    std::string LOCAL_LINE_TEMPLATE;
    // The line in work (CP932): the body being encoded, or the line being decoded.
    std::string LOCAL_LINE;

    GroupLinks links;

    // ---- The conversion log ----------------------------------------------------------------
    // The folder of "ERR.LOG"; empty means the folder of the program's executable
    // (platform::executable_path, with its override).
    std::filesystem::path log_folder;
    ErrLog log;

    std::filesystem::path log_directory() const;

    // Appends one line to ERR.LOG; a code other than 0 written with LogOnly::No first sets
    // CONV_ERR_CODE. The log stays open while a conversion runs; outside one, the file is
    // opened and closed for the line.
    void ERR_LOG_WRITE(int code, std::string_view message, LogOnly logOnly);

    // True once a conversion error has stopped the conversion.
    bool stopped() const { return !CONV_ERR_CODE.empty(); }

    // Empties what a conversion leaves for its caller (CONV_ERR_CODE, both converters' BPID
    // and information class of the group, FORMAT_INFO), so that a conversion that fails early
    // never reports the previous one's values. Each converter's entry calls it first.
    void clear_results();
};

// The one context of the program's run.
extern ConversionContext CONVERSION;

}  // namespace conversion
