// HostDatabase: the host's database object, held as its 64-byte image. It points at the
// settings block, a second host block, the template folder and two template buffers, and
// carries the location IDs' key lengths and the location database's versions. The export frame
// installs the caller's object as the database of the call; storage code reaches it only here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"
#include "storage/hostside/host_settings.h"
#include "storage/loggerdata/local_seconds.h"
#include "storage/loggerdata/logger_time.h"
#include "storage/remote/proxy_settings.h"

class HostDatabase {
public:
    // The object's layout holds 32-bit pointers.
    static_assert(sizeof(void*) == 4, "the host's database object is a 32-bit layout");

    static constexpr size_t kSize = DORVANE_DATABASE_SIZE;
    static constexpr size_t kSettings = DORVANE_DATABASE_SETTINGS;                            // HostSettings*
    static constexpr size_t kAuxBlock = DORVANE_DATABASE_AUX_BLOCK;                           // second host block
    static constexpr size_t kZoneCodeLength = DORVANE_DATABASE_ZONE_CODE_LENGTH;              // int16
    static constexpr size_t kLocationNumberLength = DORVANE_DATABASE_LOCATION_NUMBER_LENGTH;  // int16
    static constexpr size_t kStoredVersion = DORVANE_DATABASE_STORED_VERSION;                 // int32, version x 100
    static constexpr size_t kCurrentVersion = DORVANE_DATABASE_CURRENT_VERSION;               // int32, version x 100
    static constexpr size_t kConfigFolder = DORVANE_DATABASE_CONFIG_FOLDER;          // zero-terminated text, or null
    static constexpr size_t kTemplateLocation = DORVANE_DATABASE_TEMPLATE_LOCATION;  // buffer of kTemplateLocationSize
    static constexpr size_t kTemplateSetup = DORVANE_DATABASE_TEMPLATE_SETUP;        // buffer of kTemplateSetupSize

    static constexpr size_t kConfigFolderWidth = DORVANE_DATABASE_CONFIG_FOLDER_WIDTH;  // MAX_PATH
    static constexpr size_t kTemplateLocationSize = DORVANE_LOCATION_RECORD_SIZE;
    static constexpr size_t kTemplateSetupSize = DORVANE_LOGGER_SETUP_SIZE;
    // Byte of the second block that presets the data view's "load stored text" choice.
    static constexpr size_t kAuxLoadStoredText = DORVANE_AUX_LOAD_STORED_TEXT;

    HostDatabase() = default;
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    // The object names a settings block. The exports refuse an object that names none before
    // anything reads it; past them, every object has one.
    bool HasSettings() const;
    // The settings block (the host always gives one).
    HostSettings& Settings() const;
    ProxySettings GetProxy() const;
    CString DataFolder() const;
    CString MirrorFolder() const;
    // Settings byte 33582 equals 1.
    bool IsRemoteSite() const;
    // A remote site whose FTP offline switch (settings byte 34036) is 0.
    bool UseFtp() const;
    // Settings byte 30064 equals 0.
    bool ZonesInUse() const;
    // 4.0 when settings byte 144 is 1 or 2, else 100.0.
    double DefaultLocationFactor() const;
    // The FTP root text followed directly by the site subfolder text.
    CString FtpRemoteFolder() const;

    static const char* ZoneDbName() { return "zonedb"; }
    static const char* LocationDbName() { return "loggerdb"; }
    static const char* FunctionDbName() { return "functndb"; }

    void GetKeyLengths(int16_t& zoneCodeLength, int16_t& locationNumberLength) const;
    int16_t ZoneCodeLength() const;
    int16_t LocationNumberLength() const;
    int32_t StoredVersion() const;
    int32_t CurrentVersion() const;
    // Written by the location database check.
    void SetKeyLengths(int16_t zoneCodeLength, int16_t locationNumberLength);
    void SetVersions(int32_t storedVersion, int32_t currentVersion);

    // The folder of the location template; empty when the host names none (the current
    // folder). A text that runs on past kConfigFolderWidth characters is cut there.
    CString ConfigFolder() const;
    // False when the host's folder text runs on past kConfigFolderWidth characters: it names no
    // folder the library can use.
    bool ConfigFolderFits() const;
    // The second host block (may be null), and its "load stored text" preset byte (0 without a
    // block).
    const uint8_t* AuxBlock() const;
    uint8_t LoadStoredTextPreset() const;
    // Copies a template location record (kTemplateLocationSize bytes) or logger setup
    // (kTemplateSetupSize bytes) into the host's buffer; nothing when the host gave none.
    void StoreTemplateLocation(const uint8_t* record);
    void StoreTemplateSetup(const uint8_t* setup);

    // Now plus an offset, broken down in the local time zone into a LoggerTime (into *out
    // when given), returned as local-clock seconds.
    LocalSeconds NowAsLoggerTime(LoggerTime* out, int64_t offsetSeconds = 0) const;

    // The host's side: where the object's pointers lead.
    void SetSettings(HostSettings* settings);
    void SetAuxBlock(uint8_t* block);
    void SetConfigFolder(const char* folder);
    void SetTemplateBuffers(uint8_t* location, uint8_t* setup);
    uint8_t* Image() { return image_; }
    const uint8_t* Image() const { return image_; }

private:
    template <typename T>
    T* Pointer(size_t position) const;
    template <typename T>
    void SetPointer(size_t position, T* pointer);

    uint8_t image_[kSize] = {};
};

static_assert(sizeof(HostDatabase) == 64 && sizeof(HostDatabase) == sizeof(dorvane_c::HostDatabase),
              "the host's database object is its 64-byte image");

// The database object of the current export call (null before the first call).
HostDatabase* CurrentDatabase();
void SetCurrentDatabase(HostDatabase* database);
