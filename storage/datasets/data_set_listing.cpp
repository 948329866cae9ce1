#include "storage/datasets/data_set_listing.h"

#include "storage/datasets/data_set_check.h"
#include "storage/datasets/data_set_replace.h"
#include "storage/files/file_finder.h"
#include "storage/files/folder_names.h"
#include "storage/loggerdata/channel_swap.h"

namespace {

// Every sample file of the folder, of any set, part and channel.
constexpr char kSampleFilePattern[] = "*.??D";

}  // namespace

DataSetList ListDataSets(const char* folder, const DataSetReadOptions& given) {
    DataSetList all;
    if (!folder || !*folder) return all;
    // A channel swap or a copy of sets stopped part way is settled before the sets are read;
    // while one cannot be, the files of any set may be mixed or missing, and every set is shown
    // damaged.
    const bool swapSettled = !renameplan::RecordStands(SettleChannelSwap(folder));
    const bool unsettled = !SettleDataSetCopies(folder) || !swapSettled;
    const CString base = CString(folder) + "\\";
    // With the check on, every header's sample files are walked part by part until a part is
    // missing: one search of the folder names them all, so no missing part is looked up.
    DataSetReadOptions options = given;
    FolderNames sampleFiles;
    if (options.countSamplesFromData && !options.sampleFiles) {
        sampleFiles = FolderNames::Read(folder, kSampleFilePattern);
        options.sampleFiles = &sampleFiles;
    }
    for (const char* kind = kDataSetListingKinds; *kind; ++kind) {
        // "<kind>????001.??H"; the search also meets names it should not (short names, names
        // shorter than the pattern), so each name found is checked for the header shape.
        CString pattern;
        pattern.Format("%s%c????001.??H", base.GetString(), *kind);
        DataSetList ofKind;
        DataSetIndex index;
        CFileFinder finder;
        for (BOOL more = finder.FindFile(pattern); more;) {
            more = finder.FindNextFile();
            if (finder.IsDirectory() || finder.IsDots()) continue;
            BuildDataSetList(ofKind, finder.GetFoundName(true), base, options, &index);
        }
        finder.Close();
        for (std::unique_ptr<DataSetEntry>& entry : ofKind) {
            if (options.countSamplesFromData) CheckDataSetEntry(*entry);
            if (unsettled) entry->icon = DamagedIcon(entry->icon);
            all.push_back(std::move(entry));
        }
    }
    return all;
}
