// The mail servers of the test run (scripts/with-mail-servers, started by
// scripts/with-databases): accounts are made per test in a domain of its own, so tests
// running side by side never see each other's mail. Without the servers a test is skipped,
// unless EDI_REQUIRE_MAIL is set, which makes their absence a failure.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "mail/mail_account.h"

namespace test_mail {

inline std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

inline int env_port(const char* name) { return std::atoi(env(name).c_str()); }

// Skips the test (or fails it under EDI_REQUIRE_MAIL) when the run has no mail servers.
#define EDI_REQUIRE_MAIL_SERVERS()                                                        \
    do {                                                                                  \
        if (test_mail::env("EDI_MAIL_HOST").empty()) {                                    \
            if (!test_mail::env("EDI_REQUIRE_MAIL").empty()) FAIL() << "no mail servers"; \
            GTEST_SKIP() << "no mail servers (run under scripts/with-databases)";         \
        }                                                                                 \
    } while (0)

// A domain of the test's own with the given accounts (user, password).
class Domain {
  public:
    explicit Domain(std::initializer_list<std::pair<std::string, std::string>> accounts) {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A DNS label holds at most 63 characters: the test's name is cut to 32.
        std::string test = info ? std::string(info->name()).substr(0, 32) : "test";
        for (char& c : test) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        }
        name_ = "t" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + test +
                ".test";
        for (char& c : name_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::filesystem::path folder =
            std::filesystem::path(env("EDI_MAIL_ACCOUNTS")) / name_;
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / "passwd.tmp");
        for (const auto& [user, password] : accounts) out << user << ":{PLAIN}" << password << "\n";
        out.close();
        std::filesystem::rename(folder / "passwd.tmp", folder / "passwd");
    }

    const std::string& name() const { return name_; }
    std::string address(const std::string& user) const { return user + "@" + name_; }

    // The account of `user` on the run's servers: STARTTLS on both, the run's authority.
    mail::Account account(const std::string& user, const std::string& password) const {
        mail::Account a;
        a.smtp = {env("EDI_MAIL_HOST"), env_port("EDI_MAIL_SMTP_PORT")};
        a.imap = {env("EDI_MAIL_HOST"), env_port("EDI_MAIL_IMAP_PORT")};
        a.user = address(user);
        a.password = password;
        a.address = address(user);
        a.tls = mail::Tls::StartTls;
        a.ca_file = env("EDI_MAIL_CA");
        a.timeout_seconds = 20;
        return a;
    }

    // The Maildir of `user` (STORE/DOMAIN/USER), made on its first delivery or login.
    std::filesystem::path maildir(const std::string& user) const {
        return std::filesystem::path(env("EDI_MAIL_STORE")) / name_ / user;
    }

  private:
    std::string name_;
};

}  // namespace test_mail
