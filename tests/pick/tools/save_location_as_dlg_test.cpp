// The save-as dialog driven by the scripted user: a table of saves (zones on and off; a new
// target, an existing one, one hidden by the office filter, the source itself; the target's zone
// present or missing) with the boxes shown, how the dialog ended and every stored record compared
// byte for byte; the dialog's texts, zone list and identity limit; the zone chosen from a short
// code; the locations list it opens.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "classlib/cedit.h"
#include "pick/tools/save_location_as_dlg.h"
#include "resources/resource_ids.h"
#include "storage/hostside/office_table.h"
#include "storage/recdb/record_file.h"
#include "tests/pick/tools/tool_dlg_test_support.h"
#include "testing/scripted_user.h"

namespace {

using testkit::BoxIcon;
using testkit::ScriptedUser;
using tooltest::Bytes;

// A source location with everything that belongs to its logger set, and other fields that a copy
// keeps.
LocationRecord FullRecord(const char* id, const char* name, uint8_t type = 3) {
    // Every field the copy is expected to clear gets a non-zero value, so a clear shows up in the
    // byte comparison.
    LocationRecord r;
    r.SetLoggerType(type);
    r.SetId(id);
    r.SetName(name);
    // Including the ID keeps each location's number different, as the fixture's phone comparison
    // expects.
    r.SetText(78, 31, (std::string("0123 ") + id).c_str());  // GSM data number, one per location
    r.SetText(316, 31, "Text 316");
    r.SetText(5564, 12, "SN-4242");  // serial
    r.Put<int32_t>(5576, 77);
    r.Put<int32_t>(5580, 88);
    for (size_t i = 0; i < 40; ++i) r.SetByte(6120 + i, static_cast<uint8_t>(i + 1));  // map block
    r.SetText(12418, 31, (std::string("0799 ") + id).c_str());                         // mobile number
    r.SetText(5584, 248, "Kept free text");
    // Sixteen blocks of 166 bytes start at 2908: block 15 starts at 2908 + 166 * 15 = 5398, and
    // the last block ends at 5564, where the serial begins.
    for (size_t block = 0; block < 16; ++block) {
        const size_t at = 2908 + 166 * block;
        // Each byte gets 0x40 plus its offset modulo 50, so no byte of a block is zero before the
        // copy clears some.
        for (size_t k = 0; k < 166; ++k) r.SetByte(at + k, static_cast<uint8_t>(0x40 + k % 50));
        // The 32-bit value at offset 126 of each block is overwritten with 1000 plus the block
        // number.
        r.Put<int32_t>(at + 126, 1000 + static_cast<int32_t>(block));
    }
    r.SetByte(11476, 1);  // office 0
    return r;
}

// What a save-as copy of a record is: ID and name, and the logger's fields cleared.
std::string CopyOf(LocationRecord r, const char* id, const char* name) {
    // Only the ID, the name and the fields below change; the free text at 5584, the office bytes
    // and the rest of each block are kept.
    r.SetId(id);
    r.SetName(name);
    // The expected copy only zeroes the first byte of each of these text fields; the bytes after
    // it keep FullRecord's text.
    for (size_t at : {5564, 78, 316, 12418}) r.SetByte(at, 0);
    r.Put<int32_t>(5576, 0);
    r.Put<int32_t>(5580, 0);
    for (size_t i = 0; i < 40; ++i) r.SetByte(6120 + i, 0);
    for (size_t block = 0; block < 16; ++block) {  // every channel block, not only the first 10
        const size_t at = 2908 + 166 * block;
        // Within each 166-byte block, only these six bytes and the value at 126 are cleared; the
        // pattern bytes between them are expected to survive.
        for (size_t k : {0, 11, 22, 63, 74, 85}) r.SetByte(at + k, 0);
        r.Put<int32_t>(at + 126, 0);
    }
    // The whole record image, compared byte for byte with what the save stores.
    return Bytes(r);
}

// A save onto the source itself changes only the ID and the name, keeping every logger field that
// CopyOf clears.
std::string RenameOf(LocationRecord r, const char* id, const char* name) {
    r.SetId(id);
    r.SetName(name);
    return Bytes(r);
}

class SaveLocationAsTest : public tooltest::ToolDlgFixture {
protected:
    void SetUp() override {
        ToolDlgFixture::SetUp();
        // Office 0 is chosen; CD02009 belongs to office 1 only.
        std::vector<uint8_t> entries(COfficeTable::kTableSize, 0);
        // Two office entries: HQ in entry 0 and FAR in entry 1, each kCodeWidth wide within a
        // kEntrySize slot; all other bytes stay zero.
        image::PutText(entries.data(), 0, COfficeTable::kCodeWidth, "HQ");
        image::PutText(entries.data(), COfficeTable::kEntrySize, COfficeTable::kCodeWidth, "FAR");
        RecordDescriptor item{COfficeTable::kRecordTag, COfficeTable::kRecordId, entries.data(), 1,
                              static_cast<int32_t>(entries.size())};
        // Written as a single record, so 1 is expected back; the table is then read from the same
        // folder.
        ASSERT_EQ(CRecordFile::WriteRecordList((Dir() + "\\officena.mes").c_str(), &item, true), 1);
        offices_ = std::make_unique<COfficeTable>(Dir().c_str());
        // The filter on with only office 0 chosen is what hides CD02009, whose only office flag is
        // for office 1.
        SetByte(HostSettings::kOfficeFilter, 1);
        SetByte(HostSettings::kChosenOffices + 0, 1);
        // Phone numbers compare in their last 20 digits: the site's numbers all differ.
        SetByte(HostSettings::kPhoneDigitsCompared, 20);
    }

