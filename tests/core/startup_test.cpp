// Start-up in-process: the settings readers, the operator code, and the system
// initialisation against real databases, each failure seen as a message and an end on the
// scripted operator port.
#include "core/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/database.h"
#include "core/machine_profile.h"
#include "core/settings.h"
#include "platform/cp932.h"
#include "platform/output_file.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {
using platform::ProgramEnded;

// Every [Setting0], [K475525] and [PATH] key the settings reader takes.
std::string setting_sections(const std::string& minimaize = "1") {
    // Tests edit this text by searching for whole entries such as "TextFontSize=10" and replacing
    // a fixed number of characters, so a changed value here must be changed there as well. A
    // search that finds nothing makes `erase` or `replace` throw `std::out_of_range`. `OLD_FILE`
    // gets 300 characters on purpose, more than the reader keeps.
    return "[Setting0]\n"
           "FormBackColor=12632256\n"
           "TitleForeColor=0\nTitleBackColor=16777215\n"
           "TitleFontName=ＭＳ ゴシック\nTitleFontSize=9\nTitleFontBold=True\n"
           "TitleFontItalic=False\nTitleFontStrikethru=False\nTitleFontUnderline=False\n"
           "TextForeColor=0\nTextBackColor=16777215\nTextFocusColor=&H80FFFF\n"
           "TextFontName=ＭＳ 明朝\nTextFontSize=10\nTextFontBold=False\n"
           "TextFontItalic=False\nTextFontStrikethru=False\nTextFontUnderline=False\n"
           "LabelForeColor=255\nLabelBackColor=12632256\n"
           "LabelFontName=ＭＳ ゴシック\nLabelFontSize=9\nLabelFontBold=False\n"
           "LabelFontItalic=False\nLabelFontStrikethru=False\nLabelFontUnderline=False\n"
           "[K475525]\nMINIMAIZE=" +
           minimaize +
           "\nDEMOMODE=0\nVMX300_PROGRAM=vmx_tcp\n"
           "[PATH]\nVMX300_PATH=/site/vmx/\nEDIINFIL=/site/RCV/\nEDIOUTFIL=/site/SND/\n"
           "JVSTPATH=/site/ST/\nOLD_FILE=" +
           std::string(300, 'o') + "\n";
}

// The start-up code works on process-wide variables, so this fixture sets them back before each
// test and points the program at a temporary site folder. Tests write `EDI.ini` there, run one
// start-up step and then look at the variables and at the scripted port, which records messages
// and the end of the program instead of showing or doing them.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::set_port(&port);
        // The site folder is found by going two folders up from the program's folder, EDI/BIN, and
        // that is where `EDI.ini` is looked for. The executable itself need not exist.
        core::set_executable_path((site / "EDI/BIN/edi_history").string());
        core::RUN_ENV = {};
        core::SETTING = {};
        core::BASE_DIR.clear();
        core::COMPUTER_NAME.clear();
        core::OPERATOR = {};
        core::LOGIN_STATUS.clear();
        core::CONN_STR.clear();
        // With empty hooks a test starts without screens; a test that needs one installs its own.
        core::set_form_style_hook({});
        core::set_screen_start_hook({});
    }
    void TearDown() override {
        // Replaces the connection a test may have opened, so that the next test starts with a
        // closed one. The hooks are cleared as well because the lambdas refer to local variables
        // of the finished test.
        core::RDO_CONN = {};
        core::set_form_style_hook({});
        core::set_screen_start_hook({});
        core::set_executable_path("");
        platform::set_port(nullptr);
    }
    void write_ini(const std::string& utf8) {
        // The sources hold UTF-8 but the profile is read as CP932, so the text is converted first.
        // Tests that need malformed bytes bypass this helper and write the file directly.
        testsupport::write_file(site / "EDI.ini", platform::cp932::from_utf8(utf8));
    }
    // Runs a step that must end the program and gives the one message it showed.
    template <typename Step>
    std::string ending_message(Step step) {
        // The scripted port records the end and `ProgramEnded` unwinds out of the step, which lets
        // the test go on where the real program would stop.
        EXPECT_THROW(step(), ProgramEnded);
        EXPECT_TRUE(port.ended);
        EXPECT_EQ(port.exit_code, 1);
        // Anything but one message returns a text such as "(2 messages)", so the caller's
        // comparison fails and shows the count. It also keeps `front()` from being called on an
        // empty list.
        if (port.messages.size() != 1)
            return "(" + std::to_string(port.messages.size()) + " messages)";
        const platform::MessageRequest& m = port.messages.front();
        EXPECT_EQ(m.icon, platform::Icon::None);
        EXPECT_EQ(m.buttons, platform::Buttons::Ok);
        EXPECT_EQ(m.title, "") << "the program's title";
        return m.text;
    }

    platform::ScriptedOperatorPort port;
    testsupport::TempDir site;
};

