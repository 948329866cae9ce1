/*
 * Copies a location's zone record, its location record and the chosen data sets' files from the
 * host's data folder into another folder. CopyDataSetsToFolder takes the current host database and
 * runs one DataSetCopy. Its Run resolves the target, opens the target's two databases plain and
 * chooses a path by their stored version. A folder without a database is checked for read-only
 * files, then made and filled; an existing one must match the zone-code length and need no
 * conversion. Both databases are closed at the end of Run, and each refusal reaches the sink as
 * one text.
 */
#include "storage/datasets/data_set_copy.h"

#include "storage/datasets/data_set_files.h"
#include "storage/datasets/folder_identity.h"
#include "storage/files/file_helpers.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_database.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/zone_database.h"
#include "storage/recdb/record_database.h"

namespace {

// Keeps references to the request and the sink, so it lives only for one CopyDataSetsToFolder
// call. The host's key lengths are read once, used both to compare with an existing target and to
// create a new one.
class DataSetCopy {
public:
    DataSetCopy(const DataSetCopyRequest& request, const CopyMessageSink& show, const HostDatabase& host)
        : request_(request), show_(show), dataFolder_(host.DataFolder()) {
        host.GetKeyLengths(zoneCodeLength_, locationNumberLength_);
    }

    bool Run();

private:
    void Show(int word) const {
        if (show_) show_(CString(GetWord(word)));
    }
    // The message of a write the target refused: its version when it is not the current one.
    void ShowRefusedWrite() const {
        if (locations_.StoredVersion() != locations_.CurrentVersion()) {
            if (show_) show_(FormatWord(GetWord(kCopyTargetVersionWord), locations_.StoredVersion()));
            return;
        }
        Show(kCopyFilesFailedWord);
    }
    // True (message shown) when a file of the chosen sets that the copy would overwrite in the
    // target is read-only: the copy is then refused before anything is written.
    bool RefuseReadOnlyTargets() const;
    // Makes the target folder and its two databases; false (message shown) when it cannot.
    bool PrepareNewTarget();
    bool CopyRecordsAndFiles();

