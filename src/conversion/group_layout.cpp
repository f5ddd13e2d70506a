// The one layout load of a message group, shared by the codec's two directions and the XML
// converter.
#include "conversion/group_layout.h"

#include "conversion/cii_record.h"

namespace conversion {
namespace {

struct FaultCodes {
    int no_format, no_cii_layout, no_local_layout;
};

FaultCodes codes_of(LayoutUse use) {
    using namespace err_code;
    switch (use) {
        case LayoutUse::CodecSend:
            return {send::NoFormat, send::NoCiiLayout, send::NoLocalLayout};
        case LayoutUse::CodecReceive:
            return {receive::NoFormat, receive::NoCiiLayout, receive::NoLocalLayout};
        case LayoutUse::Xml:
            break;
    }
    return {xml::NoFormat, xml::NoCiiLayout, 0};
}

// Every item (not group) row of a local layout has a place in the body.
bool every_item_placed(const ItemTable& local) {
    for (std::int32_t i = 1; i <= local.count(); ++i) {
        const auto& l = local(i);
        if (!l.is_group() && leading_integer(l.項目位置) < 1) return false;
    }
    return true;
}

}  // namespace

int GROUP_LAYOUT_LOAD(ConversionContext& ctx, LayoutUse use) {
    const FaultCodes codes = codes_of(use);
    // The XML converter keeps its group's keys apart from the codec's.
    const bool xml = use == LayoutUse::Xml;
    const std::string& info_class = xml ? ctx.XML_GROUP_INFO_CLASS : ctx.GROUP_INFO_CLASS;
    const std::string& bpid = xml ? ctx.XML_GROUP_BPID : ctx.GROUP_BPID;
    if (!FORMAT_INFO_LOOKUP(info_class, bpid, ctx.FORMAT_INFO)) return codes.no_format;
    bool sound = false;
    if (!ITEM_LAYOUT_LOAD("E", info_class, bpid, ctx.CII_ITEMS, sound) || !sound) {
        return codes.no_cii_layout;
    }
    // A storage mode without a block size can be neither read nor written.
    if (block_size_of(ctx.GROUP_HEADER.storage_mode()) == 0) return codes.no_cii_layout;
    if (xml) return 0;

    if (!ITEM_LAYOUT_LOAD("L", info_class, bpid, ctx.LOCAL_ITEMS, sound) || !sound ||
        !every_item_placed(ctx.LOCAL_ITEMS)) {
        return codes.no_local_layout;
    }
    ctx.links.build(ctx.CII_ITEMS, ctx.LOCAL_ITEMS);
    return 0;
}

}  // namespace conversion
