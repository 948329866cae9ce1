#include "storage/datasets/data_set_listing.h"

#include "storage/datasets/data_set_check.h"
#include "storage/files/file_finder.h"

DataSetList ListDataSets(const char* folder, const DataSetReadOptions& options) {
    DataSetList all;
    if (!folder || !*folder) return all;
    const CString base = CString(folder) + "\\";
    for (const char* kind = kDataSetListingKinds; *kind; ++kind) {
        // "<kind>????001.??H"; the search also meets names it should not (short names, names
        // shorter than the pattern), so each name found is checked for the header shape.
        CString pattern;
        pattern.Format("%s%c????001.??H", base.GetString(), *kind);
        DataSetList ofKind;
        CFileFinder finder;
        for (BOOL more = finder.FindFile(pattern); more;) {
            more = finder.FindNextFile();
            if (finder.IsDirectory() || finder.IsDots()) continue;
            BuildDataSetList(ofKind, finder.GetFoundName(true), base, options);
        }
        finder.Close();
        for (std::unique_ptr<DataSetEntry>& entry : ofKind) {
            if (options.countSamplesFromData) CheckDataSetEntry(*entry);
            all.push_back(std::move(entry));
        }
    }
    return all;
}
