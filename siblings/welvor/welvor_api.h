// The functions of welvor.dll, the suite's logger-parameter library, which runs the download
// and upload wizards and shows logger parameters in its own dialogs. Written once here: the
// product takes each function's type from these declarations (decltype) and finds it by name,
// and the stand-in DLL defines them. Every function uses the standard calling convention,
// returns a 32-bit int (the callers ignore it) and begins with the four head arguments
// (boundary/sibling_call_head.h). A location ID is a zero-terminated text of 7 characters; the
// string objects are passed by value, 4 bytes on the stack: the callee receives a copy of the
// class library's string object (CStringByValue) and releases it.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"
#include "boundary/sibling_call_head.h"

class CImageList;

namespace welvor {
inline constexpr char kLibrary[] = "welvor.dll";
}  // namespace welvor

extern "C" {
// locationId: null when no location is chosen.
int __stdcall WelvorWizardDownload(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                   CImageList* images, int reserved, const char* locationId);
int __stdcall WelvorWizardUpload(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                 CImageList* images, int reserved, const char* locationId);
int __stdcall WelvorAdvancedDownload(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                     CImageList* images, int reserved, const char* locationId, int advanced);
int __stdcall WelvorDisplayLastKnownParams(CWnd* parent, HostContext* context, const uint8_t* rights,
                                           HostDatabase* database, CImageList* images, CStringByValue locationId);
int __stdcall WelvorDisplayParamsFromDataHeaderFile(CWnd* parent, HostContext* context, const uint8_t* rights,
                                                    HostDatabase* database, CImageList* images,
                                                    CStringByValue headerPath, int reserved);
}
