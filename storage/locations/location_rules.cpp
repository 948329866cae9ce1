/*
 * Decides which texts may serve as IDs or path parts, and builds zone and location folder names
 * from them by padding codes with '_' to the key lengths of the call's host database. It also
 * holds the office filter, the phone-number comparison and rounding. LocationFolderPath goes
 * through ZoneFolderPath, so a code rejected there fails the whole path.
 */
#include "storage/locations/location_rules.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "storage/hostside/host_database.h"
#include "storage/hostside/host_settings.h"
#include "storage/hostside/office_table.h"

namespace {

constexpr int kFieldWidth = 7;  // zone codes and location numbers have at most 7 characters
constexpr int kDefaultZoneCodeLength = 4;
constexpr int kDefaultNumberLength = 3;

bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The key lengths of the call's host database, kept within the 7-character field.
void KeyLengths(int& zoneCodeLength, int& numberLength) {
    zoneCodeLength = kDefaultZoneCodeLength;
    numberLength = kDefaultNumberLength;
    if (const HostDatabase* host = CurrentDatabase()) {
        zoneCodeLength = host->ZoneCodeLength();
        numberLength = host->LocationNumberLength();
    }
    // Clamping to 0-7 keeps ZoneField's write inside its 7-character field. With L at most 7 and
    // the cut no longer than L, the start position (L minus the cut length) lies in 0-7.
    zoneCodeLength = zoneCodeLength < 0 ? 0 : (zoneCodeLength > kFieldWidth ? kFieldWidth : zoneCodeLength);
    numberLength = numberLength < 0 ? 0 : (numberLength > kFieldWidth ? kFieldWidth : numberLength);
}

// The text '_'-padded on the left to `length` characters (a longer text as it is).
std::string PadLeft(const std::string& text, int length) {
    if (static_cast<int>(text.size()) >= length) return text;
    return std::string(static_cast<size_t>(length) - text.size(), '_') + text;
}

// The zone field and the padded code of ZoneFolderPath.
void ZoneField(const std::string& code, int zoneCodeLength, std::string& field, std::string& padded) {
    // Example with L = 4: code AB gives the field __AB___ and padded __AB. Code ABCDEF is cut to
    // ABCD, giving ABCD___.
    std::string cut = code.substr(0, static_cast<size_t>(zoneCodeLength));
    field.assign(kFieldWidth, '_');
    field.replace(static_cast<size_t>(zoneCodeLength) - cut.size(), cut.size(), cut);
    padded = field.substr(0, static_cast<size_t>(zoneCodeLength));
}

}  // namespace

bool IsValidIdText(const char* text, int n) {
    if (!text || n < 0) return false;
    for (int i = 0; i < n; ++i) {
        // '\0' is not an ID character, so a shorter text fails here without reading past its end,
        // and the check after the loop rejects a longer one. n = 0 accepts only the empty text.
        if (!IsIdCharacter(text[i])) return false;  // also stops at the terminator
    }
    return text[n] == '\0';
}

bool IsValidLocationId(const char* text) { return IsValidIdText(text, LocationRecord::kIdLength); }

bool IsPathSafeIdText(const char* text) {
    if (!text || !*text) return false;
    // With n taken from strlen, the terminator check always holds, so only the characters are
    // tested.
    return IsValidIdText(text, static_cast<int>(std::strlen(text)));
}

bool IsPlainCode(const char* text) {
    if (!text || !*text || std::strstr(text, "..")) return false;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
    }
    return true;
}

bool ZoneFolderPath(const char* folder, CString& zoneCode, CString& path) {
    path.Empty();
    if (!IsPathSafeIdText(zoneCode)) return false;
    int zoneCodeLength = 0;
    int numberLength = 0;
    KeyLengths(zoneCodeLength, numberLength);
    std::string field;
    std::string padded;
    ZoneField(zoneCode.str(), zoneCodeLength, field, padded);
    path.Format("%s\\R%s", folder ? folder : "", field.c_str());
    // Only a shorter code is rewritten: a longer one keeps its full text, even though the folder
    // uses just its first L characters.
    if (zoneCode.GetLength() < zoneCodeLength) zoneCode = CString(padded);
    return true;
}

