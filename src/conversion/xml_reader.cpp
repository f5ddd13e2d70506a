// The streaming document reader over libxml2's push parser and its SAX events.
#include "conversion/xml_reader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "conversion/file_handle.h"
#include "conversion/xml_encoding.h"
#include "platform/regular_file.h"

namespace conversion::xml {
namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr int kBuffers = 8;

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

xmlParserCtxtPtr as_parser(void* p) { return static_cast<xmlParserCtxtPtr>(p); }

}  // namespace

// Buffers handed from one thread to the next: the one side fills free buffers, the other takes
// them full and gives them back; a side waits while there is none for it. Cancelling ends
// every wait with no buffer.
template <typename T>
class Handoff {
  public:
    explicit Handoff(int buffers) {
        for (int k = 0; k < buffers; ++k) free_.push_back(std::make_unique<T>());
    }
    std::unique_ptr<T> take_free() { return take(free_); }
    std::unique_ptr<T> take_full() { return take(full_); }
    void put_full(std::unique_ptr<T> b) { put(full_, std::move(b)); }
    void give_back(std::unique_ptr<T> b) { put(free_, std::move(b)); }
    void cancel() {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        changed_.notify_all();
    }

  private:
    std::unique_ptr<T> take(std::deque<std::unique_ptr<T>>& from) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return cancelled_ || !from.empty(); });
        if (cancelled_) return nullptr;
        std::unique_ptr<T> b = std::move(from.front());
        from.pop_front();
        return b;
    }
    void put(std::deque<std::unique_ptr<T>>& to, std::unique_ptr<T> b) {
        {
            std::lock_guard lock(mutex_);
            to.push_back(std::move(b));
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<T>> free_, full_;
    bool cancelled_ = false;
};

// The document's bytes as the parser takes them: decoded to UTF-8 where the reader decodes.
struct DocumentReader::Input {
    FileHandle file;
    std::unique_ptr<TextDecoder> decoder;  // none: the bytes go to the parser as they are
    std::string raw;
};

// One piece of the document for the parser, or why it could not be read or decoded.
struct DocumentReader::Piece {
    std::string text, error;
    bool last = false;
};

// The two threads of the reader, the one reading and decoding pieces, the other parsing them
// into batches of events, each at most eight buffers ahead of the next: enough that a thread
// held up for a moment on a busy machine does not hold up the parser.
struct DocumentReader::Pipeline {
    Handoff<Piece> pieces{kBuffers};
    Handoff<Batch> batches{kBuffers};
    std::thread decoding, parsing;
};

// The parser's callbacks, on the reader's thread: every start tag, end tag and text becomes an
// event of the batch being filled; a document type declaration stops the parser.
struct DocumentReader::Callbacks {
    static DocumentReader& reader(void* ctx) {
        return *static_cast<DocumentReader*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    }
    static void push(DocumentReader& r, Node node, int depth, std::string_view s) {
        Batch& b = *r.parsing_.fill;
        b.events.push_back(Event{node, depth, nullptr, b.arena.size(), s.size()});
        b.arena.append(s);
    }
    static void refuse(DocumentReader& r, std::string why) {
        if (r.parsing_.fill->error.empty()) r.parsing_.fill->error = std::move(why);
    }
    // An element's name: the local name as the parser's dictionary holds it; with a prefix,
    // the prefix, ":" and the local name in the arena.
    static void push_name(DocumentReader& r, Node node, int depth, const xmlChar* prefix,
                          const xmlChar* local) {
        Batch& b = *r.parsing_.fill;
        const char* name = reinterpret_cast<const char*>(local);
        if (!prefix) {
            b.events.push_back(Event{node, depth, name, 0, 0});
            return;
        }
        const std::size_t at = b.arena.size();
        b.arena.append(reinterpret_cast<const char*>(prefix));
        b.arena.push_back(':');
        b.arena.append(name);
        b.events.push_back(Event{node, depth, nullptr, at, b.arena.size() - at});
    }
    static void start(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar*, int,
                      const xmlChar**, int, int, const xmlChar**) {
        DocumentReader& r = reader(ctx);
        if (r.parsing_.depth >= kMaxElementDepth) {
            refuse(r, "XML階層超過 (" + std::to_string(kMaxElementDepth) + "を超える)");
            xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
            return;
        }
        push_name(r, Node::Element, r.parsing_.depth++, prefix, local);
    }
    static void end(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar*) {
        DocumentReader& r = reader(ctx);
        push_name(r, Node::EndElement, --r.parsing_.depth, prefix, local);
    }
    static void characters(void* ctx, const xmlChar* text, int len) {
        DocumentReader& r = reader(ctx);
        push(r, Node::Text, r.parsing_.depth,
             std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(len)));
    }
    static void doctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        refuse(reader(ctx), "XML DOCTYPE拒否 (文書型宣言を持つ文書は読まない)");
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
    static xmlEntityPtr entity(void* ctx, const xmlChar* name) {
        // Only the five of XML itself; no other entity exists in a document without a DTD.
        xmlEntityPtr predefined = xmlGetPredefinedEntity(name);
        if (!predefined) {
            refuse(reader(ctx), "XML実体参照拒否");
            xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
        }
        return predefined;
    }
    static void error(void* ctx, xmlErrorPtr e) {
        if (e == nullptr || e->level < XML_ERR_ERROR) return;
        std::string message = e->message ? e->message : "";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
            message.pop_back();
        }
        refuse(reader(ctx), "XML解析エラー " + std::to_string(e->line) + "行: " + message);
    }
};

