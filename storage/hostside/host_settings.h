// HostSettings: the host's settings block, held as its byte image. The host fills it; the
// library reads its fields through the typed getters below (never by position) and writes only
// the FTP offline switch and the two dialog-skip switches. Texts come back as bounded copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"
#include "storage/recdb/byte_image.h"
#include "storage/remote/proxy_settings.h"

// The object is nothing but its kSize bytes, so the host's block can be reached in place as a
// HostSettings; copying is deleted, since a copy would be a separate block whose writes never
// reach the host.
class HostSettings {
public:
    // Room for every known field (the proxy record ends at 49870); the host's own block may
    // be longer, but the library never reads beyond these bytes.
    static constexpr size_t kSize = DORVANE_SETTINGS_SIZE;

    // Field positions, and the widths of the texts (the distance to the next known field,
    // capped at MAX_PATH (260) for folders), as the public header gives them to hosts.
    static constexpr size_t kDateStyle = DORVANE_SETTINGS_DATE_STYLE;    // int8, 0-5
    // Every position and width comes from the DORVANE_ macros of the public records header, so the
    // library and its hosts read one layout; a field is moved by changing that header, not this
    // class.
    static constexpr size_t kDataFolder = DORVANE_SETTINGS_DATA_FOLDER;  // text
    // A width bounds how many bytes a text read may cover, so a folder the host left unterminated
    // stops at the next known field instead of running into it.
    static constexpr size_t kDataFolderWidth = DORVANE_SETTINGS_DATA_FOLDER_WIDTH;
    static constexpr size_t kLocationFactorChoice = DORVANE_SETTINGS_LOCATION_FACTOR_CHOICE;  // int8
    static constexpr size_t kFarsiDates = DORVANE_SETTINGS_FARSI_DATES;
    static constexpr size_t kDefaultChannel = DORVANE_SETTINGS_DEFAULT_CHANNEL;
    static constexpr size_t kPointFileFolder = DORVANE_SETTINGS_POINT_FILE_FOLDER;  // text
    static constexpr size_t kPointFileFolderWidth = DORVANE_SETTINGS_POINT_FILE_FOLDER_WIDTH;
    static constexpr size_t kDefaultLoggerType = DORVANE_SETTINGS_DEFAULT_LOGGER_TYPE;
    static constexpr size_t kNewLocationText = DORVANE_SETTINGS_NEW_LOCATION_TEXT;  // text
    static constexpr size_t kNewLocationTextWidth = DORVANE_SETTINGS_NEW_LOCATION_TEXT_WIDTH;
    static constexpr size_t kFunctionGroupsInUse = DORVANE_SETTINGS_FUNCTION_GROUPS_IN_USE;
    static constexpr size_t kFunctionsFolder = DORVANE_SETTINGS_FUNCTIONS_FOLDER;  // text
    static constexpr size_t kFunctionsFolderWidth = DORVANE_SETTINGS_FUNCTIONS_FOLDER_WIDTH;
    static constexpr size_t kPhoneDigitsCompared = DORVANE_SETTINGS_PHONE_DIGITS_COMPARED;
    static constexpr size_t kOfficeFilter = DORVANE_SETTINGS_OFFICE_FILTER;
    // Office i's flag sits at kChosenOffices + i for i from 0 to kOfficeCount - 1; office 99's
    // flag, for example, is at kChosenOffices + 99.
    static constexpr size_t kChosenOffices = DORVANE_SETTINGS_CHOSEN_OFFICES;  // one byte per office
    static constexpr int kOfficeCount = DORVANE_SETTINGS_OFFICE_COUNT;
    static constexpr size_t kFunctionIdFill = DORVANE_SETTINGS_FUNCTION_ID_FILL;
    static constexpr size_t kGenerateFromBits = DORVANE_SETTINGS_GENERATE_FROM_BITS;  // uint16
    static constexpr size_t kDayBoundary = DORVANE_SETTINGS_DAY_BOUNDARY;             // int8
    static constexpr size_t kFirstPrefixLetter = DORVANE_SETTINGS_FIRST_PREFIX_LETTER;
    static constexpr size_t kSecondPrefixLetter = DORVANE_SETTINGS_SECOND_PREFIX_LETTER;
    static constexpr size_t kZonesNotInUse = DORVANE_SETTINGS_ZONES_NOT_IN_USE;
    static constexpr size_t kPointFilesOn = DORVANE_SETTINGS_POINT_FILES_ON;
    static constexpr size_t kMirrorDatabase = DORVANE_SETTINGS_MIRROR_DATABASE;
    static constexpr size_t kMirrorFolder = DORVANE_SETTINGS_MIRROR_FOLDER;  // text
    static constexpr size_t kMirrorFolderWidth = DORVANE_SETTINGS_MIRROR_FOLDER_WIDTH;
    static constexpr size_t kRemoteSite = DORVANE_SETTINGS_REMOTE_SITE;
    static constexpr size_t kFtpHost = DORVANE_SETTINGS_FTP_HOST;  // text
    static constexpr size_t kFtpHostWidth = DORVANE_SETTINGS_FTP_HOST_WIDTH;
    static constexpr size_t kFtpRoot = DORVANE_SETTINGS_FTP_ROOT;  // text
    static constexpr size_t kFtpRootWidth = DORVANE_SETTINGS_FTP_ROOT_WIDTH;
    static constexpr size_t kFtpUser = DORVANE_SETTINGS_FTP_USER;  // text
    static constexpr size_t kFtpUserWidth = DORVANE_SETTINGS_FTP_USER_WIDTH;
    static constexpr size_t kFtpPassword = DORVANE_SETTINGS_FTP_PASSWORD;  // text
    static constexpr size_t kFtpPasswordWidth = DORVANE_SETTINGS_FTP_PASSWORD_WIDTH;
    // One of only three fields the library writes; with kSkipLoadConfirmation and kSkipDataPeriod
    // it is changed through the setters, so those writes land in the host's own block.
    static constexpr size_t kFtpOffline = DORVANE_SETTINGS_FTP_OFFLINE;
    static constexpr size_t kPassiveFtp = DORVANE_SETTINGS_PASSIVE_FTP;
    static constexpr size_t kEditingAllowed = DORVANE_SETTINGS_EDITING_ALLOWED;
    static constexpr size_t kAdvancedDownload = DORVANE_SETTINGS_ADVANCED_DOWNLOAD;
    static constexpr size_t kCountSamplesFromData = DORVANE_SETTINGS_COUNT_SAMPLES_FROM_DATA;
    static constexpr size_t kSiteSubfolder = DORVANE_SETTINGS_SITE_SUBFOLDER;  // text
    static constexpr size_t kSiteSubfolderWidth = DORVANE_SETTINGS_SITE_SUBFOLDER_WIDTH;
    static constexpr size_t kFtpPort = DORVANE_SETTINGS_FTP_PORT;        // int32
    static constexpr size_t kMapsFolder = DORVANE_SETTINGS_MAPS_FOLDER;  // text
    static constexpr size_t kMapsFolderWidth = DORVANE_SETTINGS_MAPS_FOLDER_WIDTH;
    static constexpr size_t kDefaultMap = DORVANE_SETTINGS_DEFAULT_MAP;  // text
    static constexpr size_t kDefaultMapWidth = DORVANE_SETTINGS_DEFAULT_MAP_WIDTH;
    static constexpr size_t kInitialView = DORVANE_SETTINGS_INITIAL_VIEW;                     // uint16
    // Both are 16-bit fields, so the setters below take uint16_t and write two bytes each.
    static constexpr size_t kSkipLoadConfirmation = DORVANE_SETTINGS_SKIP_LOAD_CONFIRMATION;  // uint16
    static constexpr size_t kSkipDataPeriod = DORVANE_SETTINGS_SKIP_DATA_PERIOD;              // uint16
    static constexpr size_t kDefaultPeriodType = DORVANE_SETTINGS_DEFAULT_PERIOD_TYPE;        // int16
    static constexpr size_t kDefaultPeriodDays = DORVANE_SETTINGS_DEFAULT_PERIOD_DAYS;        // int32
    static constexpr size_t kDefaultPeriodDate = DORVANE_SETTINGS_DEFAULT_PERIOD_DATE;        // int32
    static constexpr size_t kFallbackView = DORVANE_SETTINGS_FALLBACK_VIEW;                   // uint16
    // The proxy record is the last field read; the assertion below keeps all ProxySettings::kSize
    // bytes of it inside the image, so Proxy() never decodes past image_.
    static constexpr size_t kProxy = DORVANE_SETTINGS_PROXY;                                  // ProxySettings record
    static_assert(kProxy + ProxySettings::kSize <= kSize);

