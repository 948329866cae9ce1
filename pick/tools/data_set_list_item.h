// What the pick dialog hands to the copy and delete dialogs: the chosen data sets, in list-row
// order, each with its label's head (the set ID and its dates) and comment, its list image and
// its tree item; and the zone and location they belong to, as shown.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "classlib/cstring.h"

struct DataSetListItem {
    CString labelHead;  // the label before the comment separator; its first five characters are the set ID
    CString comment;
    int icon = 0;
    HTREEITEM treeItem = nullptr;
};

using DataSetListItems = std::vector<DataSetListItem>;

struct DataSetLocation {
    CString zoneCode;
    CString zoneName;
    CString locationNumber;
    CString locationName;
};
