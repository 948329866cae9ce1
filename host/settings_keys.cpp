/*
 * Defines the fixed table of settings-file keys and two ways to reach it: the whole table in
 * order, or one key by its exact name. Each entry ties a name to a KeyKind, a byte position and a
 * width. Block fields take their positions from HostSettings, and the proxy fields add
 * ProxySettings offsets to S::kProxy. The host-object kinds carry position 0, which the reader
 * never uses for them. The settings reader dispatches on the kind, and the writer emits keys with
 * their help lines in table order.
 */
#include "host/settings_keys.h"

#include <array>

#include "storage/hostside/host_settings.h"
#include "storage/remote/proxy_settings.h"

namespace {

using S = HostSettings;
using P = ProxySettings;
// Width given to the kinds that are never checked against one: numbers, switches, letters, the
// office list, the address, the stored-text flag, the context and the denied rights. Only Text,
// Folder, ConfigFolder and SiblingsFolder entries carry a real width, and it counts the
// terminating zero.
constexpr size_t kNoWidth = 0;

// The order here is the order of a written settings file. Names must stay distinct, since
// FindSettingsKey returns the first match. "data-folder" must stay present, because
// ReadSettingsFile dereferences its lookup. The Address entry occupies four bytes from its
// position, with the first number of a.b.c.d stored at position plus 3. The config and siblings
// folders allow at most 259 characters, because their width of 260 includes the zero.
constexpr std::array kKeys{
    SettingsKey{"data-folder", KeyKind::Folder, S::kDataFolder, S::kDataFolderWidth,
                "root of the databases, the location folders and officena.mes (empty: this folder)"},
    SettingsKey{"date-style", KeyKind::SignedNumber, S::kDateStyle, kNoWidth, "style of shown dates, 0-5"},
    SettingsKey{"farsi-dates", KeyKind::Number, S::kFarsiDates, kNoWidth, "1: dates are shown from the Farsi table"},
    SettingsKey{"zones-in-use", KeyKind::ZonesInUse, S::kZonesNotInUse, kNoWidth,
                "1: locations are grouped in zones; 0: one flat list of locations"},
    SettingsKey{"function-groups", KeyKind::Switch, S::kFunctionGroupsInUse, kNoWidth,
                "1: functions are grouped in function groups"},
    SettingsKey{"functions-folder", KeyKind::Folder, S::kFunctionsFolder, S::kFunctionsFolderWidth,
                "folder of the function headers and of functndb (empty: FUNCTION under the data folder)"},
    SettingsKey{"function-id-fill", KeyKind::Number, S::kFunctionIdFill, kNoWidth,
                "1: four-character function IDs are shown padded with 000"},
    SettingsKey{"editing-allowed", KeyKind::Switch, S::kEditingAllowed, kNoWidth,
                "1: the pick dialogs offer their editing actions"},
    SettingsKey{"advanced-download", KeyKind::Switch, S::kAdvancedDownload, kNoWidth,
                "1: the advanced download is offered"},
    SettingsKey{"count-samples-from-data", KeyKind::Switch, S::kCountSamplesFromData, kNoWidth,
                "1: data-set lists count the samples in the data files and mark damaged sets"},
    SettingsKey{"initial-view", KeyKind::Number16, S::kInitialView, kNoWidth,
                "first view of the pick dialogs: 0 list, 1 details, 2 tree, 3 map"},
    SettingsKey{"fallback-view", KeyKind::Number16, S::kFallbackView, kNoWidth,
                "view taken when the chosen one is not allowed"},
    SettingsKey{"location-factor-choice", KeyKind::SignedNumber, S::kLocationFactorChoice, kNoWidth,
                "1 or 2: a location's missing factor becomes 4.0, else 100.0"},
    SettingsKey{"default-channel", KeyKind::Number, S::kDefaultChannel, kNoWidth, "channel of a new location"},
    SettingsKey{"default-logger-type", KeyKind::Number, S::kDefaultLoggerType, kNoWidth,
                "logger type code of a new location"},
    SettingsKey{"new-location-text", KeyKind::Text, S::kNewLocationText, S::kNewLocationTextWidth,
                "free text of a new location"},
    SettingsKey{"first-prefix-letter", KeyKind::Letter, S::kFirstPrefixLetter, kNoWidth,
                "first export prefix letter of new locations"},
    SettingsKey{"second-prefix-letter", KeyKind::Letter, S::kSecondPrefixLetter, kNoWidth,
                "second export prefix letter of new locations"},
    SettingsKey{"phone-digits-compared", KeyKind::Number, S::kPhoneDigitsCompared, kNoWidth,
                "trailing digits compared when looking for a duplicate phone number"},
    SettingsKey{"office-filter", KeyKind::Number, S::kOfficeFilter, kNoWidth,
                "1: only locations of the chosen offices are shown"},
    SettingsKey{"chosen-offices", KeyKind::OfficeList, S::kChosenOffices, kNoWidth,
                "office numbers (0-99) of the office filter, separated by blanks"},
    SettingsKey{"generate-from-bits", KeyKind::Number16, S::kGenerateFromBits, kNoWidth,
                "generate-from choices of the data view, bits 1, 2, 4 and 8"},
    SettingsKey{"day-boundary", KeyKind::SignedNumber, S::kDayBoundary, kNoWidth, "day boundary of the data view"},
    SettingsKey{"skip-load-confirmation", KeyKind::Number16, S::kSkipLoadConfirmation, kNoWidth,
                "1: the data view loads without the confirmation dialog"},
    SettingsKey{"skip-data-period", KeyKind::Number16, S::kSkipDataPeriod, kNoWidth,
                "1: the data view generates without the period dialog"},
    SettingsKey{"default-period-type", KeyKind::Signed16, S::kDefaultPeriodType, kNoWidth,
                "period type of the data view, 0-7 or 9"},
    SettingsKey{"default-period-days", KeyKind::Number32, S::kDefaultPeriodDays, kNoWidth,
                "number of days of the data view's period"},
    SettingsKey{"default-period-date", KeyKind::Number32, S::kDefaultPeriodDate, kNoWidth,
                "date of the data view's period, local-clock seconds"},
    SettingsKey{"point-files", KeyKind::Number, S::kPointFilesOn, kNoWidth, "1: point-definition files are written"},
    SettingsKey{"point-file-folder", KeyKind::Folder, S::kPointFileFolder, S::kPointFileFolderWidth,
                "folder of the point-definition files"},
    SettingsKey{"mirror-database", KeyKind::Number, S::kMirrorDatabase, kNoWidth,
                "1: every change of a location is copied into the mirror folder"},
    SettingsKey{"mirror-folder", KeyKind::Folder, S::kMirrorFolder, S::kMirrorFolderWidth, "the mirror folder"},
    SettingsKey{"maps-folder", KeyKind::Folder, S::kMapsFolder, S::kMapsFolderWidth, "folder of the map files"},
    SettingsKey{"default-map", KeyKind::Text, S::kDefaultMap, S::kDefaultMapWidth, "map shown first"},
    SettingsKey{"remote-site", KeyKind::Number, S::kRemoteSite, kNoWidth,
                "1: the databases are kept on an FTP site and fetched when opened"},
    SettingsKey{"ftp-host", KeyKind::Text, S::kFtpHost, S::kFtpHostWidth, "FTP host name or address"},
    SettingsKey{"ftp-port", KeyKind::Number32, S::kFtpPort, kNoWidth, "FTP port"},
    SettingsKey{"ftp-root", KeyKind::Text, S::kFtpRoot, S::kFtpRootWidth, "FTP root folder"},
    SettingsKey{"site-subfolder", KeyKind::Text, S::kSiteSubfolder, S::kSiteSubfolderWidth,
                "appended to the FTP root, without a separator"},
    SettingsKey{"ftp-user", KeyKind::Text, S::kFtpUser, S::kFtpUserWidth, "FTP user"},
    SettingsKey{"ftp-password", KeyKind::Text, S::kFtpPassword, S::kFtpPasswordWidth, "FTP password"},
    SettingsKey{"passive-ftp", KeyKind::Number, S::kPassiveFtp, kNoWidth, "1: passive FTP"},
    SettingsKey{"ftp-offline", KeyKind::Number, S::kFtpOffline, kNoWidth, "1: the FTP fetch is switched off"},
    SettingsKey{"proxy-type", KeyKind::Number, S::kProxy + P::kType, kNoWidth,
                "2: the FTP client goes through the proxy below"},
    SettingsKey{"proxy-address", KeyKind::Address, S::kProxy + P::kAddress, kNoWidth, "proxy IPv4 address"},
    SettingsKey{"proxy-port", KeyKind::Number32, S::kProxy + P::kPort, kNoWidth, "proxy port"},
    SettingsKey{"proxy-login", KeyKind::Number, S::kProxy + P::kLogin, kNoWidth, "1: the proxy needs a login"},
    SettingsKey{"proxy-user", KeyKind::Text, S::kProxy + P::kUser, P::kTextWidth, "proxy user"},
    SettingsKey{"proxy-password", KeyKind::Text, S::kProxy + P::kPassword, P::kTextWidth, "proxy password"},
    SettingsKey{"config-folder", KeyKind::ConfigFolder, 0, 260,
                "folder of the location template defloctn.cfg (empty: the current folder)"},
    SettingsKey{"siblings-folder", KeyKind::SiblingsFolder, 0, 260,
                "folder of siblings.ini and calls.log of the stand-in kestrin.dll and welvor.dll, named to "
                "them in DORVANE_SIBLINGS (empty: the environment's, else the site's siblings folder)"},
    SettingsKey{"load-stored-text", KeyKind::LoadStoredText, 0, kNoWidth,
                "1: the data view's Load Stored Text starts checked"},
    SettingsKey{"host-context", KeyKind::HostContext, 0, kNoWidth,
                "the five numbers of the host context passed to every call"},
    SettingsKey{"denied-rights", KeyKind::DeniedRights, 0, kNoWidth,
                "group/item pairs the user may not do, e.g. 1/3 1/8 (empty: everything allowed)"},
};

}  // namespace

// The span views the static table, so it and the keys it yields stay valid for the whole run of
// the program.
std::span<const SettingsKey> SettingsKeys() { return kKeys; }

// A linear, case-sensitive comparison with each name, so "Data-Folder" finds nothing and
// ReadSettingsFile reports an unknown key. The returned pointer is stable, so callers may compare
// keys by address.
const SettingsKey* FindSettingsKey(std::string_view name) {
    for (const SettingsKey& key : kKeys) {
        if (name == key.name) return &key;
    }
    return nullptr;
}
