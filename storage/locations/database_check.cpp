/*
 * Opens the location database in the host's data folder, reads its key lengths and versions, and
 * writes them into the host's object before judging them, so they are recorded even when the check
 * fails. The result is 1 unless the stored version is negative or newer than the current one. The
 * database is closed in every case.
 */
#include "storage/locations/database_check.h"

#include "classlib/message_box.h"
#include "storage/files/format_text.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_database.h"
#include "storage/hostside/word_table.h"

int CheckLocationDatabase(HostDatabase& host, HWND owner) {
    LocationDatabase database;
    database.Open(host.DataFolder(), false);
    int zoneCodeLength = 0;
    int locationNumberLength = 0;
    database.ReadHeader(zoneCodeLength, locationNumberLength);
    const int stored = database.StoredVersion();
    const int current = database.CurrentVersion();
    host.SetKeyLengths(static_cast<int16_t>(zoneCodeLength), static_cast<int16_t>(locationNumberLength));
    host.SetVersions(stored, current);

    int result = 1;
    if (stored < 0 || stored > current) {
        result = 0;
        if (owner) {
            const CString text =
                stored < 0 ? CString(GetWord(kNoDatabaseWord)) : FormatWord(GetWord(kUnsupportedVersionWord), stored);
            ShowMessageBox(owner, text, nullptr, MB_OK | MB_ICONSTOP);
        }
    }
    database.Close();
    return result;
}
