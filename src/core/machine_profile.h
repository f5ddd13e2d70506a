// What the program knows about the workstation, collected once when a cProfile is created:
// the operating system's kind and version, the domain, the computer name and the user.
// On Linux the kind is "Unknown OS" and the domain is empty; version, build and the
// service-pack text come from the kernel's release and version strings.
#pragma once

#include <string>

#include "platform/operator_port.h"

namespace core {

class cProfile {
  public:
    cProfile();  // collects everything; a failing system call leaves its text empty

    std::string Build() const { return build_; }  // kernel release's third number ("6.1.0" -> "0")
    std::string CSDVer() const { return csd_ver_; }   // kernel version text ("#1 SMP ...")
    std::string machine() const { return machine_; }  // host name up to its first "."
    std::string Domain() const { return domain_; }
    std::string OS() const { return os_; }
    std::string User() const { return user_; }
    std::string Ver() const { return ver_; }  // "major.minor" of the kernel release

    // A runtime error as this class reports it.
    struct ErrorInfo {
        long number = 0;
        std::string source;
        std::string description;
    };
    // Shows "Error Code ", the number (a blank before it when it is not negative), a line
    // break and the description, with a critical-stop icon and an OK button, under the title
    // ("System Error Reported By " and the source when the title is empty); returns the
    // button pressed.
    static platform::Button ERROR_REPORT(const ErrorInfo& error, const std::string& title);

  private:
    std::string os_, ver_, build_, csd_ver_, domain_, machine_, user_;
};

}  // namespace core
