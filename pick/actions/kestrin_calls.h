// The calls of the pick dialogs into kestrin.dll, one typed wrapper per function. Each begins
// with the head of the open call, disables the calling dialog while it runs (SiblingCaller),
// zeroes its out-buffers before the call and terminates them after it, and answers the
// library's result (0 when the library or the function is missing).
#pragma once

#include "classlib/cstring.h"
#include "pick/actions/sibling_call.h"

class CImageList;
class FunctionGroupRecord;
class LocationRecord;
class ZoneRecord;

namespace kestrin_call {

// newCode: the new zone's code (at most 11 characters).
int CreateNewZone(const SiblingCaller& caller, CString& newCode);
// zone: zeroed, then the record as the library hands it back.
int EditZone(const SiblingCaller& caller, const char* zoneCode, ZoneRecord& zone);
int DeleteZone(const SiblingCaller& caller, const char* zoneCode);
// location: zeroed, then the new record.
int CreateNewLocation(const SiblingCaller& caller, CImageList* images, const ZoneRecord& zone,
                      LocationRecord& location);
int EditLocation(const SiblingCaller& caller, CImageList* images, const ZoneRecord& zone, LocationRecord& location);
int DeleteLocation(const SiblingCaller& caller, const char* locationId, CImageList* images);
int GlobalLocationUpdate(const SiblingCaller& caller, CImageList* images, const ZoneRecord& zone,
                         const LocationRecord& location, int wholeZone);
int SearchFunctionsForLocation(const SiblingCaller& caller, const char* locationId, CImageList* images);
int LocationPowerWindows(const SiblingCaller& caller, CImageList* images, const char* locationId);
int CreateNewFunction(const SiblingCaller& caller, const char* groupCode, CImageList* images);
// description: at most 63 characters.
int EditFunction(const SiblingCaller& caller, const char* groupCode, const char* functionId, CString& description,
                 CImageList* images);
int DeleteFunction(const SiblingCaller& caller, const char* groupCode, const char* functionId,
                   const char* functionName);
int GlobalFunctionUpdate(const SiblingCaller& caller, const char* groupCode, const char* functionId, CImageList* images,
                         int allFunctions);
int CreateNewFunctionGroup(const SiblingCaller& caller);
int EditFunctionGroup(const SiblingCaller& caller, const char* groupCode, FunctionGroupRecord& group);
int DeleteFunctionGroup(const SiblingCaller& caller, const char* groupCode);
int CreateNewLookupTable(const SiblingCaller& caller, CImageList* images);
// description: at most 31 characters.
int EditLookupTable(const SiblingCaller& caller, const char* tableId, CImageList* images, CString& description);
int DeleteLookupTable(const SiblingCaller& caller, const char* tableId, CImageList* images);
// The map's calibration: caller.parent is the map window; the values are seconds of arc, taken
// back only when the result is not 0.
int MapCalibration(const SiblingCaller& caller, double& longitude, double& latitude);

}  // namespace kestrin_call
