/*
 * These functions build the path of a function's part-001 header from an optional group code and
 * an ID, and read the function's period defaults from that header. Both record versions are
 * requested in one read. The current 14-byte ('E', 13) record is preferred over the older 11-byte
 * ('E', 11) one. Both share the window and average layout and differ only in how the three rates
 * are stored.
 */
#include "storage/datasets/function_period_defaults.h"

#include "storage/hostside/host_database.h"
#include "storage/locations/function_ids.h"
#include "storage/locations/location_rules.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_file.h"

namespace {

constexpr uint8_t kTag = 'E';
constexpr uint8_t kCurrentId = 13;
constexpr uint8_t kOlderId = 11;
constexpr int32_t kCurrentSize = 14;
constexpr int32_t kOlderSize = 11;

// With no current database the folder is empty, and the path then begins with "\F".
CString FunctionsFolderOfCall() {
    const HostDatabase* database = CurrentDatabase();
    return database ? database->Settings().FunctionsFolder() : CString();
}

}  // namespace

CString FunctionHeaderFile(const char* groupCode, const char* functionId) {
    CString id;
    UnpadFunctionId(functionId, id);
    // An ID or group code that fails the check gives an empty path, never a partial one.
    if (!IsPathSafeIdText(id)) return CString();
    CString folder;
    if (groupCode && *groupCode) {
        if (!IsPathSafeIdText(groupCode)) return CString();
        folder.Format("%s\\F%s", FunctionsFolderOfCall().GetString(), groupCode);
    } else {
        folder = FunctionFolder(nullptr);
    }
    CString path;
    // For example, folder "X" and ID "12" give "X\F12001.00H".
    path.Format("%s\\F%s001.00H", folder.GetString(), id.GetString());
    return path;
}

FunctionPeriodDefaults ReadFunctionPeriodDefaults(const char* headerPath) {
    uint8_t current[kCurrentSize] = {};
    uint8_t older[kOlderSize] = {};
    // The older record is linked through next, so one read fills both buffers.
    RecordDescriptor items[2] = {{kTag, kCurrentId, current, 1, kCurrentSize}, {kTag, kOlderId, older, 1, kOlderSize}};
    items[0].next = &items[1];
    FunctionPeriodDefaults out;
    // A null or empty path, or a non-zero read result, returns the value-initialized defaults.
    if (!headerPath || !*headerPath || ReadRecordList(headerPath, items) != 0) return out;
    // A current record with any bytes wins even when the older one is present.
    const uint8_t* bytes = items[0].bytesRead > 0 ? current : items[1].bytesRead > 0 ? older : nullptr;
    if (!bytes) return out;
    // In both versions byte 0 is the window flag, bytes 1–3 the window start, 4–6 its end and 7
    // the average flag.
    out.windowOn = bytes[0];
    for (int i = 0; i < 3; ++i) {
        out.windowStart[i] = bytes[1 + i];
        out.windowEnd[i] = bytes[4 + i];
    }
    out.averageOn = bytes[7];
    if (bytes == current) {
        // The current record holds the rates as 16-bit values at offsets 8, 10 and 12.
        out.rateSeconds = image::Get<uint16_t>(current, 8);
        out.rateMinutes = image::Get<uint16_t>(current, 10);
        out.rateHours = image::Get<uint16_t>(current, 12);
    } else {
        // Signed bytes widened to 16 bits.
        out.rateSeconds = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(older[8])));
        // For example, a byte 0xFF becomes -1 and is stored as 65535.
        out.rateMinutes = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(older[9])));
        out.rateHours = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(older[10])));
    }
    return out;
}