    // image_ starts zeroed, so a block built here rather than by the host answers 0 from every
    // numeric getter until Image() is filled.
    HostSettings() = default;
    HostSettings(const HostSettings&) = delete;
    HostSettings& operator=(const HostSettings&) = delete;

    // One getter per field, of the field's stored type. Bytes come back as they are stored;
    // each caller applies its own test (non-zero, or equal to 1).
    int8_t DateStyle() const { return Field<int8_t>(kDateStyle); }
    CString DataFolder() const { return Text(kDataFolder, kDataFolderWidth); }
    int8_t LocationFactorChoice() const { return Field<int8_t>(kLocationFactorChoice); }
    uint8_t FarsiDates() const { return Field<uint8_t>(kFarsiDates); }
    uint8_t DefaultChannel() const { return Field<uint8_t>(kDefaultChannel); }
    CString PointFileFolder() const { return Text(kPointFileFolder, kPointFileFolderWidth); }
    uint8_t DefaultLoggerType() const { return Field<uint8_t>(kDefaultLoggerType); }
    CString NewLocationText() const { return Text(kNewLocationText, kNewLocationTextWidth); }
    uint8_t FunctionGroupsInUse() const { return Field<uint8_t>(kFunctionGroupsInUse); }
    CString FunctionsFolder() const { return Text(kFunctionsFolder, kFunctionsFolderWidth); }
    uint8_t PhoneDigitsCompared() const { return Field<uint8_t>(kPhoneDigitsCompared); }
    uint8_t OfficeFilter() const { return Field<uint8_t>(kOfficeFilter); }
    // The flag of office 0-99; 0 for any other index.
    uint8_t ChosenOffice(int office) const;
    uint8_t FunctionIdFill() const { return Field<uint8_t>(kFunctionIdFill); }
    // A 16-bit field returned whole; what each bit means is left to its callers.
    uint16_t GenerateFromBits() const { return Field<uint16_t>(kGenerateFromBits); }
    int8_t DayBoundary() const { return Field<int8_t>(kDayBoundary); }
    // Single characters, returned as stored with no check that they are letters.
    char FirstPrefixLetter() const { return Field<char>(kFirstPrefixLetter); }
    char SecondPrefixLetter() const { return Field<char>(kSecondPrefixLetter); }
    uint8_t ZonesNotInUse() const { return Field<uint8_t>(kZonesNotInUse); }
    uint8_t PointFilesOn() const { return Field<uint8_t>(kPointFilesOn); }
    uint8_t MirrorDatabase() const { return Field<uint8_t>(kMirrorDatabase); }
    CString MirrorFolder() const { return Text(kMirrorFolder, kMirrorFolderWidth); }
    uint8_t RemoteSite() const { return Field<uint8_t>(kRemoteSite); }
    CString FtpHost() const { return Text(kFtpHost, kFtpHostWidth); }
    CString FtpRoot() const { return Text(kFtpRoot, kFtpRootWidth); }
    CString FtpUser() const { return Text(kFtpUser, kFtpUserWidth); }
    CString FtpPassword() const { return Text(kFtpPassword, kFtpPasswordWidth); }
    uint8_t FtpOffline() const { return Field<uint8_t>(kFtpOffline); }
    uint8_t PassiveFtp() const { return Field<uint8_t>(kPassiveFtp); }
    uint8_t EditingAllowed() const { return Field<uint8_t>(kEditingAllowed); }
    uint8_t AdvancedDownload() const { return Field<uint8_t>(kAdvancedDownload); }
    uint8_t CountSamplesFromData() const { return Field<uint8_t>(kCountSamplesFromData); }
    CString SiteSubfolder() const { return Text(kSiteSubfolder, kSiteSubfolderWidth); }
    // A 32-bit field read whole; a port outside 0-65535 is passed on unchecked.
    int32_t FtpPort() const { return Field<int32_t>(kFtpPort); }
    CString MapsFolder() const { return Text(kMapsFolder, kMapsFolderWidth); }
    CString DefaultMap() const { return Text(kDefaultMap, kDefaultMapWidth); }
    uint16_t InitialView() const { return Field<uint16_t>(kInitialView); }
    uint16_t SkipLoadConfirmation() const { return Field<uint16_t>(kSkipLoadConfirmation); }
    uint16_t SkipDataPeriod() const { return Field<uint16_t>(kSkipDataPeriod); }
    // Signed fields: a negative period type or day count comes back as is for the caller to judge.
    int16_t DefaultPeriodType() const { return Field<int16_t>(kDefaultPeriodType); }
    int32_t DefaultPeriodDays() const { return Field<int32_t>(kDefaultPeriodDays); }
    int32_t DefaultPeriodDate() const { return Field<int32_t>(kDefaultPeriodDate); }
    uint16_t FallbackView() const { return Field<uint16_t>(kFallbackView); }
    // Decodes the record from its fixed position on each call, so it reflects whatever the host
    // last wrote there; nothing is cached in this object.
    ProxySettings Proxy() const { return ProxySettings::Decode(image_ + kProxy); }

    // The three fields the library writes.
    void SetFtpOffline(uint8_t value);
    // Each setter writes straight into image_ at its field's position, which for the host's own
    // block changes the host's settings; no other field is touched.
    void SetSkipLoadConfirmation(uint16_t value);
    void SetSkipDataPeriod(uint16_t value);

    // The raw block, for the host's side that fills it.
    uint8_t* Image() { return image_; }
    const uint8_t* Image() const { return image_; }

private:
    // Every numeric getter goes through this one read at a fixed position; the template argument
    // decides how many bytes are taken, so a getter's type must match its field's width (an int32
    // field read as uint16 would see only two of its four bytes).
    template <typename T>
    T Field(size_t position) const {
        return image::Get<T>(image_, position);
    }
    // Reads at most width bytes from position, so the copy never spans into the next field.
    CString Text(size_t position, size_t width) const;

    // Zero-initialised at kSize bytes; the assertion at the end checks that nothing else takes
    // room in the object.
    uint8_t image_[kSize] = {};
};

// Equal sizes mean no padding and no other member, so code handed the host's raw block can use it
// as this class.
static_assert(sizeof(HostSettings) == DORVANE_SETTINGS_SIZE, "the settings block is its byte image");
