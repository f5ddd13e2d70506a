// The send direction of the CII codec: cutting a local record file into message groups and
// encoding each line as one message by walking the group's CII layout.
#include "conversion/cii_encoder.h"

#include "conversion/byte_helpers.h"
#include "conversion/cii_stream.h"
#include "conversion/group_layout.h"
#include "conversion/item_values.h"
#include "conversion/local_record.h"
#include "platform/clock.h"
#include "platform/cp932.h"

namespace conversion {
namespace {

using namespace err_code::send;
using err_code::Failure;

// ---- One message ----------------------------------------------------------------------------

// The state of one open group level while a message is encoded.
struct Level {
    std::int32_t row = 0;         // the CII_ITEMS row of the group
    std::int32_t occurrence = 1;  // from 1
    bool has_data = false;        // something was written in the current occurrence
    std::int32_t pending = 0;     // empty occurrences not yet marked in the stream
    bool written = false;         // something was written in some occurrence
    std::int64_t offset = 0;      // where the current occurrence lies in the local body
    bool beyond = false;          // the local layout holds no such occurrence
};

class MessageEncoder {
  public:
    explicit MessageEncoder(ConversionContext& ctx) : ctx_(ctx) {}
    bool encode(std::int32_t msg_no, std::string& blocks);

  private:
    bool item(std::int32_t i);
    bool group_start(std::int32_t i);
    // Ends the current occurrence of the innermost group; answers the row to go on with.
    std::int32_t occurrence_end(std::int32_t i, bool replacing);
    void place(std::size_t k);
    void flush_pending(Level& lv) {
        stream_.append(static_cast<std::size_t>(lv.pending),
                       static_cast<char>(CII_NEXT_OCCURRENCE));
        lv.pending = 0;
    }

