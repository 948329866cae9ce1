// Ids of the resources of dorvane.dll that the code names: dialog templates and the controls
// of the templates built here. Icons and bitmaps are named by their numbers (images.rc).
// Only #define lines: the resource compiler reads this file too.
#ifndef DORVANE_RESOURCE_IDS_H
#define DORVANE_RESOURCE_IDS_H

// Please-wait box.
#define IDD_UPDATEING 3002
#define IDC_UPDATEING_TEXT 3004
#define IDC_UPDATEING_ICON 3009
#define IDI_UPDATEING 278

// Pick dialog frame, shared by every pick dialog.
#define IDD_PICK_VIEW 3099
#define IDC_PICK_TREE 1018
#define IDC_PICK_LIST 1020
#define IDC_PICK_ID_EDIT 1049
#define IDC_PICK_NAME_EDIT 1022
#define IDC_PICK_LEVEL_BAR 1048
#define IDC_PICK_UP 1052
#define IDC_PICK_VIEWS 3010
#define IDC_PICK_TOOLS 3012
#define IDC_PICK_SEPARATOR 4000
#define IDC_PICK_NEW 1056
#define IDC_PICK_DELETE 1058
#define IDC_PICK_MAP_FRAME 4060
#define IDC_PICK_ZOOM_OUT 1057
#define IDC_PICK_ZOOM_IN 1059
#define IDC_PICK_MAP_CHOOSER 4061
#define IDC_PICK_TABS 4083
#define IDI_PICK_VIEW 3038

#endif
