// CLocationTransfer: repeats a change of one location in the mirror database. A run copies the
// location's zone record when the mirror lacks it, writes the location record into the
// mirror's location database (creating the mirror's databases with the data folder's key
// lengths when it has none) and replaces the location's folder in the mirror by the files of
// the data folder's folder, swapping it in whole through a temporary folder T<ID> and a backup
// folder B<ID>. CLocationTransferJob is how callers run one: build, Run, destroy. Nothing is
// reported; a failed step leaves the mirror to be put right by the next transfer.
#pragma once

#include <memory>

#include "classlib/cstring.h"
#include "storage/locations/location_database.h"
#include "storage/locations/zone_database.h"

struct TransferParams {
    CString targetFolder;
    CString id;        // the location's ID, as the caller gave it
    CString zonePart;  // its first ZoneCodeLength characters
};

class CLocationTransfer {
public:
    // localCopy: open the data folder's databases through a local copy when they lie on another
    // drive. Off by default: right after a save the copy would be stale.
    explicit CLocationTransfer(std::unique_ptr<TransferParams> params, bool localCopy = false);
    virtual ~CLocationTransfer();
    CLocationTransfer(const CLocationTransfer&) = delete;
    CLocationTransfer& operator=(const CLocationTransfer&) = delete;

    // Transfers the parameters' location from the source root into the target root. Does
    // nothing for an ID that is not a valid location ID, an empty target, a target that is the
    // source itself, or a source without a location database.
    void RunTransfer(const char* sourceFolder, const char* targetFolder);
    // During a run: 1 when the location may follow: the target held the zone (kept as it was),
    // or received the source's record, or the source has no such zone either (nothing is
    // written then: the mirror reflects the data folder as it stands); 0 when the write failed.
    int TransferZone(const char* zoneCode);
    // During a run: writes the source's record into the target and replaces the target's
    // location folder; stops when the source lacks the location or the write fails.
    void TransferLocation(const char* id);

    const TransferParams& Params() const { return *params_; }

protected:
    // Notifications, empty here: before a zone or location is copied, the number of locations,
    // and the three steps of a location (zone, record, folder).
    virtual void OnCopying(const char* code, const char* name);
    virtual void OnTotal(int count);
    virtual void OnZoneStep();
    virtual void OnRecordStep();
    virtual void OnFolderStep();
    // Renames a folder (never over an existing one); true when it was renamed.
    virtual bool MoveFolder(const char* from, const char* to);

private:
    void ReplaceLocationFolder(const CString& source, const CString& live);

    std::unique_ptr<TransferParams> params_;
    CString sourceFolder_;
    CString targetFolder_;
    bool localCopy_;
    LocationDatabase sourceLocations_;
    ZoneDatabase targetZones_;
    LocationDatabase targetLocations_;
};

class CLocationTransferJob : public CLocationTransfer {
public:
    // The parameters for one location ID into the target root (zone part from the key lengths
    // of the call's host database).
    CLocationTransferJob(const char* targetFolder, const char* id);
    ~CLocationTransferJob() override;

    // RunTransfer from the data folder into the target root.
    void Run();
};

// The mirror root when the settings keep a mirror database (settings byte 32131 is 1 and the
// mirror folder is named); empty otherwise.
CString ActiveMirrorFolder();

// The sibling of a location folder "...\R<ID>" that differs only in the letter before the ID.
CString SiblingFolder(const char* locationFolder, char letter);
