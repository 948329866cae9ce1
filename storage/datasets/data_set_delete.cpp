/*
 * Deletes every file of one data set from a location folder; the whole list is made before the
 * first deletion.
 */
#include "storage/datasets/data_set_delete.h"

#include "storage/datasets/data_set_files.h"
#include "storage/files/file_helpers.h"

int DeleteDataSetFiles(const char* locationFolder, const char* setId) {
    // An empty folder text gives 0 before any search is made.
    if (!locationFolder || !*locationFolder || !IsDataSetId(setId)) return 0;
    int result = 1;
    for (const CString& name : ListDataSetFiles(locationFolder, setId, DataSetFileScope::kAllFiles)) {
        const CString path = CString(locationFolder) + "\\" + name;
        // A failed deletion only lowers the result to 0, and the loop goes on.
        if (!DeleteFileChecked(path, false)) result = 0;
    }
    return result;
}
