// The stand-in of kestrin.dll: each function logs its call (siblings/standin/standin_log.h),
// writes its out-buffers and returns its result as the configuration folder says
// (siblings/standin/standin_config.h), and with "apply = 1" carries the change out on the
// site's zone, location and function-group databases. It shows no dialog of its own.
#include <windows.h>

#include <cstring>

#include "siblings/kestrin/kestrin_api.h"
#include "siblings/standin/standin_call.h"
#include "siblings/standin/standin_site.h"
#include "storage/locations/location_record.h"

namespace {

using standin::CodeRecord;
using standin::LocationRecordText;

// The record named by "code" and "name" (an edit keeps what the configuration leaves out).
template <typename Record>
void ConfigureCodeRecord(const StandInConfig& config, Record& record) {
    // Each key is applied only when the configuration has it, so a missing code or name leaves
    // that field as the record brought it in.
    bool found = false;
    const std::string code = config.Text("code", &found);
    if (found) record.SetCode(code.c_str());
    const std::string name = config.Text("name", &found);
    if (found) record.SetName(name.c_str());
}

// "code" names the whole ID; "number" the location number in the zone the call is given.
void ConfigureLocation(const StandInConfig& config, const uint8_t* zone, LocationRecord& record) {
    bool found = false;
    const std::string id = config.Text("code", &found);
    if (found) record.SetId(id.c_str());
    // A configured number replaces the ID set from "code", but only when a zone record is passed.
    // The ID becomes the zone's code followed by the number, so zone code AB with number 07 gives
    // AB07.
    const std::string number = config.Text("number", &found);
    if (found && zone) {
        ZoneRecord zoneRecord;
        // The zone arrives as raw bytes and is copied into a ZoneRecord only to read its code.
        std::memcpy(zoneRecord.data(), zone, ZoneRecord::kSize);
        record.SetId((zoneRecord.Code() + number.c_str()).GetString());
    }
    const std::string name = config.Text("name", &found);
    if (found) record.SetName(name.c_str());
    // Checking Has first keeps the incoming logger type when the key is absent, rather than
    // setting the fallback 0.
    if (config.Has("logger-type")) record.SetLoggerType(static_cast<uint8_t>(config.Int("logger-type", 0)));
}

SiblingCallHead Head(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database) {
    return SiblingCallHead{parent, context, rights, database};
}

// A database change needs all three: the apply switch, a database handle and a non-zero configured
// result. So a call configured to return 0 changes nothing.
bool Applies(const StandInCall& call) { return call.config.Apply() && call.database && call.config.Result() != 0; }

// The database functions of one kind of code record (zones, function groups).
template <typename Record>
struct CodeRecordStore {
    // When read returns false, edits fall back to the caller's bytes. The flag passed to write is
    // false from creates and true from edits.
    bool (*read)(const HostDatabase&, const char*, Record&);
    bool (*write)(const HostDatabase&, const Record&, bool);
};

// A create of a code record: the new code into the 12-byte buffer, and the record (with the
// configured name) into the database when the call applies.
template <typename Record>
void CreateCodeRecord(StandInCall& call, char* code, const CodeRecordStore<Record>& store) {
    // The pointer is logged first. After the configured text is written, a null buffer ends the
    // call here.
    call.log.Pointer("code-buffer", code);
    WriteOutText(call.config, code, kestrin::kCodeBufferSize);
    if (!code) return;
    // All 12 bytes are logged, so anything after the terminator shows too.
    call.log.Out("code", standin::QuoteField(reinterpret_cast<uint8_t*>(code), kestrin::kCodeBufferSize));
    if (!Applies(call)) return;
    Record record;
    // strnlen stops at 12 bytes, so a buffer filled to its end without a terminator still yields a
    // code of at most 12 characters.
    record.SetCode(std::string(code, strnlen(code, kestrin::kCodeBufferSize)).c_str());
    record.SetName(call.config.Text("name").c_str());
    store.write(*call.database, record, false);
}

// An edit of a code record: the stored record (or what the caller passed) with the configured
// code and name goes back to the caller, and into the database when the call applies.
template <typename Record>
void EditCodeRecord(StandInCall& call, const char* name, const char* code, uint8_t* bytes,
                    const CodeRecordStore<Record>& store) {
    // The caller's record is logged before it changes and again at the end, so the log shows both.
    call.log.Text("code", code).Arg(name, CodeRecord(bytes));
    if (!bytes) return;
    Record record;
    // The stored record is the base when there is a database and a code and the read succeeds.
    // Otherwise the caller's bytes are the base, so the configured fields land on a complete
    // record.
    if (!call.database || !code || !store.read(*call.database, code, record)) {
        std::memcpy(record.data(), bytes, Record::kSize);
    }
    ConfigureCodeRecord(call.config, record);
    // The result goes back to the caller whether or not the database is written.
    std::memcpy(bytes, record.data(), Record::kSize);
    if (Applies(call)) store.write(*call.database, record, true);
    call.log.Out(name, CodeRecord(bytes));
}

// The read and write pairs through which the generic create and edit reach zones and function
// groups.
constexpr CodeRecordStore<ZoneRecord> kZones{standin::ReadZone, standin::WriteZone};
constexpr CodeRecordStore<FunctionGroupRecord> kGroups{standin::ReadFunctionGroup, standin::WriteFunctionGroup};

// A create or edit of a location: a new location starts from the site's new-record defaults,
// an edit from the record the caller passed; with the configured ID, name and logger type the
// record goes back to the caller, and into the database when the call applies (replacing the
// stored one on an edit).
enum class LocationCall { kCreate, kEdit };

void HandBackLocation(StandInCall& call, CImageList* images, const uint8_t* zone, uint8_t* location,
                      LocationCall kind) {
    call.log.Pointer("images", images).Arg("zone", CodeRecord(zone)).Arg("location", LocationRecordText(location));
    // A null location buffer is logged and nothing more is done, not even a database write.
    if (!location) return;
    LocationRecord record;
    if (kind == LocationCall::kCreate) {
        // A create ignores what the caller's buffer held; those bytes are only logged.
        standin::NewLocationRecord(call.database, record);
    } else {
        std::memcpy(record.data(), location, LocationRecord::kSize);
    }
    ConfigureLocation(call.config, zone, record);
    std::memcpy(location, record.data(), LocationRecord::kSize);
    // The flag is true for an edit and false for a create, as with code records.
    if (Applies(call)) standin::WriteLocation(*call.database, record, kind == LocationCall::kEdit);
    call.log.Out("location", LocationRecordText(location));
}

// A function that only logs its arguments (fill) and returns its configured result.
template <typename Fill>
int LogOnly(const char* function, const SiblingCallHead& head, Fill fill) {
    // The caller's lambda fills the log line, and Finish gives the configured result.
    return RunStandIn([&] {
        StandInCall call(function, head);
        fill(call.log);
        return call.Finish();
    });
}

// A description out-buffer of `size` bytes, written as configured and logged after.
void WriteDescription(StandInCall& call, char* description, int size) {
    // The description is logged at its full buffer size, not its text length.
    WriteOutText(call.config, description, size);
    if (description) {
        call.log.Out("description",
                     standin::QuoteField(reinterpret_cast<uint8_t*>(description), static_cast<size_t>(size)));
    }
}

}  // namespace

