// HostSettings: the host's settings block, held as its byte image. The host fills it; the
// library reads its fields through the typed getters below (never by position) and writes only
// the FTP offline switch and the two dialog-skip switches. Texts come back as bounded copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classlib/cstring.h"
#include "storage/recdb/byte_image.h"
#include "storage/remote/proxy_settings.h"

class HostSettings {
public:
    // Room for every known field (the proxy record ends at 49870); the host's own block may
    // be longer, but the library never reads beyond these bytes.
    static constexpr size_t kSize = 50176;

    // Field positions, and the widths of the texts: the distance to the next known field,
    // capped at MAX_PATH (260) for folders.
    static constexpr size_t kDateStyle = 0;   // int8, 0-5
    static constexpr size_t kDataFolder = 1;  // text
    static constexpr size_t kDataFolderWidth = 143;
    static constexpr size_t kLocationFactorChoice = 144;  // int8
    static constexpr size_t kFarsiDates = 149;
    static constexpr size_t kDefaultChannel = 151;
    static constexpr size_t kPointFileFolder = 6734;  // text
    static constexpr size_t kPointFileFolderWidth = 260;
    static constexpr size_t kDefaultLoggerType = 14854;
    static constexpr size_t kNewLocationText = 15097;  // text
    static constexpr size_t kNewLocationTextWidth = 1221;
    static constexpr size_t kFunctionGroupsInUse = 16318;
    static constexpr size_t kFunctionsFolder = 16319;  // text
    static constexpr size_t kFunctionsFolderWidth = 260;
    static constexpr size_t kPhoneDigitsCompared = 24320;
    static constexpr size_t kOfficeFilter = 24376;
    static constexpr size_t kChosenOffices = 24378;  // one byte per office
    static constexpr int kOfficeCount = 100;
    static constexpr size_t kFunctionIdFill = 24478;
    static constexpr size_t kGenerateFromBits = 24480;  // uint16
    static constexpr size_t kDayBoundary = 25183;       // int8
    static constexpr size_t kFirstPrefixLetter = 25207;
    static constexpr size_t kSecondPrefixLetter = 25208;
    static constexpr size_t kZonesNotInUse = 30064;
    static constexpr size_t kPointFilesOn = 31093;
    static constexpr size_t kMirrorDatabase = 32131;
    static constexpr size_t kMirrorFolder = 32132;  // text
    static constexpr size_t kMirrorFolderWidth = 260;
    static constexpr size_t kRemoteSite = 33582;
    static constexpr size_t kFtpHost = 33583;  // text
    static constexpr size_t kFtpHostWidth = 201;
    static constexpr size_t kFtpRoot = 33784;  // text
    static constexpr size_t kFtpRootWidth = 21;
    static constexpr size_t kFtpUser = 33805;  // text
    static constexpr size_t kFtpUserWidth = 51;
    static constexpr size_t kFtpPassword = 33856;  // text
    static constexpr size_t kFtpPasswordWidth = 180;
    static constexpr size_t kFtpOffline = 34036;
    static constexpr size_t kPassiveFtp = 34037;
    static constexpr size_t kEditingAllowed = 34038;
    static constexpr size_t kAdvancedDownload = 34039;
    static constexpr size_t kCountSamplesFromData = 34041;
    static constexpr size_t kSiteSubfolder = 34042;  // text
    static constexpr size_t kSiteSubfolderWidth = 32;
    static constexpr size_t kFtpPort = 34074;     // int32
    static constexpr size_t kMapsFolder = 47694;  // text
    static constexpr size_t kMapsFolderWidth = 260;
    static constexpr size_t kDefaultMap = 47954;  // text
    static constexpr size_t kDefaultMapWidth = 100;
    static constexpr size_t kInitialView = 48054;           // uint16
    static constexpr size_t kSkipLoadConfirmation = 48058;  // uint16
    static constexpr size_t kSkipDataPeriod = 48060;        // uint16
    static constexpr size_t kDefaultPeriodType = 48062;     // int16
    static constexpr size_t kDefaultPeriodDays = 48064;     // int32
    static constexpr size_t kDefaultPeriodDate = 48068;     // int32
    static constexpr size_t kFallbackView = 48072;          // uint16
    static constexpr size_t kProxy = 49753;                 // ProxySettings record
    static_assert(kProxy + ProxySettings::kSize <= kSize);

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
    uint16_t GenerateFromBits() const { return Field<uint16_t>(kGenerateFromBits); }
    int8_t DayBoundary() const { return Field<int8_t>(kDayBoundary); }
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
    int32_t FtpPort() const { return Field<int32_t>(kFtpPort); }
    CString MapsFolder() const { return Text(kMapsFolder, kMapsFolderWidth); }
    CString DefaultMap() const { return Text(kDefaultMap, kDefaultMapWidth); }
    uint16_t InitialView() const { return Field<uint16_t>(kInitialView); }
    uint16_t SkipLoadConfirmation() const { return Field<uint16_t>(kSkipLoadConfirmation); }
    uint16_t SkipDataPeriod() const { return Field<uint16_t>(kSkipDataPeriod); }
    int16_t DefaultPeriodType() const { return Field<int16_t>(kDefaultPeriodType); }
    int32_t DefaultPeriodDays() const { return Field<int32_t>(kDefaultPeriodDays); }
    int32_t DefaultPeriodDate() const { return Field<int32_t>(kDefaultPeriodDate); }
    uint16_t FallbackView() const { return Field<uint16_t>(kFallbackView); }
    ProxySettings Proxy() const { return ProxySettings::Decode(image_ + kProxy); }

    // The three fields the library writes.
    void SetFtpOffline(uint8_t value);
    void SetSkipLoadConfirmation(uint16_t value);
    void SetSkipDataPeriod(uint16_t value);

    // The raw block, for the host's side that fills it.
    uint8_t* Image() { return image_; }
    const uint8_t* Image() const { return image_; }

private:
    template <typename T>
    T Field(size_t position) const {
        return image::Get<T>(image_, position);
    }
    CString Text(size_t position, size_t width) const;

    uint8_t image_[kSize] = {};
};
