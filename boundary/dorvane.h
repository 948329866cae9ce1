/* dorvane.h: the public header of dorvane.dll for hosts, in plain C (C89): the eleven exports,
   the records that cross the boundary (dorvane_records.h) and the string object with its
   allocator (dorvane_string.h). A host loads the library with LoadLibrary and finds each
   export by its plain name with GetProcAddress (the Dorvane...Fn types below), or links its
   import library.

   Every export uses the standard Windows calling convention (the callee removes the arguments);
   every argument takes 4 bytes. The exports run on the thread that calls them; a host calls
   them from one thread at a time.

   The objects a host passes are objects of the class library the library is built with: a
   host that has no such objects passes null for the parent window (message boxes and tool
   dialogs then belong to the window active in the host), the image list (the library builds
   its standard one) and the office table (the library reads "officena.mes" in the settings'
   data folder).

   Which pointers may be null:
   - every export but the version query: the host context (the copy of an earlier call is kept)
     and the rights table (everything allowed);
   - the database object and its settings pointer may not: an export given a null database
     object, or one whose settings pointer is null (a zero-filled object, say), returns 0 before
     it reads, writes or shows anything. The object's second block, template folder and template
     buffers may be null (dorvane_records.h says what each null means);
   - in a string object that the export writes, neither the text pointer, nor its header's
     allocator, nor that allocator's grow may; nor its release when the object holds its block
     alone: the export returns 0 (the string objects, below);
   - the configuration: the parent window, the image list, the office table, both reserved
     arguments and the mode (read as 0, and not written);
   - the data view: the parent window, the image list, the office table, the mode (read as 0,
     not written), the result record (not written) and the options record (the dialog starts
     from an options record of zeros; nothing is copied back);
   - the seven picks: the parent window, the caption (a window without a title; the
     data-generation pick titles its window itself), the image list, the office table, the
     folder (the settings' data folder), the mode (not written) and the texts (not written).
   The library cannot tell a pointer to too small a record from a good one: every pointer that
   is not null must point at a whole record of the size dorvane_records.h gives.

   String objects the library writes (the picks' texts, the data view's result path) must be
   ready for any text, as dorvane_string.h says: they point at characters (a null text pointer,
   a zero-filled object, is not taken as an empty text); their header names an allocator whose
   grow is not null; and an object that holds its block alone (refs 1) has a capacity that is
   not negative and an allocator whose release is not null. An export that would write into an
   object that breaks one of these returns 0 before it shows, writes or takes over anything;
   objects an export does not write are not looked at. DorvaneDLLInitialiseDatabase writes no
   string object.

   The order of the calls: DorvaneDLLInitialiseDatabase runs first, on the same database object
   that the later calls get. It writes the zone-code and location-number lengths of the
   location IDs into the object (DORVANE_DATABASE_ZONE_CODE_LENGTH and
   DORVANE_DATABASE_LOCATION_NUMBER_LENGTH), which every pick then splits and checks IDs by.
   Without them the calls are not refused but their results are wrong: with zones off, a
   location pick of "NTH0001" returns an empty zone code and "NTH0001" as the number.

   The current folder: the word files that every text of the dialogs comes from
   ("gnrlword.eng" and "stupword.eng", "default.lan" and the chosen language's files) are read
   from the process's current folder, else from the host program's folder, which then becomes
   the process's current folder. Without them every text reads "*****". The library keeps files
   of its own in the current folder too: it appends to "FileErrors.txt" when it gives up opening
   a file, keeps the function and lookup-table lists in "funclist.tmp" and "looklist.tmp",
   reads "farsi.csv" for Farsi dates, copies a database kept on another drive into "localdbs",
   and leaves "FTPConnectError.xml" after a failed FTP connect. A host that wants these files
   elsewhere sets its current folder before the call. */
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
   Shows no message. The first call of a host, on the object the later calls get (see above). */
DorvaneInitialiseDatabaseFunction DorvaneDLLInitialiseDatabase;

/* The seven picks that take a caption (the dialog's title) and a database folder (null or
   empty: the settings' data folder). On OK the mode takes the final mode and the pick's texts
   are written (see DORVANE_RESULT_TEXTS). Only the data-generation pick reads the mode
   (adjusted first). */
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
