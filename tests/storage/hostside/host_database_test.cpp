// The host's database object and settings block: every accessor reads the field at the
// position the host's layout gives (poked here by literal position), texts are bounded by their
// field widths, and the library writes only its own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/hostside/host_database.h"
#include "storage/loggerdata/logger_record_file.h"
#include "storage/loggerdata/logger_time_helper.h"

namespace {

// The host's side, built from positions alone.
class HostFixture : public ::testing::Test {
protected:
    // Positions in this fixture are byte offsets. The settings block's address goes into the
    // database image at 16, which is where the database finds its settings.
    void SetUp() override {
        settings_ = std::make_unique<HostSettings>();
        db_ = std::make_unique<HostDatabase>();
        PokePointer(16, settings_.get());
    }

    // Block is the settings image; PokeDb and PokePointer write into the database image instead.
    uint8_t* Block() { return settings_->Image(); }
    void Poke(size_t position, const std::vector<uint8_t>& bytes) {
        std::memcpy(Block() + position, bytes.data(), bytes.size());
    }
    void PokeText(size_t position, const std::string& text) {
        // Copies the text together with its terminating zero, so an accessor stops at the text's
        // end.
        std::memcpy(Block() + position, text.c_str(), text.size() + 1);
    }
    void PokePointer(size_t position, const void* pointer) {
        // The address is stored as four bytes, the size the database image gives each pointer
        // position (16, 20, 52, 56, 60).
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
        std::memcpy(db_->Image() + position, &value, 4);
    }
    void PokeDb(size_t position, const std::vector<uint8_t>& bytes) {
        std::memcpy(db_->Image() + position, bytes.data(), bytes.size());
    }

