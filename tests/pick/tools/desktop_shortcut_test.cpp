// The desktop shortcut: its argument forms and the fields that would split differently, the
// file name made of the name given (never a device's), and the link saved through the shell into
// the Desktop folder (moved to a temporary folder through the registry): straight there,
// replacing a link of that name, never in the current folder. The links of all three forms are
// also left in the folder that DORVANE_LNK_CHECK names, where CTest reads them back with lnkinfo.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pick/tools/data_time_period_dialog.h"
#include "pick/tools/desktop_shortcut.h"
#include "resources/resource_ids.h"
#include "testing/stop_everywhere.h"
#include "tests/pick/tools/data_period_test_support.h"

namespace {

using datatest::Day;
using testkit::ScriptedUser;

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr char kShellFoldersCache[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Points the user's Desktop folder at another folder for the life of the object.
class MovedDesktop {
public:
    explicit MovedDesktop(const std::string& folder) {
        for (const char* key : {kShellFolders, kShellFoldersCache}) {
            HKEY handle = nullptr;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
                ERROR_SUCCESS) {
                continue;
            }
            char old[MAX_PATH] = {};
            DWORD size = sizeof old;
            DWORD type = 0;
            const bool had = RegQueryValueExA(handle, "Desktop", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) ==
                             ERROR_SUCCESS;
            saved_.push_back({key, had, type, std::string(old)});
            RegSetValueExA(handle, "Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>(folder.size() + 1));
            RegCloseKey(handle);
        }
    }
    ~MovedDesktop() {
        for (const Saved& saved : saved_) {
            HKEY handle = nullptr;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, saved.key, 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) continue;
            if (saved.had) {
                RegSetValueExA(handle, "Desktop", 0, saved.type, reinterpret_cast<const BYTE*>(saved.value.c_str()),
                               static_cast<DWORD>(saved.value.size() + 1));
            } else {
                RegDeleteValueA(handle, "Desktop");
            }
            RegCloseKey(handle);
        }
    }

private:
    struct Saved {
        const char* key;
        bool had;
        DWORD type;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// What a link holds as the shell reads it back: its target, arguments, working folder and
// description. The bytes of two saves of the same link differ (its item list carries the write time
// of every folder on the target's path), so links are compared by this; a file the shell cannot
// load as a link holds nothing.
struct LinkFields {
    bool loaded = false;
    std::string target, arguments, folder, description;
    bool operator==(const LinkFields&) const = default;
};

LinkFields LinkAt(const std::string& path) {
    LinkFields fields;
    const HRESULT com = CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring wide(path.begin(), path.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
            char text[INFOTIPSIZE] = {};
            fields.loaded = true;
            fields.target = SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)) ? text : "?";
            fields.arguments = SUCCEEDED(link->GetArguments(text, sizeof text)) ? text : "?";
            fields.folder = SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)) ? text : "?";
            fields.description = SUCCEEDED(link->GetDescription(text, sizeof text)) ? text : "?";
        }
    }
    if (file) file->Release();
    if (link) link->Release();
    if (SUCCEEDED(com)) CoUninitialize();
    return fields;
}

std::string Describe(const LinkFields& link) {
    if (!link.loaded) return "no link";
    return "a link to " + link.target + " " + link.arguments + " in " + link.folder + " (" + link.description + ")";
}

std::string CheckFolder() {
    const char* value = std::getenv("DORVANE_LNK_CHECK");
    if (!value || !*value) return std::string();
    std::string path = std::string("Z:") + value;
    for (char& ch : path) {
        if (ch == '/') ch = '\\';
    }
    return path;
}

class DesktopShortcut : public datatest::DataDialogFixture {
protected:
    void SetUp() override {
        DataDialogFixture::SetUp();
        desktop_ = PathOf("Desktop");
        ASSERT_TRUE(CreateDirectoryA(desktop_.c_str(), nullptr));
        moved_ = std::make_unique<MovedDesktop>(desktop_);
        char path[MAX_PATH];
        SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE);
        ASSERT_EQ(CString(path).CompareNoCase(desktop_.c_str()), 0) << path;
    }
    void TearDown() override {
        moved_.reset();
        DataDialogFixture::TearDown();
    }
    std::string desktop_;
    std::unique_ptr<MovedDesktop> moved_;
};

TEST(ShortcutArgumentForms, ThreeFormsAndFieldsThatWouldSplit) {
    ShortcutArguments a;
    a.firstId = "NRTH";
    a.secondId = "001";
    a.channel = 2;
    a.periodType = 9;
    a.days = 10;
    a.dateText = "11/03/2024";
    CString line;
    ASSERT_TRUE(a.Format(line));
    EXPECT_EQ(line, "7 NRTH 001 2 9 10 11/03/2024");
    a.form = ShortcutArguments::Form::FunctionInGroup;
    ASSERT_TRUE(a.Format(line));
    EXPECT_EQ(line, "9 NRTH 001 9 10 11/03/2024");
    a.form = ShortcutArguments::Form::Function;
    a.secondId = "";
    ASSERT_TRUE(a.Format(line));
    EXPECT_EQ(line, "8 NRTH 9 10 11/03/2024");
    for (const char* bad : {"NR H", "NR\"H", "NR\tH", ""}) {
        ShortcutArguments b = a;
        b.firstId = bad;
        EXPECT_FALSE(b.Format(line)) << bad;
        EXPECT_EQ(line, "");
    }
    ShortcutArguments date = a;
    date.dateText = "11 03 2024";
    EXPECT_FALSE(date.Format(line));
}

