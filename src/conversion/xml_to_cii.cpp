// XML to CII: a walk over the document in document order that turns each "JPMGH" into a
// group header (a new group where the header changes) and each "JPTRM" into one message,
// appended to the CII message file. The document is read node by node, so memory stays
// bounded by one message; a stopped conversion puts the CII file back as it was.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/byte_helpers.h"
#include "conversion/charset.h"
#include "conversion/cii_stream.h"
#include "conversion/xml_codec.h"
#include "conversion/xml_group.h"
#include "conversion/xml_header.h"
#include "conversion/xml_names.h"
#include "conversion/xml_reader.h"
#include "conversion/xml_values.h"
#include "platform/cp932.h"

namespace conversion {
namespace {

using namespace xml;
using namespace err_code::xml;
using err_code::Failure;
constexpr LogOnly kLogOnly = LogOnly::Yes, kStop = LogOnly::No;

// The most text taken from one element: far more than the longest value in any form (65535
// bytes, twice that in hexadecimal digits), with room for blanks around it.
constexpr std::size_t kMaxElementText = 1 << 20;

class XmlToCii {
  public:
    XmlToCii(ConversionContext& ctx, DocumentReader& in, CiiFileWriter& out)
        : ctx_(ctx), in_(in), out_(out) {}

    void run();

  private:
    void stop(int code, std::string_view message = "") { ctx_.ERR_LOG_WRITE(code, message, kStop); }
    void log(int code, std::string_view message = "") {
        ctx_.ERR_LOG_WRITE(code, message, kLogOnly);
    }
    void write_record(char id, const std::array<char, CII_RECORD_BODY>& body) {
        if (!out_.write_record(id, body)) stop(Failure, "CIIファイル書込エラー");
    }

    void header();
    void begin_group();
    void index_layout();
    void trailer();
    void message();
    // The text of the current element: every text inside it, to its end tag.
    bool element_text(std::string& text);
    void item(std::string_view name, std::int64_t item_no, bool empty);
    bool group_mark(const MessageElement& e, std::string_view name);
    bool stream_fits();

    ConversionContext& ctx_;
    DocumentReader& in_;
    CiiFileWriter& out_;
    bool group_open_ = false;
    std::int32_t count_ = 0;

    // The group's layout by item number, group number and letter: the first row of each.
    std::unordered_map<std::int64_t, std::int32_t> item_rows_, group_rows_;
    std::array<std::int32_t, 26> letter_rows_{};