    std::unique_ptr<HostSettings> settings_;
    std::unique_ptr<HostDatabase> db_;
};

struct NumericCase {
    const char* name;
    size_t position;
    std::vector<uint8_t> bytes;  // little-endian, as the host stores them
    std::function<int64_t(const HostSettings&)> get;
    // The value after the accessor's own widening: a single byte 0xFF reads as -1 through a signed
    // field, while 0xC8 reads as 200 through an unsigned one.
    int64_t expected;
};

class SettingsNumbers : public HostFixture, public ::testing::WithParamInterface<NumericCase> {};

TEST_P(SettingsNumbers, ReadsTheFieldAtItsPosition) {
    const NumericCase& c = GetParam();
    // Only the field's own bytes are written, so the accessor must find the value at exactly this
    // position.
    Poke(c.position, c.bytes);
    EXPECT_EQ(c.get(*settings_), c.expected) << c.name;
}

// ChosenOffice covers 100 bytes, index 0 to 99 at 24378 to 24477. Index 100 and index -1 read 0
// even though the bytes just outside hold 1, so the index is range-checked. FtpPort lies at an
// even position that is not a multiple of four: bytes 15 00 01 80 read as 0x80010015, a negative
// int32.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsNumbers,
    ::testing::Values(
        NumericCase{"DateStyle", 0, {5}, [](auto& s) { return s.DateStyle(); }, 5},
        NumericCase{"DateStyle signed", 0, {0xFF}, [](auto& s) { return s.DateStyle(); }, -1},
        NumericCase{"LocationFactorChoice", 144, {0xFE}, [](auto& s) { return s.LocationFactorChoice(); }, -2},
        NumericCase{"FarsiDates", 149, {1}, [](auto& s) { return s.FarsiDates(); }, 1},
        NumericCase{"DefaultChannel", 151, {7}, [](auto& s) { return s.DefaultChannel(); }, 7},
        NumericCase{"DefaultLoggerType", 14854, {0xC8}, [](auto& s) { return s.DefaultLoggerType(); }, 200},
        NumericCase{"FunctionGroupsInUse", 16318, {1}, [](auto& s) { return s.FunctionGroupsInUse(); }, 1},
        NumericCase{"PhoneDigitsCompared", 24320, {6}, [](auto& s) { return s.PhoneDigitsCompared(); }, 6},
        NumericCase{"OfficeFilter", 24376, {1}, [](auto& s) { return s.OfficeFilter(); }, 1},
        NumericCase{"ChosenOffice 0", 24378, {1}, [](auto& s) { return s.ChosenOffice(0); }, 1},
        NumericCase{"ChosenOffice 99", 24477, {2}, [](auto& s) { return s.ChosenOffice(99); }, 2},
        NumericCase{"ChosenOffice 100 is outside", 24478, {1}, [](auto& s) { return s.ChosenOffice(100); }, 0},
        NumericCase{"ChosenOffice -1 is outside", 24377, {1}, [](auto& s) { return s.ChosenOffice(-1); }, 0},
        NumericCase{"FunctionIdFill", 24478, {2}, [](auto& s) { return s.FunctionIdFill(); }, 2},
        NumericCase{"GenerateFromBits", 24480, {0xFF, 0xFF}, [](auto& s) { return s.GenerateFromBits(); }, 65535},
        NumericCase{"DayBoundary", 25183, {0xFB}, [](auto& s) { return s.DayBoundary(); }, -5},
        NumericCase{"FirstPrefixLetter", 25207, {'Q'}, [](auto& s) { return s.FirstPrefixLetter(); }, 'Q'},
        NumericCase{"SecondPrefixLetter", 25208, {'Z'}, [](auto& s) { return s.SecondPrefixLetter(); }, 'Z'},
        NumericCase{"ZonesNotInUse", 30064, {1}, [](auto& s) { return s.ZonesNotInUse(); }, 1},
        NumericCase{"PointFilesOn", 31093, {1}, [](auto& s) { return s.PointFilesOn(); }, 1},
        NumericCase{"MirrorDatabase", 32131, {1}, [](auto& s) { return s.MirrorDatabase(); }, 1},
        NumericCase{"RemoteSite", 33582, {3}, [](auto& s) { return s.RemoteSite(); }, 3},
        NumericCase{"FtpOffline", 34036, {1}, [](auto& s) { return s.FtpOffline(); }, 1},
        NumericCase{"PassiveFtp", 34037, {1}, [](auto& s) { return s.PassiveFtp(); }, 1},
        NumericCase{"EditingAllowed", 34038, {1}, [](auto& s) { return s.EditingAllowed(); }, 1},
        NumericCase{"AdvancedDownload", 34039, {4}, [](auto& s) { return s.AdvancedDownload(); }, 4},
        NumericCase{"CountSamplesFromData", 34041, {1}, [](auto& s) { return s.CountSamplesFromData(); }, 1},
        NumericCase{"FtpPort (unaligned int32)",
                    34074,
                    {0x15, 0x00, 0x01, 0x80},
                    [](auto& s) { return s.FtpPort(); },
                    static_cast<int32_t>(0x80010015u)},
        NumericCase{"InitialView", 48054, {0x00, 0x05}, [](auto& s) { return s.InitialView(); }, 1280},
        NumericCase{"SkipLoadConfirmation", 48058, {1, 0}, [](auto& s) { return s.SkipLoadConfirmation(); }, 1},
        NumericCase{"SkipDataPeriod", 48060, {0, 1}, [](auto& s) { return s.SkipDataPeriod(); }, 256},
        NumericCase{"DefaultPeriodType", 48062, {0xFE, 0xFF}, [](auto& s) { return s.DefaultPeriodType(); }, -2},
        NumericCase{
            "DefaultPeriodDays", 48064, {0x10, 0x27, 0, 0}, [](auto& s) { return s.DefaultPeriodDays(); }, 10000},
        NumericCase{"DefaultPeriodDate",
                    48068,
                    {0x80, 0xB2, 0x43, 0x38},
                    [](auto& s) { return s.DefaultPeriodDate(); },
                    0x3843B280},
        NumericCase{"FallbackView", 48072, {0x00, 0x06}, [](auto& s) { return s.FallbackView(); }, 1536}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so DateStyle signed becomes
        // DateStyle_signed.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

struct TextCase {
    const char* name;
    size_t position;
    // The most characters the accessor returns when the field holds no zero.
    size_t width;
    std::function<CString(const HostSettings&)> get;
};

class SettingsTexts : public HostFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SettingsTexts, ReadsATerminatedText) {
    const TextCase& c = GetParam();
    // A short text with its zero reads back whole from every text field.
    PokeText(c.position, "C:\\site");
    EXPECT_EQ(c.get(*settings_), "C:\\site") << c.name;
}

TEST_P(SettingsTexts, AnUnterminatedTextIsCutAtTheFieldWidth) {
    const TextCase& c = GetParam();
    // Filling 40 bytes past the width leaves no zero in reach, so the length can only come from
    // the width: DataFolder at 1 with width 143 returns 143 x's. Each width runs up to the next
    // field, as 1 + 143 = 144 is where LocationFactorChoice lies.
    std::memset(Block() + c.position, 'x', c.width + 40);
    EXPECT_EQ(c.get(*settings_).GetLength(), static_cast<int>(c.width)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsTexts,
    ::testing::Values(TextCase{"DataFolder", 1, 143, [](auto& s) { return s.DataFolder(); }},
                      TextCase{"PointFileFolder", 6734, 260, [](auto& s) { return s.PointFileFolder(); }},
                      TextCase{"NewLocationText", 15097, 1221, [](auto& s) { return s.NewLocationText(); }},
                      TextCase{"FunctionsFolder", 16319, 260, [](auto& s) { return s.FunctionsFolder(); }},
                      TextCase{"MirrorFolder", 32132, 260, [](auto& s) { return s.MirrorFolder(); }},
                      TextCase{"FtpHost", 33583, 201, [](auto& s) { return s.FtpHost(); }},
                      TextCase{"FtpRoot", 33784, 21, [](auto& s) { return s.FtpRoot(); }},
                      TextCase{"FtpUser", 33805, 51, [](auto& s) { return s.FtpUser(); }},
                      TextCase{"FtpPassword", 33856, 180, [](auto& s) { return s.FtpPassword(); }},
                      TextCase{"SiteSubfolder", 34042, 32, [](auto& s) { return s.SiteSubfolder(); }},
                      TextCase{"MapsFolder", 47694, 260, [](auto& s) { return s.MapsFolder(); }},
                      TextCase{"DefaultMap", 47954, 100, [](auto& s) { return s.DefaultMap(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostFixture, WritersChangeOnlyTheirOwnBytes) {
    // Every byte starts as 0x5A, so a setter that wrote past its field would show up.
    // SetFtpOffline writes one byte at 34036; SetSkipLoadConfirmation and SetSkipDataPeriod write
    // two bytes each, little-endian, at 48058 and 48060.
    std::memset(Block(), 0x5A, HostSettings::kSize);
    std::vector<uint8_t> expected(Block(), Block() + HostSettings::kSize);
    settings_->SetFtpOffline(1);
    settings_->SetSkipLoadConfirmation(1);
    settings_->SetSkipDataPeriod(0);
    expected[34036] = 1;
    expected[48058] = 1;
    expected[48059] = 0;
    expected[48060] = 0;
    expected[48061] = 0;
    EXPECT_EQ(std::vector<uint8_t>(Block(), Block() + HostSettings::kSize), expected);
}

TEST_F(HostFixture, ProxyRecordIsDecodedWithUnsignedOctetsFirstFromByteEight) {
    // Byte 0 is the type and bytes 1 and 2 the port (0x1F90 = 8080). Bytes 5 to 8 hold the
    // address, read from byte 8 back to byte 5 as unsigned octets so that 200 and 168 do not turn
    // negative. Byte 9 is the login flag.
    Poke(49753, {2, 0x90, 0x1F, 0, 0, 4, 3, 168, 200, 1});  // type 2, port 8080, 200.168.3.4
    PokeText(49753 + 10, "proxyuser");
    // The user text starts at byte 10 and the password at byte 61; with 56 p's and no zero, the
    // password is cut at 51 characters.
    std::memset(Block() + 49753 + 61, 'p', 56);  // unterminated password
    const ProxySettings proxy = db_->GetProxy();
    EXPECT_EQ(proxy.type, 2);
    EXPECT_TRUE(proxy.IsHandedToClient());
    EXPECT_EQ(proxy.port, 8080);
    EXPECT_EQ(proxy.address, "200.168.3.4");
    EXPECT_EQ(proxy.loginRequired, 1);
    EXPECT_EQ(proxy.user, "proxyuser");
    EXPECT_EQ(proxy.password, CString(std::string(51, 'p')));
}

TEST_F(HostFixture, ProxyTypeOtherThanTwoIsNotHandedOver) {
    Poke(49753, {1});
    // Type 1 is not handed to the client; the test above shows that type 2 is.
    EXPECT_FALSE(db_->GetProxy().IsHandedToClient());
}

TEST_F(HostFixture, FtpRemoteFolderJoinsRootAndSubfolderWithoutSeparator) {
    // Before the subfolder is poked its field reads empty, and the root comes back alone.
    PokeText(33784, "/data");
    EXPECT_EQ(db_->FtpRemoteFolder(), "/data");
    PokeText(34042, "site1");
    EXPECT_EQ(db_->FtpRemoteFolder(), "/datasite1");
}

TEST_F(HostFixture, DefaultLocationFactorIsFourOnlyForChoicesOneAndTwo) {
    // The choice byte at 144 is read signed, so 0xFF is -1 and, like 0 and 3, gives 100.0; only 1
    // and 2 give 4.0.
    const struct {
        uint8_t byte;
        double factor;
    } cases[] = {{0, 100.0}, {1, 4.0}, {2, 4.0}, {3, 100.0}, {0xFF, 100.0}};
    for (const auto& c : cases) {
        Poke(144, {c.byte});
        EXPECT_EQ(db_->DefaultLocationFactor(), c.factor) << int{c.byte};
    }
}

TEST_F(HostFixture, RemoteSiteFtpAndZonesTestTheirBytes) {
    // UseFtp needs a remote site and an FtpOffline byte of 0. ZonesInUse holds only when the
    // zones-off byte is 0, so both 1 and 2 turn zones off.
    const struct {
        uint8_t remote, offline, zonesOff;
        bool isRemote, useFtp, zonesInUse;
    } cases[] = {
        {1, 0, 0, true, true, true},
        {1, 1, 0, true, false, true},
        {2, 0, 1, false, false, false},  // remote must be exactly 1
        {0, 0, 2, false, false, false},
    };
    for (const auto& c : cases) {
        Poke(33582, {c.remote});
        Poke(34036, {c.offline});
        Poke(30064, {c.zonesOff});
        EXPECT_EQ(db_->IsRemoteSite(), c.isRemote) << int{c.remote};
        EXPECT_EQ(db_->UseFtp(), c.useFtp) << int{c.remote} << "/" << int{c.offline};
        EXPECT_EQ(db_->ZonesInUse(), c.zonesInUse) << int{c.zonesOff};
    }
}

TEST_F(HostFixture, FoldersComeFromTheSettings) {
    PokeText(1, "D:\\LOGGERS");
    PokeText(32132, "E:\\MIRROR");
    EXPECT_EQ(db_->DataFolder(), "D:\\LOGGERS");
    EXPECT_EQ(db_->MirrorFolder(), "E:\\MIRROR");
    // Settings returns the very block whose address sits at 16, not a copy of it.
    EXPECT_EQ(&db_->Settings(), settings_.get());
}

TEST_F(HostFixture, KeyLengthsAndVersionsLieAtTheirPositions) {
    // The zone code length lies at 40 and the location number length at 42, both signed 16-bit
    // fields: FD FF reads -3.
    PokeDb(40, {4, 0, 0xFD, 0xFF});
    int16_t zone = 0, number = 0;
    db_->GetKeyLengths(zone, number);
    EXPECT_EQ(zone, 4);
    EXPECT_EQ(number, -3);
    EXPECT_EQ(db_->ZoneCodeLength(), 4);
    EXPECT_EQ(db_->LocationNumberLength(), -3);

    db_->SetKeyLengths(5, 2);
    db_->SetVersions(-100, 310);
    // SetVersions writes two 32-bit values right after the lengths, the stored version at 44 and
    // the current one at 48: -100 is 9C FF FF FF and 310 is 36 01 00 00.
    const uint8_t expected[] = {5, 0, 2, 0, 0x9C, 0xFF, 0xFF, 0xFF, 0x36, 0x01, 0, 0};
    EXPECT_EQ(std::memcmp(db_->Image() + 40, expected, sizeof expected), 0);
    EXPECT_EQ(db_->StoredVersion(), -100);
    EXPECT_EQ(db_->CurrentVersion(), 310);
}

TEST_F(HostFixture, ConfigFolderIsEmptyWithoutATextAndBoundedWithOne) {
    // With a zero pointer at 52, the text is empty and nothing is read through the pointer.
    EXPECT_EQ(db_->ConfigFolder(), "");
    const std::string folder = "C:\\HOST\\CONFIG";
    PokePointer(52, folder.c_str());
    EXPECT_EQ(db_->ConfigFolder(), "C:\\HOST\\CONFIG");
    const std::string unterminated(300, 'c');
    std::vector<char> raw(unterminated.begin(), unterminated.end());  // no zero at all
    PokePointer(52, raw.data());
    // A text with no zero is cut at 260 characters, so the read stays inside the 300-byte buffer.
    EXPECT_EQ(db_->ConfigFolder().GetLength(), 260);
}

TEST_F(HostFixture, AuxBlockPresetsLoadStoredTextFromByte479) {
    // Until a pointer is poked at 20 there is no aux block and the preset reads 0; once there is
    // one, the preset is byte 479 of that block.
    EXPECT_EQ(db_->AuxBlock(), nullptr);
    EXPECT_EQ(db_->LoadStoredTextPreset(), 0);
    std::vector<uint8_t> aux(600, 0);
    aux[479] = 3;
    PokePointer(20, aux.data());
    EXPECT_EQ(db_->AuxBlock(), aux.data());
    EXPECT_EQ(db_->LoadStoredTextPreset(), 3);
}

TEST_F(HostFixture, TemplateRecordsAreCopiedWholeIntoTheHostsBuffers) {
    std::vector<uint8_t> record(12476), setup(1876);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 0; i < setup.size(); ++i) setup[i] = static_cast<uint8_t>(i * 3 + 1);

    // Both buffer positions are still 0 here, so these calls copy nothing.
    db_->StoreTemplateLocation(record.data());  // no buffers: nothing happens
    db_->StoreTemplateSetup(setup.data());

    // Each buffer has 8 guard bytes of 0xEE past its record, so a copy that ran past 12476 or 1876
    // bytes would change the first of them.
    std::vector<uint8_t> locationBuffer(12476 + 8, 0xEE), setupBuffer(1876 + 8, 0xEE);
    PokePointer(56, locationBuffer.data());
    PokePointer(60, setupBuffer.data());
    db_->StoreTemplateLocation(record.data());
    db_->StoreTemplateSetup(setup.data());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), locationBuffer.begin()));
    EXPECT_TRUE(std::equal(setup.begin(), setup.end(), setupBuffer.begin()));
    EXPECT_EQ(locationBuffer[12476], 0xEE);
    EXPECT_EQ(setupBuffer[1876], 0xEE);
}

TEST_F(HostFixture, HostSideSettersFillThePointerPositions) {
    // A separate database shows that the setters alone fill the pointer positions that the fixture
    // pokes by hand.
    HostDatabase db;
    HostSettings& settings = *settings_;
    uint8_t aux[480] = {};
    uint8_t location[1] = {}, setup[1] = {};
    const char* folder = "X:\\";
    db.SetSettings(&settings);
    db.SetAuxBlock(aux);
    db.SetConfigFolder(folder);
    db.SetTemplateBuffers(location, setup);
    auto at = [&](size_t position) {
        uint32_t value = 0;
        std::memcpy(&value, db.Image() + position, 4);
        return value;
    };
    auto address = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };
    EXPECT_EQ(at(16), address(&settings));
    EXPECT_EQ(at(20), address(aux));
    EXPECT_EQ(at(52), address(folder));
    EXPECT_EQ(at(56), address(location));
    EXPECT_EQ(at(60), address(setup));
}

TEST_F(HostFixture, DatabaseNamesAreFixed) {
    EXPECT_STREQ(HostDatabase::ZoneDbName(), "zonedb");
    EXPECT_STREQ(HostDatabase::LocationDbName(), "loggerdb");
    EXPECT_STREQ(HostDatabase::FunctionDbName(), "functndb");
}

TEST_F(HostFixture, TimeHelpersTakeTheKeyLengthsOfTheCurrentDatabaseWhenBuilt) {
    // The current database is shared by the whole process, so the test keeps the previous one and
    // restores it at the end.
    HostDatabase* previous = CurrentDatabase();
    SetCurrentDatabase(nullptr);
    // With no current database, a new helper, whether alone or inside a record file, has key
    // lengths of 0.
    EXPECT_EQ(CLoggerTimeHelper().ZoneCodeLength(), 0);
    EXPECT_EQ(CLoggerRecordFile().TimeHelper().LocationNumberLength(), 0);

    PokeDb(40, {4, 0, 3, 0});
    SetCurrentDatabase(db_.get());
    EXPECT_EQ(CurrentDatabase(), db_.get());
    CLoggerRecordFile file;
    EXPECT_EQ(file.TimeHelper().ZoneCodeLength(), 4);
    EXPECT_EQ(file.TimeHelper().LocationNumberLength(), 3);

    // Key lengths are copied when a helper is built: the file built above keeps 4, while a helper
    // built now reads 6.
    db_->SetKeyLengths(6, 1);  // a file built before keeps its lengths
    EXPECT_EQ(file.TimeHelper().ZoneCodeLength(), 4);
    EXPECT_EQ(CLoggerTimeHelper().ZoneCodeLength(), 6);
    SetCurrentDatabase(previous);
}

}  // namespace