TEST_F(StartupTest, EnvironmentValuesKeepFiftyCharactersPadded) {
    // USERID is longer than the field and is cut from 60 to 50 characters, PASSWD gets 48 blanks
    // after its 2 characters, and the absent DBSTRING becomes 50 blanks. Code that compares these
    // fields has to allow for the padding.
    write_ini("[動作環境]\nUSERID=" + std::string(60, 'u') + "\nPASSWD=pw\n");
    core::INI_READ_ENV();
    EXPECT_EQ(core::RUN_ENV.USERID, std::string(50, 'u'));
    EXPECT_EQ(core::RUN_ENV.PASSWD, "pw" + std::string(48, ' '));
    EXPECT_EQ(core::RUN_ENV.DBSTRING, std::string(50, ' '));
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(StartupTest, EnvironmentValueIsReadAsAtMost63Bytes) {
    // 40 double-byte characters are 80 bytes: 31 of them fit in 63 bytes.
    std::string forty;
    // Two limits apply one after the other. The 63-byte read keeps 31 whole characters, 62 bytes,
    // and drops the odd byte; the field is then filled to 50 characters, not bytes, with 19
    // blanks.
    for (int i = 0; i < 40; ++i) forty += "漢";
    write_ini("[動作環境]\nDBSTRING=" + forty + "\n");
    core::INI_READ_ENV();
    std::string expected;
    for (int i = 0; i < 31; ++i) expected += "漢";
    EXPECT_EQ(core::RUN_ENV.DBSTRING, expected + std::string(19, ' '));
}

TEST_F(StartupTest, AMissingFileIsNoErrorForTheEnvironment) {
    // No `EDI.ini` has been written at this point. The environment values come out blank without a
    // message, unlike the path that exists but cannot be read as a profile, tested below.
    core::INI_READ_ENV();
    EXPECT_EQ(core::RUN_ENV.DBSTRING, std::string(50, ' '));
    EXPECT_TRUE(port.messages.empty());
}

// EDI.ini that is no regular file, or larger than any profile: a FIFO would hold the start-up
// for ever and /dev/zero would fill the memory. Both end with "INIﾌｧｲﾙ読込エラー" and the
// cause on the console.
TEST_F(StartupTest, AnIniFileThatIsNoRegularFileOrTooLargeIsAnIniError) {
    struct Case {
        const char* name;
        // Each case creates its own kind of object at the path of the profile, so the reader meets
        // it under the usual name.
        std::function<void(const std::filesystem::path&)> make;
        const char* cause;
    } cases[] = {
        {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "not a regular file"},
        {"a device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a folder", [](const auto& p) { std::filesystem::create_directory(p); },
         "not a regular file"},
        {"two megabytes",
         [](const auto& p) {
             // Shifting 2 left by 20 gives 2097152 semicolons, twice the limit named in the cause.
             testsupport::write_file(p, "[動作環境]\n" + std::string(2u << 20, ';'));
         },
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the previous case made, since `mkfifo` and the creation of a link or
        // folder fail on a name already in use. For the link to the device, the link itself is
        // removed and not its target.
        std::filesystem::remove_all(site / "EDI.ini");
        c.make(site / "EDI.ini");
        // The port is shared by the cases, while `ending_message` expects one message and an end
        // that belong to this case alone.
        port.messages.clear();
        port.ended = false;
        ::alarm(20);  // a start-up that waits on the file ends the test instead of hanging it
        ::testing::internal::CaptureStderr();
        // The operator sees the same short text in each case; the path and the particular cause go
        // to standard error, which is captured around this call.
        EXPECT_EQ(ending_message([] { core::INI_READ_ENV(); }), "INIﾌｧｲﾙ読込エラー");
        const std::string console = ::testing::internal::GetCapturedStderr();
        ::alarm(0);
        EXPECT_NE(console.find((site / "EDI.ini").string() + ": " + c.cause), std::string::npos)
            << console;
    }
}

// The start-up removes from the work and archive folders the temporary files that killed
// writers of this machine left, and keeps the one a running process writes.
TEST_F(StartupTest, TheSettingsReaderRemovesTheLeftoversOfKilledWrites) {
    for (const char* folder : {"RCV", "SND", "OLD"}) {
        std::filesystem::create_directories(site / folder);
    }
    std::string ini = setting_sections();
    // Keeps the settings up to the section header and writes a new [PATH] section, so that the
    // reader meets folders that exist in the temporary site.
    ini = ini.substr(0, ini.find("[PATH]"));
    ini += "[PATH]\nEDIINFIL=" + (site / "RCV").string() +
           "/\nEDIOUTFIL=" + (site / "SND").string() + "/\nOLD_FILE=" + (site / "OLD").string() +
           "/\n";
    write_ini(ini);
    // Produces a process number that belonged to a real process and is now free. The child leaves
    // with `_exit`, which skips the test program's exit handlers and buffered output, and the wait
    // below is needed because an unreaped child would still hold its number.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string host = platform::temp_name_host();
    // One leftover lies in each of the three configured folders, which shows that the clean-up
    // visits them all. The names carry this host and the number of the ended child.
    const std::vector<std::filesystem::path> leftovers = {
        site / "RCV" / platform::temp_name("00000007_RCV_C001________.CII", host, gone),
        site / "SND" / platform::temp_name("00000007_SND_C001________.CII", host, gone),
        site / "OLD" / platform::temp_name("00000007_RCV_C001________.CII", host, gone)};
    // The parent of the test is a process that is still running and is not the test itself, so its
    // file must survive.
    const auto running = site / "RCV" / platform::temp_name("00000008.CII", host, ::getppid());
    for (const auto& p : leftovers) testsupport::write_file(p, "part");
    testsupport::write_file(running, "part");
    core::INI_READ_SETTING();
    EXPECT_TRUE(port.messages.empty());
    for (const auto& p : leftovers) EXPECT_FALSE(std::filesystem::exists(p)) << p;
    EXPECT_TRUE(std::filesystem::exists(running));
}

TEST_F(StartupTest, AProgramFolderLessThanTwoLevelsDeepIsAnIniError) {
    // There is just one folder above this program, so going up two levels from its folder is
    // impossible and no place for the profile can be worked out.
    core::set_executable_path("/BIN/edi_history");
    EXPECT_EQ(ending_message([] { core::INI_READ_ENV(); }), "INIﾌｧｲﾙ読込エラー");
}

TEST_F(StartupTest, ReadsEverySetting) {
    write_ini(setting_sections());
    core::INI_READ_SETTING();
    ASSERT_TRUE(port.messages.empty());
    const core::SETTING_REC& s = core::SETTING;
    // The base folder has no slash at its end, whereas the configured paths below keep the one
    // written in the profile.
    EXPECT_EQ(core::BASE_DIR, site.path().string());
    // This colour stays text, exactly as written, while the other colours checked here are
    // converted to numbers.
    EXPECT_EQ(s.FormBackColor, "12632256");
    EXPECT_EQ(s.TitleBackColor, 16777215);
    // Written as &H80FFFF in the profile: the &H prefix marks a hexadecimal number.
    EXPECT_EQ(s.TextFocusColor, 0x80FFFF);
    EXPECT_EQ(s.LabelForeColor, 255);
    EXPECT_EQ(s.TitleFontName, "ＭＳ ゴシック");
    EXPECT_EQ(s.TextFontSize, "10");
    EXPECT_EQ(s.LabelFontUnderline, "False");
    EXPECT_EQ(s.MINIMAIZE, 1);
    EXPECT_EQ(s.DEMOMODE, 0);
    EXPECT_EQ(s.VMX300_PROGRAM, "vmx_tcp");
    EXPECT_EQ(s.VMX300_PATH, "/site/vmx/");
    EXPECT_EQ(s.EDIINFIL, "/site/RCV/");
    EXPECT_EQ(s.EDIOUTFIL, "/site/SND/");
    EXPECT_EQ(s.JVSTPATH, "/site/ST/");
    EXPECT_EQ(s.OLD_FILE, std::string(254, 'o')) << "OLD_FILE is read as at most 254 bytes";
}

TEST_F(StartupTest, MinimaizeRoundsHalvesToEvenAndRefusesOverflow) {
    struct Case {
        const char* value;
        // Because -1 marks the error here, a real value of -1 cannot be added as a case without
        // changing the table.
        int expected;  // -1: INI error
    } cases[] = {{"1.5", 2}, {"2.5", 2}, {"-3", -3}, {"70000", -1}, {"", -1}, {"x", -1}};
    // The halves show the rounding: 1.5 goes up to 2 and 2.5 goes down to 2, each to the even
    // neighbour. Negative numbers are accepted; a number too large, an empty value and a word are
    // refused.
    for (const Case& c : cases) {
        // Gives the port a fresh state in place, so the pointer registered in `SetUp` stays valid
        // and neither messages nor the end of an earlier case count here.
        port = {};
        write_ini(setting_sections(c.value));
        if (c.expected == -1) {
            EXPECT_EQ(ending_message([] { core::INI_READ_SETTING(); }), "INIﾌｧｲﾙ読込エラー")
                << c.value;
        } else {
            core::INI_READ_SETTING();
            EXPECT_EQ(core::SETTING.MINIMAIZE, c.expected) << c.value;
        }
    }
}

TEST_F(StartupTest, AMissingColourIsAnIniErrorAMissingFontKeyIsNot) {
    std::string no_font_size = setting_sections();
    // The 16 characters are the whole line with its line break, so the key is absent rather than
    // empty.
    no_font_size.erase(no_font_size.find("TextFontSize=10\n"), 16);
    write_ini(no_font_size);
    core::INI_READ_SETTING();
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(core::SETTING.TextFontSize, "");

    std::string no_colour = setting_sections();
    // Again a whole line, 24 characters. The first reading showed no message, so the one counted
    // below comes from this second profile.
    no_colour.erase(no_colour.find("TitleBackColor=16777215\n"), 24);
    write_ini(no_colour);
    EXPECT_EQ(ending_message([] { core::INI_READ_SETTING(); }), "INIﾌｧｲﾙ読込エラー");
}

TEST_F(StartupTest, AnEmptyColourIsAnIniError) {
    std::string s = setting_sections();
    // Replaces the entry up to the end of its value, which leaves the key present with nothing
    // after the equals sign. An empty colour is refused just like a missing one.
    s.replace(s.find("LabelBackColor=12632256"), 23, "LabelBackColor=");
    write_ini(s);
    EXPECT_EQ(ending_message([] { core::INI_READ_SETTING(); }), "INIﾌｧｲﾙ読込エラー");
}

TEST_F(StartupTest, BytesThatAreNotCp932ReadAsQuestionMarks) {
    // A byte CP932 does not use in a font name passes; in a colour it is an INI error.
    std::string bytes = platform::cp932::from_utf8(setting_sections());
    // The bad byte is put in after the conversion to CP932, because the conversion from UTF-8
    // could not produce it. The replacement is done on the bytes and finds its place by plain
    // ASCII text.
    bytes.replace(bytes.find("TextFontSize=10"), 15, "TextFontSize=1\xFD");
    testsupport::write_file(site / "EDI.ini", bytes);
    core::INI_READ_SETTING();
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(core::SETTING.TextFontSize, "1?");

    // The value reads as "25?", which is fine as text but does not convert to a number.
    bytes.replace(bytes.find("LabelForeColor=255"), 18, "LabelForeColor=25\xFF");
    testsupport::write_file(site / "EDI.ini", bytes);
    EXPECT_EQ(ending_message([] { core::INI_READ_SETTING(); }), "INIﾌｧｲﾙ読込エラー");
}

TEST_F(StartupTest, TheFirstValueThatDoesNotConvertStopsTheReading) {
    std::string s = setting_sections();
    // Only this value is bad, so the fields checked below reveal how far the reader got and in
    // which order it takes the keys.
    s.replace(s.find("TextFocusColor=&H80FFFF"), 23, "TextFocusColor=yellow");
    write_ini(s);
    EXPECT_EQ(ending_message([] { core::INI_READ_SETTING(); }), "INIﾌｧｲﾙ読込エラー");
    EXPECT_EQ(core::SETTING.LabelForeColor, 255) << "the Label keys come first";
    EXPECT_EQ(core::SETTING.TextBackColor, 16777215) << "read just before the bad value";
    EXPECT_EQ(core::SETTING.TextFontName, "") << "nothing after the bad value is read";
    // The reader takes the Label keys, then the Text keys, then the Title keys, which is not the
    // order in the file. `SETTING` was reset in `SetUp`, so 0 and empty texts mean that a field
    // was not reached; values read before the error stay in place.
    EXPECT_EQ(core::SETTING.TitleBackColor, 0);
    EXPECT_EQ(core::SETTING.EDIINFIL, "");
}

TEST_F(StartupTest, TheOperatorCodeIsTheWholeTrimmedCommandLine) {
    struct Case {
        const char* name;
        const char* command_line;
        const char* code;  // nullptr: refused
    } cases[] = {
        {"plain", "OP001", "OP001"},
        {"blanks around", "  OP001  ", "OP001"},
        {"inner blank kept", "OP 001", "OP 001"},
        {"empty", "", ""},
        {"only blanks", "   ", ""},
        {"Japanese", "担当１", "担当１"},
        {"apostrophe", "OP'001", nullptr},
        {"tab", "OP\t001", nullptr},
        {"line break", "OP001\n", nullptr},
        {"C1 control", "OP\xC2\x85", nullptr},
    };
    // Blanks at the ends are trimmed, so a line of blanks gives an empty code, which is accepted.
    // A line break at the end is not trimmed away but refused. The C1 case is the UTF-8 form of
    // U+0085, so control characters outside ASCII are caught too.
    for (const Case& c : cases) {
        // Resets the port as well as the results, since a code or status left by an earlier case
        // would satisfy the checks.
        port = {};
        core::OPERATOR = {};
        core::LOGIN_STATUS.clear();
        if (c.code) {
            core::OPERATOR_FROM_COMMAND(c.command_line);
            EXPECT_EQ(core::OPERATOR.担当者コード, c.code) << c.name;
            // The status is set along with the code, even when the code is empty.
            EXPECT_EQ(core::LOGIN_STATUS, "00") << c.name;
            EXPECT_TRUE(port.messages.empty()) << c.name;
        } else {
            EXPECT_EQ(ending_message([&] { core::OPERATOR_FROM_COMMAND(c.command_line); }),
                      "オペレータ入力エラー")
                << c.name;
            // A refused line leaves the code as it was and does not store a part of it.
            EXPECT_EQ(core::OPERATOR.担当者コード, "") << c.name;
        }
    }
}

TEST(StrCutNull, KeepsTheTextBeforeTheFirstNul) {
    using namespace std::string_literals;
    // The `s` suffix builds a `std::string` with its full length, including the NULs. Without it
    // the literal would already end at the first one, and the case would be the same as the one
    // without a NUL.
    EXPECT_EQ(core::STR_CUT_NULL("abc\0def\0"s), "abc");
    EXPECT_EQ(core::STR_CUT_NULL("\0abc"s), "");
    EXPECT_EQ(core::STR_CUT_NULL("abc"), "") << "no NUL: nothing";
    EXPECT_EQ(core::STR_CUT_NULL(""), "");
}

TEST(MachineProfile, NamesTheWorkstation) {
    char host[256] = {};
    // One byte less than the buffer is offered, so the zero from the initialiser still ends the
    // text if the host name fills the space.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string expected(host);
    // Keeps the part before the first dot, "host" from "host.example". Without a dot `find` gives
    // `npos` and the whole name stays.
    expected = expected.substr(0, expected.find('.'));
    core::cProfile p;
    EXPECT_EQ(p.machine(), expected);
    EXPECT_EQ(p.OS(), "Unknown OS");
    EXPECT_EQ(p.Domain(), "");
    EXPECT_NE(p.Ver().find('.'), std::string::npos);
    EXPECT_FALSE(p.User().empty());
    core::MACHINE_INFO_GET();
    EXPECT_EQ(core::COMPUTER_NAME, expected);
}

TEST(MachineProfile, ReportsAnErrorWithACriticalIcon) {
    platform::ScriptedOperatorPort port;
    platform::set_port(&port);
    // A positive number has a blank where the sign would stand, which explains the two blanks
    // before the 5 in the expected text. With an empty title the source name is built into a
    // default one; a given title replaces it.
    core::cProfile::ERROR_REPORT({5, "EDI", "Invalid procedure call"}, "");
    core::cProfile::ERROR_REPORT({-2147217900, "EDI", "Syntax"}, "Title");
    // The port is a local object here, so it is detached before it goes out of scope and before
    // the checks, which may leave the test early.
    platform::set_port(nullptr);
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0].text, "Error Code  5\nInvalid procedure call");
    EXPECT_EQ(port.messages[0].title, "System Error Reported By EDI");
    EXPECT_EQ(port.messages[0].icon, platform::Icon::Critical);
    EXPECT_EQ(port.messages[1].text, "Error Code -2147217900\nSyntax");
    EXPECT_EQ(port.messages[1].title, "Title");
}

