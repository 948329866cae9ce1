// The changes a stand-in sibling function carries out on the site when its configuration says
// "apply = 1": zones and locations in the data folder's "zonedb" and "loggerdb", function
// groups in the functions folder's "functndb", through the project's storage code. Each
// answers true when the database took the change.
#pragma once

class HostDatabase;
class LocationRecord;
class ZoneRecord;
class FunctionGroupRecord;

namespace standin {

// The record a new location starts from: the new-record defaults that the site's settings,
// today's date and the channel type words of the site's word files give (without a database
// object, only the words).
void NewLocationRecord(const HostDatabase* database, LocationRecord& out);

bool WriteZone(const HostDatabase& database, const ZoneRecord& zone, bool replace);
// The zone of a code into `out`; false when it is not there.
bool ReadZone(const HostDatabase& database, const char* code, ZoneRecord& out);
bool DeleteZone(const HostDatabase& database, const char* code);
bool WriteLocation(const HostDatabase& database, const LocationRecord& location, bool replace);
bool DeleteLocation(const HostDatabase& database, const char* id);
bool WriteFunctionGroup(const HostDatabase& database, const FunctionGroupRecord& group, bool replace);
bool ReadFunctionGroup(const HostDatabase& database, const char* code, FunctionGroupRecord& out);
bool DeleteFunctionGroup(const HostDatabase& database, const char* code);

}  // namespace standin