TEST(ShortcutFileNames, OnlyLettersDigitsAndUnderscoresStay) {
    EXPECT_EQ(ShortcutFileName("Location NRTH001"), "Location NRTH001");
    EXPECT_EQ(ShortcutFileName("a/b:c.d\\e_f"), "a b c d e_f");
    EXPECT_EQ(ShortcutFileName(nullptr), "");
}

// A link file name that Windows would open as a device (whatever the folder, and with ".lnk"
// after it) or that is nothing but blanks is refused; names that only begin like a device are
// names like any other.
TEST(ShortcutFileNames, DevicesAndBlankNamesMakeNoLinkFile) {
    const struct {
        const char* name;
        const char* link;  // "" refused
    } cases[] = {
        {"Flows", "Flows.lnk"},
        {"CON", ""},
        {"con", ""},
        {"Prn", ""},
        {"AUX", ""},
        {"nul", ""},
        {"COM1", ""},
        {"com9", ""},
        {"LPT1", ""},
        {"lpt9", ""},
        {"CON.", ""},  // the dot becomes a blank, which Windows drops before ".lnk"
        {"NUL. .", ""},
        {"AUX  ", ""},
        {"COM1.txt", "COM1 txt.lnk"},  // the extension typed is part of the name now
        {"COM0", "COM0.lnk"},
        {"COM10", "COM10.lnk"},
        {"LPT", "LPT.lnk"},
        {"CONSOLE", "CONSOLE.lnk"},
        {"NUL1", "NUL1.lnk"},
        {" CON", " CON.lnk"},
        {"My CON", "My CON.lnk"},
        {"./:", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(ShortcutLinkFileName(c.name).GetString()), c.link) << (c.name ? c.name : "(null)");
    }
}

TEST_F(DesktopShortcut, TheLinkIsSavedStraightIntoTheDesktopFolder) {
    // A file of the link's name in the current folder is the user's and stays as it is.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("Flows.lnk"), "the user's own file"));
    ASSERT_EQ(CreateDesktopShortcut(nullptr, "Flows", kShortcutDescription, "7 NRTH 001 -1 0 1 01/03/2024"), 1);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("Flows.lnk")), "the user's own file");
    const std::string link = desktop_ + "\\Flows.lnk";
    const std::string first = testkit::ReadFileBytes(link);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.substr(0, 4), std::string("\x4C\0\0\0", 4));  // a shell link's header size
    const LinkFields made = LinkAt(link);
    ASSERT_TRUE(made.loaded);
    EXPECT_EQ(made.arguments, "7 NRTH 001 -1 0 1 01/03/2024");
    EXPECT_EQ(made.description, kShortcutDescription);
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    EXPECT_EQ(CString(made.target.c_str()).CompareNoCase(program), 0) << made.target;
    // The same name again replaces it.
    ASSERT_EQ(CreateDesktopShortcut(nullptr, "Flows", kShortcutDescription, "8 1001 0 1 01/03/2024"), 1);
    LinkFields replaced = made;
    replaced.arguments = "8 1001 0 1 01/03/2024";
    EXPECT_EQ(LinkAt(link), replaced) << Describe(LinkAt(link));
}

