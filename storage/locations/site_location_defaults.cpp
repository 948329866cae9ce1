// What new and converted locations take from the site: the host's settings, clock and words,
// the template for new locations in "defloctn.cfg" (read over the built-in defaults, written
// with the host's template buffers), and the host's default factor.
#include "storage/locations/location_defaults.h"

#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/record_conversion.h"
#include "storage/recdb/record_file.h"

namespace {
// Word-table indices of the two channel-type texts that a new location takes.
constexpr int kFirstChannelTypeWord = 60;
constexpr int kOtherChannelTypeWord = 61;
}  // namespace

// A null word table gives kMissingWord for both texts; the other fields keep their initial values.
NewLocationSettings NewLocationSettings::FromWords(const CWordTable* words) {
    NewLocationSettings s;
    s.firstChannelType = words ? words->GetWord(kFirstChannelTypeWord) : kMissingWord;
    s.otherChannelType = words ? words->GetWord(kOtherChannelTypeWord) : kMissingWord;
    return s;
}

NewLocationSettings NewLocationSettings::FromHost(const HostDatabase& host) {
    return FromHost(host, CurrentWordTable());
}

// Words are set first, then the host's settings and clock; today is the host's current time as
// logger time.
NewLocationSettings NewLocationSettings::FromHost(const HostDatabase& host, const CWordTable* words) {
    NewLocationSettings s = FromWords(words);
    const HostSettings& settings = host.Settings();
    s.loggerType = settings.DefaultLoggerType();
    s.channel = settings.DefaultChannel();
    s.freeText = settings.NewLocationText();
    s.prefix[0] = settings.FirstPrefixLetter();
    s.prefix[1] = settings.SecondPrefixLetter();
    host.NowAsLoggerTime(&s.today);
    return s;
}

// With no current database, only the word-table texts are set, and the host-derived fields keep
// their initial values.
void DefaultLocationRecord(LocationRecord& out) {
    const HostDatabase* host = CurrentDatabase();
    DefaultLocationRecord(
        out, host ? NewLocationSettings::FromHost(*host) : NewLocationSettings::FromWords(CurrentWordTable()));
}

// There is no path when the host's config folder doesn't fit, and an empty folder gives the bare
// file name.
std::optional<CString> DefaultLocationFilePath(const HostDatabase& host) {
    if (!host.ConfigFolderFits()) return std::nullopt;
    const CString folder = host.ConfigFolder();
    if (folder.IsEmpty()) return CString(kDefaultLocationFile);
    return folder + "\\" + kDefaultLocationFile;
}

namespace {

// Without a current database, the bare file name is used.
std::optional<CString> CurrentTemplatePath() {
    const HostDatabase* host = CurrentDatabase();
    return host ? DefaultLocationFilePath(*host) : CString(kDefaultLocationFile);
}

}  // namespace

// The file is read over the built-in defaults, so any field it holds takes precedence.
void ReadDefaultLocation(LocationRecord& record, LoggerSetupRecord* setup) {
    DefaultLocationRecord(record);
    OverlayDefaultLocationFile(record, setup);
}

void OverlayDefaultLocationFile(LocationRecord& record, LoggerSetupRecord* setup) {
    // Read into scratch images, so a short record overlays only its own bytes.
    LocationRecord storedRecord;
    LoggerSetupRecord storedSetup;
    RecordDescriptor setupItem{kDefaultLocationTag, kDefaultLocationSetupId, storedSetup.data(), 1,
                               static_cast<int32_t>(LoggerSetupRecord::kSize)};
    RecordDescriptor recordItem{kDefaultLocationTag, kDefaultLocationRecordId, storedRecord.data(), 1,
                                static_cast<int32_t>(LocationRecord::kSize)};
    // The setup record is chained after the location record only when the caller asks for it.
    recordItem.next = setup ? &setupItem : nullptr;
    const std::optional<CString> path = CurrentTemplatePath();
    // A missing path or a failed read leaves both records as they were.
    if (!path || ReadRecordList(*path, &recordItem) != 0) return;
    if (recordItem.bytesRead > 0) {
        std::memcpy(record.data(), storedRecord.data(), static_cast<size_t>(recordItem.bytesRead));
    }
    if (setup && setupItem.bytesRead > 0) {
        std::memcpy(setup->data(), storedSetup.data(), static_cast<size_t>(setupItem.bytesRead));
    }
}

namespace {

// Without a path, nothing is written and 0 is returned; otherwise both records are written as one
// chained list, location first, then setup.
int WriteTemplateFile(const std::optional<CString>& path, const LocationRecord& record,
                      const LoggerSetupRecord& setup) {
    if (!path) return 0;
    RecordDescriptor setupItem{kDefaultLocationTag, kDefaultLocationSetupId, const_cast<uint8_t*>(setup.data()), 1,
                               static_cast<int32_t>(LoggerSetupRecord::kSize)};
    RecordDescriptor recordItem{kDefaultLocationTag,
                                kDefaultLocationRecordId,
                                const_cast<uint8_t*>(record.data()),
                                1,
                                static_cast<int32_t>(LocationRecord::kSize),
                                0,
                                &setupItem};
    return CRecordFile::WriteRecordList(*path, &recordItem, true);
}

}  // namespace

int WriteDefaultLocation(const LocationRecord& record, const LoggerSetupRecord& setup) {
    return WriteTemplateFile(CurrentTemplatePath(), record, setup);
}

int StoreDefaultLocation(HostDatabase& host, const LocationRecord* record, const LoggerSetupRecord* setup) {
    LocationRecord currentRecord;
    LoggerSetupRecord currentSetup;
    // A missing record or setup comes from the current template (built-in defaults with the file
    // over them); both are read even if only one is missing.
    if (!record || !setup) {
        DefaultLoggerSetup(currentSetup);
        ReadDefaultLocation(currentRecord, &currentSetup);
    }
    const LocationRecord& writtenRecord = record ? *record : currentRecord;
    const LoggerSetupRecord& writtenSetup = setup ? *setup : currentSetup;
    const int result = WriteTemplateFile(DefaultLocationFilePath(host), writtenRecord, writtenSetup);
    // The host receives both records even when the file write failed, and the write's result is
    // what gets returned.
    host.StoreTemplateLocation(writtenRecord.data());
    host.StoreTemplateSetup(writtenSetup.data());
    return result;
}

// The order is built-in defaults, then the template file over them, then the stages over that,
// then the repairs. Stage buffers use the plain defaults, while bytes the last stage doesn't write
// (from 10996 on) keep the template file's values. The setup read along with the file is
// discarded.
int ConvertOldLocationRecord(std::span<const uint8_t> stored, int storedVersion, LocationRecord& output) {
    if (storedVersion == kCurrentRecordVersion) return 0;
    if (!IsKnownRecordVersion(storedVersion)) return 0xFF;
    LocationRecord defaults;
    DefaultLocationRecord(defaults);
    output = defaults;
    LoggerSetupRecord setup;
    OverlayDefaultLocationFile(output, &setup);
    ConvertLocationStages(stored, storedVersion, defaults, output);
    NormaliseLocationRecord(output);
    return 0;
}

// Without a current database, the factor is 100.
void NormaliseLocationRecord(LocationRecord& record) {
    const HostDatabase* host = CurrentDatabase();
    const double factor = host ? host->DefaultLocationFactor() : 100.0;
    NormaliseLocationRecord(record, static_cast<float>(factor));
}