bool LocationFolderPath(const char* folder, CString* zoneCode, CString* number, const char* id, CString& path) {
    path.Empty();
    CString zoneFolder;
    if (zoneCode) {
        if (!number || !IsPathSafeIdText(*number)) return false;
        if (!ZoneFolderPath(folder, *zoneCode, zoneFolder)) return false;
        int zoneCodeLength = 0;
        int numberLength = 0;
        KeyLengths(zoneCodeLength, numberLength);
        // Example with L = 4 and location-number length 3: zone AB and number 7 become __AB and
        // __7, giving <folder>\R__AB___\R__AB__7.
        const std::string padded = PadLeft(number->str(), numberLength);
        if (padded.size() != number->str().size()) *number = CString(padded);
        path = zoneFolder + "\\R" + *zoneCode + *number;
        return true;
    }
    if (!IsPathSafeIdText(id)) return false;
    // ZoneFolderPath cuts these 7 characters to L: ID AB_0001 with L = 4 gives
    // <folder>\RAB_0___\RAB_0001.
    CString zonePart(std::string(id).substr(0, kFieldWidth));
    if (!ZoneFolderPath(folder, zonePart, zoneFolder)) return false;
    path = zoneFolder + "\\R" + id;
    return true;
}

bool DataLocationFolderPath(CString* zoneCode, CString* number, const char* id, CString& path) {
    const HostDatabase* host = CurrentDatabase();
    // Without a host database the folder is empty, so the path starts with a backslash.
    const CString dataFolder = host ? host->DataFolder() : CString();
    return LocationFolderPath(dataFolder, zoneCode, number, id, path);
}

bool PassesOfficeFilter(const LocationRecord& record, const HostSettings& settings, const COfficeTable* offices) {
    if (settings.OfficeFilter() != 1 || !offices) return true;
    for (int office = 0; office < HostSettings::kOfficeCount; ++office) {
        if (settings.ChosenOffice(office) == 1 && record.OfficeFlag(office) == 1 &&
            (!offices->Code(office).IsEmpty() || !offices->Name(office).IsEmpty())) {
            return true;
        }
    }
    return false;
}

bool PassesOfficeFilter(const LocationRecord& record, const COfficeTable* offices) {
    const HostDatabase* host = CurrentDatabase();
    return !host || PassesOfficeFilter(record, host->Settings(), offices);
}

bool NumbersMatch(int n, const char* a1, const char* a2, const char* b1, const char* b2, bool flags[4]) {
    for (int i = 0; i < 4; ++i) flags[i] = false;
    if (n < 0) n = 0;
    auto tail = [n](const char* number) {
        const size_t length = number ? std::strlen(number) : 0;
        // Example with n = 6: 0123456789 is compared as 456789, while 12345 is compared whole.
        return length <= static_cast<size_t>(n) ? number : number + (length - static_cast<size_t>(n));
    };
    auto filled = [](const char* number) { return number && *number; };
    const char* as[2] = {a1, a2};
    const char* bs[2] = {b1, b2};
    bool any = false;
    for (int b = 0; b < 2; ++b) {
        if (!filled(bs[b])) continue;
        for (int a = 0; a < 2; ++a) {
            if (!filled(as[a])) continue;
            if (std::strcmp(tail(as[a]), tail(bs[b])) == 0) {
                flags[a * 2 + b] = true;
                any = true;
            }
        }
    }
    return any;
}

int RoundToInt(float value) {
    if (std::isnan(value)) return 0;
    // Adding a half away from zero and then truncating toward zero rounds halves outward: 2.5
    // gives 3, -2.5 gives -3 and 2.4 gives 2. The clamps run in double before the cast, since
    // casting an out-of-range value would be undefined.
    const double x = value >= 0 ? static_cast<double>(value) + 0.5 : static_cast<double>(value) - 0.5;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}
