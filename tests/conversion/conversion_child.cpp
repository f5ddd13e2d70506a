// One conversion in a process of its own, for the tests that kill it on the way:
// conversion_child CONNECTION_STRING LOG_FOLDER MODE IN OUT runs the codec (MODE "1" or "2")
// or the XML converter (MODE "X") on a fixed clock, prints the result code and exits 0.
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "conversion/cii_codec.h"
#include "conversion/xml_codec.h"
#include "core/database.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: conversion_child CONNECTION_STRING LOG_FOLDER MODE IN OUT\n";
        return 2;
    }
    ::nice(10);  // behind the test that watches it, so that it is killed where it should be
    core::RDO_CONN = platform::odbc::Connection::open(argv[1]);
    platform::set_clock([] { return platform::ClockReading{{2002, 11, 25}, {9, 5, 7}}; });
    conversion::ConversionContext ctx;
    ctx.log_folder = argv[2];
    std::string result;
    if (std::strcmp(argv[3], "X") == 0) {
        conversion::XML_CODEC_MAIN(ctx, argv[4], argv[5], 1);
        result = ctx.CONV_ERR_CODE.empty() ? "0000" : ctx.CONV_ERR_CODE;
    } else {
        conversion::CII_CODEC_MAIN(ctx, "", 1, argv[3], argv[4], argv[5], result);
    }
    std::cout << result << std::endl;
    return 0;
}