    // Five records: the usual source, an existing target, one of office 1 only, one whose zone
    // GH04 is not among the zones the tests write, and a type-48 logger with byte 110 set.
    std::vector<LocationRecord> SiteRecords() const {
        LocationRecord hidden = FullRecord("CD02009", "Hidden");
        // Office flags run one byte per office from 11476, so this record is in office 1 and not
        // in office 0.
        hidden.SetByte(11476, 0);
        hidden.SetByte(11477, 1);
        LocationRecord stamped = FullRecord("AB01077", "Stamped", 48);
        // Byte 110 is the change stamp flag that the save clears for this type-48 logger.
        stamped.SetByte(110, 1);
        return {FullRecord("AB01012", "Source"), FullRecord("CD02001", "Existing"), hidden,
                FullRecord("GH04003", "Zone missing"), stamped};
    }
    // Removes what a case left in the data folder.
    void ClearDataFolder() {
        // Everything but officena.mes is removed, so the office table read in SetUp stays valid
        // for every case.
        WIN32_FIND_DATAA found;
        const HANDLE h = FindFirstFileA((Dir() + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == ".." || name == "officena.mes") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                testkit::RemoveTree(PathOf(name));
            } else {
                DeleteFileA(PathOf(name).c_str());
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }

    std::unique_ptr<COfficeTable> offices_;
};

// One row of the save table: the site's zone setting, what the scripted user enters and answers,
// and what must be shown, returned and stored afterwards.
struct SaveAsCase {
    const char* what;
    bool zones;
    const char* source;  // zone code + number of the source
    const char* combo;   // the zone entry chosen (null: the one shown first)
    const char* identity;
    const char* name;
    std::vector<int> answers;        // the message boxes' answers, in order
    std::vector<std::string> boxes;  // their texts
    bool closes;                     // the dialog ends with OK
    const char* written;             // the ID whose record the save writes (null: none)
    bool rename;                     // the record written is the source renamed, not a copy
    const char* zone;                // a zone whose stored record is checked, "code|name" after
    const char* zoneAfter;
};

// Thirteen saves run from one table; the refused ones (a wrong length, the space in AB01 12, a
// hidden office, Cancel on the question, the unreadable AB01099) must leave every stored record
// unchanged, while the others change only the record under written.
TEST_F(SaveLocationAsTest, SavesACopyOnlyWhenEveryStepLetsIt) {
    const std::string replace = "Replace the existing location : ";
    const SaveAsCase cases[] = {
        {"zones: a new location in another zone",
         true,
         "AB01012",
         "CD02 : West",
         "005",
         "Copy",
         {},
         {},
         true,
         "CD02005",
         false,
         "CD02",
         "CD02|West"},
        {"zones: the source's zone is missing and is made",
         true,
         "GH04003",
         nullptr,
         "008",
         "Copy",
         {},
         {},
         true,
         "GH04008",
         false,
         "GH04",
         "GH04|"},
        {"no zones: the zone is the identity's first four characters, made when missing",
         false,
         "AB01012",
         nullptr,
         "EF03001",
         "Copy",
         {},
         {},
         true,
         "EF03001",
         false,
         "EF03",
         "EF03|"},
        {"no zones: an existing zone is kept",
         false,
         "AB01012",
         nullptr,
         "CD02006",
         "Copy",
         {},
         {},
         true,
         "CD02006",
         false,
         "CD02",
         "CD02|West"},
        {"an existing location is replaced after OK",
         true,
         "AB01012",
         "CD02 : West",
         "001",
         "Copy",
         {IDOK},
         {replace + "CD02001"},
         true,
         "CD02001",
         false,
         nullptr,
         nullptr},
        {"Cancel on the question saves nothing",
         true,
         "AB01012",
         "CD02 : West",
         "001",
         "Copy",
         {IDCANCEL},
         {replace + "CD02001"},
         false,
         nullptr,
         false,
         nullptr,
         nullptr},
        {"a location of an office not shown is not replaced",
         true,
         "AB01012",
         "CD02 : West",
         "009",
         "Copy",
         {IDOK},
         {"Location CD02009 belongs to an office that is not shown."},
         false,
         nullptr,
         false,
         nullptr,
         nullptr},
        {"onto the source itself: a rename that keeps the logger's fields",
         true,
         "AB01012",
         "AB01 : North",
         "012",
         "Renamed",
         {IDOK},
         {replace + "AB01012"},
         true,
         "AB01012",
         true,
         nullptr,
         nullptr},
        {"onto the source in other case, without zones: still a rename",
         false,
         "AB01012",
         nullptr,
         "ab01012",
         "Renamed",
         {IDOK},
         {replace + "AB01012"},
         true,
         "ab01012",
         true,
         "AB01",
         "AB01|North"},
        {"an identity of the wrong length",
         true,
         "AB01012",
         nullptr,
         "12",
         "Copy",
         {IDOK},
         {"A location number must have exactly 3 characters."},
         false,
         nullptr,
         false,
         nullptr,
         nullptr},
        {"an identity with a character that is not allowed",
         false,
         "AB01012",
         nullptr,
         "AB01 12",
         "Copy",
         {IDOK},
         {"A location number must have exactly 7 characters."},
         false,
         nullptr,
         false,
         nullptr,
         nullptr},
        {"a save that complains but writes closes the dialog",
         true,
         "AB01077",
         nullptr,
         "078",
         "Copy",
         {IDOK},
         {"Change stamps are not used by this logger"},
         true,
         "AB01078",
         false,
         nullptr,
         nullptr},
        {"a source that cannot be read: nothing happens",
         true,
         "AB01099",
         nullptr,
         "005",
         "Copy",
         {},
         {},
         false,
         nullptr,
         false,
         nullptr,
         nullptr},
    };
    for (const SaveAsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case wipes the folder and writes the site again, so no case sees an earlier case's
        // save.
        ClearDataFolder();
        UseZones(c.zones);
        const std::vector<LocationRecord> site = SiteRecords();
        WriteSite({{"AB01", "North"}, {"CD02", "West"}}, site);
        // The records as the database delivers them (normalised when read).
        std::map<std::string, std::string> expected;
        LocationRecord from;
        for (const LocationRecord& r : site) {
            // Stored reads each record back as the database delivers it; these images are what
            // every untouched record must still be after the run.
            expected[std::string(r.Id())] = Stored(r.Id());
            if (r.Id() == c.source)
                std::memcpy(from.data(), expected[std::string(r.Id())].data(), LocationRecord::kSize);
        }
        if (c.written) {
            from.SetByte(110, 0);  // the save clears the change stamp flag of a type-48 logger
            // The key is upper case because the save onto ab01012 replaces the entry stored as
            // AB01012 instead of adding a new key.
            std::string key = CString(c.written).MakeUpper().operator const char*();
            expected[key] = c.rename ? RenameOf(from, c.written, c.name) : CopyOf(from, c.written, c.name);
        }

        ScriptedUser user;
        // Without a combo entry, the dialog's opening zone choice is kept.
        if (c.combo) user.ChooseComboEntry(IDC_SAVE_AS_ZONES, c.combo);
        user.Type(IDC_SAVE_AS_IDENTITY, c.identity).Type(IDC_SAVE_AS_NAME, c.name).Click(IDOK);
        for (int answer : c.answers) user.AnswerMessageBox(answer);
        // A dialog that should stay open is closed with Cancel after a 50 ms wait, which is why
        // such cases expect IDCANCEL and a false result.
        if (!c.closes) user.WaitMs(50).CancelActive();
        // The source splits into its first four characters, the zone code, and the rest, the
        // number: AB01012 becomes AB01 and 012.
        const std::string zone(c.source, 4);
        const bool saved = RunSaveLocationAsDialog(zone.c_str(), c.source + 4, images_.get(), offices_.get(), nullptr);
        ExpectNoFailures(user);

        EXPECT_EQ(saved, c.closes);
        // Exactly one dialog, the save-as itself; none of these cases opens the locations list.
        ASSERT_EQ(user.Dialogs().size(), 1u);
        EXPECT_EQ(user.Dialogs()[0].templateId, static_cast<UINT>(IDD_SAVE_LOCATION_AS));
        EXPECT_EQ(user.Dialogs()[0].result, c.closes ? IDOK : IDCANCEL);
        std::vector<std::string> boxes;
        for (const testkit::ShownMessageBox& box : user.MessageBoxes()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        for (const auto& [id, bytes] : expected) {
            // Every record, unchanged ones included, is compared, so a save that touched the wrong
            // record fails here.
            EXPECT_TRUE(Stored(id.c_str()) == bytes) << "the stored record of " << id;
        }
        if (c.zone) {
            // Zones that had to be made come back with an empty name after the bar, as in GH04|
            // and EF03|.
            EXPECT_EQ(StoredZone(c.zone), c.zoneAfter);
        }
    }
}

TEST_F(SaveLocationAsTest, TheBoxesAreCaptionedAndOwnedByTheDialog) {
    UseZones(true);
    WriteSite({{"AB01", "North"}, {"CD02", "West"}}, SiteRecords());
    ScriptedUser user;
    // One run meets three boxes in turn: 009 in CD02 hits the office-1 location, 001 asks to
    // replace CD02001 and is cancelled, and a one-character identity is refused.
    user.ChooseComboEntry(IDC_SAVE_AS_ZONES, "CD02 : West").Type(IDC_SAVE_AS_IDENTITY, "009").Click(IDOK);
    user.AnswerMessageBox(IDOK).Type(IDC_SAVE_AS_IDENTITY, "001").Click(IDOK).AnswerMessageBox(IDCANCEL);
    user.Type(IDC_SAVE_AS_IDENTITY, "1").Click(IDOK).AnswerMessageBox(IDOK).CancelActive();
    RunSaveLocationAsDialog("AB01", "012", images_.get(), offices_.get(), nullptr);
    ExpectNoFailures(user);

    ASSERT_EQ(user.MessageBoxes().size(), 3u);
    ASSERT_EQ(user.Dialogs().size(), 1u);
    // The save-as window's handle, against which each box's owner is checked.
    const HWND dialog = user.Dialogs()[0].window;
    const testkit::ShownMessageBox& hidden = user.MessageBoxes()[0];
    EXPECT_EQ(hidden.caption, "Save Location As");
    // The hidden-office box is a stop box with only OK, unlike the question, which offers OK and
    // Cancel.
    EXPECT_EQ(hidden.icon, BoxIcon::Stop);
    EXPECT_EQ(hidden.buttons, std::vector<int>{IDOK});
    const testkit::ShownMessageBox& question = user.MessageBoxes()[1];
    EXPECT_EQ(question.caption, "Save Location As");
    EXPECT_EQ(question.buttons, (std::vector<int>{IDOK, IDCANCEL}));
    const testkit::ShownMessageBox& error = user.MessageBoxes()[2];
    // Only the length error is captioned Error; the other two carry the dialog's own caption.
    EXPECT_EQ(error.caption, "Error");
    for (const testkit::ShownMessageBox& box : user.MessageBoxes()) EXPECT_EQ(box.owner, dialog) << box.text;
}

TEST_F(SaveLocationAsTest, ShowsItsWordsAndTheZonesWithTheSourceZoneChosen) {
    UseZones(true);
    // Zones are written CD02 first, and the combo keeps that order, so the source zone AB01 is
    // entry 1.
    WriteSite({{"CD02", "West"}, {"AB01", "North"}}, SiteRecords());
    ScriptedUser user;
    std::vector<std::string> entries;
    // Starting values that no read can return (-2 differs even from CB_ERR), so a step that never
    // ran cannot pass.
    int current = -2;
    int zoneImage = -1;
    user.Then("read the dialog", [&](HWND dialog) {
        EXPECT_EQ(ScriptedUser::WindowText(dialog), "Save As");
        const std::pair<int, const char*> texts[] = {
            {IDC_SAVE_AS_ZONE_LABEL, "Zone"},
            {IDC_SAVE_AS_GROUP, "New Location"},
            {IDC_SAVE_AS_IDENTITY_LABEL, "Identity"},
            {IDC_SAVE_AS_NAME_LABEL, "Name"},
            {IDC_SAVE_AS_LOCATIONS, "Locations..."},
            {IDOK, "Save"},
            {IDCANCEL, "Abandon"},
            {IDC_SAVE_AS_HELP, "Enter the number and name of the new location."}};
        for (const auto& [id, text] : texts) {
            EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, id)), text) << id;
        }
        const HWND combo = GetDlgItem(dialog, IDC_SAVE_AS_ZONES);
        EXPECT_TRUE(IsWindowVisible(combo));
        const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[80] = {};
            COMBOBOXEXITEMA item{};
            item.mask = CBEIF_TEXT | CBEIF_IMAGE;
            item.iItem = i;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(combo, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            entries.push_back(text);
            // Keeps the image of the last entry read, AB01's, which must be 18.
            zoneImage = item.iImage;
        }
        current = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(combo, CBEM_GETIMAGELIST, 0, 0)), images_->GetSafeHandle());
        // With zones in use, only the number is typed, so the identity takes three characters.
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_SAVE_AS_IDENTITY), EM_GETLIMITTEXT, 0, 0), 3);
        // No more of a name than the record keeps.
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_SAVE_AS_NAME), EM_GETLIMITTEXT, 0, 0), 50);
        // The identity box opens empty rather than holding the source's number.
        EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(dialog, IDC_SAVE_AS_IDENTITY)), "");
        return true;
    });
    user.CancelActive();
    EXPECT_FALSE(RunSaveLocationAsDialog("AB01", "012", images_.get(), offices_.get(), nullptr));
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(entries, (std::vector<std::string>{"CD02 : West", "AB01 : North"}));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(zoneImage, 18);
}

