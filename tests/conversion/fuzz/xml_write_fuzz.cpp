// Fuzz target of the CII-to-XML direction: any bytes, taken as a CII message file, are
// converted into an XML message document against the fixture format masters.
#include "conversion/xml_codec.h"
#include "fuzz_site.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_site::connect();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_site::convert(data, size, "in.CII", "out.xml", conversion::CII_TO_XML_CONVERT);
    return 0;
}
