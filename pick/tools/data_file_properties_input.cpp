/*
 * Builds what the data file properties dialog needs from one folder listing of a data set.
 * ReadDataSetForProperties lists the set's files once, builds entries from the part 001 headers
 * and damage-checks the first entry. IsRepairableDataSet gates Repair on the icon, the kind, the
 * user's rights and the presence of every channel header. MakeDataFilePropertiesInput copies the
 * entry into the dialog's input per present channel and installs recheckIcon, which calls
 * ReadDataSetForProperties again after a repair.
 */
#include "pick/tools/data_file_properties_input.h"

#include "pick/entry/call_state.h"
#include "storage/datasets/data_set_check.h"
#include "storage/datasets/data_set_files.h"
#include "storage/datasets/data_set_header.h"
#include "storage/files/file_helpers.h"
#include "storage/files/folder_names.h"
#include "storage/hostside/user_rights.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/recdb/byte_image.h"

namespace {

constexpr int kRightGroup = 1;
constexpr int kRepairRight = 4;
constexpr size_t kEntryTextWidth = 30;

// Strips one closing backslash, and only one: "C:\data\" becomes "C:\data". A null folder gives an
// empty path.
CString FolderWithoutBackslash(const char* folder) {
    CString path(folder ? folder : "");
    if (!path.IsEmpty() && path[path.GetLength() - 1] == '\\') path = path.Left(path.GetLength() - 1);
    return path;
}

}  // namespace

std::unique_ptr<DataSetEntry> ReadDataSetForProperties(const char* folder, const char* setId) {
    // One search finds the set's headers and its sample files, so the walk of a channel's
    // sample parts looks up no part that is missing.
    const std::vector<CString> files =
        ListDataSetFiles(FolderWithoutBackslash(folder), setId, DataSetFileScope::kAllFiles);
    // The listing is copied into FolderNames; options keeps a pointer to it, so known must outlive
    // every BuildDataSetList call in the loop below.
    std::vector<std::string> names;
    for (const CString& name : files) names.push_back(name.str());
    const FolderNames known(std::move(names));
    const DataSetReadOptions options{true, &known};
    DataSetList list;
    for (const CString& name : files) {
        // Only the first part's headers name the set's channels.
        if (IsFirstPartHeaderName(name)) BuildDataSetList(list, name, folder, options);
    }
    // Only the list's first entry is checked and returned. Null when no part 001 header produced
    // an entry.
    if (list.empty()) return nullptr;
    CheckDataSetEntry(*list.front());
    return std::move(list.front());
}

bool IsRepairableDataSet(const DataSetEntry& entry, const char* folder) {
    using namespace data_set_icon;
    // Icons outside the damaged range, or a set of kind U, are never repairable, whatever the
    // rights or files.
    if (entry.icon < kSecondsDamaged || entry.icon > kMillisecondsDamaged || entry.Kind() == 'U') return false;
    const UserRights* rights = CallUserRights();
    // A null rights object does not block the repair; only a rights object that refuses group 1,
    // right 4 does.
    if (rights && !rights->IsAllowed(kRightGroup, kRepairRight)) return false;
    // Every present channel from 1 to kCheckedChannels must have its part 001 header. One missing
    // header makes the whole set unrepairable.
    for (int channel = 1; channel <= DataSetEntry::kCheckedChannels; ++channel) {
        if (!entry.IsPresent(channel)) continue;
        if (!FileExists(FirstPartPath(folder, entry.SetId(), channel, kHeaderFileLetter))) return false;
    }
    return true;
}

DataFilePropertiesInput MakeDataFilePropertiesInput(DataSetEntry& entry, const char* folder, const char* locationId,
                                                    bool repairable, CImageList* images) {
    DataFilePropertiesInput input;
    input.setId = entry.SetId();
    input.folder = folder ? folder : "";
    input.locationId = locationId ? locationId : "";
    input.icon = entry.icon;
    input.repairable = repairable;
    input.images = images;
    input.properties.milliseconds = entry.milliseconds;
    input.properties.timeAdjusted = entry.timeAdjusted != 0;
    // Properties and repairs are pushed for the same present channels in the same order, so
    // repairs[i] belongs to properties.channels[i].
    for (int channel = 1; channel <= DataSetEntry::kCheckedChannels; ++channel) {
        if (!entry.IsPresent(channel)) continue;
        // Slot turns the channel number into the index of the entry's per-channel arrays.
        const size_t slot = DataSetEntry::Slot(channel);
        const CString header = FirstPartPath(folder, input.setId, channel, kHeaderFileLetter);
        const ChannelSettings settings = entry.Settings(channel);
        const uint8_t* channelEntry = entry.ChannelEntry(channel);
        ChannelProperties c;
        c.channel = channel;
        c.shortText = ReadShortText(header);
        c.loggerTypeName = LoggerTypeName(header);
        c.longText = ReadLongText(header);
        c.interval = entry.interval[slot];
        c.headerCount = entry.headerCount[slot];
        c.sampleCount = entry.sampleCount[slot];
        c.storedStart = entry.storedStart[slot];
        c.start = entry.start[slot];
        c.time16 = entry.time16[slot];
        c.sampleType = entry.sampleType[slot];
        c.outputType = entry.outputType[slot];
        // The class is read at offset kChannelClass of the channel's entry bytes. The text is read
        // from offset 0, at most kEntryTextWidth characters wide.
        c.entryClass = image::Get<uint16_t>(channelEntry, DataSetEntry::kChannelClass);
        c.entryText = CString(image::GetTextView(channelEntry, 0, kEntryTextWidth));
        c.channelType = settings.Type();
        c.channelText = settings.ChannelText();
        c.startBeforeAdjustment = entry.startBeforeAdjustment[slot];
        c.timeA21BeforeAdjustment = entry.timeA21BeforeAdjustment[slot];
        input.properties.channels.push_back(c);
        ChannelRepair repair{channel, entry.sampleType[slot], entry.start[slot]};
        // The header name is built with an empty folder and the folder is passed separately. When
        // the set is not repairable, or the read fails, the repair keeps the entry's own sample
        // type and start.
        DataSetEntry asWritten(entry.headerName);
        if (repairable && ReadDataSetHeaderAsWritten(asWritten, channel, folder,
                                                     FirstPartPath("", input.setId, channel, kHeaderFileLetter),
                                                     DataSetReadOptions{true, nullptr})) {
            repair.sampleType = asWritten.sampleType[slot];
            repair.start = asWritten.start[slot];
        }
        input.repairs.push_back(repair);
    }
    // Folder, ID and icon are captured by value, so the lambda depends neither on entry nor on
    // input, which is returned by value.
    const CString folderText = input.folder;
    const CString setId = input.setId;
    const int icon = entry.icon;
    input.recheckIcon = [folderText, setId, icon] {
        const std::unique_ptr<DataSetEntry> again = ReadDataSetForProperties(folderText, setId);
        // When the reread finds no header, the icon read at opening is returned unchanged.
        return again ? again->icon : icon;
    };
    return input;
}
