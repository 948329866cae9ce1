// The stand-in sibling libraries as the product calls them: loaded from the build's folder,
// each function logs one line with its head, its arguments and its out-buffers, returns the
// configured result, and with "apply" changes the site's databases; the configuration is read
// afresh on every call from the folder the environment names.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/cwnd.h"
#include "siblings/kestrin/kestrin_api.h"
#include "siblings/standin/standin_config.h"
#include "siblings/welvor/welvor_api.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"
#include "testing/pe_exports.h"
#include "testing/stdcall_probe.h"
#include "testing/temp_folder_test.h"
#include "tests/support/counting_allocator.h"

namespace {

using Lines = std::vector<std::string>;

// Loads kestrin.dll and welvor.dll from the siblings build folder and points the folder variable
// at a fresh "siblings" folder for configuration and log. It also builds a site with one zone, one
// location and an empty function group database.
class StandInCalls : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        const std::string folder = testkit::BuildPathInWine(DORVANE_SIBLINGS_DIR);
        kestrin_ = LoadLibraryA((folder + "\\kestrin.dll").c_str());
        welvor_ = LoadLibraryA((folder + "\\welvor.dll").c_str());
        ASSERT_NE(kestrin_, nullptr);
        ASSERT_NE(welvor_, nullptr);
        config_ = Dir() + "\\siblings";
        ASSERT_TRUE(CreateDirectoryA(config_.c_str(), nullptr));
        // The libraries find siblings.ini and calls.log through this variable; Configure() and
        // Calls() write and read both there.
        SetEnvironmentVariableA(kStandInFolderVariable, config_.c_str());
        host_.SetSettings(&settings_);
        // The data folder path, with its terminating zero, is copied into the raw settings image
        // at its fixed offset. host_ was handed these settings just before, and the calls later
        // log this folder as "data=".
        std::memcpy(settings_.Image() + HostSettings::kDataFolder, Dir().c_str(), Dir().size() + 1);
        const std::string functions = Dir() + "\\FUNCTION";
        ASSERT_TRUE(CreateDirectoryA(functions.c_str(), nullptr));
        // The functions folder goes into the settings image the same way, and is made first so the
        // database can be created there.
        std::memcpy(settings_.Image() + HostSettings::kFunctionsFolder, functions.c_str(), functions.size() + 1);
        MakeDatabases();
    }
    void TearDown() override {
        // The variable is cleared before the libraries are freed, so the next test starts with no
        // configuration folder named.
        SetEnvironmentVariableA(kStandInFolderVariable, nullptr);
        if (kestrin_) FreeLibrary(kestrin_);
        if (welvor_) FreeLibrary(welvor_);
        TempFolderTest::TearDown();
    }

    void MakeDatabases() {
        ZoneDatabase zones;
        zones.OpenPlain(Dir().c_str(), kZoneDatabaseName);
        // Key lengths 4 and 3: a four-character zone code followed by three characters forms the
        // seven-character location ID, as in NRTH001.
        ASSERT_EQ(zones.Records().Create(4, 3), kDatabaseOk);
        ZoneRecord zone;
        zone.SetCode("NRTH");
        zone.SetName("North");
        ASSERT_EQ(zones.WriteZone(zone, "NRTH", "North", false), kDatabaseOk);
        zones.Close();
        LocationDatabase locations;
        locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        ASSERT_EQ(locations.Records().Create(4, 3), kDatabaseOk);
        LocationRecord location;
        location.SetLoggerType(56);
        location.SetId("NRTH001");
        location.SetName("Alpha");
        ASSERT_EQ(locations.WriteLocation(location, "NRTH001", "Alpha", false), kDatabaseOk);
        locations.Close();
        FunctionGroupDatabase groups;
        groups.OpenPlain((Dir() + "\\FUNCTION").c_str(), kFunctionDatabaseName);
        // Created empty, so that a later call creating a function group has a database in the
        // functions folder to write into.
        ASSERT_EQ(groups.Records().Create(7, 0), kDatabaseOk);
        groups.Close();
    }

    template <typename Function>
    Function Find(HMODULE module, const char* name) {
        FARPROC found = GetProcAddress(module, name);
        // A missing export fails the test with its name in the message; the FARPROC goes through
        // void* to reach the function pointer type.
        EXPECT_NE(found, nullptr) << name;
        return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    }
    void Configure(const char* function, const char* key, const std::string& value) {
        // Writes one key into the function's own section of siblings.ini. The libraries read the
        // file afresh on each call, so the next call sees the key.
        ASSERT_TRUE(WritePrivateProfileStringA(function, key, value.c_str(), (config_ + "\\siblings.ini").c_str()));
    }
    Lines Calls() const {
        Lines lines;
        std::ifstream log(config_ + "\\calls.log");
        std::string line;
        while (std::getline(log, line)) {
            // A trailing '\r' is dropped so that lines match the logged text whatever line ending
            // was written.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    std::unique_ptr<ZoneDatabase> Zones() { return OpenZoneDatabase(Dir().c_str(), false); }

    HMODULE kestrin_ = nullptr;
    HMODULE welvor_ = nullptr;
    std::string config_;
    HostSettings settings_;
    HostDatabase host_;
    // Five context values, which the log shows as "context=1,2,3,4,5".
    HostContext context_{{1, 2, 3, 4, 5}};
};

TEST_F(StandInCalls, LogTheHeadTheArgumentsTheOutBufferAndTheResult) {
    Configure("KestrinDLLEditZone", "result", "1");
    // A name with embedded quotes and a byte above 0x7F, so the log's escaping can be checked:
    // quotes come out as \" and the byte as \xE9.
    Configure("KestrinDLLEditZone", "name", "North \"new\"\xE9");
    auto edit = Find<decltype(&KestrinDLLEditZone)>(kestrin_, "KestrinDLLEditZone");
    HWND window = CreateWindowA("STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CWnd parent;
    parent.Attach(window);
    // Every right is 1 except two, and the log lists only the zero entries. For example, index
    // 1003 shows as 1/3 and 2011 as 2/11, which is the index divided by 1000, then the remainder.
    std::vector<uint8_t> rights(12000, 1);
    rights[1003] = 0;
    rights[2011] = 0;
    // The out buffer starts zeroed, so the log shows its input with an empty name.
    uint8_t zone[49] = {};
    EXPECT_EQ(edit(&parent, &context_, rights.data(), &host_, "NRTH", zone), 1);
    parent.Detach();
    DestroyWindow(window);
    // The code is written at the start of the buffer and the configured name at offset 8.
    EXPECT_STREQ(reinterpret_cast<char*>(zone), "NRTH");
    EXPECT_STREQ(reinterpret_cast<char*>(zone + 8), "North \"new\"\xE9");
    const Lines calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    char head[256];
    std::snprintf(head, sizeof head,
                  "KestrinDLLEditZone | parent=object window=0x%lX context=1,2,3,4,5 denied=1/3,2/11 data=",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    // rfind(head, 0) returns 0 only when the line begins with the head.
    EXPECT_EQ(calls[0].rfind(head, 0), 0u) << calls[0];
    std::string data = Dir();
    std::string quoted;
    // Each backslash of the data folder is doubled, as the log writes it inside quotes.
    for (char c : data) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(calls[0].find("data=\"" + quoted + "\" | code=\"NRTH\" zone=/\"\"/#"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(" | out zone=NRTH/\"North \\\"new\\\"\\xE9\"/#"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(" | result=1 | dialogs=none"), std::string::npos) << calls[0];
    // Without apply the site is unchanged.
    ZoneRecord stored;
    ASSERT_EQ(Zones()->ReadZone("NRTH", stored), kDatabaseOk);
    EXPECT_EQ(stored.Name(), "North");
}

TEST_F(StandInCalls, ReadTheConfigurationOnEveryCall) {
    auto remove = Find<decltype(&KestrinDLLDeleteZone)>(kestrin_, "KestrinDLLDeleteZone");
    // With nothing configured the call returns 0 and still logs a line.
    EXPECT_EQ(remove(nullptr, nullptr, nullptr, nullptr, "NRTH"), 0);
    Configure("KestrinDLLDeleteZone", "result", "7");
    // A value written between two calls takes effect without the library being reloaded.
    EXPECT_EQ(remove(nullptr, nullptr, nullptr, nullptr, "NRTH"), 7);
    // A folder named afterwards takes over at once.
    const std::string other = Dir() + "\\other";
    ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
    SetEnvironmentVariableA(kStandInFolderVariable, other.c_str());
    // This call logs into the other folder's calls.log, with its null code shown as "code=null".
    EXPECT_EQ(remove(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    SetEnvironmentVariableA(kStandInFolderVariable, nullptr);
    // With the variable cleared the call still returns 0, but writes nothing to the first log,
    // which therefore holds only two lines.
    EXPECT_EQ(remove(nullptr, nullptr, nullptr, nullptr, "NRTH"), 0);
    const Lines calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    // Null pointers are logged as "null", a null window as 0x0 and a null rights pointer as
    // "all-allowed".
    EXPECT_EQ(calls[0],
              "KestrinDLLDeleteZone | parent=null window=0x0 context=null denied=all-allowed data=null | "
              "code=\"NRTH\" | result=0 | dialogs=none");
    EXPECT_NE(calls[1].find(" | result=7 |"), std::string::npos);
    std::ifstream otherLog(other + "\\calls.log");
    std::string line;
    ASSERT_TRUE(std::getline(otherLog, line));
    EXPECT_NE(line.find("code=null | result=0"), std::string::npos) << line;
}

TEST_F(StandInCalls, AnUnterminatedOutTextFillsTheWholeBuffer) {
    Configure("KestrinDLLEditFunction", "result", "1");
    Configure("KestrinDLLEditFunction", "text", "abc");
    // With terminate set to 0, the text repeats to fill the buffer with no terminating zero:
    // position i holds "abc"[i % 3], so the first six bytes read "abcabc".
    Configure("KestrinDLLEditFunction", "terminate", "0");
    auto edit = Find<decltype(&KestrinDLLEditFunction)>(kestrin_, "KestrinDLLEditFunction");
    char description[kestrin::kFunctionDescriptionSize + 1];
    std::memset(description, 0, sizeof description);
    // A sentinel one past the buffer; it must survive, proving the fill stops at
    // kFunctionDescriptionSize.
    description[kestrin::kFunctionDescriptionSize] = '#';
    EXPECT_EQ(edit(nullptr, nullptr, nullptr, &host_, nullptr, "1001", description, nullptr), 1);
    for (int i = 0; i < kestrin::kFunctionDescriptionSize; ++i) EXPECT_EQ(description[i], "abc"[i % 3]) << i;
    EXPECT_EQ(description[kestrin::kFunctionDescriptionSize], '#');  // nothing beyond the buffer
}

TEST_F(StandInCalls, ApplyCarriesTheChangesOutOnTheSite) {
    // All five functions are set to succeed and to apply. The text, number and name keys below
    // supply what each one writes.
    for (const char* function : {"KestrinDLLCreateNewZone", "KestrinDLLEditLocation", "KestrinDLLCreateNewLocation",
                                 "KestrinDLLDeleteLocation", "KestrinDLLCreateNewFunctionGroup"}) {
        Configure(function, "result", "1");
        Configure(function, "apply", "1");
    }
    Configure("KestrinDLLCreateNewZone", "text", "CTRL");
    Configure("KestrinDLLCreateNewZone", "name", "Central");
    Configure("KestrinDLLEditLocation", "name", "Alpha renamed");
    Configure("KestrinDLLCreateNewLocation", "number", "009");
    Configure("KestrinDLLCreateNewLocation", "name", "India");
    Configure("KestrinDLLCreateNewFunctionGroup", "text", "PUMPS");
    Configure("KestrinDLLCreateNewFunctionGroup", "name", "Pumps");

    char code[kestrin::kCodeBufferSize] = {};
    // Returns the new code in the caller's buffer and, with apply, stores zone CTRL named Central
    // in the zone database.
    EXPECT_EQ(Find<decltype(&KestrinDLLCreateNewZone)>(kestrin_, "KestrinDLLCreateNewZone")(nullptr, nullptr, nullptr,
                                                                                            &host_, code),
              1);
    EXPECT_STREQ(code, "CTRL");
    ZoneRecord zone;
    ASSERT_EQ(Zones()->ReadZone("CTRL", zone), kDatabaseOk);
    EXPECT_EQ(zone.Name(), "Central");

    // The zone and location are read back as the raw records that the location functions take.
    ASSERT_EQ(Zones()->ReadZone("NRTH", zone), kDatabaseOk);
    LocationRecord location;
    {
        auto locations = OpenLocationDatabase(Dir().c_str(), false);
        ASSERT_EQ(locations->ReadLocation("NRTH001", location), kDatabaseOk);
    }
    // Given the zone and NRTH001's record, the call renames that location to the configured "Alpha
    // renamed" in the database.
    EXPECT_EQ(Find<decltype(&KestrinDLLEditLocation)>(kestrin_, "KestrinDLLEditLocation")(
                  nullptr, nullptr, nullptr, &host_, nullptr, zone.data(), location.data()),
              1);
    LocationRecord created;
    // The new ID joins the zone's code to the configured number: NRTH plus 009 gives NRTH009.
    EXPECT_EQ(Find<decltype(&KestrinDLLCreateNewLocation)>(kestrin_, "KestrinDLLCreateNewLocation")(
                  nullptr, nullptr, nullptr, &host_, nullptr, zone.data(), created.data()),
              1);
    EXPECT_EQ(created.Id(), "NRTH009");
    // Deletes NRTH009 by ID. The block below confirms it is gone and that the rename of NRTH001
    // was stored.
    EXPECT_EQ(Find<decltype(&KestrinDLLDeleteLocation)>(kestrin_, "KestrinDLLDeleteLocation")(
                  nullptr, nullptr, nullptr, &host_, "NRTH009", nullptr),
              1);
    {
        auto locations = OpenLocationDatabase(Dir().c_str(), false);
        LocationRecord stored;
        ASSERT_EQ(locations->ReadLocation("NRTH001", stored), kDatabaseOk);
        EXPECT_EQ(stored.Name(), "Alpha renamed");
        EXPECT_NE(locations->ReadLocation("NRTH009", stored), kDatabaseOk);
    }
    char group[kestrin::kCodeBufferSize] = {};
    EXPECT_EQ(Find<decltype(&KestrinDLLCreateNewFunctionGroup)>(kestrin_, "KestrinDLLCreateNewFunctionGroup")(
                  nullptr, nullptr, nullptr, &host_, group),
              1);
    // The group lands in the database in the functions folder that MakeDatabases created.
    auto groups = OpenFunctionDatabase((Dir() + "\\FUNCTION").c_str(), false);
    FunctionGroupRecord stored;
    ASSERT_EQ(groups->ReadFunctionGroup("PUMPS", stored), kDatabaseOk);
    EXPECT_EQ(stored.Name(), "Pumps");
}

TEST_F(StandInCalls, WelvorReceivesItsStringObjectsByValueAndReleasesThem) {
    auto display = Find<decltype(&WelvorDisplayLastKnownParams)>(welvor_, "WelvorDisplayLastKnownParams");
    auto header =
        Find<decltype(&WelvorDisplayParamsFromDataHeaderFile)>(welvor_, "WelvorDisplayParamsFromDataHeaderFile");
    // The caller's strings come from an allocator of its own; each call gets a copy that only
    // the callee holds once the caller's temporary is gone.
    testkit::CountingAllocator caller;
    {
        // The caller's string comes from the counting allocator, so every block can be tracked.
        const CString id = caller.Make("NRTH001");
        EXPECT_EQ(display(nullptr, &context_, nullptr, &host_, nullptr, id.CopyForCallee()), 0);
        EXPECT_EQ(header(nullptr, &context_, nullptr, &host_, nullptr,
                         caller.Make("C:\\data\\A0001001.01H").CopyForCallee(), 0),
                  0);
        EXPECT_EQ(id, "NRTH001");  // the caller's object is its own
        // The header path's block was the callee's alone: it let go of it, through the caller's
        // allocator; the ID's block is the caller's again.
        EXPECT_EQ(caller.Live(), 1u);
        EXPECT_TRUE(caller.Owns(id));
    }
    // Once the caller's string leaves scope, no block made by the caller's allocator is still
    // alive.
    EXPECT_EQ(caller.Live(), 0u);
    // Every block grown was released again, and the allocator recorded no misuse.
    EXPECT_EQ(caller.Releases(), caller.Grows());
    EXPECT_TRUE(caller.Faults().empty()) << caller.Faults().front();
    const Lines calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("WelvorDisplayLastKnownParams |"), std::string::npos);
    EXPECT_NE(calls[0].find(" | images=null id=\"NRTH001\" | result=0"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find(" | images=null header=\"C:\\\\data\\\\A0001001.01H\" reserved=0 | "), std::string::npos)
        << calls[1];
}

// Each function takes exactly its arguments off the stack: the four head arguments and those of
// its own, a string object passed by value counting 4 bytes.
TEST_F(StandInCalls, WelvorFunctionsPopTheirArguments) {
    testkit::CountingAllocator caller;
    const CString id = caller.Make("NRTH001");
    // Pointers are passed to the probe as 32-bit stack words.
    const auto database = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&host_));
    const auto context = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&context_));
    // Each use makes a fresh copy, whose text pointer fills the single 4-byte slot a by-value
    // string takes.
    const auto text = [&] { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(id.CopyForCallee().text)); };
    const auto plainId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>("NRTH001"));
    struct Case {
        const char* name;
        std::vector<uint32_t> arguments;
        int popped;
    };
    // "popped" is 4 bytes per argument: seven arguments give 28, the extra flag of
    // WelvorAdvancedDownload makes eight and 32, and six give 24.
    const Case cases[] = {
        {"WelvorWizardDownload", {0, context, 0, database, 0, 0, plainId}, 28},
        {"WelvorWizardUpload", {0, context, 0, database, 0, 0, plainId}, 28},
        {"WelvorAdvancedDownload", {0, context, 0, database, 0, 0, plainId, 1}, 32},
        {"WelvorDisplayLastKnownParams", {0, context, 0, database, 0, text()}, 24},
        {"WelvorDisplayParamsFromDataHeaderFile", {0, context, 0, database, 0, text(), 0}, 28},
    };
    for (const Case& c : cases) {
        const FARPROC function = GetProcAddress(welvor_, c.name);
        ASSERT_NE(function, nullptr) << c.name;
        const testkit::StdcallProbe probe =
            testkit::CallMeasuringPop(reinterpret_cast<const void*>(function), c.arguments);
        EXPECT_EQ(probe.popped, c.popped) << c.name;
    }
    // Each of the five calls logged one line.
    EXPECT_EQ(Calls().size(), 5u);
    EXPECT_EQ(caller.Live(), 1u);  // the two copies were released, the caller's own is left
}

TEST_F(StandInCalls, CalibrationHandsBackTheConfiguredValues) {
    Configure("KestrinDLLMapCalibration", "result", "1");
    // Only the longitude is configured.
    Configure("KestrinDLLMapCalibration", "longitude", "-7200.5");
    auto calibrate = Find<decltype(&KestrinDLLMapCalibration)>(kestrin_, "KestrinDLLMapCalibration");
    double longitude = 1.0;
    double latitude = 2.0;
    EXPECT_EQ(calibrate(nullptr, nullptr, nullptr, nullptr, &longitude, &latitude, 1), 1);
    EXPECT_EQ(longitude, -7200.5);
    // Latitude has no configured value, so it keeps the caller's 2.0.
    EXPECT_EQ(latitude, 2.0);
}

}  // namespace