// The whole initialisation against each engine's shared data source.
class SystemInitTest : public StartupTest,
                       public ::testing::WithParamInterface<testsupport::Engine> {
  protected:
    // The data source is a parameter of its own so that a test can name one that does not exist
    // and still use the engine's valid user and password. Both parts go into one file because the
    // environment and the settings are read from the same profile.
    void write_site(const std::string& dsn, const std::string& settings = setting_sections()) {
        testsupport::SharedDsn s = testsupport::shared_dsn(GetParam());
        write_ini("[動作環境]\nDBSTRING=" + dsn + "\nUSERID=" + s.user + "\nPASSWD=" + s.password +
                  "\n" + settings);
    }
};

TEST_P(SystemInitTest, RunsEveryStepInOrder) {
    write_site(testsupport::shared_dsn(GetParam()).dsn);
    std::vector<std::string> seen;
    // The hook notes values instead of only its own name: the form colour and the machine name can
    // be right only if the settings and the machine information were there before it ran.
    core::set_form_style_hook([&] {
        seen.push_back("style:" + core::SETTING.FormBackColor + ":" + core::COMPUTER_NAME);
        return true;
    });
    core::set_screen_start_hook([&](const std::string& line) { seen.push_back("screen:" + line); });
    core::Main(" OP001 ");
    EXPECT_TRUE(port.messages.empty());
    EXPECT_TRUE(core::RDO_CONN.is_open());
    // Searching backwards from position 0 tests for a prefix, so the rest of the connection string
    // is left open.
    EXPECT_EQ(core::CONN_STR.rfind("DSN=" + testsupport::shared_dsn(GetParam()).dsn + ";", 0), 0u);
    // The style comes before the screen, and the screen gets the command line untouched, blanks
    // included.
    EXPECT_EQ(seen, (std::vector<std::string>{"style:12632256:" + core::cProfile().machine(),
                                              "screen: OP001 "}));
    EXPECT_EQ(core::OPERATOR.担当者コード, "") << "the screen takes the code";
}

