#include "jobs/job.h"

#include <exception>
#include <iostream>

#include "jobs/end_codes.h"

namespace jobs {

void JOB_LOG(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        // The cast matters where char is signed: bytes from 0x80 up, as in Japanese text, would be
        // negative and all become "?".
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';  // one line, printable
    }
    std::cerr << "EDI jobs: " << line << std::endl;
}

void run_guarded(const char* job_name, std::string& endCode, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        JOB_LOG(std::string(job_name) + " stopped: " + e.what());
        endCode = end_code::Failure;
    }
}

Job job_not_available(const char* job_name) {
    return [name = std::string(job_name)](const std::string&, std::int32_t runNumber,
                                          std::string& endCode) {
        JOB_LOG(name + " is not available in this program yet; run " + std::to_string(runNumber) +
                " ends with 9999");
        endCode = end_code::Failure;
    };
}

}  // namespace jobs
