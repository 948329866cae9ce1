/* dorvane.h: the public header of dorvane.dll for hosts, in plain C (C89): the eleven exports,
   the records that cross the boundary (dorvane_records.h) and the string object with its
   allocator (dorvane_string.h). A host loads the library with LoadLibrary and finds each
   export by its plain name with GetProcAddress (the Dorvane...Fn types below), or links its
   import library.

   Every export uses the standard Windows calling convention (the callee removes the arguments);
   every argument takes 4 bytes. The objects a host passes are objects of the class library the
   library is built with: a host that has no such objects passes null for the parent window
   (message boxes and tool dialogs then belong to the window active in the host), the image
   list (the library builds its standard one) and the office table (the library reads
   "officena.mes" in the settings' data folder). The host context and the rights table may be
   null too; the database object may not. The result texts, the data view's result and its
   options record are the host's, and must be valid when the export returns 1. */
#ifndef DORVANE_H
#define DORVANE_H

#include "dorvane_records.h"
#include "dorvane_string.h"

#ifdef __cplusplus
/* In C++ the library itself: the class library's types, of the layouts of dorvane_records.h. */
class CWnd;
class CImageList;
class COfficeTable;
class CString;
class HostDatabase;
class ViewOptions;
struct DataPickResult;
extern "C" {
#else
typedef struct CWnd CWnd;                 /* the class library's window object */
typedef struct CImageList CImageList;     /* the class library's image list object */
typedef struct COfficeTable COfficeTable; /* the library's office table object */
#endif

/* The argument lists, once: parent window, host context, rights table, ..., as the names say.
   mode points at a view mode (dorvane_records.h); texts at the host's four string objects. */
typedef const char*(DORVANE_CALL DorvaneGetVersionFunction)(void);
typedef int(DORVANE_CALL DorvaneConfigurationFunction)(CWnd* parent, const HostContext* context,
                                                       const unsigned char* rights, void* reserved1,
                                                       HostDatabase* database, CImageList* imageList,
                                                       COfficeTable* officeTable, void* reserved2, int* mode);
typedef int(DORVANE_CALL DorvaneViewDataSelectFunction)(CWnd* parent, const HostContext* context,
                                                        const unsigned char* rights, HostDatabase* database,
                                                        CImageList* imageList, COfficeTable* officeTable, int* mode,
                                                        DataPickResult* result, ViewOptions* options, int showDataTab,
                                                        int showLocationTab, int showFunctionTab, int fullLoadDialog);
typedef int(DORVANE_CALL DorvaneInitialiseDatabaseFunction)(const HostContext* context, const unsigned char* rights,
                                                            HostDatabase* database);
typedef int(DORVANE_CALL DorvanePickFunction)(CWnd* parent, const HostContext* context, const unsigned char* rights,
                                              const char* caption, HostDatabase* database, CImageList* imageList,
                                              COfficeTable* officeTable, const char* folder, int* mode, CString* texts);

typedef DorvaneGetVersionFunction* DorvaneGetVersionFn;
typedef DorvaneConfigurationFunction* DorvaneConfigurationFn;
typedef DorvaneViewDataSelectFunction* DorvaneViewDataSelectFn;
typedef DorvaneInitialiseDatabaseFunction* DorvaneInitialiseDatabaseFn;
typedef DorvanePickFunction* DorvanePickFn;

/* The library's version text "V4.84"; the text belongs to the library. Touches no state. */
DorvaneGetVersionFunction DorvaneDLLGetVersion;

/* The configuration dialog. Both reserved arguments are not read. The mode (in and out) is
   adjusted to the zones and function-groups settings, and takes the dialog's final mode on OK
   and on Cancel. */
DorvaneConfigurationFunction DorvaneDLLConfiguration;

/* The data view. The mode is in and out; on OK it takes the final mode, the result record is
   written and the options record is copied back. The switches choose the data-set, location
   and function tabs and the full load dialog (1) or the simple one (0). */
DorvaneViewDataSelectFunction DorvaneDLLViewDataSelect;

/* Checks the location database (behind a please-wait box when the site is remote) and writes
   the key lengths and versions into the database object: 1 when the check succeeded, else 0.
   Shows no message. */
DorvaneInitialiseDatabaseFunction DorvaneDLLInitialiseDatabase;

/* The seven picks that take a caption and a database folder (null or empty: the settings' data
   folder). On OK the mode takes the final mode and the pick's texts are written (see
   DORVANE_RESULT_TEXTS). Only the data-generation pick reads the mode (adjusted first). */
DorvanePickFunction DorvaneDLLViewLocationSelect;
DorvanePickFunction DorvaneDLLViewZoneSelect;
DorvanePickFunction DorvaneDLLViewFunctionSelect;
DorvanePickFunction DorvaneDLLViewDataGenFunctionLocationSelect;
/* The function-set picks: as the view picks, without item actions in the dialog. */
DorvanePickFunction DorvaneDLLFunctionSetLocationSelect;
DorvanePickFunction DorvaneDLLFunctionSetFunctionSelect;
DorvanePickFunction DorvaneDLLFunctionSetLookupSelect;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* DORVANE_H */
