// CII to XML: the record loop over a CII message file and the decoding of each message's item
// stream into the elements of one "JPTRM". The document is written as the file is read, so
// memory stays bounded by one message; it replaces the output file only once it is complete.
#include <string>
#include <vector>

#include "conversion/byte_helpers.h"
#include "conversion/charset.h"
#include "conversion/cii_record_walk.h"
#include "conversion/cii_stream.h"
#include "conversion/xml_codec.h"
#include "conversion/xml_group.h"
#include "conversion/xml_header.h"
#include "conversion/xml_names.h"
#include "conversion/xml_values.h"
#include "conversion/xml_writer.h"

namespace conversion {
namespace {

using namespace xml;
using namespace err_code::xml;
using err_code::Failure;
constexpr LogOnly kStop = LogOnly::No;

class CiiToXml final : public CiiRecordWalker {
  public:
    CiiToXml(ConversionContext& ctx, CiiFileReader& file, const std::filesystem::path& out_file)
        : CiiRecordWalker(ctx, file), out_file_(out_file) {}

    void run();

  private:
    void note_replaced(std::size_t replaced, std::string_view where) {
        if (replaced > 0) log(Failure, "文字置換 " + std::string(where));
    }

    bool open_group(const CII_GROUP_HEADER_REC& h) override;
    bool start_document();
    void close_group() override {
        if (group_loaded()) out_.line_break();
    }
    void message(const DataRecordHead& head) override;
    void unknown_record(bool /*data_lead*/) override { log(OutsideGroup); }
    void record_done() override {
        if (out_.is_open() && !out_.flush_if_full()) stop(Failure, "XMLファイル書込エラー");
    }
    void message_items(std::int32_t length, int used);
    void item(std::int64_t tag, std::int32_t& remaining);
    void group_start(const CiiElement& e);
    void next_occurrence();
    void group_end();
    bool open_occurrence();
    void finish();

    const std::filesystem::path& out_file_;
    DocumentWriter out_;
    std::string root_;

