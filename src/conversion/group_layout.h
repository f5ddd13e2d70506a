// The masters a message group is converted by, loaded in one place for every converter: the
// format row, the CII ("E") layout and its block size, and for the CII codec the local ("L")
// layout and the links between the two.
#pragma once

#include "conversion/conversion_context.h"

namespace conversion {

// Which conversion loads a group: it decides which layouts are loaded and how the faults are
// numbered in ERR.LOG (err_code::send, err_code::receive, err_code::xml).
enum class LayoutUse {
    CodecSend,     // a local record file into CII: both layouts
    CodecReceive,  // CII into local record files: both layouts
    Xml,           // the XML converter, either way: the CII layout only
};

// Loads the masters of the group that ctx.GROUP_INFO_CLASS and ctx.GROUP_BPID name (for the
// XML converter ctx.XML_GROUP_INFO_CLASS and ctx.XML_GROUP_BPID; the caller sets them, and
// ctx.GROUP_HEADER, from the group header it read or built), in order:
//   1. the format row into ctx.FORMAT_INFO (missing: NoFormat);
//   2. the "E" layout into ctx.CII_ITEMS, sound (missing or unsound: NoCiiLayout);
//   3. the block size of ctx.GROUP_HEADER's storage mode (unknown: NoCiiLayout);
// and for the codec's uses
//   4. the "L" layout into ctx.LOCAL_ITEMS, sound, every item with a 項目位置 whose leading
//      number is 1 or more (else NoLocalLayout);
//   5. ctx.links between the two layouts.
// Answers 0 when all is there, else the code, in the use's numbering, of the first step that
// failed; the steps after it are not run. It writes nothing to ERR.LOG: the caller stops with
// the code. A database error is thrown (platform::odbc::Error), as the lookups throw it.
int GROUP_LAYOUT_LOAD(ConversionContext& ctx, LayoutUse use);

}  // namespace conversion
