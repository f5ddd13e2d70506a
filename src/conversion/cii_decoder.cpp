// The receive direction of the CII codec: the record loop over a CII message file, the
// group's blank local body, and the decoding of each message into one local line.
#include "conversion/cii_decoder.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "conversion/byte_helpers.h"
#include "conversion/cii_record_walk.h"
#include "conversion/cii_stream.h"
#include "conversion/group_layout.h"
#include "conversion/item_values.h"
#include "conversion/local_record.h"
#include "platform/cp932.h"

namespace conversion {
namespace {

using namespace err_code::receive;
using err_code::Failure;

constexpr std::int64_t kFarAway = std::int64_t{1} << 40;

// The state of one group depth while a message is decoded.
struct Depth {
    std::int32_t search = 0;      // the CII_ITEMS row the next search starts from
    std::int32_t occurrence = 0;  // of the group open at this depth, from 1
    std::int32_t closed = 0;      // the group row closed last in this occurrence (0: none)
    std::int64_t offset = 0;      // where the occurrence lies in the local body
    bool beyond = false;          // the local layout holds no such occurrence
};

class Decoder final : public CiiRecordWalker {
  public:
    Decoder(ConversionContext& ctx, CiiFileReader& file, const std::filesystem::path& out_file)
        : CiiRecordWalker(ctx, file), out_file_(out_file) {}

    void run();

    // Puts every local file written into place, or, without `keep`, leaves every one as it
    // was. Lines that could not be written stop with 9999; those that reached the disk whole
    // stay.
    void finish(bool keep);

  private:
    bool open_group(const CII_GROUP_HEADER_REC& h) override;
    void close_group() override { out_ = nullptr; }
    void message(const DataRecordHead& head) override { decode_message(head.length, head.used); }
    void unknown_record(bool data_lead) override { log(UnknownRecord, data_lead ? "-01" : "-02"); }
    void decode_message(std::int32_t msg_len, int used);
    void item(std::int64_t tag, std::int32_t& remaining);
    void group_start(const CiiElement& e);
    void next_occurrence();
    void set_place(std::size_t depth);
    void put(std::int64_t position, std::string_view text);

    const std::filesystem::path& out_file_;
    // The local files of the conversion by name, each written beside its file until the
    // end; a later group of the same class goes on with its file. out_ is the group's.
    std::map<std::filesystem::path, LocalRecordWriter> outputs_;
    LocalRecordWriter* out_ = nullptr;
    std::string key_;

