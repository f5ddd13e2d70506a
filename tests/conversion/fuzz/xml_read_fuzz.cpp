// Fuzz target of the XML-to-CII direction: any bytes, taken as an XML message document, are
// converted into a CII message file against the fixture format masters.
#include "conversion/xml_codec.h"
#include "fuzz_site.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_site::connect();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_site::convert(data, size, "in.xml", "OUT.CII", conversion::XML_TO_CII_CONVERT);
    return 0;
}
