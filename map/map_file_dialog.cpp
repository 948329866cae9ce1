/*
 * Shows the file-open dialog in the maps folder, filtered to map and picture files, and hands the
 * chosen path to EnsureMapForPicture.
 */
#include "map/map_file_dialog.h"

#include "classlib/cfile_dialog.h"
#include "map/map_file.h"

bool ChooseMapFile(CWnd* parent, const char* mapsFolder, CString& chosen) {
    const CString initial = CString(mapsFolder ? mapsFolder : "") + "\\*.map";
    CFileDialog dialog(TRUE, "map", initial, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT,
                       "MAP (*.map)|*.map|BMP (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|GIF (*.gif)|*.gif||",
                       parent);
    if (dialog.DoModal() != IDOK) return false;
    chosen = dialog.GetPathName();
    // Only a result of 1 counts as success; `chosen` is already set when false comes back.
    return EnsureMapForPicture(mapsFolder, chosen) == 1;
}