TEST_F(SaveLocationAsTest, WithoutZonesTheZoneControlsAreHiddenAndSevenCharactersAreTaken) {
    UseZones(false);
    WriteSite({{"AB01", "North"}}, SiteRecords());
    ScriptedUser user;
    user.Then("read the dialog", [&](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SAVE_AS_ZONE_LABEL)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SAVE_AS_ZONES)));
        // Without zones the combo is not only hidden but also left empty.
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_SAVE_AS_ZONES), CB_GETCOUNT, 0, 0), 0);
        // Seven characters: the whole ID, zone code included, is typed here, as in the EF03001
        // case above.
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_SAVE_AS_IDENTITY), EM_GETLIMITTEXT, 0, 0), 7);
        return true;
    });
    user.CancelActive();
    RunSaveLocationAsDialog("AB01", "012", images_.get(), offices_.get(), nullptr);
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
}

TEST_F(SaveLocationAsTest, TheIdentityLimitStaysWithinOneToSeven) {
    UseZones(true);
    WriteSite({{"AB01", "North"}}, SiteRecords());
    // The limit is the number length kept between 1 and 7: 0 and -3 become 1, 9 becomes 7, and 1,
    // 3 and 7 are taken as they are.
    for (const auto& [numberLength, limit] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {7, 7}, {9, 7}}) {
        SCOPED_TRACE(numberLength);
        // The zone code length stays 4; only the number length changes from pass to pass.
        host_.SetKeyLengths(4, static_cast<int16_t>(numberLength));
        ScriptedUser user;
        LRESULT shown = -1;
        user.Then("read the limit", [&](HWND dialog) {
            shown = SendMessageA(GetDlgItem(dialog, IDC_SAVE_AS_IDENTITY), EM_GETLIMITTEXT, 0, 0);
            return true;
        });
        user.CancelActive();
        RunSaveLocationAsDialog("AB01", "012", images_.get(), offices_.get(), nullptr);
        ExpectNoFailures(user);
        EXPECT_EQ(shown, limit);
    }
}

