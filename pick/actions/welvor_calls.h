// The calls of the pick dialogs and the data-file properties dialog into welvor.dll, one
// typed wrapper per function, with the head of the open call and the calling dialog disabled
// while it runs (SiblingCaller). The callers ignore every result.
#pragma once

#include "classlib/cstring.h"
#include "pick/actions/sibling_call.h"

class CImageList;

namespace welvor_call {

// locationId: the 7-character ID, or null when no location is chosen.
int WizardDownload(const SiblingCaller& caller, CImageList* images, const char* locationId);
int WizardUpload(const SiblingCaller& caller, CImageList* images, const char* locationId);
int AdvancedDownload(const SiblingCaller& caller, CImageList* images, const char* locationId, int advanced);
int DisplayLastKnownParams(const SiblingCaller& caller, CImageList* images, const CString& locationId);
// caller.dialog is the data-file properties dialog, which is also the head's parent.
int DisplayParamsFromDataHeaderFile(const SiblingCaller& caller, CImageList* images, const CString& headerPath);

}  // namespace welvor_call