    ConversionContext& ctx_;
    std::string stream_, value_;
    std::vector<Level> levels_;  // levels_[k] for k = 1 .. L; levels_[0] the message itself
    TagMode mode_ = TagMode::OneByte;
};

bool MessageEncoder::encode(std::int32_t msg_no, std::string& blocks) {
    const ItemTable& items = ctx_.CII_ITEMS;
    stream_.clear();
    levels_.assign(1, Level{});
    mode_ = TagMode::OneByte;
    std::int32_t i = 1;
    const std::int32_t n = items.count();
    for (;;) {
        const auto L = static_cast<std::int32_t>(levels_.size()) - 1;
        if (i > n) {
            if (L == 0) break;
            i = occurrence_end(i, true);
            continue;
        }
        const auto& row = items(i);
        if (L == 0 && row.レベル番号 != 0) {
            ++i;  // a member without its group row (the loader refuses such layouts)
        } else if (row.レベル番号 == L) {
            if (!(row.is_group() ? group_start(i) : item(i))) return false;
            ++i;
        } else {
            i = occurrence_end(i, !row.is_group());
        }
    }
    if (static_cast<std::int64_t>(stream_.size()) > LONG_FORM_MAX_STREAM) {
        ctx_.ERR_LOG_WRITE(Failure, "メッセージ長超過", LogOnly::No);
        return false;
    }
    const char storage = ctx_.GROUP_HEADER.storage_mode();
    blocks.clear();
    MESSAGE_BLOCKS_APPEND(blocks, block_size_of(storage), storage != 'S', msg_no, stream_);
    return true;
}

void MessageEncoder::place(std::size_t k) {
    Level& lv = levels_[k];
    const Level& outer = levels_[k - 1];
    const ItemLink& link = ctx_.links.send[static_cast<std::size_t>(lv.row)];
    lv.offset = outer.offset + (std::int64_t{lv.occurrence} - 1) * link.stride;
    lv.beyond = outer.beyond || lv.occurrence > link.repeat;
}

bool MessageEncoder::group_start(std::int32_t i) {
    // A written inner group is data of every enclosing occurrence: their pending empty
    // occurrences are marked first, outermost first, so the group lands in its own one.
    for (std::size_t k = 1; k < levels_.size(); ++k) {
        flush_pending(levels_[k]);
        levels_[k].has_data = true;
        levels_[k].written = true;
    }
    if (!cii_group_start_append(stream_, ctx_.CII_ITEMS(i).マルチ明細番号, mode_)) {
        ctx_.ERR_LOG_WRITE(BadGroupNumber, "", LogOnly::No);
        return false;
    }
    Level lv;
    lv.row = i;
    levels_.push_back(lv);
    place(levels_.size() - 1);
    return true;
}

std::int32_t MessageEncoder::occurrence_end(std::int32_t i, bool replacing) {
    Level& lv = levels_.back();
    const auto& g = ctx_.CII_ITEMS(lv.row);
    ++lv.occurrence;
    if (lv.occurrence > g.repeat()) {
        // The group ends; an occurrence with data followed only by empty ones ends with
        // 0xFC in the place of its 0xFB.
        if (replacing && !lv.has_data && lv.written && !stream_.empty()) {
            stream_.back() = static_cast<char>(CII_GROUP_END);
        } else {
            stream_.push_back(static_cast<char>(CII_GROUP_END));
        }
        levels_.pop_back();
        return i;  // the same row, examined at the outer level
    }
    if (lv.has_data) {
        stream_.push_back(static_cast<char>(CII_NEXT_OCCURRENCE));
        if (levels_.size() > 2) levels_[levels_.size() - 2].has_data = true;
    } else {
        ++lv.pending;
    }
    lv.has_data = false;
    place(levels_.size() - 1);
    return lv.row + 1;
}

bool MessageEncoder::item(std::int32_t i) {
    const auto& E = ctx_.CII_ITEMS(i);
    cii_item_mode_switch(stream_, mode_, E.項目No);
    const ItemLink& link = ctx_.links.send[static_cast<std::size_t>(i)];
    Level& lv = levels_.back();
    if (link.local == 0) return true;  // no local place: no value
    if (lv.beyond) {
        // An occurrence the local layout lacks: dropped, as the decoder drops it.
        ctx_.ERR_LOG_WRITE(NotInLayout, "-01", LogOnly::Yes);
        return true;
    }
    const std::string_view local =
        local_item_bytes(ctx_.LOCAL_LINE, link.position + lv.offset, link.width);
    std::string_view value;
    if (!local_to_cii_value(E, ctx_.LOCAL_ITEMS(link.local), local,
                            ctx_.GROUP_HEADER.charset_16bit(), value_, value)) {
        return true;
    }
    if (value.size() > CII_MAX_VALUE) {
        if (value.data() != value_.data()) value_.assign(value);
        cii_value_fit(value_);
        value = value_;
        ctx_.ERR_LOG_WRITE(NotInLayout, "-02", LogOnly::Yes);
    }
    if (levels_.size() > 1) {
        lv.has_data = true;
        flush_pending(lv);
        lv.written = true;
    }
    if (!cii_item_append(stream_, E.項目No, mode_, value)) {
        ctx_.ERR_LOG_WRITE(BadItemNumber, "", LogOnly::No);
        return false;
    }
    return true;
}

// ---- Groups of the local file ---------------------------------------------------------------

class FileEncoder {
  public:
    FileEncoder(ConversionContext& ctx, CiiFileWriter& out) : ctx_(ctx), out_(out), message_(ctx) {}

    void line(std::string_view line);
    void finish() {
        if (group_open_ && !ctx_.stopped()) trailer();
    }

  private:
    void stop(int code, std::string_view message = "") {
        ctx_.ERR_LOG_WRITE(code, message, LogOnly::No);
    }
    bool start_group(const LOCAL_KEY_REC& key);
    void trailer();
    void write(std::string_view bytes) {
        if (!out_.write_bytes(bytes)) stop(Failure, "CIIファイル書込エラー");
    }

