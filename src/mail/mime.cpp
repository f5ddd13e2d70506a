/*
 * Turns an outgoing message into the text that goes on the wire, and raw bytes back into a
 * received message, both through GMime objects. Building assembles headers and a multipart tree,
 * then serializes it once at the end. Parsing reads the headers directly and hands the body parts
 * to a visitor that fills the result through a shared walk state. Both directions initialize GMime
 * first, and owning pointers release its objects on every return path.
 */
#include "mail/mime.h"

#include <gmime/gmime.h>

#include <memory>
#include <mutex>

namespace mail {
namespace {

// Must run before any other GMime call; call_once lets several threads arrive here together while
// only one initializes.
void init_gmime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

struct Unref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

struct GFree {
    void operator()(void* p) const { g_free(p); }
};

// Undoes the transfer encoding (base64, for example) by writing the part into a memory stream. The
// byte array belongs to that stream, so it is copied before the stream is released.
std::string decoded_content(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return {};
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

struct Walk {
    ReceivedMessage* message;
    // Kept apart from the text itself, so that an empty first plain part still counts as found and
    // a later one does not replace it.
    bool have_text = false;
};

// Called for each part in order. With a plain body, a named text file and then an image file, the
// body becomes the text, the text file the attachment, and the image is passed over.
void visit(GMimeObject* parent, GMimeObject* part, gpointer data) {
    (void)parent;
    auto* walk = static_cast<Walk*>(data);
    if (!GMIME_IS_PART(part)) return;  // multiparts are walked into; attached messages are not
    GMimePart* leaf = GMIME_PART(part);
    const char* name = g_mime_part_get_filename(leaf);
    // A file name alone is enough, so a named part marked inline is also taken as an attachment.
    const bool attachment = g_mime_part_is_attachment(leaf) || (name && *name);
    if (attachment) {
        if (!walk->message->attachment) {
            walk->message->attachment = Attachment{name ? name : "", decoded_content(leaf)};
        }
        // Leaves even when the slot was already filled, so a further text file is never mistaken
        // for the body.
        return;
    }
    if (!walk->have_text && GMIME_IS_TEXT_PART(part)) {
        GMimeContentType* type = g_mime_object_get_content_type(part);
        if (type && g_mime_content_type_is_type(type, "text", "plain")) {
            std::unique_ptr<char, GFree> text(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
            if (text) walk->message->text = text.get();
            walk->have_text = true;
        }
    }
}

}  // namespace

std::string build_message(const std::string& from, const OutgoingMessage& message) {
    init_gmime();
    Ref<GMimeMessage> mime(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(mime.get(), GMIME_ADDRESS_TYPE_FROM, nullptr, from.c_str());
    g_mime_message_add_mailbox(mime.get(), GMIME_ADDRESS_TYPE_TO, nullptr, message.to.c_str());
    g_mime_message_set_subject(mime.get(), message.subject.c_str(), "utf-8");
    GDateTime* date = g_date_time_new_from_unix_local(static_cast<gint64>(message.date));
    g_mime_message_set_date(mime.get(), date);
    g_date_time_unref(date);
    const auto at = from.find('@');
    // The domain starts one past the "@": found at index 4, it begins at index 5.
    std::unique_ptr<char, GFree> id(g_mime_utils_generate_message_id(
        at == std::string::npos ? "localhost" : from.c_str() + at + 1));
    g_mime_message_set_message_id(mime.get(), id.get());

    Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    Ref<GMimeTextPart> text(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_charset(text.get(), "utf-8");
    g_mime_text_part_set_text(text.get(), message.body.c_str());
    // Added before the files so that the body is the first part a reader meets. The multipart
    // takes its own reference, so the local pointer may release its own.
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
    for (const Attachment& file : message.attachments) {
        Ref<GMimePart> part(g_mime_part_new_with_type("application", "octet-stream"));
        Ref<GMimeStream> stream(
            g_mime_stream_mem_new_with_buffer(file.bytes.data(), file.bytes.size()));
        // DEFAULT declares the stream's bytes as not yet encoded; the base64 set below is applied
        // when the message is written out.
        Ref<GMimeDataWrapper> content(
            g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(part.get(), content.get());
        g_mime_part_set_filename(part.get(), file.file_name.c_str());
        g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(mime.get(), GMIME_OBJECT(mixed.get()));

    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    std::unique_ptr<char, GFree> text_out(
        g_mime_object_to_string(GMIME_OBJECT(mime.get()), options));
    g_mime_format_options_free(options);
    return text_out ? std::string(text_out.get()) : std::string();
}

std::optional<ReceivedMessage> parse_message(const std::string& raw) {
    init_gmime();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(raw.data(), raw.size()));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    Ref<GMimeMessage> mime(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!mime) return std::nullopt;
    ReceivedMessage message;
    // The list still belongs to the message, so it is not released here.
    if (InternetAddressList* from = g_mime_message_get_from(mime.get())) {
        const int count = internet_address_list_length(from);
        for (int i = 0; i < count; ++i) {
            InternetAddress* address = internet_address_list_get_address(from, i);
            // Group entries carry no single address and are skipped.
            if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
                const char* addr =
                    internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
                if (addr) message.senders.emplace_back(addr);
            }
        }
    }
    if (const char* subject = g_mime_message_get_subject(mime.get())) message.subject = subject;
    Walk walk{&message};
    GMimeObject* body = g_mime_message_get_mime_part(mime.get());
    if (body) {
        if (GMIME_IS_MULTIPART(body)) {
            g_mime_multipart_foreach(GMIME_MULTIPART(body), visit, &walk);
        } else {
            // A body that is a single part has no children to iterate, so it is visited directly
            // under the same rules.
            visit(nullptr, body, &walk);
        }
    }
    return message;
}

}  // namespace mail
