// The functions of kestrin.dll, the suite's location-setup library, which edits zones,
// locations, functions, function groups and lookup tables in its own dialogs and writes the
// databases. Written once here: the product takes each function's type from these
// declarations (decltype) and finds it by name, and the stand-in DLL defines them. Every
// function uses the standard calling convention, returns a 32-bit int (non-zero: something was
// done) and begins with the four head arguments (boundary/sibling_call_head.h). Out-buffers carry
// their sizes in the names of the constants below; records are byte images (49-byte zone and
// function-group records, 12476-byte location records).
#pragma once

#include <cstdint>

#include "boundary/dorvane_records.h"
#include "boundary/sibling_call_head.h"

class CImageList;

namespace kestrin {
inline constexpr char kLibrary[] = "kestrin.dll";
inline constexpr int kCodeBufferSize = 12;           // new zone and function-group codes
inline constexpr int kFunctionDescriptionSize = 64;  // EditFunction's description
inline constexpr int kLookupDescriptionSize = 32;    // EditLookupTable's description
inline constexpr int kZoneRecordSize = DORVANE_ZONE_RECORD_SIZE;
inline constexpr int kLocationRecordSize = DORVANE_LOCATION_RECORD_SIZE;
}  // namespace kestrin

extern "C" {
// code: out, kCodeBufferSize bytes: the new zone's code.
int __stdcall KestrinDLLCreateNewZone(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                      char* code);
// zone: out, the zone record after the edit (its name at byte 8).
int __stdcall KestrinDLLEditZone(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                 const char* zoneCode, uint8_t* zone);
int __stdcall KestrinDLLDeleteZone(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                   const char* zoneCode);
// location: out, the new location record (its ID at byte 1).
int __stdcall KestrinDLLCreateNewLocation(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, CImageList* images, const uint8_t* zone,
                                          uint8_t* location);
// location: in and out (logger type at byte 0, name at byte 9).
int __stdcall KestrinDLLEditLocation(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                     CImageList* images, const uint8_t* zone, uint8_t* location);
int __stdcall KestrinDLLDeleteLocation(CWnd* parent, HostContext* context, const uint8_t* rights,
                                       HostDatabase* database, const char* locationId, CImageList* images);
int __stdcall KestrinDLLGlobalLocationUpdate(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, CImageList* images, const uint8_t* zone,
                                             const uint8_t* location, int wholeZone);
int __stdcall KestrinDLLSearchFunctionsForLocation(CWnd* parent, HostContext* context, const uint8_t* rights,
                                                   HostDatabase* database, const char* locationId, CImageList* images);
int __stdcall KestrinDLLLocationPowerWindows(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, CImageList* images, const char* locationId,
                                             int reserved1, int reserved2, int reserved3);
// groupCode: null outside function groups; text: an empty text.
int __stdcall KestrinDLLCreateNewFunction(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, const char* groupCode, const char* text,
                                          CImageList* images);
// description: out, kFunctionDescriptionSize bytes.
int __stdcall KestrinDLLEditFunction(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                     const char* groupCode, const char* functionId, char* description,
                                     CImageList* images);
int __stdcall KestrinDLLDeleteFunction(CWnd* parent, HostContext* context, const uint8_t* rights,
                                       HostDatabase* database, const char* groupCode, const char* functionId,
                                       const char* functionName);
// functionId: null for every function (of the group).
int __stdcall KestrinDLLGlobalFunctionUpdate(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, const char* groupCode, const char* functionId,
                                             CImageList* images, int allFunctions);
// code: out, kCodeBufferSize bytes (the caller does not read it).
int __stdcall KestrinDLLCreateNewFunctionGroup(CWnd* parent, HostContext* context, const uint8_t* rights,
                                               HostDatabase* database, char* code);
// group: out, the group record after the edit (its name at byte 8).
int __stdcall KestrinDLLEditFunctionGroup(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, const char* groupCode, uint8_t* group);
int __stdcall KestrinDLLDeleteFunctionGroup(CWnd* parent, HostContext* context, const uint8_t* rights,
                                            HostDatabase* database, const char* groupCode);
int __stdcall KestrinDLLCreateNewLookupTable(CWnd* parent, HostContext* context, const uint8_t* rights,
                                             HostDatabase* database, CImageList* images);
// description: out, kLookupDescriptionSize bytes.
int __stdcall KestrinDLLEditLookupTable(CWnd* parent, HostContext* context, const uint8_t* rights,
                                        HostDatabase* database, const char* tableId, CImageList* images,
                                        char* description);
int __stdcall KestrinDLLDeleteLookupTable(CWnd* parent, HostContext* context, const uint8_t* rights,
                                          HostDatabase* database, const char* tableId, CImageList* images);
// longitude, latitude: in and out, seconds of arc; mode: 1.
int __stdcall KestrinDLLMapCalibration(CWnd* parent, HostContext* context, const uint8_t* rights,
                                       HostDatabase* database, double* longitude, double* latitude, int mode);
}
