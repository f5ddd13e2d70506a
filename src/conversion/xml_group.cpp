// Group lookups of the XML converter.
#include "conversion/xml_group.h"

#include "conversion/group_layout.h"

namespace conversion::xml {

// Loading the layout can overwrite the charset letter in FORMAT_INFO, so it is saved first and put
// back on request, even when the load answers an error code.
int load_group_format(ConversionContext& ctx, bool with_xml_charset) {
    ctx.XML_GROUP_BPID = ctx.GROUP_HEADER.bpid();
    ctx.XML_GROUP_INFO_CLASS = ctx.GROUP_HEADER.info_class();
    const std::string xml_charset = ctx.FORMAT_INFO.XML文字コード;
    const int code = GROUP_LAYOUT_LOAD(ctx, LayoutUse::Xml);
    if (!with_xml_charset) ctx.FORMAT_INFO.XML文字コード = xml_charset;
    return code;
}

}  // namespace conversion::xml