extern "C" {

int __stdcall KestrinDLLCreateNewZone(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                      char* code) {
    // The new code goes into the caller's 12-byte buffer. When the call applies, a zone with that
    // code and the configured name is also written.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLCreateNewZone", Head(parent, context, rights, database));
        CreateCodeRecord(call, code, kZones);
        return call.Finish();
    });
}

int __stdcall KestrinDLLEditZone(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                 const char* zoneCode, uint8_t* zone) {
    // The caller's zone buffer is overwritten with the edited record, which is logged under
    // "zone".
    return RunStandIn([&] {
        StandInCall call("KestrinDLLEditZone", Head(parent, context, rights, database));
        EditCodeRecord(call, "zone", zoneCode, zone, kZones);
        return call.Finish();
    });
}

int __stdcall KestrinDLLDeleteZone(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                   const char* zoneCode) {
    // Only the code is logged. The zone is deleted only when the call applies and a code was
    // given.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLDeleteZone", Head(parent, context, rights, database));
        call.log.Text("code", zoneCode);
        if (Applies(call) && zoneCode) standin::DeleteZone(*call.database, zoneCode);
        return call.Finish();
    });
}

int __stdcall KestrinDLLCreateNewLocation(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, CImageList* images, const uint8_t* zone,
                                          uint8_t* location) {
    // The zone argument feeds the new ID only when a number is configured.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLCreateNewLocation", Head(parent, context, rights, database));
        HandBackLocation(call, images, zone, location, LocationCall::kCreate);
        return call.Finish();
    });
}