    TagMode mode_ = TagMode::OneByte;
    std::string stream_, blocks_, text_, value_;
};

void XmlToCii::run() {
    while (!ctx_.stopped() && in_.next()) {
        if (in_.node() != DocumentReader::Node::Element) continue;
        const std::string_view name = in_.name();
        if (name == "JPMGH") {
            header();
        } else if (name == "JPTRM") {
            message();
        }
        // Any other element: its content is walked on.
    }
    if (ctx_.stopped()) return;
    if (in_.failed()) return stop(Failure, in_.error());
    if (group_open_) trailer();
}

// ---- Group header and trailer ---------------------------------------------------------------

void XmlToCii::header() {
    auto& h = ctx_.GROUP_HEADER;
    header_reserved_reset(h);
    bool changed = false;
    std::size_t replaced = 0;
    if (!in_.is_empty_element()) {
        const int depth = in_.depth();
        while (in_.next()) {
            if (in_.node() == DocumentReader::Node::EndElement && in_.depth() == depth) break;
            if (in_.node() != DocumentReader::Node::Element) continue;
            const HeaderField* f = header_field(in_.name());
            if (f == nullptr) {
                if (!in_.is_empty_element() && !in_.skip_element()) return;
                continue;
            }
            std::string text;
            if (!element_text(text)) return;
            changed |= header_field_store(h, *f, text, replaced);
        }
        if (in_.failed()) return;
    }
    if (replaced > 0) log(Failure, "文字置換 JPMGH");
    if (!group_open_ || changed) begin_group();
}

void XmlToCii::begin_group() {
    if (group_open_) trailer();
    if (ctx_.stopped()) return;
    group_open_ = true;
    count_ = 0;
    if (const int code = load_group_format(ctx_, false); code != 0) return stop(code);
    index_layout();
    write_record('C', ctx_.GROUP_HEADER.bytes);
}

void XmlToCii::index_layout() {
    item_rows_.clear();
    group_rows_.clear();
    letter_rows_.fill(0);
    const ItemTable& items = ctx_.CII_ITEMS;
    for (std::int32_t i = items.count(); i >= 1; --i) {
        const auto& r = items(i);
        if (!r.is_group()) {
            item_rows_[r.項目No] = i;
            continue;
        }
        if (auto n = group_number_of(r.マルチ明細番号)) group_rows_[*n] = i;
        const std::string& m = r.マルチ明細番号;
        if (!m.empty() && m[0] >= 'A' && m[0] <= 'Z') letter_rows_[m[0] - 'A'] = i;
    }
}

void XmlToCii::trailer() {
    ctx_.GROUP_TRAILER.set_message_count(count_);
    write_record('E', ctx_.GROUP_TRAILER.bytes);
}

// ---- Messages -------------------------------------------------------------------------------

bool XmlToCii::element_text(std::string& text) {
    text.clear();
    if (in_.is_empty_element()) return true;
    const int depth = in_.depth();
    bool cut = false;
    while (in_.next()) {
        if (in_.node() == DocumentReader::Node::Text) {
            // More text than any value can carry is cut, so that memory stays bounded.
            const std::string_view piece = in_.text();
            if (text.size() + piece.size() <= kMaxElementText) {
                text += piece;
            } else {
                cut = true;
            }
        } else if (in_.node() == DocumentReader::Node::EndElement && in_.depth() == depth) {
            if (cut) log(NotInLayout, "-02");
            return true;
        }
    }
    return false;
}

bool XmlToCii::stream_fits() {
    if (static_cast<std::int64_t>(stream_.size()) <= LONG_FORM_MAX_STREAM) return true;
    stop(Failure, "メッセージ長超過");
    return false;
}

void XmlToCii::message() {
    if (!group_open_) {
        // No header before it: no layout to write it by.
        log(OutsideGroup);
        if (!in_.is_empty_element()) in_.skip_element();
        return;
    }
    ++count_;
    stream_.clear();
    mode_ = TagMode::OneByte;
    // The open elements of the message: whether each is a group element and, for a group,
    // whether an occurrence of it came already.
    struct Open {
        bool group;
        bool had_occurrence;
    };
    std::vector<Open> open;
    if (!in_.is_empty_element()) open.push_back({false, false});
    while (!open.empty() && !ctx_.stopped() && in_.next()) {
        const auto node = in_.node();
        if (node == DocumentReader::Node::EndElement) {
            if (open.back().group) stream_.push_back(static_cast<char>(CII_GROUP_END));
            open.pop_back();
            continue;
        }
        if (node != DocumentReader::Node::Element) continue;  // text between elements
        const std::string_view name = in_.name();
        const bool empty = in_.is_empty_element();
        const MessageElement e = read_message_element_name(name, open.back().group);
        switch (e.kind) {
            case MessageElement::Kind::Occurrence:
                // Occurrences are separated by 0xFB; the group's end writes 0xFC.
                if (open.back().had_occurrence) {
                    stream_.push_back(static_cast<char>(CII_NEXT_OCCURRENCE));
                }
                open.back().had_occurrence = true;
                if (!empty) open.push_back({false, false});
                break;
            case MessageElement::Kind::Group:
            case MessageElement::Kind::LetterGroup:
                if (!group_mark(e, name)) {
                    if (!ctx_.stopped() && !empty) in_.skip_element();
                    break;
                }
                if (empty) {
                    stream_.push_back(static_cast<char>(CII_GROUP_END));
                } else {
                    open.push_back({true, false});
                }
                break;
            case MessageElement::Kind::Item:
                item(name, e.number, empty);
                break;
            case MessageElement::Kind::Other:
                if (!empty) in_.skip_element();
                break;
        }
        if (!ctx_.stopped()) stream_fits();
    }
    if (ctx_.stopped() || in_.failed()) return;
    const char storage = ctx_.GROUP_HEADER.storage_mode();
    blocks_.clear();
    MESSAGE_BLOCKS_APPEND(blocks_, block_size_of(storage), storage != 'S', count_, stream_);
    if (!out_.write_bytes(blocks_)) stop(Failure, "CIIファイル書込エラー");
}

// The group start: 0xFA alone in one-byte tag mode; in two-byte tag mode the mark of the
// group's row, found by its number or letter. False when nothing was written (the element is
// then passed over, or the conversion stopped).
bool XmlToCii::group_mark(const MessageElement& e, std::string_view name) {
    if (mode_ == TagMode::OneByte) return cii_group_start_append(stream_, "", mode_);
    std::int32_t row = 0;
    if (e.kind == MessageElement::Kind::LetterGroup) {
        row = letter_rows_[e.letter - 'A'];
    } else if (auto it = group_rows_.find(e.number); it != group_rows_.end()) {
        row = it->second;
    }
    if (row == 0) {
        log(NotInLayout, name);
        return false;
    }
    if (!cii_group_start_append(stream_, ctx_.CII_ITEMS(row).マルチ明細番号, mode_)) {
        stop(BadGroupNumber);
        return false;
    }
    return true;
}

void XmlToCii::item(std::string_view name_view, std::int64_t item_no, bool empty) {
    const std::string name(name_view);
    if (!empty) {
        if (!element_text(text_)) return;
    } else {
        text_.clear();
    }
    const auto it = item_rows_.find(item_no);
    if (it == item_rows_.end()) return log(NotInLayout, name);
    const FORMAT_ITEM_REC& E = ctx_.CII_ITEMS(it->second);
    cii_item_mode_switch(stream_, mode_, E.項目No);
    std::size_t replaced = 0;
    bool cut = false;
    if (!XML_VALUE_TO_CII(E, text_, ctx_.GROUP_HEADER.charset_16bit(), value_, replaced, cut)) {
        return;
    }
    if (replaced > 0) log(Failure, "文字置換 " + name);
    if (cut) log(NotInLayout, "-02");
    if (!cii_item_append(stream_, E.項目No, mode_, value_)) return stop(BadItemNumber);
}

}  // namespace

void XML_TO_CII_CONVERT(ConversionContext& ctx, const std::filesystem::path& inPath,
                        const std::filesystem::path& outPath) {
    // The texts of the document are handed to the CII side as Shift_JIS texts.
    ctx.FORMAT_INFO.XML文字コード = std::string(1, CHARSET_SJIS);
    DocumentReader in;
    if (!in.open(inPath)) {
        ctx.ERR_LOG_WRITE(Failure, "XMLファイルオープンエラー", kStop);
        return;
    }
    CiiFileWriter out;
    if (!out.open(outPath)) {
        ctx.ERR_LOG_WRITE(Failure, "CIIファイルオープンエラー", kStop);
        return;
    }
    try {
        XmlToCii converter(ctx, in, out);
        converter.run();
    } catch (const std::exception& e) {
        ctx.ERR_LOG_WRITE(Failure, std::string("DBエラー ") + e.what(), kStop);
    }
    // A stopped conversion leaves the file as it was, so that no group without its trailer
    // goes on to the decoder.
    if (!out.finish(!ctx.stopped() && ctx.log.flush()) && !ctx.stopped())
        ctx.ERR_LOG_WRITE(Failure, "CIIファイル書込エラー", kStop);
}

}  // namespace conversion
