/*
 * Locates function and lookup folders under the current host database's data folder and converts
 * function IDs between their short and padded forms. The settings' fill byte decides padding. With
 * no current host database, the data folder is empty and the fill is 0.
 */
#include "storage/locations/function_ids.h"

#include <cstring>
#include <string>

#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"

namespace {

uint8_t FunctionIdFill() {
    const HostDatabase* host = CurrentDatabase();
    return host ? host->Settings().FunctionIdFill() : 0;
}

CString DataFolder() {
    const HostDatabase* host = CurrentDatabase();
    return host ? host->DataFolder() : CString();
}

}  // namespace

CString FunctionFolder(const char* folder) {
    if (folder && *folder) return CString(folder);
    return DataFolder() + "\\FUNCTION";
}

CString LookupFolder() { return DataFolder() + "\\lookup\\"; }

int PadFunctionId(const char* id, CString& out) {
    out = id ? id : "";
    // With fill 0, nothing is padded and only IDs of at most 4 characters are accepted.
    if (FunctionIdFill() == 0) return out.GetLength() <= kShortFunctionIdLength ? 1 : 0;
    // "1234" becomes "0001234". IDs of any other length are kept as they are and still give 1.
    if (out.GetLength() == kShortFunctionIdLength) out = "000" + out;
    return 1;
}

void UnpadFunctionId(const char* id, CString& out) {
    out = id ? id : "";
    // "0001234" becomes "1234". "000" is kept, because only IDs of 5 or more characters are
    // trimmed.
    if (FunctionIdFill() == 1 && out.GetLength() >= 5 && std::strncmp(out, "000", 3) == 0) {
        out = out.Mid(3);
    }
}

bool FunctionFilePath(const char* folder, CString& id, CString& path) {
    path.Empty();
    if (id.GetLength() > kFunctionIdLength) return false;
    // For example, "42" gets five zeros and becomes "0000042".
    const CString padded = CString('0', kFunctionIdLength - id.GetLength()) + id;
    if (!IsValidIdText(padded, kFunctionIdLength)) return false;
    id = padded;
    path.Format("%s\\F%s", folder ? folder : "", padded.GetString());
    return true;
}
