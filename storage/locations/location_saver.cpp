/*
 * Saves location and zone records under the host database's data folder. SaveLocation runs
 * optional checks, makes the location folder, reads the stored version, updates the change stamp
 * when due, writes the record, then publishes it and mirrors it. SaveZone writes to the data
 * folder and then, quietly, to an active mirror.
 */
#include "storage/locations/location_saver.h"

#include <memory>

#include "classlib/clock.h"
#include "classlib/cwnd.h"
#include "storage/loggerdata/change_stamp.h"
#include "storage/hostside/error_box.h"
#include "storage/files/file_helpers.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_publish.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/location_transfer.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/zone_database.h"

namespace {

constexpr int kWordFolderNotMade = 1187;
constexpr int kWordStampNotForType = 1194;
constexpr int kWordDuplicateNumber = 1296;
// When the checks run, a record of this logger type with the change-stamp flag set fails them, and
// the flag is cleared before the write.
constexpr uint8_t kTypeWithoutStamp = 48;

// Byte #12456 is cleared when the three values at #12464 are all 0.
void ClearUnusedSaveByte(LocationRecord& record) {
    for (int i = 0; i < 3; ++i) {
        if (record.Get<uint16_t>(LocationRecord::kSettings12464 + 2 * static_cast<size_t>(i)) != 0) return;
    }
    record.SetByte(LocationRecord::kSaveClearedByte, 0);
}

}  // namespace

CLocationSaver::CLocationSaver(CWnd* parent) : parent_(parent) {}

HWND CLocationSaver::Owner() const { return parent_ ? parent_->GetSafeHwnd() : nullptr; }

// A failed check sets the result to 0 but does not stop the save: the record is still written.
// `written` reports only the database write, and the result is 1 only when the checks passed and
// the write succeeded.
int CLocationSaver::SaveLocation(LocationRecord& record, int check, bool* written) {
    if (written) *written = false;
    const HostDatabase* host = CurrentDatabase();
    if (!host) return 0;
    const CString dataFolder = host->DataFolder();
    int result = 1;

    if (check) {
        if (record.Byte(LocationRecord::kChangeStampFlag) == 1 && record.LoggerType() == kTypeWithoutStamp) {
            ErrorBox(Owner(), GetWord(kWordStampNotForType));
            record.SetByte(LocationRecord::kChangeStampFlag, 0);
            result = 0;
        }
        if (const auto other = FindDuplicateNumber(record, dataFolder)) {
            ErrorBox(Owner(), GetWord(kWordDuplicateNumber), other->Id());
            result = 0;
        }
    }
    ClearUnusedSaveByte(record);

    // Only a valid location ID names a folder.
    const CString id = record.Id();
    CString folder;
    if (!IsValidLocationId(id) || !DataLocationFolderPath(nullptr, nullptr, id, folder) ||
        MakeDirectoryPath(folder) != kFolderMade) {
        // Without checks, this failure returns 0 with no message.
        if (check) ErrorBox(Owner(), GetWord(kWordFolderNotMade));
        return 0;
    }

    auto database = OpenLocationDatabase(dataFolder, false);
    auto stored = std::make_unique<LocationRecord>();
    // The stored record is read before the write, so it holds the replaced version. It is null
    // when nothing is read, and then counts as a new location for the stamp and for publishing.
    const LocationRecord* previous = database->ReadLocation(id, *stored) == kDatabaseOk ? stored.get() : nullptr;
    if (ChangeStampDue(record, previous, host->NowAsLoggerTime(nullptr))) {
        UpdateChangeStamp(ChangeStampPath(folder, id), CurrentClock().NowUtcSeconds());
    }

    if (database->WriteLocation(record, id, record.Name(), true) != kDatabaseOk) {
        result = 0;
    } else {
        if (written) *written = true;
        PublishLocation(record, previous);
        const CString mirror = ActiveMirrorFolder();
        if (!mirror.IsEmpty()) CLocationTransferJob(mirror, id).Run();
    }
    database->Close();
    return result;
}

int CLocationSaver::WriteZoneTo(const ZoneRecord& zone, const char* folder, bool quiet) {
    const CString code = zone.Code();
    if (!IsPathSafeIdText(code)) return kZoneSaveFailed;
    CString lookup = code;
    // The result is kZoneRewritten when the code already loads from this folder, and kZoneNew
    // otherwise.
    int result = LoadZone(lookup, nullptr, folder) == kDatabaseOk ? kZoneRewritten : kZoneNew;

    auto zones = OpenZoneDatabase(folder, false);
    if (zones->WriteZone(zone, code, zone.Name(), true) != kDatabaseOk) {
        result = kZoneSaveFailed;
    } else {
        // This is a copy because ZoneFolderPath rewrites a short code to its padded form; the
        // written zone keeps its code as given. A folder failure gives kZoneSaveFailed even though
        // the record is already written.
        CString folderCode = code;
        CString path;
        if (!ZoneFolderPath(folder, folderCode, path) || MakeDirectoryPath(path) != kFolderMade) {
            if (!quiet) ErrorBox(Owner(), GetWord(kWordFolderNotMade));
            result = kZoneSaveFailed;
        }
    }
    zones->Close();
    return result;
}

int CLocationSaver::SaveZone(const ZoneRecord& zone) {
    const HostDatabase* host = CurrentDatabase();
    if (!host) return kZoneSaveFailed;
    const int result = WriteZoneTo(zone, host->DataFolder(), false);
    // The mirror is written only after a successful data-folder save, with no messages, and its
    // result is not returned.
    if (result != kZoneSaveFailed) {
        const CString mirror = ActiveMirrorFolder();
        if (!mirror.IsEmpty()) WriteZoneTo(zone, mirror, true);
    }
    return result;
}