    const DataSetCopyRequest& request_;
    const CopyMessageSink& show_;
    CString dataFolder_;
    CString target_;
    int16_t zoneCodeLength_ = 0;
    int16_t locationNumberLength_ = 0;
    LocationDatabase locations_;
    ZoneDatabase zones_;
};

bool DataSetCopy::Run() {
    // An empty result means the typed folder could not be turned into a full path; nothing has
    // been opened yet.
    target_ = FullFolderPath(request_.targetFolder);
    if (target_.IsEmpty()) {
        Show(kCopyFolderBadWord);
        return false;
    }
    if (SameFolder(target_, dataFolder_)) {
        Show(kCopyIntoDataFolderWord);
        return false;
    }
    // The target's databases as they are: no fetch, no local copy.
    locations_.OpenPlain(target_, kLocationDatabaseName);
    zones_.OpenPlain(target_, kZoneDatabaseName);
    int targetZoneCodeLength = 0;
    int targetNumberLength = 0;
    // The lengths the target's header stores. When there is no database there, the stored version
    // read here equals recdb::kNoDatabaseVersion.
    locations_.ReadHeader(targetZoneCodeLength, targetNumberLength);
    bool copied = false;
    if (locations_.StoredVersion() == recdb::kNoDatabaseVersion) {
        // The order matters: read-only files are checked before the folder and databases are made,
        // so this refusal leaves no new folder behind.
        copied = !RefuseReadOnlyTargets() && PrepareNewTarget() && CopyRecordsAndFiles();
    } else if (targetZoneCodeLength != zoneCodeLength_) {
        Show(kCopyZoneLengthWord);
    } else if (DatabaseNeedsConversion(target_)) {
        Show(kCopyTargetOldWord);
    } else {
        copied = !RefuseReadOnlyTargets() && CopyRecordsAndFiles();
    }
    zones_.Close();
    locations_.Close();
    return copied;
}

bool DataSetCopy::RefuseReadOnlyTargets() const {
    // The location ID is the zone code followed by the location number; for example, zone code
    // "AB" and number "01234" give "AB01234".
    const CString id = request_.zoneCode + request_.locationNumber;
    CString folder;
    CString source;
    if (!LocationFolderPath(target_, nullptr, nullptr, id, folder) ||
        !DataLocationFolderPath(nullptr, nullptr, id, source)) {
        return false;
    }
    const std::vector<CString> readOnly = ReadOnlyDataSetFiles(source, folder, request_.setIds);
    if (readOnly.empty()) return false;
    if (show_) {
        show_(CString(GetWord(kCopyFilesFailedWord)) + "\n\n" +
              ReadOnlyFilesMessage(folder, readOnly, "NOTHING WAS COPIED"));
    }
    return true;
}

bool DataSetCopy::PrepareNewTarget() {
    CString folder = target_;
    // The folder is passed as a copy of target_, so target_ keeps its text whatever the call does
    // to it; only kFolderMade goes on.
    switch (MakeDirectoryPath(folder)) {
    case kFolderMade: break;
    case kFolderLevelFailed: Show(kCopyFolderNotMadeWord); return false;
    case kFolderNoDrive: Show(kCopyDriveUnusableWord); return false;
    default: Show(kCopyFolderBadWord); return false;
    }
    // Both new databases get the host's key lengths, so a later copy into the same folder passes
    // the zone-length check.
    locations_.Records().Create(zoneCodeLength_, locationNumberLength_);
    zones_.Records().Create(zoneCodeLength_, locationNumberLength_);
    // The new databases' versions, so a refused write can say why.
    locations_.ReadHeader();
    return true;
}

bool DataSetCopy::CopyRecordsAndFiles() {
    // The zone, with its folder in the target.
    CString zoneCode = request_.zoneCode;
    ZoneRecord zone;
    // A zone missing from the source gives no message; the location and the sets are still copied.
    if (LoadZone(zoneCode, &zone, dataFolder_) == kDatabaseOk) {
        // Written with replace set, so a zone of the same code already in the target is
        // overwritten.
        if (zones_.WriteZone(zone, zone.Code(), zone.Name(), true) != kDatabaseOk) {
            ShowRefusedWrite();
            return false;
        }
        CString code = zone.Code();
        CString zoneFolder;
        if (!ZoneFolderPath(target_, code, zoneFolder) || MakeDirectoryPath(zoneFolder) != kFolderMade) {
            Show(kCopyFolderNotMadeWord);
            return false;
        }
    }

    const CString id = request_.zoneCode + request_.locationNumber;
    CString targetLocationFolder;
    CString sourceLocationFolder;
    LocationFolderPath(target_, nullptr, nullptr, id, targetLocationFolder);
    DataLocationFolderPath(nullptr, nullptr, id, sourceLocationFolder);

    bool failed = false;
    LocationDatabase sourceLocations;
    // The source location database is opened only long enough to read this one record.
    sourceLocations.Open(dataFolder_, false);
    LocationRecord location;
    const bool read = sourceLocations.ReadLocation(id, location) == kDatabaseOk;
    sourceLocations.Close();
    if (read) {
        CString folder = targetLocationFolder;
        if (folder.IsEmpty() || MakeDirectoryPath(folder) != kFolderMade) {
            Show(kCopyFolderNotMadeWord);
            failed = true;
        }
        // Also written with replace set, over any location of the same ID in the target.
        if (locations_.WriteLocation(location, location.Id(), location.Name(), true) != kDatabaseOk) {
            ShowRefusedWrite();
            return false;
        }
    }
    if (failed) return false;

    for (const CString& setId : request_.setIds) {
        // Sets are replaced one at a time, so a failure leaves the earlier sets copied; the loop
        // stops at the first nonzero result.
        const DataSetReplaceOutcome outcome = ReplaceDataSetFiles(sourceLocationFolder, targetLocationFolder, setId);
        if (outcome.result != 0) {
            // What the replacement has to say (files it found or left) follows the failure.
            CString text = GetWord(kCopyFilesFailedWord);
            if (!outcome.message.IsEmpty()) text += "\n\n" + outcome.message;
            if (show_) show_(text);
            return false;
        }
    }
    return true;
}

}  // namespace

// Without a current host database, false is returned and no message is shown.
bool CopyDataSetsToFolder(const DataSetCopyRequest& request, const CopyMessageSink& show) {
    const HostDatabase* host = CurrentDatabase();
    if (!host) return false;
    DataSetCopy copy(request, show, *host);
    return copy.Run();
}
