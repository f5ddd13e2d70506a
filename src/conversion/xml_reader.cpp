// The streaming document reader over libxml2's xmlTextReader.
#include "conversion/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "conversion/file_handle.h"
#include "conversion/xml_encoding.h"

namespace conversion::xml {
namespace {

constexpr std::size_t kChunk = 1 << 16;

xmlParserInputPtr refuse_external_entity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;  // nothing outside the document is ever read
}

void silent(void*, const char*, ...) {}

// The parser's process-wide settings, made once: the depth cap, no external entities, no
// messages on the standard error.
void set_up_parser() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlParserMaxDepth = static_cast<unsigned>(kMaxElementDepth) + 1;
        xmlSetExternalEntityLoader(refuse_external_entity);
        xmlSetGenericErrorFunc(nullptr, silent);
    });
}

xmlTextReaderPtr as_reader(void* p) { return static_cast<xmlTextReaderPtr>(p); }

}  // namespace

// The document's bytes as the parser takes them: decoded to UTF-8 where the reader decodes.
struct DocumentReader::Input {
    DocumentReader* owner = nullptr;
    FileHandle file;
    std::unique_ptr<TextDecoder> decoder;  // none: the bytes go to the parser as they are
    std::string raw, out;
    std::size_t out_pos = 0;
    bool eof = false;

    bool fill() {
        raw.resize(kChunk);
        const std::size_t n = std::fread(raw.data(), 1, raw.size(), file.get());
        raw.resize(n);
        if (n == 0) {
            if (std::ferror(file.get())) {
                owner->set_error("XMLファイル読込エラー");
                return false;
            }
            eof = true;
            if (decoder && !decoder->finish()) {
                owner->set_error("XML文字コード不正 (文書の終わりで文字が切れている)");
                return false;
            }
            return true;
        }
        return take(raw);
    }

    bool take(std::string_view bytes) {
        if (!decoder) {
            out.append(bytes);
            return true;
        }
        if (!decoder->decode(bytes, out)) {
            owner->set_error("XML文字コード不正 (" + std::to_string(decoder->error_offset()) +
                             "バイト目)");
            return false;
        }
        return true;
    }

    static int read(void* context, char* buffer, int len) {
        auto* in = static_cast<Input*>(context);
        if (in->owner->failed()) return -1;
        while (in->out.size() - in->out_pos < static_cast<std::size_t>(len) && !in->eof) {
            if (in->out_pos > 0) {
                in->out.erase(0, in->out_pos);
                in->out_pos = 0;
            }
            if (!in->fill()) return -1;
        }
        const std::size_t n = std::min(in->out.size() - in->out_pos, static_cast<std::size_t>(len));
        std::copy_n(in->out.data() + in->out_pos, n, buffer);
        in->out_pos += n;
        return static_cast<int>(n);
    }

    static int close(void*) { return 0; }
};

namespace {

void structured_error(void* context, xmlErrorPtr e) {
    if (e == nullptr || e->level < XML_ERR_ERROR) return;
    auto* owner = static_cast<DocumentReader*>(context);
    std::string message = e->message ? e->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    owner->set_error("XML解析エラー " + std::to_string(e->line) + "行: " + message);
}

}  // namespace

DocumentReader::DocumentReader() = default;

DocumentReader::~DocumentReader() {
    if (reader_) xmlFreeTextReader(as_reader(reader_));
}

void DocumentReader::set_error(std::string why) {
    if (error_.empty()) error_ = std::move(why);
}

bool DocumentReader::open(const std::filesystem::path& file) {
    set_up_parser();
    input_ = std::make_unique<Input>();
    input_->owner = this;
    input_->file.reset(std::fopen(file.c_str(), "rb"));
    if (!input_->file) return false;

    // The head of the document tells its encoding.
    std::string head(kChunk, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), input_->file.get()));
    const SniffResult sniff = sniff_encoding(head);
    int options = XML_PARSE_NONET | XML_PARSE_IGNORE_ENC;
    const char* encoding = "UTF-8";
    switch (sniff.encoding) {
        case SourceEncoding::Cp932:
        case SourceEncoding::Iso2022Jp:
        case SourceEncoding::Utf16LE:
        case SourceEncoding::Utf16BE:
            input_->decoder = std::make_unique<TextDecoder>(sniff.encoding);
            break;
        case SourceEncoding::Utf8:
            break;
        case SourceEncoding::Other:
            // Another declared encoding: the parser reads the declaration itself.
            options = XML_PARSE_NONET;
            encoding = nullptr;
            break;
        case SourceEncoding::Mismatch:
            set_error("XML文字コード不正 (UTF-16の宣言とバイトが合わない)");
            break;
    }
    if (head.empty() && std::ferror(input_->file.get())) set_error("XMLファイル読込エラー");
    if (!failed()) input_->take(std::string_view(head).substr(sniff.bom_length));

    reader_ = xmlReaderForIO(Input::read, Input::close, input_.get(), nullptr, encoding, options);
    if (!reader_) {
        set_error("XML解析エラー (読込の準備ができない)");
        return true;
    }
    xmlTextReaderSetStructuredErrorHandler(as_reader(reader_), structured_error, this);
    return true;
}

bool DocumentReader::classify() {
    switch (xmlTextReaderNodeType(as_reader(reader_))) {
        case XML_READER_TYPE_ELEMENT:
            node_ = Node::Element;
            if (depth() > kMaxElementDepth) {
                set_error("XML階層超過 (" + std::to_string(kMaxElementDepth) + "を超える)");
                return false;
            }
            return true;
        case XML_READER_TYPE_END_ELEMENT:
            node_ = Node::EndElement;
            return true;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            node_ = Node::Text;
            return true;
        case XML_READER_TYPE_DOCUMENT_TYPE:
            set_error("XML DOCTYPE拒否 (文書型宣言を持つ文書は読まない)");
            return false;
        case XML_READER_TYPE_ENTITY_REFERENCE:
        case XML_READER_TYPE_ENTITY:
            set_error("XML実体参照拒否");
            return false;
        default:
            node_ = Node::Other;
            return true;
    }
}

bool DocumentReader::next() {
    if (failed() || !reader_) return false;
    int r;
    if (pending_) {
        pending_ = false;
        r = 1;
    } else {
        r = xmlTextReaderRead(as_reader(reader_));
    }
    if (r < 0) set_error("XML解析エラー");
    if (r != 1 || failed()) return false;
    return classify();
}

bool DocumentReader::skip_element() {
    if (failed() || !reader_) return false;
    const int r = xmlTextReaderNext(as_reader(reader_));
    if (r < 0) set_error("XML解析エラー");
    if (failed()) return false;
    pending_ = r == 1;
    return true;
}

std::string_view DocumentReader::name() const {
    const xmlChar* n = xmlTextReaderConstName(as_reader(reader_));
    return n ? std::string_view(reinterpret_cast<const char*>(n)) : std::string_view();
}

std::string_view DocumentReader::text() const {
    const xmlChar* v = xmlTextReaderConstValue(as_reader(reader_));
    return v ? std::string_view(reinterpret_cast<const char*>(v)) : std::string_view();
}

int DocumentReader::depth() const { return xmlTextReaderDepth(as_reader(reader_)); }

bool DocumentReader::is_empty_element() const {
    return xmlTextReaderIsEmptyElement(as_reader(reader_)) == 1;
}

}  // namespace conversion::xml
