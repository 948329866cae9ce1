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

// Data period dialog. The ids the code names for the controls of the period, the days, the
// dates and the channel are this dialog's own choice.
#define IDD_DATA_PERIOD 280
#define IDC_PERIOD_INFO 4045
#define IDC_PERIOD_ICON 4046
#define IDC_PERIOD_SHORTCUT 4048
#define IDC_PERIOD_ADVANCED 1066
#define IDC_PERIOD_LABEL 1063
#define IDC_PERIOD_TYPE 1061
#define IDC_PERIOD_DAYS_LABEL 1070
#define IDC_PERIOD_DAYS 1062
#define IDC_PERIOD_DATE_LABEL 1069
#define IDC_PERIOD_FIRST_DATE 1064
#define IDC_PERIOD_SECOND_DATE 1071
#define IDC_PERIOD_CHANNEL_LABEL 1072
#define IDC_PERIOD_CHANNEL 1060
#define IDC_PERIOD_AVERAGE 1027
#define IDC_PERIOD_WINDOW 1025
#define IDC_PERIOD_WINDOW_END_LABEL 1075
#define IDC_PERIOD_GENERATE_LABEL 1065
#define IDC_PERIOD_GENERATE 1024
#define IDC_PERIOD_BOUNDARY_LABEL 1076
#define IDC_PERIOD_BOUNDARY 1023
#define IDC_RATE_LABEL 1073
#define IDC_RATE_FORMAT_LABEL 1074

// Shared by the period dialog and the full load confirmation: the sample-rate edits with their
// colons and the daily window's pickers.
#define IDC_RATE_HOURS 1015
#define IDC_RATE_MINUTES 1016
#define IDC_RATE_SECONDS 1017
#define IDC_RATE_COLON1 1077
#define IDC_RATE_COLON2 1078
#define IDC_WINDOW_START 1067
#define IDC_WINDOW_END 1068

// Load confirmations (full and simple). The fields of the zone, location and data-set rows
// and the channel combo are this dialog's own choice.
#define IDD_LOAD_CONFIRM 288
#define IDD_LOAD_CONFIRM_SIMPLE 3045
#define IDC_LOAD_INFO 4040
#define IDC_LOAD_ID_LABEL 4044
#define IDC_LOAD_ZONE_LABEL 1085
#define IDC_LOAD_ZONE_TEXT 1084
#define IDC_LOAD_ZONE_NAME 1086
#define IDC_LOAD_LOCATION_LABEL 1082
#define IDC_LOAD_LOCATION_NUMBER 1080
#define IDC_LOAD_LOCATION_NAME 4028
#define IDC_LOAD_SET_LABEL 1083
#define IDC_LOAD_SET_ID 1087
#define IDC_LOAD_COMMENT 1088
#define IDC_LOAD_CHANNEL_LABEL 4038
#define IDC_LOAD_CHANNEL 4039
#define IDC_LOAD_ADVANCED 4037
#define IDC_LOAD_RATE_LABEL 4041
#define IDC_LOAD_RATE_FORMAT_LABEL 4042
#define IDC_LOAD_WINDOW 1032
#define IDC_LOAD_WINDOW_END_LABEL 4043
#define IDC_LOAD_AVERAGE 1033
#define IDC_LOAD_LIVE_UPDATE 1026
#define IDC_LOAD_STORED_TEXT 1034

// Desktop shortcut name dialog.
#define IDD_DESKTOP_SHORTCUT 3046
#define IDC_SHORTCUT_NAME 4049
#define IDC_SHORTCUT_GROUP 4050
#define IDC_SHORTCUT_INFO 4051
// Copy data dialog.
#define IDD_COPY_DATA 3041
#define IDC_COPY_GROUP 4020
#define IDC_COPY_HELP 4021
#define IDC_COPY_FOLDER 4022
#define IDC_COPY_BROWSE 4023
#define IDC_COPY_LIST 4024
#define IDC_COPY_FOLDER_LABEL 4025
#define IDC_COPY_SETS_GROUP 4029

// Delete data dialog.
#define IDD_DELETE_DATA 3043
#define IDC_DELETE_HELP 4030
#define IDC_DELETE_GROUP 4031
#define IDC_DELETE_SETS_GROUP 4032
#define IDC_DELETE_LIST 4036

// Zone and location lines that the copy and delete dialogs share.
#define IDC_DATA_LOCATION_LABEL 4026
#define IDC_DATA_LOCATION_NUMBER 4027
#define IDC_DATA_LOCATION_NAME 4028
#define IDC_DATA_ZONE_LABEL 4033
#define IDC_DATA_ZONE_CODE 4034
#define IDC_DATA_ZONE_NAME 4035

// Data-file properties dialog.
#define IDD_DATA_FILE_PROPERTIES 3023
#define IDC_PROPERTIES_LIST 3001
#define IDC_PROPERTIES_PICTURE 4012
#define IDC_PROPERTIES_HELP 4014
#define IDC_PROPERTIES_PARAMETERS 4052
#define IDC_PROPERTIES_TIME_ADJUST 4053
#define IDI_PROPERTIES_PICTURE 158

// Save location as.
#define IDD_SAVE_LOCATION_AS 3031
#define IDC_SAVE_AS_ZONE_LABEL 4001
#define IDC_SAVE_AS_ZONES 4002
#define IDC_SAVE_AS_IDENTITY 4004
#define IDC_SAVE_AS_NAME 4005
#define IDC_SAVE_AS_LOCATIONS 4008
#define IDC_SAVE_AS_GROUP 4009
#define IDC_SAVE_AS_IDENTITY_LABEL 4010
#define IDC_SAVE_AS_NAME_LABEL 4011
#define IDC_SAVE_AS_HELP 4016

// Locations list.
#define IDD_LOCATIONS_LIST 3032
#define IDC_LOCATIONS_LIST 4013

// Swap data channels.
#define IDD_SWAP_CHANNELS 3104
#define IDC_SWAP_CHANNELS_TEXT 3106

// Data-set comment.
#define IDD_UPDATE_NAME 3024
#define IDC_UPDATE_NAME_TEXT 3005
#define IDC_UPDATE_NAME_GROUP 3007
#define IDC_UPDATE_NAME_HELP 4015

#endif
