// Group lookups of the XML converter.
#include "conversion/xml_group.h"

#include "conversion/group_layout.h"
#include "conversion/xml_header.h"

namespace conversion::xml {

int load_group_format(ConversionContext& ctx, bool with_xml_charset) {
    ctx.XML_GROUP_BPID = ctx.GROUP_HEADER.bpid();
    ctx.XML_GROUP_INFO_CLASS = ctx.GROUP_HEADER.info_class();
    const std::string xml_charset = ctx.FORMAT_INFO.XML文字コード;
    const int code = GROUP_LAYOUT_LOAD(ctx, LayoutUse::Xml);
    if (!with_xml_charset) ctx.FORMAT_INFO.XML文字コード = xml_charset;
    return code;
}

void clear_results(ConversionContext& ctx) {
    ctx.CONV_ERR_CODE.clear();
    ctx.GROUP_BPID.clear();
    ctx.GROUP_INFO_CLASS.clear();
    ctx.FORMAT_INFO = FORMAT_INFO_REC{};
    ctx.XML_GROUP_BPID.clear();
    ctx.XML_GROUP_INFO_CLASS.clear();
    header_blank(ctx.GROUP_HEADER);
}

}  // namespace conversion::xml
