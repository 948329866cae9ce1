/*
 * Keeps the host database's values in its byte image. Fixed offsets hold the key lengths and
 * versions directly. Others hold raw pointers to the settings, an aux block, the config folder
 * text and two template buffers, which the setters store and the getters follow. Every settings
 * accessor goes through Settings, so HasSettings must hold first. One current database is kept in
 * a file-wide pointer.
 */
#include "storage/hostside/host_database.h"

#include "classlib/clock.h"
#include "classlib/ctime.h"
#include "storage/recdb/byte_image.h"
#include "storage/loggerdata/logger_time_helper.h"

namespace {
// Null until SetCurrentDatabase is called; replacing it frees nothing.
HostDatabase* g_currentDatabase = nullptr;
}  // namespace

HostDatabase* CurrentDatabase() { return g_currentDatabase; }
void SetCurrentDatabase(HostDatabase* database) { g_currentDatabase = database; }

// Reads a pointer-sized value stored at position in the image; it is only as valid as what the
// matching setter stored.
template <typename T>
T* HostDatabase::Pointer(size_t position) const {
    return image::Get<T*>(image_, position);
}

template <typename T>
void HostDatabase::SetPointer(size_t position, T* pointer) {
    image::Put<T*>(image_, position, pointer);
}

bool HostDatabase::HasSettings() const { return Pointer<HostSettings>(kSettings) != nullptr; }
HostSettings& HostDatabase::Settings() const { return *Pointer<HostSettings>(kSettings); }
ProxySettings HostDatabase::GetProxy() const { return Settings().Proxy(); }
CString HostDatabase::DataFolder() const { return Settings().DataFolder(); }
CString HostDatabase::MirrorFolder() const { return Settings().MirrorFolder(); }
// Only the value 1 counts as remote; UseFtp also needs FtpOffline to be 0.
bool HostDatabase::IsRemoteSite() const { return Settings().RemoteSite() == 1; }
bool HostDatabase::UseFtp() const { return IsRemoteSite() && Settings().FtpOffline() == 0; }
bool HostDatabase::ZonesInUse() const { return Settings().ZonesNotInUse() == 0; }

// Choices 1 and 2 give 4.0; any other value, 0 and negatives included, gives 100.0.
double HostDatabase::DefaultLocationFactor() const {
    const int8_t choice = Settings().LocationFactorChoice();
    return (choice == 1 || choice == 2) ? 4.0 : 100.0;
}

// The two texts are joined as they are, with no separator added.
CString HostDatabase::FtpRemoteFolder() const { return Settings().FtpRoot() + Settings().SiteSubfolder(); }

void HostDatabase::GetKeyLengths(int16_t& zoneCodeLength, int16_t& locationNumberLength) const {
    zoneCodeLength = ZoneCodeLength();
    locationNumberLength = LocationNumberLength();
}

int16_t HostDatabase::ZoneCodeLength() const { return image::Get<int16_t>(image_, kZoneCodeLength); }
int16_t HostDatabase::LocationNumberLength() const { return image::Get<int16_t>(image_, kLocationNumberLength); }
int32_t HostDatabase::StoredVersion() const { return image::Get<int32_t>(image_, kStoredVersion); }
int32_t HostDatabase::CurrentVersion() const { return image::Get<int32_t>(image_, kCurrentVersion); }

void HostDatabase::SetKeyLengths(int16_t zoneCodeLength, int16_t locationNumberLength) {
    image::Put<int16_t>(image_, kZoneCodeLength, zoneCodeLength);
    image::Put<int16_t>(image_, kLocationNumberLength, locationNumberLength);
}

void HostDatabase::SetVersions(int32_t storedVersion, int32_t currentVersion) {
    image::Put<int32_t>(image_, kStoredVersion, storedVersion);
    image::Put<int32_t>(image_, kCurrentVersion, currentVersion);
}

CString HostDatabase::ConfigFolder() const {
    const char* folder = Pointer<const char>(kConfigFolder);
    return folder ? CString(image::GetTextView(folder, 0, kConfigFolderWidth)) : CString();
}

bool HostDatabase::ConfigFolderFits() const {
    const char* folder = Pointer<const char>(kConfigFolder);
    // Reading one character past the width reveals a text that runs longer; a missing folder
    // counts as fitting.
    return !folder || image::GetTextView(folder, 0, kConfigFolderWidth + 1).size() <= kConfigFolderWidth;
}

const uint8_t* HostDatabase::AuxBlock() const { return Pointer<const uint8_t>(kAuxBlock); }

uint8_t HostDatabase::LoadStoredTextPreset() const {
    const uint8_t* block = AuxBlock();
    // Returns 0 when no aux block is set.
    return block ? image::Get<uint8_t>(block, kAuxLoadStoredText) : 0;
}

void HostDatabase::StoreTemplateLocation(const uint8_t* record) {
    // Copies exactly kTemplateLocationSize bytes, so record must hold that many; with no buffer
    // set, nothing happens.
    if (uint8_t* buffer = Pointer<uint8_t>(kTemplateLocation)) {
        image::PutBytes(buffer, 0, record, kTemplateLocationSize);
    }
}

void HostDatabase::StoreTemplateSetup(const uint8_t* setup) {
    if (uint8_t* buffer = Pointer<uint8_t>(kTemplateSetup)) {
        image::PutBytes(buffer, 0, setup, kTemplateSetupSize);
    }
}

LocalSeconds HostDatabase::NowAsLoggerTime(LoggerTime* out, int64_t offsetSeconds) const {
    SYSTEMTIME local{};
    LoggerTime now;
    // offsetSeconds shifts the clock's UTC seconds before the calendar fields are taken.
    if (CTime(CurrentClock().NowUtcSeconds() + offsetSeconds).GetAsSystemTime(local)) {
        now.second = static_cast<uint8_t>(local.wSecond);
        now.minute = static_cast<uint8_t>(local.wMinute);
        now.hour = static_cast<uint8_t>(local.wHour);
        now.day = static_cast<uint8_t>(local.wDay);
        now.month = static_cast<uint8_t>(local.wMonth);
        // Only two year digits are kept: 2024 becomes 24, and ToSeconds sees that value.
        now.year = static_cast<uint8_t>(local.wYear % 100);
    } else {
        now = CLoggerTimeHelper::ToLoggerTime(0);  // before 1601: the earliest value
    }
    if (out) *out = now;
    return CLoggerTimeHelper::ToSeconds(now);
}

// Each setter stores the pointer itself, so the object must outlive the database's use of it.
void HostDatabase::SetSettings(HostSettings* settings) { SetPointer(kSettings, settings); }
void HostDatabase::SetAuxBlock(uint8_t* block) { SetPointer(kAuxBlock, block); }
void HostDatabase::SetConfigFolder(const char* folder) { SetPointer(kConfigFolder, folder); }

void HostDatabase::SetTemplateBuffers(uint8_t* location, uint8_t* setup) {
    SetPointer(kTemplateLocation, location);
    SetPointer(kTemplateSetup, setup);
}
