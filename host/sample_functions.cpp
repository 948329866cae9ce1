/*
 * Writes the sample site's functions and lookup tables as files. WriteSampleFunctions makes the
 * functions folder and its counter file. WriteGroups then stores each group in the group database
 * and makes the group's folder and counter. This must come first, because WriteFunction writes
 * grouped functions into those folders without creating them. Each function header is one file of
 * three chained records, and the lookup tables get a folder, a counter and a one-record header
 * each.
 */
#include "host/sample_functions.h"

#include <cstring>
#include <vector>

#include "host/host_files.h"
#include "storage/recdb/byte_image.h"
#include "storage/locations/function_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/list_caches.h"
#include "storage/recdb/record_database.h"
#include "storage/recdb/record_file.h"
#include "storage/locations/zone_database.h"

namespace {

struct SampleGroup {
    const char* code;  // seven characters, so the group's folder needs no padding
    const char* name;
};

constexpr SampleGroup kGroups[] = {
    {"PUMPING", "Pumping Stations"},
    {"QUALITY", "Water Quality"},
};

struct SampleFunction {
    const char* group;  // null: outside the groups, in the functions folder itself
    const char* id;     // four characters
    const char* shortName;
    const char* name;
    uint16_t rateMinutes;  // the default sample rate of its data period
};

constexpr SampleFunction kFunctions[] = {
    {nullptr, "1001", "Daily flow", "Total daily flow into supply", 15},
    {nullptr, "1002", "Night flow", "Minimum night flow", 15},
    {nullptr, "1003", "Avg pressure", "Average district pressure", 60},
    {"PUMPING", "2001", "Run hours", "Pump running hours", 60},
    {"PUMPING", "2002", "Starts", "Pump starts per day", 60},
    {"QUALITY", "3001", "Chlorine", "Chlorine residual at outlet", 15},
    {"QUALITY", "3002", "Turbidity", "Turbidity trend", 30},
};

struct SampleLookupTable {
    const char* id;  // four characters
    const char* name;
};

constexpr SampleLookupTable kLookupTables[] = {
    {"0001", "Reservoir level to volume"},
    {"0002", "Weir head to flow"},
    {"0003", "Pressure sensor scaling"},
};

// The period defaults record of a function's header: sample rate minutes at byte 10.
constexpr uint8_t kPeriodDefaultsId = 13;
// Fourteen bytes, so the 16-bit rate at byte 10 leaves the last two bytes zero.
constexpr size_t kPeriodDefaultsSize = 14;
constexpr size_t kRateMinutes = 10;

// Every counter file starts as the 32-bit value 1 in four bytes.
bool WriteCounter(const std::string& path, std::string& error) {
    uint8_t counter[4] = {};
    image::Put<int32_t>(counter, 0, 1);
    return WriteWholeFile(path, counter, error);
}

// "<folder>\F<id>001.00H" or "<folder>\L<id>001.00H".
std::string HeaderName(const std::string& folder, char letter, const char* id) {
    // Function 2001 in folder X gives X joined with F2001001.00H.
    return JoinPath(folder, std::string(1, letter) + id + "001.00H");
}

bool WriteGroups(const std::string& functions, std::string& error) {
    FunctionGroupDatabase groups;
    groups.OpenPlain(functions.c_str(), kFunctionDatabaseName);
    if (groups.Records().Create(FunctionGroupRecord::kCodeWidth - 1, 0) != kDatabaseOk) {
        error = "cannot create the function-group database";
        return false;
    }
    for (const SampleGroup& group : kGroups) {
        FunctionGroupRecord record;
        record.SetCode(group.code);
        record.SetName(group.name);
        if (groups.Records().Write(record.data(), static_cast<int>(FunctionGroupRecord::kSize), group.code, group.name,
                                   true, true) != kDatabaseOk) {
            error = std::string("cannot store the function group ") + group.code;
            return false;
        }
        CString id(group.code);
        CString folder;
        if (!FunctionFilePath(functions.c_str(), id, folder) || !MakeFolder(folder.str(), error) ||
            !WriteCounter(JoinPath(folder.str(), FunctionUpdateFileName()), error)) {
            // FunctionFilePath sets no error text, so an empty error means it failed and a message
            // is supplied; errors from MakeFolder or WriteCounter are kept.
            if (error.empty()) error = std::string("no folder for the function group ") + group.code;
            return false;
        }
    }
    return true;
}

bool WriteFunction(const std::string& functions, const SampleFunction& function, std::string& error) {
    std::string folder = functions;
    // A grouped function goes in its group's folder, which WriteGroups must already have made; an
    // ungrouped one stays in the functions folder.
    if (function.group) {
        CString id(function.group);
        CString path;
        FunctionFilePath(functions.c_str(), id, path);
        folder = path.str();
    }
    uint8_t shortName[30] = {};
    uint8_t name[60] = {};
    uint8_t defaults[kPeriodDefaultsSize] = {};
    // Each text is written into its zero-filled fixed field: 30 bytes for the short name, 60 for
    // the long name.
    image::PutText(shortName, 0, sizeof shortName, function.shortName);
    image::PutText(name, 0, sizeof name, function.name);
    image::Put<uint16_t>(defaults, kRateMinutes, function.rateMinutes);
    RecordDescriptor defaultsItem{kFunctionNameTag, kPeriodDefaultsId, defaults, 1, sizeof defaults};
    RecordDescriptor nameItem{kFunctionNameTag, kFunctionLongNameId, name, 1, sizeof name, 0, &defaultsItem};
    // The descriptors are chained short name, long name, period defaults, and the write starts
    // from the short name, so the file holds all three. They are locals, which is enough because
    // the write finishes before the function returns.
    RecordDescriptor shortItem{kFunctionNameTag, kFunctionShortNameId, shortName, 1, sizeof shortName, 0, &nameItem};
    const std::string path = HeaderName(folder, 'F', function.id);
    if (CRecordFile::WriteRecordList(path.c_str(), &shortItem, false) != 1) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteLookupTables(const std::string& dataFolder, std::string& error) {
    // Lookup tables live in a "lookup" folder under the data folder, not the functions folder,
    // with their own counter file.
    const std::string folder = JoinPath(dataFolder, "lookup");
    if (!MakeFolder(folder, error) || !WriteCounter(JoinPath(folder, LookupUpdateFileName()), error)) return false;
    for (const SampleLookupTable& table : kLookupTables) {
        uint8_t name[30] = {};
        image::PutText(name, 0, sizeof name, table.name);
        // Each lookup header holds only its 30-byte name record.
        RecordDescriptor item{kLookupNameTag, kLookupNameId, name, 1, sizeof name};
        const std::string path = HeaderName(folder, 'L', table.id);
        if (CRecordFile::WriteRecordList(path.c_str(), &item, false) != 1) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteSampleFunctions(HostDatabase& host, std::string& error) {
    // The functions folder is the settings' functions folder as FunctionFolder resolves it.
    const std::string functions = FunctionFolder(host.Settings().FunctionsFolder()).str();
    if (!MakeFolder(functions, error) || !WriteCounter(JoinPath(functions, FunctionUpdateFileName()), error) ||
        !WriteGroups(functions, error)) {
        return false;
    }
    for (const SampleFunction& function : kFunctions) {
        if (!WriteFunction(functions, function, error)) return false;
    }
    // Lookup tables come last, after every function header has been written.
    return WriteLookupTables(host.DataFolder().str(), error);
}