// The shell looks at a link as soon as it is saved: a program holding the old link open for a
// moment only delays the new one.
TEST_F(DesktopShortcut, AProgramHoldingTheLinkOnlyDelaysTheNewOne) {
    const std::string link = desktop_ + "\\Flows.lnk";
    ASSERT_EQ(CreateDesktopShortcut(nullptr, "Flows", kShortcutDescription, "7 NRTH 001 -1 0 1 01/03/2024"), 1);
    const LinkFields old = LinkAt(link);
    ASSERT_TRUE(old.loaded);
    const HANDLE reader = CreateFileA(link.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread release([reader] {
        Sleep(700);
        CloseHandle(reader);
    });
    const int made = CreateDesktopShortcut(nullptr, "Flows", kShortcutDescription, "8 1001 0 1 01/03/2024");
    release.join();
    EXPECT_EQ(made, 1);
    const LinkFields now = LinkAt(link);
    EXPECT_TRUE(now.loaded);
    EXPECT_EQ(now.arguments, "8 1001 0 1 01/03/2024") << Describe(now);
    EXPECT_NE(now, old);
    EXPECT_FALSE(testkit::PathExists(desktop_ + "\\Flows.~nw"));
}

// A shortcut made again over one of the same name, stopped anywhere: the link of before or the new
// one, whole, and nothing else on the desktop after the next one.
TEST_F(DesktopShortcut, AShortcutStoppedAnywhereIsTheOldLinkOrTheNewOne) {
    const std::string link = desktop_ + "\\Flows.lnk";
    ASSERT_EQ(CreateDesktopShortcut(nullptr, "Flows", kShortcutDescription, "7 NRTH 001 -1 0 1 01/03/2024"), 1);
    const std::string oldBytes = testkit::ReadFileBytes(link);
    const LinkFields old = LinkAt(link);
    const auto make = [] {
        return CreateDesktopShortcut(nullptr, "Flows", kShortcutDescription, "8 1001 0 1 01/03/2024");
    };
    ASSERT_EQ(make(), 1);
    const LinkFields made = LinkAt(link);
    ASSERT_TRUE(old.loaded);
    ASSERT_TRUE(made.loaded);
    ASSERT_NE(made, old);
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] {
            testkit::PutSnapshot(desktop_, {});
            ASSERT_TRUE(testkit::WriteFileBytes(link, oldBytes));
        },
        [&] { make(); },
        [&]() -> std::string {
            const LinkFields now = LinkAt(link);
            if (now != old && now != made) return "the link holds " + Describe(now);
            if (make() != 1) return "the next shortcut failed";
            // Wine's own desktop integration may put a ".desktop" file beside a link: none of ours.
            testkit::FolderFiles files = testkit::FilesIn(desktop_);
            std::erase_if(files, [](const auto& file) { return file.first.ends_with(".desktop"); });
            if (files.size() != 1 || !files.count("Flows.lnk")) return "the next shortcut left more than its link";
            if (LinkAt(link) != made) return "the next shortcut holds " + Describe(LinkAt(link));
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    bool renamed = false;
    for (const testkit::FileChange& change : report.changes) {
        renamed |= change.kind == testkit::FileChange::Kind::kMove && change.target == link;
    }
    EXPECT_TRUE(renamed) << "the link is not put in place by a rename";
}

TEST_F(DesktopShortcut, NamesThatMakeNoFileAndPathsTooLongAreRefused) {
    EXPECT_EQ(CreateDesktopShortcut(nullptr, "./:", kShortcutDescription, "8 1 0 1 x"), 0);
    for (const char* device : {"CON", "nul", "Com3", "LPT1.", "aux  "}) {
        EXPECT_EQ(CreateDesktopShortcut(nullptr, device, kShortcutDescription, "8 1 0 1 x"), 0) << device;
    }
    EXPECT_EQ(CreateDesktopShortcut(nullptr, std::string(300, 'n').c_str(), kShortcutDescription, "8 1 0 1 x"), 0);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((desktop_ + "\\*.lnk").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST_F(DesktopShortcut, ThePeriodDialogsButtonMakesAShortcutOfEachForm) {
    SetByte(HostSettings::kDateStyle, 3);
    struct Case {
        int location;
        const char* first;
        const char* second;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {1, "NRTH", "001", "Location/NRTH001", "Location NRTH001"},
        {0, "PUMPING", "0002001", "Function in group", "Function in group"},
        {0, "1001", "", "Function 1001", "Function 1001"},
    };
    const std::string check = CheckFolder();
    for (const Case& c : cases) {
        ViewOptions given;
        given.SetPeriodType(ViewOptions::kTypeBetweenDates);
        given.SetDays(10);
        given.SetDate(static_cast<int32_t>(Day(2024, 3, 11)));
        given.SetChannel(-1);
        given.SetRate(0, 15, 0);
        CDataTimePeriodDialog dialog(c.location, c.first, c.second, &given, nullptr);
        const INT_PTR result = Run(
            dialog,
            [&](ScriptedUser& user) {
                user.Click(IDC_PERIOD_SHORTCUT);
                user.Then("the default name", [&](HWND active) {
                    const std::string name = ScriptedUser::WindowText(GetDlgItem(active, IDC_SHORTCUT_NAME));
                    EXPECT_EQ(name,
                              c.location ? "Location NRTH001" : std::string("Function ") + c.first + " " + c.second);
                    return true;
                });
                user.Type(IDC_SHORTCUT_NAME, c.name);
                user.Click(IDOK);
                user.AnswerMessageBox(IDOK);
                user.CancelActive();
            },
            false);
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(boxes_.size(), 1u) << c.name;
        EXPECT_EQ(boxes_[0].text, c.name);
        EXPECT_EQ(boxes_[0].caption, "Shortcut Created");
        const std::string link = desktop_ + "\\" + c.file + ".lnk";
        EXPECT_TRUE(testkit::PathExists(link)) << link;
        if (!check.empty()) {
            CreateDirectoryA(check.c_str(), nullptr);
            char program[MAX_PATH] = {};
            GetModuleFileNameA(nullptr, program, MAX_PATH);
            EXPECT_TRUE(testkit::WriteFileBytes(check + "\\target.txt", program));
            EXPECT_TRUE(testkit::WriteFileBytes(check + "\\working.txt", Dir()));
            EXPECT_TRUE(
                CopyFileA(link.c_str(), (check + "\\form" + std::to_string(&c - cases) + ".lnk").c_str(), FALSE));
        }
    }
}

}  // namespace
