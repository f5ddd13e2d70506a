// What both directions of the XML converter do at a group header: the group's BPID and class
// from the header, its format row and its CII item layout from the format masters.
#pragma once

#include "conversion/conversion_context.h"
#include "conversion/err_codes.h"

namespace conversion::xml {

// Sets XML_GROUP_BPID and XML_GROUP_INFO_CLASS from GROUP_HEADER and loads the group's
// format row and "E" layout (GROUP_LAYOUT_LOAD); the row's XML文字コード is kept only when
// `with_xml_charset`, else FORMAT_INFO keeps the one it had. Answers 0, or the code that stops
// the conversion. Database errors throw.
int load_group_format(ConversionContext& ctx, bool with_xml_charset);

}  // namespace conversion::xml