TEST_P(SystemInitTest, WithoutTheScreensMainTakesTheOperatorCode) {
    write_site(testsupport::shared_dsn(GetParam()).dsn);
    // `SetUp` removed the screen hook, so `Main` itself trims and stores the code.
    core::Main(" OP001 ");
    EXPECT_EQ(core::OPERATOR.担当者コード, "OP001");
    EXPECT_TRUE(port.messages.empty());
}

TEST_P(SystemInitTest, AnUnknownDataSourceIsAConnectionError) {
    bool styled = false;
    // The assignment also gives the return value, so the hook reports success if it is called and
    // the flag shows that it was.
    core::set_form_style_hook([&] { return styled = true; });
    write_site("NO_SUCH_DSN");
    // The connection comes before the settings and the style, so a failure there leaves both
    // undone.
    EXPECT_EQ(ending_message([] { core::SYSTEM_INIT(); }), "接続エラー");
    EXPECT_FALSE(styled);
    EXPECT_EQ(core::SETTING.EDIINFIL, "") << "the settings come after the connection";
}

TEST_P(SystemInitTest, AColourErrorAfterTheConnectionIsAnIniError) {
    std::string settings = setting_sections();
    // The profile stays valid up to this entry, so the connection succeeds and the error arises in
    // the later reading of the settings.
    settings.replace(settings.find("TextForeColor=0"), 15, "TextForeColor=black");
    write_site(testsupport::shared_dsn(GetParam()).dsn, settings);
    EXPECT_EQ(ending_message([] { core::SYSTEM_INIT(); }), "INIﾌｧｲﾙ読込エラー");
    // The connection is not closed on this path; the fixture drops it in `TearDown`.
    EXPECT_TRUE(core::RDO_CONN.is_open());
}

