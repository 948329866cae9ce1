// ZoneDatabase and FunctionGroupDatabase: the typed layers over "zonedb" (zone records,
// converted from the old 46-byte layout when needed) and "functndb" (function-group records,
// read as stored). LoadZone reads a zone and makes sure its folder exists.
#pragma once

#include <memory>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"
#include "storage/recdb/typed_database.h"

inline constexpr char kZoneDatabaseName[] = "zonedb";
inline constexpr char kFunctionDatabaseName[] = "functndb";

class ZoneDatabase : public TypedDatabase {
public:
    ~ZoneDatabase() override { Close(); }

    // Opens "zonedb" (or `name`) in the folder.
    void Open(const char* folder, bool localCopy, const char* name = nullptr, bool force = false);

    // The zone record of a code, converted from an older version. 0, or 0xFF when missing,
    // damaged or of a version the suite does not know.
    int ReadZone(const char* code, ZoneRecord& out);
    // The scan over all zones, each converted: 1 while a record is delivered.
    int FirstZone(ZoneRecord& out);
    int NextZone(ZoneRecord& out);
    // Stores a zone record; only into a database of version 3.10.
    int WriteZone(const ZoneRecord& record, const char* code, const char* name, bool replace);

private:
    int Deliver(int walkResult, const uint8_t* stored, ZoneRecord& out);
};

class FunctionGroupDatabase : public TypedDatabase {
public:
    ~FunctionGroupDatabase() override { Close(); }

    // Opens "functndb" (or `name`) in the folder.
    void Open(const char* folder, bool localCopy, const char* name = nullptr, bool force = false);
    // The group record as stored, whatever the version.
    int ReadFunctionGroup(const char* code, FunctionGroupRecord& out);
};

std::unique_ptr<ZoneDatabase> OpenZoneDatabase(const char* folder, bool localCopy, const char* name = nullptr);
std::unique_ptr<FunctionGroupDatabase> OpenFunctionDatabase(const char* folder, bool localCopy,
                                                            const char* name = nullptr);
void CloseDatabase(TypedDatabase& database);

// Reads the zone of a code from the folder's "zonedb" (the data folder when none is given)
// into `out` (when given) and makes its zone folder when missing. The code is padded as
// ZoneFolderPath pads it, and that padded code is read. 0 when the zone exists and its folder
// exists or was made; 0xFF for an empty or unusable code, a missing zone, or a folder that
// cannot be made.
int LoadZone(CString& code, ZoneRecord* out, const char* folder);