    ConversionContext& ctx_;
    CiiFileWriter& out_;
    MessageEncoder message_;
    bool group_open_ = false;
    std::int32_t count_ = 0;
    std::string blocks_;
};

void FileEncoder::line(std::string_view line) {
    if (is_blank_line(line)) return;
    const LOCAL_KEY_REC key = local_key_of(line);
    if (!group_open_ || key.key != ctx_.LOCAL_GROUP_KEY) {
        if (group_open_) trailer();
        group_open_ = true;
        if (ctx_.stopped() || !start_group(key)) return;
    }
    ctx_.LOCAL_LINE.assign(local_body_of(line));
    ++count_;
    if (!message_.encode(count_, blocks_)) return;
    write(blocks_);
}

bool FileEncoder::start_group(const LOCAL_KEY_REC& key) {
    using platform::cp932::to_utf8;
    ctx_.LOCAL_GROUP_KEY.assign(key.key);
    ctx_.GROUP_INFO_CLASS = to_utf8(key.info_class);
    MESSAGE_GROUP_REC row;
    if (!MESSAGE_GROUP_LOOKUP(to_utf8(key.receiver), to_utf8(key.sender), ctx_.GROUP_INFO_CLASS,
                              row)) {
        stop(NoMessageGroup);
        return false;
    }
    ctx_.GROUP_BPID = row.BPID;
    GROUP_HEADER_BUILD(row, platform::now(), ctx_.GROUP_HEADER);
    if (const int code = GROUP_LAYOUT_LOAD(ctx_, LayoutUse::CodecSend); code != 0) {
        stop(code);
        return false;
    }
    if (!out_.write_record('C', ctx_.GROUP_HEADER.bytes)) {
        stop(Failure, "CIIファイル書込エラー");
        return false;
    }
    count_ = 0;
    return true;
}

void FileEncoder::trailer() {
    ctx_.GROUP_TRAILER.set_message_count(count_);
    if (!out_.write_record('E', ctx_.GROUP_TRAILER.bytes)) stop(Failure, "CIIファイル書込エラー");
}

}  // namespace

bool CII_MESSAGE_ENCODE(ConversionContext& ctx, std::int32_t msgNo, std::string& blocks) {
    MessageEncoder encoder(ctx);
    return encoder.encode(msgNo, blocks);
}

void LOCAL_TO_CII_CONVERT(ConversionContext& ctx, const std::string& /*partnerCode*/,
                          std::int32_t /*serialNo*/, const std::filesystem::path& inFile,
                          const std::filesystem::path& outFile, std::string& /*result*/) {
    ctx.LOCAL_GROUP_KEY.clear();
    LocalRecordReader in(inFile);
    if (!in.is_open()) {
        ctx.ERR_LOG_WRITE(Failure, "ローカルファイルオープンエラー", LogOnly::No);
        return;
    }
    CiiFileWriter out;
    if (!out.open(outFile)) {
        ctx.ERR_LOG_WRITE(Failure, "CIIファイルオープンエラー", LogOnly::No);
        return;
    }
    try {
        FileEncoder encoder(ctx, out);
        std::string_view line;
        while (!ctx.stopped() && in.next_line(line)) encoder.line(line);
        if (!ctx.stopped() && in.status() != LocalRecordReader::Status::EndOfFile) {
            ctx.ERR_LOG_WRITE(Failure, "ローカルファイル読込エラー", LogOnly::No);
        }
        encoder.finish();
    } catch (const std::exception& e) {
        ctx.ERR_LOG_WRITE(Failure, std::string("DBエラー ") + e.what(), LogOnly::No);
    }
    // A stopped encoding, or one whose log lines were lost, leaves the file as it was, so
    // that no group without its trailer can be sent on.
    if (!out.finish(!ctx.stopped() && ctx.log.flush()) && !ctx.stopped())
        ctx.ERR_LOG_WRITE(Failure, "CIIファイル書込エラー", LogOnly::No);
}

}  // namespace conversion