    // The message in work: the tag mode, the group depth d and per depth the search position
    // P, the group row closed last, and the names of the open group and occurrence elements.
    TagMode mode_ = TagMode::OneByte;
    std::size_t d_ = 0, excess_depth_ = 0;
    std::vector<std::int32_t> P_, closed_;
    std::vector<std::string> group_names_, occurrence_names_;
    std::vector<DocumentWriter::Tag> item_tags_;  // the element of each row of the layout
    std::string last_checked_name_;               // the occurrence name checked last
    std::string value_;
};

void CiiToXml::run() {
    walk();
    if (!ctx_.stopped() && file_.read_failed()) stop(Failure, "CIIファイル読込エラー");
    if (ctx_.stopped()) {
        out_.discard();
        return;
    }
    finish();
}

void CiiToXml::finish() {
    if (!out_.is_open()) return;  // no group: no document
    out_.end(root_);
    out_.line_break();
    // A log that lost lines fails the conversion: its document is not put in place.
    if (!ctx_.log.flush()) return out_.discard();
    if (!out_.commit()) stop(Failure, "XMLファイル書込エラー");
}

// ---- Group header ---------------------------------------------------------------------------

bool CiiToXml::open_group(const CII_GROUP_HEADER_REC& h) {
    if (const int code = load_group_format(ctx_, true); code != 0) {
        stop(code);
        return false;
    }
    if (!out_.is_open() && !start_document()) return false;
    item_tags_.assign(1, {});
    for (std::int32_t i = 1; i <= ctx_.CII_ITEMS.count(); ++i) {
        item_tags_.push_back(out_.tag(item_element_name(ctx_.CII_ITEMS(i).項目No)));
    }
    // The texts of the document are built from Shift_JIS texts from here on.
    ctx_.FORMAT_INFO.XML文字コード = std::string(1, CHARSET_SJIS);

    out_.line_break();
    out_.start("JPMGH");
    std::size_t replaced = 0;
    for (const HeaderField& f : HEADER_FIELDS) {
        out_.line_break();
        out_.element(f.element, header_field_text(h, f, replaced));
    }
    out_.end("JPMGH");
    note_replaced(replaced, "JPMGH");
    return true;
}

// The first group chooses the encoding and names the root.
bool CiiToXml::start_document() {
    const std::string& letter = ctx_.FORMAT_INFO.XML文字コード;
    DocumentEncoding encoding;
    if (letter == "M") {
        encoding = DocumentEncoding::ShiftJis;
    } else if (letter == "U") {
        encoding = DocumentEncoding::Utf16;
    } else if (letter == "S") {
        encoding = DocumentEncoding::Iso2022Jp;
    } else {
        stop(Failure, "XML文字コード不正 \"" + letter + "\"");
        return false;
    }
    root_ = root_element_name(ctx_.XML_GROUP_BPID, ctx_.XML_GROUP_INFO_CLASS);
    if (!out_.open(out_file_, encoding)) {
        stop(Failure, "XMLファイル作成エラー");
        return false;
    }
    if (!is_xml_name(root_) || !out_.can_write_name(root_)) {
        stop(Failure, "XML要素名不正 " + root_);
        return false;
    }
    out_.start(root_);
    return true;
}

// ---- Data records ---------------------------------------------------------------------------

void CiiToXml::message(const DataRecordHead& head) {
    const std::string seq =
        std::to_string(leading_integer(std::string_view(head.digits, sizeof head.digits)));
    out_.line_break();
    out_.start("JPTRM", "SEQ", seq);
    message_items(head.length, head.used);
    if (!ctx_.stopped()) out_.end("JPTRM");
}

void CiiToXml::message_items(std::int32_t length, int used) {
    std::int32_t remaining = length - used;
    blocks_.start_message(block_size(), used);
    mode_ = TagMode::OneByte;
    d_ = 0;
    excess_depth_ = 0;
    P_.assign(1, 0);
    closed_.assign(1, 0);
    group_names_.assign(1, "");
    occurrence_names_.assign(1, "");

    using Kind = CiiElement::Kind;
    for (;;) {
        // A long message goes out while it is written, so that memory stays bounded.
        if (!out_.flush_if_full()) return stop(Failure, "XMLファイル書込エラー");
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
                if (ctx_.stopped()) return;
                break;
            case Kind::NextOccurrence:
                next_occurrence();
                if (ctx_.stopped()) return;
                break;
            case Kind::GroupEnd:
                group_end();
                break;
            case Kind::EndOfMessage:
                if (skip_padding() && !blocks_.skip_rest_of_block()) return stop(Truncated);
                // Groups left open are closed, so that the document stays well-formed.
                while (d_ > 0) group_end();
                out_.line_break();
                return;
            case Kind::NumberedInOneByte:
            case Kind::Invalid:
            case Kind::SwitchedMode:
            case Kind::Passed:
                break;  // ignored
        }
    }
}

void CiiToXml::item(std::int64_t tag, std::int32_t& remaining) {
    const CiiLength len = CII_LENGTH_READ([&] { return blocks_.CII_BYTE_READ(); }, remaining);
    if (len.status == CiiLength::Status::EndOfInput) return stop(Truncated);
    if (len.status == CiiLength::Status::Invalid) log(BadLength);
    if (len.value == 0) return stop(ZeroLength);
    value_.resize(static_cast<std::size_t>(len.value));
    if (!blocks_.CII_BYTES_READ(value_.data(), value_.size())) return stop(Truncated);
    remaining -= len.value;

    if (excess_depth_ > 0) return;
    const ItemTable& items = ctx_.CII_ITEMS;
    if (tag > INT32_MAX || !CII_ITEM_FIND(items, P_[d_], static_cast<std::int32_t>(tag),
                                          static_cast<std::int32_t>(d_))) {
        return;  // not in the layout at this level: left out
    }
    const FORMAT_ITEM_REC& E = items(P_[d_]);
    const DocumentWriter::Tag& element = item_tags_[static_cast<std::size_t>(P_[d_])];
    const char set = ctx_.GROUP_HEADER.charset_16bit();
    out_.line_break();
    out_.spaces(4 * d_);
    std::size_t replaced = 0;
    const std::string& a = E.属性;
    if (out_.encoding() == DocumentEncoding::ShiftJis &&
        (a == "9" || a == "X" || a == "N" || (a == "K" && set != CHARSET_UTF16LE))) {
        // Shift_JIS text into a Shift_JIS document: no detour through UTF-8.
        if (a == "K" && set == CHARSET_JIS) {
            const std::string sjis = jis_value_to_sjis(value_, replaced);
            replaced += out_.cp932_element(element, sjis);
        } else {
            replaced = out_.cp932_element(element, value_);
        }
    } else {
        out_.element(element, CII_VALUE_TO_XML(E, value_, set, replaced));
    }
    note_replaced(replaced, element.name);
}

void CiiToXml::group_start(const CiiElement& e) {
    if (d_ >= CII_MAX_GROUP_DEPTH || excess_depth_ > 0) {
        // A group deeper than the cap has no place in any layout: it is left out, with all
        // it holds, and logged once.
        if (excess_depth_++ == 0) log(NotInLayout);
        return;
    }
    // The answer is not tested: a group not found still opens a level.
    cii_group_row_find(ctx_.CII_ITEMS, P_[d_], closed_[d_], static_cast<std::int32_t>(d_), e);
    std::string name;
    switch (e.group_by) {
        case CiiElement::GroupBy::None:
            name = group_element_name(0);
            break;
        case CiiElement::GroupBy::Byte:
            if (e.group_value >= '0' && e.group_value <= '9') {
                name = group_element_name(e.group_value - '0');
            } else if (e.group_value >= 'A' && e.group_value <= 'Z') {
                name = letter_group_element_name(static_cast<char>(e.group_value));
            } else {
                name = group_element_name(e.group_value);
            }
            break;
        case CiiElement::GroupBy::Number:
            name = group_element_name(e.group_value);
            break;
    }
    out_.line_break();
    out_.spaces(d_ == 0 ? 0 : mode_ == TagMode::OneByte ? 4 * d_ : 4 * d_ - 2);
    out_.start(name);
    ++d_;
    if (P_.size() <= d_) {
        P_.resize(d_ + 1);
        closed_.resize(d_ + 1);
        group_names_.resize(d_ + 1);
        occurrence_names_.resize(d_ + 1);
    }
    group_names_[d_] = std::move(name);
    P_[d_] = P_[d_ - 1] + 1;
    closed_[d_] = 0;
    open_occurrence();
}

// Opens an occurrence element of the innermost group: "JPM0R" in one-byte tag mode, else
// "JPM" + the マルチ明細番号 of the group's row + "R" (the group element's name + "R" when
// no row was found).
bool CiiToXml::open_occurrence() {
    const std::int32_t g = P_[d_ - 1];
    std::string name;
    if (mode_ == TagMode::OneByte) {
        name = occurrence_element_name("0");
    } else if (g >= 1 && g <= ctx_.CII_ITEMS.count()) {
        name = occurrence_element_name(ctx_.CII_ITEMS(g).マルチ明細番号);
    } else {
        name = group_names_[d_] + "R";
    }
    // Occurrences repeat their names: each is checked once.
    if (name != last_checked_name_) {
        if (!is_xml_name(name) || !out_.can_write_name(name)) {
            stop(Failure, "XML要素名不正 " + name);
            return false;
        }
        last_checked_name_ = name;
    }
    out_.line_break();
    out_.spaces(4 * d_ - 2);
    out_.start(name);
    occurrence_names_[d_] = std::move(name);
    return true;
}

void CiiToXml::next_occurrence() {
    if (excess_depth_ > 0) return;
    if (d_ == 0) return log(BadControl);  // no group is open
    P_[d_] = P_[d_ - 1] + 1;
    closed_[d_] = 0;
    out_.line_break();
    out_.spaces(4 * d_ - 2);
    out_.end(occurrence_names_[d_]);
    open_occurrence();
}

void CiiToXml::group_end() {
    if (excess_depth_ > 0) {
        --excess_depth_;
        return;
    }
    if (d_ == 0) return log(BadControl);  // no group is open
    out_.line_break();
    out_.spaces(4 * d_ - 2);
    out_.end(occurrence_names_[d_]);
    out_.line_break();
    out_.end(group_names_[d_]);
    --d_;
    closed_[d_] = P_[d_];
    // In one-byte mode the next group search starts after the group closed.
    if (mode_ == TagMode::OneByte) ++P_[d_];
}

}  // namespace

void CII_TO_XML_CONVERT(ConversionContext& ctx, const std::filesystem::path& inFile,
                        const std::filesystem::path& outFile) {
    CiiFileReader file(inFile);
    if (!file.is_open()) {
        ctx.ERR_LOG_WRITE(Failure, "CIIファイルオープンエラー", kStop);
        return;
    }
    CiiToXml converter(ctx, file, outFile);
    try {
        converter.run();
    } catch (const std::exception& e) {
        ctx.ERR_LOG_WRITE(Failure, std::string("DBエラー ") + e.what(), kStop);
    }
}

}  // namespace conversion