TEST_F(SaveLocationAsTest, AZoneIsChosenByItsRecordCodeNotByTheEntryText) {
    UseZones(true);
    // A short code: its entry text "AB : Short" cut to the code length would be "AB :".
    WriteSite({{"AB", "Short"}, {"AB01", "North"}}, SiteRecords());
    // Built directly rather than through RunSaveLocationAsDialog, so the chosen zone can be read
    // after DoModal returns.
    CSaveLocationAsDlg dialog("AB01", "012", images_.get(), offices_.get(), nullptr);
    ScriptedUser user;
    user.ChooseComboEntry(IDC_SAVE_AS_ZONES, "AB : Short").Type(IDC_SAVE_AS_IDENTITY, "005").Click(IDOK);
    // The one box is the length error; Cancel then ends the dialog, which is still open.
    user.AnswerMessageBox(IDOK).CancelActive();
    dialog.DoModal();
    ExpectNoFailures(user);
    EXPECT_EQ(dialog.ChosenZoneCode(), "AB");
    // "AB" + "005" is no 7-character ID: the save is refused, nothing is written.
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "A location number must have exactly 3 characters.");
    EXPECT_EQ(Stored("AB005"), "");
    // Neither the code alone nor the cut entry text led to a stored record.
    EXPECT_EQ(Stored("AB :005"), "");
}

