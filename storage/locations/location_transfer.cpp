/*
 * Copies one location from a source database root into a target root. RunTransfer checks the
 * parameters, opens the source's location database and the target's zone and location databases,
 * and creates either target database with the source's key lengths when it has no header.
 * TransferZone then makes sure the target holds the location's zone before TransferLocation writes
 * the record and swaps in the folder. The three databases are members shared by these steps and
 * are open only between the opens and the closes of RunTransfer, so both steps need a run around
 * them. CLocationTransferJob fills the parameters from the current host database.
 */
#include "storage/locations/location_transfer.h"

#include <windows.h>

#include "storage/files/file_helpers.h"
#include "storage/files/folder_tree.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"

namespace {

// Used only when the whole-folder swap did not happen: the files then pass through this subfolder
// of the live folder.
constexpr char kBackupSubfolder[] = "\\backup";

// The full path without a closing separator, for comparing two folder texts.
CString FullFolderPath(const char* folder) {
    char full[MAX_PATH];
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small; in
    // both cases the folder text is used as given.
    const DWORD n = GetFullPathNameA(folder, MAX_PATH, full, nullptr);
    CString path = (n > 0 && n < MAX_PATH) ? CString(full, static_cast<int>(n)) : CString(folder);
    // Trimming makes "C:\Data\" and "C:\Data" the same text, so together with the case-insensitive
    // compare below "c:\DATA\" and "C:\Data" count as one folder.
    path.TrimRight('\\');
    return path;
}

bool SameFolder(const char* a, const char* b) { return FullFolderPath(a).CompareNoCase(FullFolderPath(b)) == 0; }

// Creates a target database with the source's key lengths when it has none.
void EnsureDatabase(TypedDatabase& database, const CString& folder, int zoneCodeLength, int locationNumberLength) {
    database.ReadHeader();
    // An existing target database keeps its own key lengths, even where they differ from the
    // source's.
    if (database.StoredVersion() >= 0) return;
    CString made = folder;
    // The root folder must exist before Create writes the new database into it.
    MakeDirectoryPath(made);
    database.Records().Create(zoneCodeLength, locationNumberLength);
}

}  // namespace

CLocationTransfer::CLocationTransfer(std::unique_ptr<TransferParams> params, bool localCopy)
    : params_(std::move(params)), localCopy_(localCopy) {}

CLocationTransfer::~CLocationTransfer() = default;

void CLocationTransfer::OnCopying(const char*, const char*) {}
void CLocationTransfer::OnTotal(int) {}
void CLocationTransfer::OnZoneStep() {}
void CLocationTransfer::OnRecordStep() {}
void CLocationTransfer::OnFolderStep() {}

bool CLocationTransfer::MoveFolder(const char* from, const char* to) { return MoveFileA(from, to) != 0; }

void CLocationTransfer::RunTransfer(const char* sourceFolder, const char* targetFolder) {
    sourceFolder_ = sourceFolder;
    targetFolder_ = targetFolder;
    if (!IsValidLocationId(params_->id) || targetFolder_.IsEmpty() || sourceFolder_.IsEmpty() ||
        SameFolder(sourceFolder_, targetFolder_)) {
        return;
    }

    // localCopy_ applies only to the source; the target's databases are always opened directly.
    sourceLocations_.Open(sourceFolder_, localCopy_);
    int zoneCodeLength = 0;
    int locationNumberLength = 0;
    // ReadHeader fills the source's key lengths; when it fails nothing in the target is opened or
    // written, and the closes below still run.
    if (sourceLocations_.ReadHeader(zoneCodeLength, locationNumberLength)) {
        targetZones_.Open(targetFolder_, false);
        EnsureDatabase(targetZones_, targetFolder_, zoneCodeLength, locationNumberLength);
        targetLocations_.Open(targetFolder_, false);
        EnsureDatabase(targetLocations_, targetFolder_, zoneCodeLength, locationNumberLength);

        // A run carries one location, so the total is always 1.
        OnTotal(1);
        const int zone = TransferZone(params_->zonePart);
        OnZoneStep();
        // A failed zone write returns 0, and the location is then not written.
        if (zone == 1) TransferLocation(params_->id);
    }
    targetLocations_.Close();
    targetZones_.Close();
    sourceLocations_.Close();
}

int CLocationTransfer::TransferZone(const char* zoneCode) {
    ZoneRecord held;
    // A zone already in the target is kept as it stands, even where the source's record differs:
    // no write, no folder.
    if (targetZones_.ReadZone(zoneCode, held) == kDatabaseOk) return 1;

    // The source's zone database is opened only for this one read and closed at once.
    ZoneDatabase sourceZones;
    sourceZones.Open(sourceFolder_, localCopy_);
    ZoneRecord zone;
    const bool found = sourceZones.ReadZone(zoneCode, zone) == kDatabaseOk;
    sourceZones.Close();
    // Without a source record there is nothing defined to write; the location still follows.
    if (!found) return 1;

    OnCopying(zone.Code(), zone.Name());
    if (targetZones_.WriteZone(zone, zone.Code(), zone.Name(), true) != kDatabaseOk) return 0;
    CString code = zone.Code();
    CString folder;
    // When no zone folder path can be built, no folder is made, but the zone still counts as
    // transferred.
    if (ZoneFolderPath(targetFolder_, code, folder)) MakeDirectoryPath(folder);
    return 1;
}

