// CLocationSaver: commits an edited location or zone to the data folder's databases and
// carries the change on: it stamps the location's change file, publishes its XML and
// point-definition files and repeats the change in the mirror database when the settings keep
// one. The save-as dialog saves with checks and messages; the map saves moved locations
// silently. Every message is an error box owned by the saver's parent window.
#pragma once

#include <windows.h>

#include "storage/locations/location_record.h"

class CWnd;

// Results of SaveZone and WriteZoneTo.
enum : int {
    kZoneSaveFailed = 0,
    kZoneRewritten = 1,
    kZoneNew = 2,
};

class CLocationSaver {
public:
    // The parent window (not owned; may be null) owns the error boxes.
    explicit CLocationSaver(CWnd* parent);

    // Saves the record (changed in place by the checks and the clean-up of byte #12456). With
    // `check`, a change stamp on a type-48 logger and a duplicate phone number are reported and
    // give 0, but the record is saved all the same. 1 saved without complaint; 0 a check
    // complained, the ID is not a valid location ID, the location folder cannot be made
    // (nothing is written then) or the record could not be written (nothing is published or
    // mirrored then). `written` (when given) tells the two zeros apart: true exactly when the
    // record is in the database afterwards.
    int SaveLocation(LocationRecord& record, int check, bool* written = nullptr);

    // Writes the zone into the data folder (messages on) and, when that worked and the mirror
    // is on, into the mirror folder (quietly; its result is not used). The data folder's result.
    int SaveZone(const ZoneRecord& zone);

    // Writes the zone into one database root and makes its zone folder. kZoneRewritten when the
    // root held the zone, kZoneNew when it did not, kZoneSaveFailed for an empty or unusable
    // code, a failed write, or a zone folder that cannot be made (reported unless quiet).
    int WriteZoneTo(const ZoneRecord& zone, const char* folder, bool quiet);

private:
    HWND Owner() const;

    CWnd* parent_;
};
