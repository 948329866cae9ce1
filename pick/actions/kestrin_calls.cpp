/*
 * Wraps each kestrin.dll export in a typed function that calls it by name through CallSibling with
 * the shared SiblingCaller. Call fixes the library to KestrinLibrary and takes the function's type
 * from the declaration in kestrin_api.h, so each argument list is checked at compile time against
 * the library's prototype. Records pass their raw bytes through data(), and the static_asserts tie
 * each record's size to the size the library expects. Text results come back through an
 * OutTextBuffer that is terminated before it is read.
 */
#include "pick/actions/kestrin_calls.h"

#include "pick/actions/out_text_buffer.h"
#include "siblings/kestrin/kestrin_api.h"
#include "storage/locations/location_record.h"

namespace kestrin_call {

namespace {

// Function is the export's pointer type, e.g. decltype(&KestrinDLLEditZone); the arguments are
// passed on by value, so records and buffers go in as pointers.
template <typename Function, typename... Args>
int Call(const char* name, const SiblingCaller& caller, Args... args) {
    return CallSibling<Function>(KestrinLibrary(), name, caller, args...);
}

// A record whose size differs from the library's stops the build rather than letting the library
// write past it; FunctionGroupRecord must match the zone record size too.
static_assert(ZoneRecord::kSize == kestrin::kZoneRecordSize);
static_assert(FunctionGroupRecord::kSize == kestrin::kZoneRecordSize);
static_assert(LocationRecord::kSize == kestrin::kLocationRecordSize);

}  // namespace

int CreateNewZone(const SiblingCaller& caller, CString& newCode) {
    OutTextBuffer<kestrin::kCodeBufferSize> code;
    const int result = Call<decltype(&KestrinDLLCreateNewZone)>("KestrinDLLCreateNewZone", caller, code.data());
    // Terminate runs even when the call failed or the library is missing; the buffer then still
    // holds its zeroes, and newCode becomes empty.
    code.Terminate();
    newCode = code.Text();
    return result;
}

int EditZone(const SiblingCaller& caller, const char* zoneCode, ZoneRecord& zone) {
    // Zeroing first keeps the caller's old contents from mixing with whatever the library writes.
    zone.Clear();
    return Call<decltype(&KestrinDLLEditZone)>("KestrinDLLEditZone", caller, zoneCode, zone.data());
}

int DeleteZone(const SiblingCaller& caller, const char* zoneCode) {
    return Call<decltype(&KestrinDLLDeleteZone)>("KestrinDLLDeleteZone", caller, zoneCode);
}

int CreateNewLocation(const SiblingCaller& caller, CImageList* images, const ZoneRecord& zone,
                      LocationRecord& location) {
    location.Clear();
    return Call<decltype(&KestrinDLLCreateNewLocation)>("KestrinDLLCreateNewLocation", caller, images, zone.data(),
                                                        location.data());
}

// Unlike CreateNewLocation, the record is not cleared: the library gets the caller's current
// record through a writable pointer.
int EditLocation(const SiblingCaller& caller, CImageList* images, const ZoneRecord& zone, LocationRecord& location) {
    return Call<decltype(&KestrinDLLEditLocation)>("KestrinDLLEditLocation", caller, images, zone.data(),
                                                   location.data());
}

int DeleteLocation(const SiblingCaller& caller, const char* locationId, CImageList* images) {
    // The argument order follows the export, which takes the ID before the image list here but
    // after it in LocationPowerWindows.
    return Call<decltype(&KestrinDLLDeleteLocation)>("KestrinDLLDeleteLocation", caller, locationId, images);
}

int GlobalLocationUpdate(const SiblingCaller& caller, CImageList* images, const ZoneRecord& zone,
                         const LocationRecord& location, int wholeZone) {
    return Call<decltype(&KestrinDLLGlobalLocationUpdate)>("KestrinDLLGlobalLocationUpdate", caller, images,
                                                           zone.data(), location.data(), wholeZone);
}

int SearchFunctionsForLocation(const SiblingCaller& caller, const char* locationId, CImageList* images) {
    return Call<decltype(&KestrinDLLSearchFunctionsForLocation)>("KestrinDLLSearchFunctionsForLocation", caller,
                                                                 locationId, images);
}

int LocationPowerWindows(const SiblingCaller& caller, CImageList* images, const char* locationId) {
    return Call<decltype(&KestrinDLLLocationPowerWindows)>("KestrinDLLLocationPowerWindows", caller, images, locationId,
                                                           0, 0, 0);
}

int CreateNewFunction(const SiblingCaller& caller, const char* groupCode, CImageList* images) {
    return Call<decltype(&KestrinDLLCreateNewFunction)>("KestrinDLLCreateNewFunction", caller, groupCode, "", images);
}

int EditFunction(const SiblingCaller& caller, const char* groupCode, const char* functionId, CString& description,
                 CImageList* images) {
    OutTextBuffer<kestrin::kFunctionDescriptionSize> text;
    const int result = Call<decltype(&KestrinDLLEditFunction)>("KestrinDLLEditFunction", caller, groupCode, functionId,
                                                               text.data(), images);
    text.Terminate();
    // The text is read after Terminate, so it holds at most the buffer size minus one characters
    // even when the library filled every byte.
    description = text.Text();
    return result;
}

int DeleteFunction(const SiblingCaller& caller, const char* groupCode, const char* functionId,
                   const char* functionName) {
    return Call<decltype(&KestrinDLLDeleteFunction)>("KestrinDLLDeleteFunction", caller, groupCode, functionId,
                                                     functionName);
}

int GlobalFunctionUpdate(const SiblingCaller& caller, const char* groupCode, const char* functionId, CImageList* images,
                         int allFunctions) {
    return Call<decltype(&KestrinDLLGlobalFunctionUpdate)>("KestrinDLLGlobalFunctionUpdate", caller, groupCode,
                                                           functionId, images, allFunctions);
}

int CreateNewFunctionGroup(const SiblingCaller& caller) {
    OutTextBuffer<kestrin::kCodeBufferSize> code;
    const int result =
        Call<decltype(&KestrinDLLCreateNewFunctionGroup)>("KestrinDLLCreateNewFunctionGroup", caller, code.data());
    code.Terminate();
    return result;
}

int EditFunctionGroup(const SiblingCaller& caller, const char* groupCode, FunctionGroupRecord& group) {
    group.Clear();
    return Call<decltype(&KestrinDLLEditFunctionGroup)>("KestrinDLLEditFunctionGroup", caller, groupCode, group.data());
}

int DeleteFunctionGroup(const SiblingCaller& caller, const char* groupCode) {
    return Call<decltype(&KestrinDLLDeleteFunctionGroup)>("KestrinDLLDeleteFunctionGroup", caller, groupCode);
}

int CreateNewLookupTable(const SiblingCaller& caller, CImageList* images) {
    return Call<decltype(&KestrinDLLCreateNewLookupTable)>("KestrinDLLCreateNewLookupTable", caller, images);
}

int EditLookupTable(const SiblingCaller& caller, const char* tableId, CImageList* images, CString& description) {
    OutTextBuffer<kestrin::kLookupDescriptionSize> text;
    const int result =
        Call<decltype(&KestrinDLLEditLookupTable)>("KestrinDLLEditLookupTable", caller, tableId, images, text.data());
    text.Terminate();
    description = text.Text();
    return result;
}

int DeleteLookupTable(const SiblingCaller& caller, const char* tableId, CImageList* images) {
    return Call<decltype(&KestrinDLLDeleteLookupTable)>("KestrinDLLDeleteLookupTable", caller, tableId, images);
}

int MapCalibration(const SiblingCaller& caller, double& longitude, double& latitude) {
    // Working on copies is what keeps the caller's values when the result is 0, whatever the
    // library wrote into them.
    double newLongitude = longitude;
    double newLatitude = latitude;
    const int result =
        Call<decltype(&KestrinDLLMapCalibration)>("KestrinDLLMapCalibration", caller, &newLongitude, &newLatitude, 1);
    if (result) {
        longitude = newLongitude;
        latitude = newLatitude;
    }
    return result;
}

}  // namespace kestrin_call