TEST_P(SystemInitTest, AStyleThatFailsIsAFieldSettingError) {
    write_site(testsupport::shared_dsn(GetParam()).dsn);
    // The hook reports failure by its return value; the next test gets the same message from an
    // exception.
    core::set_form_style_hook([] { return false; });
    EXPECT_EQ(ending_message([] { core::SYSTEM_INIT(); }), "項目設定エラー");
}

TEST_P(SystemInitTest, AStyleThatThrowsIsAFieldSettingError) {
    write_site(testsupport::shared_dsn(GetParam()).dsn);
    // The exception must be turned into the message inside the start-up, since `ending_message`
    // accepts nothing but `ProgramEnded` from the step.
    core::set_form_style_hook([]() -> bool { throw std::runtime_error("no font"); });
    EXPECT_EQ(ending_message([] { core::SYSTEM_INIT(); }), "項目設定エラー");
}

TEST_P(SystemInitTest, AShallowProgramFolderStopsBeforeTheConnection) {
    write_site(testsupport::shared_dsn(GetParam()).dsn);
    // The profile and the data source are good, so the program's location alone causes the error.
    // The empty connection string below shows that not even the data for the connection was put
    // together.
    core::set_executable_path("/BIN/edi_history");
    EXPECT_EQ(ending_message([] { core::SYSTEM_INIT(); }), "INIﾌｧｲﾙ読込エラー");
    EXPECT_EQ(core::CONN_STR, "");
}

// The tests above run once for each engine the support code lists, and the engine's name becomes
// part of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, SystemInitTest, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