int __stdcall KestrinDLLEditLocation(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                     CImageList* images, const uint8_t* zone, uint8_t* location) {
    // Unlike a create, this starts from the caller's bytes, and the write is made with the edit
    // flag.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLEditLocation", Head(parent, context, rights, database));
        HandBackLocation(call, images, zone, location, LocationCall::kEdit);
        return call.Finish();
    });
}

int __stdcall KestrinDLLDeleteLocation(CWnd* parent, HostContext* context, const uint8_t* rights,
                                       HostDatabase* database, const char* locationId, CImageList* images) {
    // The images pointer is only logged. The delete needs the call to apply and a non-null ID.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLDeleteLocation", Head(parent, context, rights, database));
        call.log.Text("id", locationId).Pointer("images", images);
        if (Applies(call) && locationId) standin::DeleteLocation(*call.database, locationId);
        return call.Finish();
    });
}

int __stdcall KestrinDLLGlobalLocationUpdate(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, CImageList* images, const uint8_t* zone,
                                             const uint8_t* location, int wholeZone) {
    // Logged only: nothing is written, whatever the apply switch says.
    return LogOnly("KestrinDLLGlobalLocationUpdate", Head(parent, context, rights, database), [&](CallLogLine& log) {
        log.Pointer("images", images)
            .Arg("zone", CodeRecord(zone))
            .Arg("location", LocationRecordText(location))
            .Int("whole-zone", wholeZone);
    });
}

int __stdcall KestrinDLLSearchFunctionsForLocation(CWnd* parent, HostContext* context, const uint8_t* rights,
                                                   HostDatabase* database, const char* locationId, CImageList* images) {
    // Logged only; the result is the configured one.
    return LogOnly("KestrinDLLSearchFunctionsForLocation", Head(parent, context, rights, database),
                   [&](CallLogLine& log) { log.Text("id", locationId).Pointer("images", images); });
}

int __stdcall KestrinDLLLocationPowerWindows(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, CImageList* images, const char* locationId,
                                             int reserved1, int reserved2, int reserved3) {
    // The three reserved integers are logged under the keys a, b and c.
    return LogOnly("KestrinDLLLocationPowerWindows", Head(parent, context, rights, database), [&](CallLogLine& log) {
        log.Pointer("images", images)
            .Text("id", locationId)
            .Int("a", reserved1)
            .Int("b", reserved2)
            .Int("c", reserved3);
    });
}

int __stdcall KestrinDLLCreateNewFunction(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, const char* groupCode, const char* text,
                                          CImageList* images) {
    // Logged only: no function record is written, even when the call applies.
    return LogOnly("KestrinDLLCreateNewFunction", Head(parent, context, rights, database), [&](CallLogLine& log) {
        log.Text("group", groupCode).Text("text", text).Pointer("images", images);
    });
}

int __stdcall KestrinDLLEditFunction(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                     const char* groupCode, const char* functionId, char* description,
                                     CImageList* images) {
    // The configured description fills the 64-byte buffer and all of it is logged, as
    // WriteDescription does for lookup tables.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLEditFunction", Head(parent, context, rights, database));
        call.log.Text("group", groupCode).Text("function", functionId).Pointer("description-buffer", description);
        call.log.Pointer("images", images);
        WriteOutText(call.config, description, kestrin::kFunctionDescriptionSize);
        if (description) {
            call.log.Out("description", standin::QuoteField(reinterpret_cast<uint8_t*>(description),
                                                            kestrin::kFunctionDescriptionSize));
        }
        return call.Finish();
    });
}

int __stdcall KestrinDLLDeleteFunction(CWnd* parent, HostContext* context, const uint8_t* rights,
                                       HostDatabase* database, const char* groupCode, const char* functionId,
                                       const char* functionName) {
    // Logged only, whatever the apply switch says.
    return LogOnly("KestrinDLLDeleteFunction", Head(parent, context, rights, database), [&](CallLogLine& log) {
        log.Text("group", groupCode).Text("function", functionId).Text("name", functionName);
    });
}

