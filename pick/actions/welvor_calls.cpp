/*
 * Gives each welvor.dll function that the pick dialogs use its own typed wrapper. Every wrapper
 * goes through Call, which hands WelvorLibrary(), the export name, the caller and the arguments to
 * CallSibling, typed by the declaration in welvor_api.h. Each wrapper returns whatever CallSibling
 * returns.
 */
#include "pick/actions/welvor_calls.h"

#include "siblings/welvor/welvor_api.h"

namespace welvor_call {

namespace {

// The function type is decltype of the declaration in welvor_api.h. The name string is the only
// link to the export, so the two must be spelled alike. The arguments are taken by value, so a
// CString argument is copied into the call.
template <typename Function, typename... Args>
int Call(const char* name, const SiblingCaller& caller, Args... args) {
    return CallSibling<Function>(WelvorLibrary(), name, caller, args...);
}

}  // namespace

int WizardDownload(const SiblingCaller& caller, CImageList* images, const char* locationId) {
    return Call<decltype(&WelvorWizardDownload)>("WelvorWizardDownload", caller, images, 0, locationId);
}

int WizardUpload(const SiblingCaller& caller, CImageList* images, const char* locationId) {
    return Call<decltype(&WelvorWizardUpload)>("WelvorWizardUpload", caller, images, 0, locationId);
}

int AdvancedDownload(const SiblingCaller& caller, CImageList* images, const char* locationId, int advanced) {
    return Call<decltype(&WelvorAdvancedDownload)>("WelvorAdvancedDownload", caller, images, 0, locationId, advanced);
}

int DisplayLastKnownParams(const SiblingCaller& caller, CImageList* images, const CString& locationId) {
    return Call<decltype(&WelvorDisplayLastKnownParams)>("WelvorDisplayLastKnownParams", caller, images, locationId);
}

int DisplayParamsFromDataHeaderFile(const SiblingCaller& caller, CImageList* images, const CString& headerPath) {
    return Call<decltype(&WelvorDisplayParamsFromDataHeaderFile)>("WelvorDisplayParamsFromDataHeaderFile", caller,
                                                                  images, headerPath, 0);
}

}  // namespace welvor_call