    // The message in work: the tag mode, the group depth d_ (0: the message itself), the
    // group starts counted beyond the deepest depth, and the state of each open depth.
    TagMode mode_ = TagMode::OneByte;
    std::size_t d_ = 0;
    std::size_t excess_depth_ = 0;
    std::vector<Depth> depths_;  // depths_[0 .. d_]
    std::string value_, text_;
};

void Decoder::run() { walk(); }

void Decoder::finish(bool keep) {
    for (auto& [name, out] : outputs_) {
        if (!keep) {
            out.discard();
        } else if (!out.close() && !ctx_.stopped()) {
            stop(Failure, "ローカルファイル書込エラー");
        }
    }
    out_ = nullptr;
}

// ---- Group header ---------------------------------------------------------------------------

bool Decoder::open_group(const CII_GROUP_HEADER_REC& h) {
    ctx_.GROUP_BPID = h.bpid();
    ctx_.GROUP_INFO_CLASS = h.info_class();

    if (const int code = GROUP_LAYOUT_LOAD(ctx_, LayoutUse::CodecReceive); code != 0) {
        stop(code);
        return false;
    }
    if (!LOCAL_TEMPLATE_BUILD(ctx_)) {
        stop(NoLocalLayout);
        return false;
    }

    out_ = nullptr;
    if (ctx_.stopped()) return false;
    const auto name = local_output_name(out_file_, ctx_.GROUP_INFO_CLASS);
    auto [at, opened] = outputs_.try_emplace(name);
    if (opened && !at->second.open(name)) {
        outputs_.erase(at);
        stop(Failure, "ローカルファイル作成エラー");
        return false;
    }
    out_ = &at->second;
    key_ = local_key_build(h.info_class_bytes(), h.sender(), h.receiver());
    return true;
}

// ---- Data records ---------------------------------------------------------------------------

void Decoder::decode_message(std::int32_t msg_len, int used) {
    std::int32_t remaining = msg_len - used;
    blocks_.start_message(block_size(), used);
    ctx_.LOCAL_LINE.assign(ctx_.LOCAL_LINE_TEMPLATE);
    mode_ = TagMode::OneByte;
    d_ = 0;
    excess_depth_ = 0;
    depths_.assign(1, Depth{});

    using Kind = CiiElement::Kind;
    for (;;) {
        const CiiElement e = cii_element_read(blocks_, mode_, remaining);
        switch (e.kind) {
            case Kind::EndOfInput:
                return stop(Truncated);
            case Kind::Item:
                item(e.tag, remaining);
                if (ctx_.stopped()) return;
                break;
            case Kind::GroupStart:
                group_start(e);
                break;
            case Kind::NextOccurrence:
                next_occurrence();
                break;
            case Kind::GroupEnd:
                if (excess_depth_ > 0) {
                    --excess_depth_;
                } else if (d_ == 0) {
                    log(BadControl);  // no group is open
                } else {
                    --d_;
                    Depth& outer = depths_[d_];
                    outer.closed = outer.search;
                    // In one-byte mode the next group search starts after the group closed.
                    if (mode_ == TagMode::OneByte) ++outer.search;
                }
                break;
            case Kind::EndOfMessage: {
                if (remaining != 0) log(LengthMismatch, "長さ違い");
                if (!out_ || !out_->write_line(key_, ctx_.LOCAL_LINE)) {
                    return stop(Failure, "ローカルファイル書込エラー");
                }
                if (skip_padding() && !blocks_.skip_rest_of_block()) stop(Truncated);
                return;
            }
            case Kind::NumberedInOneByte:
                log(NumberedInOneByte);
                break;
            case Kind::Invalid:
                log(BadControl);
                break;
            case Kind::SwitchedMode:
            case Kind::Passed:
                break;
        }
    }
}

// The place of depth `depth`'s current occurrence, from the enclosing one's.
void Decoder::set_place(std::size_t depth) {
    const Depth& outer = depths_[depth - 1];
    Depth& here = depths_[depth];
    const std::int32_t g = outer.search;
    const bool known = g >= 1 && g <= ctx_.CII_ITEMS.count();
    const ItemLink none{0, 0, 0, 0, 1};
    const ItemLink& link = known ? ctx_.links.receive[static_cast<std::size_t>(g)] : none;
    const std::int64_t o = here.occurrence;
    here.offset = std::min(outer.offset + (o - 1) * link.stride, kFarAway);
    here.beyond = outer.beyond || o > link.repeat;
}

void Decoder::group_start(const CiiElement& e) {
    if (d_ + 1 >= CII_MAX_GROUP_DEPTH || excess_depth_ > 0) {
        ++excess_depth_;
        return;
    }
    std::int32_t& p = depths_[d_].search;
    // The answer is not tested: a group not found still opens a depth.
    cii_group_row_find(ctx_.CII_ITEMS, p, depths_[d_].closed, static_cast<std::int32_t>(d_), e);
    const std::int32_t group_row = p;
    ++d_;
    if (depths_.size() <= d_) depths_.resize(d_ + 1);
    Depth& inner = depths_[d_];
    inner.search = group_row + 1;
    inner.occurrence = 1;
    inner.closed = 0;
    set_place(d_);
}

void Decoder::next_occurrence() {
    if (excess_depth_ > 0) return;
    if (d_ == 0) {
        log(BadControl);  // no group is open
        return;
    }
    Depth& here = depths_[d_];
    ++here.occurrence;
    // The search for the group's items starts again after the group row.
    here.search = depths_[d_ - 1].search + 1;
    here.closed = 0;
    set_place(d_);
}

void Decoder::item(std::int64_t tag, std::int32_t& remaining) {
    const CiiLength len = CII_LENGTH_READ([&] { return blocks_.CII_BYTE_READ(); }, remaining);
    if (len.status == CiiLength::Status::EndOfInput) return stop(Truncated);
    if (len.status == CiiLength::Status::Invalid) log(BadLength);
    if (len.value == 0) return stop(ZeroLength);
    std::string_view value;
    if (!blocks_.CII_BYTES_VIEW(static_cast<std::size_t>(len.value), value_, value)) {
        return stop(Truncated);
    }
    remaining -= len.value;

    if (excess_depth_ > 0) return log(NotInLayout);
    const ItemTable& items = ctx_.CII_ITEMS;
    Depth& here = depths_[d_];
    if (tag > INT32_MAX || !CII_ITEM_FIND(items, here.search, static_cast<std::int32_t>(tag),
                                          static_cast<std::int32_t>(d_))) {
        return log(NotInLayout);
    }
    const std::int32_t e = here.search;
    const ItemLink& link = ctx_.links.receive[static_cast<std::size_t>(e)];
    if (link.local == 0) return;                      // no local item to put it in
    if (here.beyond) return log(NotInLayout, "-01");  // an occurrence the local layout lacks

    const LocalValue r = CII_VALUE_TO_LOCAL(items(e), ctx_.LOCAL_ITEMS(link.local), value,
                                            ctx_.GROUP_HEADER.charset_16bit(), link.width, text_);
    if (r == LocalValue::NoConversion) return log(NoConversion);
    if (r == LocalValue::Cut) log(NotInLayout, "-02");
    put(link.position + here.offset, text_);
}

// Puts a text into the line at a 1-based position, never past the line's end.
void Decoder::put(std::int64_t position, std::string_view text) {
    if (!LOCAL_LINE_PUT(ctx_.LOCAL_LINE, position, text)) log(NotInLayout, "-02");
}

}  // namespace

bool LOCAL_LINE_PUT(std::string& line, std::int64_t pos, std::string_view value) {
    if (pos < 1 || value.empty()) return true;
    if (pos - 1 >= static_cast<std::int64_t>(line.size())) return false;
    const auto start = static_cast<std::size_t>(pos - 1);
    std::string_view fit = value;
    if (fit.size() > line.size() - start)
        fit = platform::cp932::cut_bytes(value, line.size() - start);
    std::memcpy(line.data() + start, fit.data(), fit.size());
    return fit.size() == value.size();
}

// ---- The blank local body -------------------------------------------------------------------

bool LOCAL_TEMPLATE_BUILD(ConversionContext& ctx) {
    const ItemTable& local = ctx.LOCAL_ITEMS;
    std::int64_t body = 0;
    // The end of every level-0 field, a level-0 group with all its occurrences.
    for (std::int32_t i = 1; i <= local.count(); ++i) {
        const auto& l = local(i);
        if (l.レベル番号 != 0) continue;
        const std::int64_t pos = leading_integer(l.項目位置);
        body = std::max(body, pos + l.長さ - 1);
        if (l.is_group()) body = std::max(body, pos + std::int64_t{l.繰返し数} * l.長さ - 1);
        if (body > LOCAL_BODY_MAX) return false;
    }

    // The blank values: level-0 items once, members in each occurrence of their own group.
    struct Put {
        std::int64_t position, stride, count;
        std::string value;
    };
    std::vector<Put> puts;
    std::vector<std::int64_t> rep(1, 1), stride(1, 0);
    for (std::int32_t i = 1; i <= local.count(); ++i) {
        const auto& l = local(i);
        const auto level = static_cast<std::size_t>(l.レベル番号);
        if (l.is_group()) {
            if (rep.size() < level + 2) {
                rep.resize(level + 2, 1);
                stride.resize(level + 2, 0);
            }
            rep[level + 1] = l.repeat();
            stride[level + 1] = l.長さ;
            continue;
        }
        const std::int64_t pos = leading_integer(l.項目位置);
        if (pos < 1) continue;
        Put p{pos, 0, 1, {}};
        if (level > 0 && level < rep.size()) {
            p.stride = stride[level];
            p.count = rep[level];
        }
        // The place the value reaches (at most the item and its decimal point) must lie
        // within a line before the value is made; beyond the body it widens the body.
        const std::int64_t last_start = p.position + p.stride * (p.count - 1);
        if (last_start + std::int64_t{l.長さ} > LOCAL_BODY_MAX) return false;
        p.value = local_blank_value(l);
        if (p.value.empty()) continue;
        body = std::max(body, last_start + static_cast<std::int64_t>(p.value.size()) - 1);
        puts.push_back(std::move(p));
    }

    std::string& t = ctx.LOCAL_LINE_TEMPLATE;
    t.assign(static_cast<std::size_t>(body), ' ');
    for (const auto& p : puts) {
        for (std::int64_t k = 0; k < p.count; ++k) {
            const auto at = static_cast<std::size_t>(p.position - 1 + p.stride * k);
            std::memcpy(t.data() + at, p.value.data(), p.value.size());
        }
    }
    ctx.LOCAL_BODY_LEN = static_cast<std::int32_t>(body);
    ctx.LOCAL_LINE = t;
    return true;
}

// ---- File names -----------------------------------------------------------------------------

std::filesystem::path local_output_name(const std::filesystem::path& outFile,
                                        std::string_view info_class) {
    std::string cls(info_class);
    for (char& c : cls) {
        if (c == '/' || c == '\0') c = '_';
    }
    std::string name = outFile.filename().string();
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        name += cls;
    } else {
        name.insert(dot, cls);
    }
    return outFile.parent_path() / name;
}

// ---- Entry ----------------------------------------------------------------------------------

void CII_TO_LOCAL_CONVERT(ConversionContext& ctx, const std::string& /*partnerCode*/,
                          std::int32_t /*serialNo*/, const std::filesystem::path& inFile,
                          const std::filesystem::path& outFile, std::string& /*result*/) {
    CiiFileReader file(inFile);
    if (!file.is_open()) {
        ctx.ERR_LOG_WRITE(Failure, "CIIファイルオープンエラー", LogOnly::No);
        return;
    }
    Decoder decoder(ctx, file, outFile);
    decoder.run();
    if (!ctx.stopped() && file.read_failed()) {
        ctx.ERR_LOG_WRITE(Failure, "CIIファイル読込エラー", LogOnly::No);
    }
    // The lines written stay, also after a stop, but only when the log tells what happened:
    // a conversion whose log lines were lost leaves the local files as they were, so that
    // its retry does not add the same lines twice.
    decoder.finish(ctx.log.flush());
}

}  // namespace conversion