int __stdcall KestrinDLLGlobalFunctionUpdate(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, const char* groupCode, const char* functionId,
                                             CImageList* images, int allFunctions) {
    // Logged only; allFunctions is recorded under "all".
    return LogOnly("KestrinDLLGlobalFunctionUpdate", Head(parent, context, rights, database), [&](CallLogLine& log) {
        log.Text("group", groupCode).Text("function", functionId).Pointer("images", images);
        log.Int("all", allFunctions);
    });
}

int __stdcall KestrinDLLCreateNewFunctionGroup(CWnd* parent, HostContext* context, const uint8_t* rights,
                                               HostDatabase* database, char* code) {
    // Takes the same path as a new zone but through the function-group store, so the group record
    // gets the new code and the configured name.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLCreateNewFunctionGroup", Head(parent, context, rights, database));
        CreateCodeRecord(call, code, kGroups);
        return call.Finish();
    });
}

int __stdcall KestrinDLLEditFunctionGroup(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, const char* groupCode, uint8_t* group) {
    // The caller's group buffer is overwritten with the edited record, which is logged under
    // "group".
    return RunStandIn([&] {
        StandInCall call("KestrinDLLEditFunctionGroup", Head(parent, context, rights, database));
        EditCodeRecord(call, "group", groupCode, group, kGroups);
        return call.Finish();
    });
}

int __stdcall KestrinDLLDeleteFunctionGroup(CWnd* parent, HostContext* context, const uint8_t* rights,
                                            HostDatabase* database, const char* groupCode) {
    // The group is deleted only when the call applies and a code was given.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLDeleteFunctionGroup", Head(parent, context, rights, database));
        call.log.Text("code", groupCode);
        if (Applies(call) && groupCode) standin::DeleteFunctionGroup(*call.database, groupCode);
        return call.Finish();
    });
}

int __stdcall KestrinDLLCreateNewLookupTable(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, CImageList* images) {
    // Logged only; no table is created.
    return LogOnly("KestrinDLLCreateNewLookupTable", Head(parent, context, rights, database),
                   [&](CallLogLine& log) { log.Pointer("images", images); });
}

int __stdcall KestrinDLLEditLookupTable(CWnd* parent, HostContext* context, const uint8_t* rights,
                                        HostDatabase* database, const char* tableId, CImageList* images,
                                        char* description) {
    // The description buffer here holds 32 bytes.
    return RunStandIn([&] {
        StandInCall call("KestrinDLLEditLookupTable", Head(parent, context, rights, database));
        call.log.Text("table", tableId).Pointer("images", images).Pointer("description-buffer", description);
        WriteDescription(call, description, kestrin::kLookupDescriptionSize);
        return call.Finish();
    });
}

int __stdcall KestrinDLLDeleteLookupTable(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, const char* tableId, CImageList* images) {
    // Logged only; no table is deleted.
    return LogOnly("KestrinDLLDeleteLookupTable", Head(parent, context, rights, database),
                   [&](CallLogLine& log) { log.Text("table", tableId).Pointer("images", images); });
}

int __stdcall KestrinDLLMapCalibration(CWnd* parent, HostContext* context, const uint8_t* rights,
                                       HostDatabase* database, double* longitude, double* latitude, int mode) {
    return RunStandIn([&] {
        StandInCall call("KestrinDLLMapCalibration", Head(parent, context, rights, database));
        // A null coordinate is logged as the text null instead of being read.
        auto number = [](const double* value) { return value ? std::to_string(*value) : std::string("null"); };
        call.log.Arg("longitude", number(longitude)).Arg("latitude", number(latitude)).Int("mode", mode);
        // The incoming value is passed as Double's fallback, so a coordinate the configuration
        // leaves out comes back unchanged.
        if (longitude) *longitude = call.config.Double("longitude", *longitude);
        if (latitude) *latitude = call.config.Double("latitude", *latitude);
        // Logging after the change puts the values in and out on the same line.
        call.log.Out("longitude", number(longitude)).Out("latitude", number(latitude));
        return call.Finish();
    });
}

}  // extern "C"