TEST_F(SaveLocationAsTest, TheLocationsButtonListsTheChosenZone) {
    UseZones(true);
    WriteSite({{"AB01", "North"}, {"CD02", "West"}}, SiteRecords());
    ScriptedUser user;
    std::vector<std::string> rows;
    // Picking CD02 first shows that the list follows the combo, not the source's zone AB01.
    user.ChooseComboEntry(IDC_SAVE_AS_ZONES, "CD02 : West").Click(IDC_SAVE_AS_LOCATIONS);
    user.Then("read the list", [&](HWND dialog) {
        const HWND list = GetDlgItem(dialog, IDC_LOCATIONS_LIST);
        // NotYet makes the step wait until the list dialog has opened.
        if (!list) return user.NotYet("the locations list is not open");
        for (const tooltest::ListRow& row : tooltest::ListRows(list, 0)) rows.push_back(row.text);
        return true;
    });
    // The first Cancel closes the list, the second the save-as dialog.
    user.CancelActive().CancelActive();
    RunSaveLocationAsDialog("AB01", "012", images_.get(), offices_.get(), nullptr);
    ExpectNoFailures(user);
    // CD02009 is listed although its office is not chosen; only the save refuses it.
    EXPECT_EQ(rows, (std::vector<std::string>{"CD02001", "CD02009"}));
    ASSERT_EQ(user.Dialogs().size(), 2u);
    EXPECT_EQ(user.Dialogs()[1].templateId, static_cast<UINT>(IDD_LOCATIONS_LIST));
    // The list is owned by the save-as dialog window.
    EXPECT_EQ(user.Dialogs()[1].owner, user.Dialogs()[0].window);
}

}  // namespace