void CLocationTransfer::TransferLocation(const char* id) {
    auto record = std::make_unique<LocationRecord>();
    if (sourceLocations_.ReadLocation(id, *record) != kDatabaseOk) return;
    CString sourceFolder;
    CString liveFolder;
    // Both folder paths are built before anything is written, so an ID without a folder path
    // leaves the target untouched.
    if (!LocationFolderPath(sourceFolder_, nullptr, nullptr, id, sourceFolder) ||
        !LocationFolderPath(targetFolder_, nullptr, nullptr, id, liveFolder)) {
        return;
    }

    auto held = std::make_unique<LocationRecord>();
    // Read before the write only to learn whether the target is gaining a new location.
    const bool existed = targetLocations_.ReadLocation(id, *held) == kDatabaseOk;
    OnCopying(record->Id(), record->Name());
    if (targetLocations_.WriteLocation(*record, record->Id(), record->Name(), true) != kDatabaseOk) {
        return;
    }
    OnRecordStep();
    // A new location gets an empty live folder here, so the swap below treats it like any existing
    // folder.
    if (!existed) {
        CString made = liveFolder;
        MakeDirectoryPath(made);
    }
    ReplaceLocationFolder(sourceFolder, liveFolder);
    OnFolderStep();
}

void CLocationTransfer::ReplaceLocationFolder(const CString& source, const CString& live) {
    // For example "...\R1234567" gives "...\T1234567" and "...\B1234567".
    const CString temporary = SiblingFolder(live, 'T');
    const CString backup = SiblingFolder(live, 'B');
    bool replaced = false;
    // A transfer stopped between its two folder renames left the live folder aside: it comes
    // back before anything else, so that what follows starts from the folder of before.
    if (!FileExists(live) && FileExists(backup)) MoveFolder(backup, live);
    // The swap: T gets the files, the live folder steps aside as B, T takes its place. It runs
    // only on a complete copy, and a live folder that stepped aside comes back when T cannot
    // take its place.
    if (DeleteFolderTree(backup) && CopyFolderFiles(source, temporary)) {
        const bool hadLive = FileExists(live);
        // With no live folder there is nothing to step aside; when the rename to B fails, the swap
        // is skipped and the in-place copy below runs.
        if (!hadLive || MoveFolder(live, backup)) {
            replaced = MoveFolder(temporary, live);
            if (replaced) {
                // B is deleted only after T has taken the live name, so the old folder exists
                // under one of the two names until the new one is in place.
                DeleteFolderTree(backup);
            } else if (hadLive) {
                MoveFolder(backup, live);
            }
        }
    }
    if (replaced) return;
    // In place instead: the files go through a "backup" subfolder of the live folder.
    const CString inPlace = live + kBackupSubfolder;
    // The results of both copies are not checked.
    CopyFolderFiles(source, inPlace);
    CopyFolderFiles(inPlace, live);
}

CLocationTransferJob::CLocationTransferJob(const char* targetFolder, const char* id)
    : CLocationTransfer([&] {
          auto params = std::make_unique<TransferParams>();
          params->targetFolder = targetFolder;
          params->id = id;
          const HostDatabase* host = CurrentDatabase();
          const int zoneCodeLength = host ? host->ZoneCodeLength() : 0;
          // With no host database or a length of 0 the zone part is empty; an ID "1234567" with a
          // length of 3 gives "123".
          params->zonePart = params->id.Left(zoneCodeLength > 0 ? zoneCodeLength : 0);
          return params;
      }()) {}

CLocationTransferJob::~CLocationTransferJob() = default;

void CLocationTransferJob::Run() {
    // The source is the data folder of the host database current at Run, not at construction.
    const HostDatabase* host = CurrentDatabase();
    if (!host) return;
    RunTransfer(host->DataFolder(), Params().targetFolder);
}

CString ActiveMirrorFolder() {
    const HostDatabase* host = CurrentDatabase();
    // Only a setting of exactly 1 turns the mirror on.
    if (!host || host->Settings().MirrorDatabase() != 1) return CString();
    return host->MirrorFolder();
}

CString SiblingFolder(const char* locationFolder, char letter) {
    CString sibling(locationFolder);
    // at is the index just after the last separator; without a separator it is 0, the path's first
    // character. A path ending in a separator comes back unchanged.
    const int at = sibling.ReverseFind('\\') + 1;
    if (at < sibling.GetLength()) sibling.SetAt(at, letter);
    return sibling;
}