DocumentReader::DocumentReader() = default;

DocumentReader::~DocumentReader() {
    if (pipeline_) {
        pipeline_->batches.cancel();
        pipeline_->pieces.cancel();
        pipeline_->parsing.join();
        pipeline_->decoding.join();
    }
    if (parser_) xmlFreeParserCtxt(as_parser(parser_));
}

void DocumentReader::set_error(std::string why) {
    if (error_.empty()) error_ = std::move(why);
}

bool DocumentReader::open(const std::filesystem::path& file) {
    set_up_parser();
    input_ = std::make_unique<Input>();
    input_->file.reset(platform::open_regular_stream(file));
    if (!input_->file) return false;

    // The head of the document tells its encoding.
    std::string head(kChunk, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), input_->file.get()));
    if (head.empty() && std::ferror(input_->file.get())) set_error("XMLファイル読込エラー");
    const SniffResult sniff = sniff_encoding(head);
    int options = XML_PARSE_NONET | XML_PARSE_IGNORE_ENC;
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
            break;
        case SourceEncoding::Mismatch:
            set_error("XML文字コード不正 (UTF-16の宣言とバイトが合わない)");
            break;
    }

    static xmlSAXHandler sax = [] {
        xmlSAXHandler h{};
        h.initialized = XML_SAX2_MAGIC;
        h.startElementNs = Callbacks::start;
        h.endElementNs = Callbacks::end;
        h.characters = Callbacks::characters;
        h.cdataBlock = Callbacks::characters;
        h.ignorableWhitespace = Callbacks::characters;
        h.internalSubset = Callbacks::doctype;
        h.externalSubset = Callbacks::doctype;
        h.getEntity = Callbacks::entity;
        h.serror = Callbacks::error;
        return h;
    }();
    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!parser) {
        set_error("XML解析エラー (読込の準備ができない)");
        return true;
    }
    parser_ = parser;
    parser->_private = this;
    xmlCtxtUseOptions(parser, options);
    if (!input_->decoder && sniff.encoding != SourceEncoding::Other) {
        xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
    }
    input_->raw = head.substr(sniff.bom_length);
    if (failed()) return true;
    batch_ = std::make_unique<Batch>();
    pipeline_ = std::make_unique<Pipeline>();
    try {
        pipeline_->decoding = std::thread([this] { decode_pieces(); });
        pipeline_->parsing = std::thread([this] { parse_pieces(); });
    } catch (const std::system_error&) {
        // No thread to read with: the document is not read.
        pipeline_->batches.cancel();
        pipeline_->pieces.cancel();
        if (pipeline_->decoding.joinable()) pipeline_->decoding.join();
        pipeline_.reset();
        set_error("XML解析エラー (読込の準備ができない)");
    }
    return true;
}

