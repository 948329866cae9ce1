#include "ftpkit/ftp_names.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(FtpNamesTest, PatternMatchesAsTheServersDo) {
    const PatternCase cases[] = {
        {"*", "", true},
        {"*", "anything.at.all", true},
        {"loggerdb.???", "loggerdb.idx", true},
        {"loggerdb.???", "loggerdb.id", false},  // '?' is exactly one character
        {"loggerdb.???", "loggerdb.idxx", false},
        {"loggerdb.???", "LOGGERDB.IDX", false},  // case counts
        {"*.??h", "A0012001.03h", true},
        {"*.??h", "A0012001.03H", false},
        {"*.??H", "A0012001.03H", true},
        {"A0012???.???", "A0012001.03H", true},
        {"A0012???.???", "A0013001.03H", false},
        {"A0012???.???", "A0012001.03HX", false},
        {"????????.???", "B0001002.01D", true},
        {"a*b*c", "a-b-b-c", true},  // backtracking over several '*'
        {"a*b*c", "a-b-b-d", false},
        {"*x", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxy", false},
        {"**", "x", true},
        {"", "", true},
        {"", "x", false},
        {"*.dat", "../escape.dat", true},  // the pattern alone is no safety check
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(MatchesFtpPattern(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

TEST(FtpNamesTest, OnlyPlainNamesMayBecomeLocalFileNames) {
    const char* plain[] = {"A0012001.03H", "loggerdb.idx", "FTPTIME-x.dat", "a b.dat",
                           "caf\xe9.dat",  "CONSOLE.dat",  "COM10.dat",     "x.con"};
    for (const char* name : plain) EXPECT_TRUE(IsPlainRemoteName(name)) << name;

    const std::string notPlain[] = {
        "",
        "..",
        ".",
        "../x",
        "..\\x",
        "a/b",
        "a\\b",
        "/abs.dat",
        "\\abs",
        "C:evil.dat",
        "x..y",
        "tab\tname",
        "cr\rname",
        "lf\nname",
        "del\x7f",
        "star*.dat",
        "what?.dat",
        "a<b",
        "a>b",
        "a|b",
        "a\"b",
        "trailing.",
        "trailing ",
        "CON",
        "con.dat",
        "NUL.txt",
        "aux",
        "PRN.x",
        "COM1",
        "lpt9.dat",
        std::string("zero\0name", 9),
    };
    for (const std::string& name : notPlain) {
        EXPECT_FALSE(IsPlainRemoteName(name)) << "\"" << name << "\"";
    }
}

// Windows opens a device for these, whatever folder they are joined to: the base name before
// the first dot counts without its trailing blanks, and the console has two more names.
TEST(FtpNamesTest, NamesThatStillMeanADeviceAreNotPlain) {
    const char* devices[] = {"CON .dat", "NUL  .txt",  "AUX ",       "LPT9  ",      "COM1 .03h", "prn .x.y", "CONIN$",
                             "conout$",  "CONIN$.txt", "CONOUT$ .x", "COM\xb9.dat", "LPT\xb2",   "com\xb3"};
    for (const char* name : devices) EXPECT_FALSE(IsPlainRemoteName(name)) << "\"" << name << "\"";

    const char* plain[] = {"COM10 .dat", " CON.dat", "CONIN.dat", "CON_.dat", "COM\xb4.dat", "CONOUT$1.dat"};
    for (const char* name : plain) EXPECT_TRUE(IsPlainRemoteName(name)) << "\"" << name << "\"";
}

// What the check lets through, the platform keeps inside the folder: the full path of the
// folder joined to an accepted name is that joined path itself, never a device's.
TEST(FtpNamesTest, AcceptedNamesStayInsideTheFolder) {
    const char* candidates[] = {"A0012001.03H", "a b.dat",  "CONSOLE.dat", "COM10.dat", "x.con",  "CON .dat",
                                "NUL  .txt",    "AUX ",     "LPT9  ",      "COM1 .03h", "CONIN$", "CONOUT$ .x",
                                "COM10 .dat",   " CON.dat", "CON_.dat",    "LPT0 .dat"};
    const std::string folder = "C:\\fetch\\site";
    int accepted = 0;
    for (const char* name : candidates) {
        if (!IsPlainRemoteName(name)) continue;
        ++accepted;
        const std::string joined = folder + "\\" + name;
        char full[MAX_PATH];
        const DWORD n = GetFullPathNameA(joined.c_str(), MAX_PATH, full, nullptr);
        ASSERT_GT(n, 0u) << name;
        ASSERT_LT(n, static_cast<DWORD>(MAX_PATH)) << name;
        EXPECT_EQ(std::string(full, n), joined) << "\"" << name << "\"";
    }
    EXPECT_EQ(accepted, 9);
}

}  // namespace
