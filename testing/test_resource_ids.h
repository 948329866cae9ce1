// Ids of the dialog templates that only the test programs carry (test_resources.rc), beside
// every resource of dorvane.dll. Only #define lines: the resource compiler reads this too.
#ifndef DORVANE_TEST_RESOURCE_IDS_H
#define DORVANE_TEST_RESOURCE_IDS_H

// A small form: two edits, a check box and buttons that open more windows.
#define IDD_TEST_FORM 9001
#define IDC_TEST_NAME 9101
#define IDC_TEST_NUMBER 9102
#define IDC_TEST_CHECK 9103
#define IDC_TEST_NESTED 9104
#define IDC_TEST_BOX 9105
#define IDC_TEST_MENU 9106
#define IDC_TEST_FILE 9107
#define IDC_TEST_FOLDER 9108

// One of each common control.
#define IDD_TEST_CONTROLS 9002
#define IDC_TEST_TREE 9201
#define IDC_TEST_LIST 9202
#define IDC_TEST_TABS 9203
#define IDC_TEST_COMBO 9204
#define IDC_TEST_COMBOEX 9205
#define IDC_TEST_DATETIME 9206
#define IDC_TEST_EDIT 9207
#define IDC_TEST_CHECKLIST 9208

#endif