void DocumentReader::decode_pieces() {
    Handoff<Piece>& pieces = pipeline_->pieces;
    for (;;) {
        std::unique_ptr<Piece> p = pieces.take_free();
        if (!p) return;
        read_piece(*p);
        const bool done = p->last || !p->error.empty();
        pieces.put_full(std::move(p));
        if (done) return;
    }
}

void DocumentReader::parse_pieces() {
    xmlSetGenericErrorFunc(nullptr, silent);  // the setting is the thread's own
    Handoff<Piece>& pieces = pipeline_->pieces;
    Handoff<Batch>& batches = pipeline_->batches;
    for (;;) {
        std::unique_ptr<Piece> p = pieces.take_full();
        if (!p) return;
        std::unique_ptr<Batch> b = batches.take_free();
        if (!b) return;
        parse_piece(*p, *b);
        const bool done = b->last || !b->error.empty();
        pieces.give_back(std::move(p));
        batches.put_full(std::move(b));
        if (done) return;
    }
}

bool DocumentReader::take_batch() {
    if (!pipeline_ || batch_->last || failed()) return false;
    Handoff<Batch>& batches = pipeline_->batches;
    batches.give_back(std::move(batch_));
    batch_ = batches.take_full();
    next_ = 0;
    // A failure the parser found in the piece counts before the nodes it gave.
    if (!batch_->error.empty()) {
        set_error(batch_->error);
        return false;
    }
    return true;
}

// Reads the next piece of the document and decodes it where the reader decodes.
void DocumentReader::read_piece(Piece& p) {
    p.text.clear();
    p.error.clear();
    p.last = false;
    Input& in = *input_;
    if (in.raw.empty()) {
        in.raw.resize(kChunk);
        in.raw.resize(std::fread(in.raw.data(), 1, kChunk, in.file.get()));
        if (in.raw.empty() && std::ferror(in.file.get())) {
            p.error = "XMLファイル読込エラー";
            return;
        }
    }
    p.last = in.raw.empty();
    if (!in.decoder) {
        p.text.swap(in.raw);
    } else if (!in.decoder->decode(in.raw, p.text)) {
        p.error = "XML文字コード不正 (" + std::to_string(in.decoder->error_offset()) + "バイト目)";
    } else if (p.last && !in.decoder->finish()) {
        p.error = "XML文字コード不正 (文書の終わりで文字が切れている)";
    }
    in.raw.clear();
}

// Hands the parser one piece of the document, its events into `b`.
void DocumentReader::parse_piece(const Piece& p, Batch& b) {
    b.events.clear();
    b.arena.clear();
    b.error = p.error;
    b.last = false;
    if (!b.error.empty()) return;
    parsing_.fill = &b;
    const int r = xmlParseChunk(as_parser(parser_), p.text.data(), static_cast<int>(p.text.size()),
                                p.last ? 1 : 0);
    parsing_.fill = nullptr;
    if (r != 0 && b.error.empty()) b.error = "XML解析エラー";
    b.last = p.last;
}

bool DocumentReader::next() {
    while (!batch_ || next_ >= batch_->events.size()) {
        if (!take_batch()) return false;
    }
    current_ = batch_->events[next_++];
    return true;
}

bool DocumentReader::skip_element() {
    const int depth = current_.depth;
    while (next()) {
        if (current_.node == Node::EndElement && current_.depth == depth) return true;
    }
    return false;
}

}  // namespace conversion::xml
