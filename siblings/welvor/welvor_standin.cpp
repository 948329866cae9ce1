// The stand-in of welvor.dll: each function logs its call (siblings/standin/standin_log.h) and
// returns the result that the configuration folder gives it (siblings/standin/standin_config.h).
// The wizards change nothing on the site, and the stand-in shows no dialog of its own. A string
// object passed by value is the stand-in's to release: it takes it over before anything else.
#include <windows.h>

#include "siblings/standin/standin_call.h"
#include "siblings/welvor/welvor_api.h"

namespace {

SiblingCallHead Head(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database) {
    return SiblingCallHead{parent, context, rights, database};
}

int LogWizard(const char* function, const SiblingCallHead& head, CImageList* images, int reserved,
              const char* locationId, const int* advanced) {
    StandInCall call(function, head);
    call.log.Pointer("images", images).Int("reserved", reserved).Text("id", locationId);
    if (advanced) call.log.Int("advanced", *advanced);
    return call.Finish();
}

}  // namespace

extern "C" {

int __stdcall WelvorWizardDownload(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                   CImageList* images, int reserved, const char* locationId) {
    return RunStandIn([&] {
        return LogWizard("WelvorWizardDownload", Head(parent, context, rights, database), images, reserved, locationId,
                         nullptr);
    });
}

int __stdcall WelvorWizardUpload(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                 CImageList* images, int reserved, const char* locationId) {
    return RunStandIn([&] {
        return LogWizard("WelvorWizardUpload", Head(parent, context, rights, database), images, reserved, locationId,
                         nullptr);
    });
}

int __stdcall WelvorAdvancedDownload(CWnd* parent, HostContext* context, const uint8_t* rights, HostDatabase* database,
                                     CImageList* images, int reserved, const char* locationId, int advanced) {
    return RunStandIn([&] {
        return LogWizard("WelvorAdvancedDownload", Head(parent, context, rights, database), images, reserved,
                         locationId, &advanced);
    });
}

int __stdcall WelvorDisplayLastKnownParams(CWnd* parent, HostContext* context, const uint8_t* rights,
                                           HostDatabase* database, CImageList* images, CStringByValue locationId) {
    const CString id = CString::TakeOver(locationId);
    return RunStandIn([&] {
        StandInCall call("WelvorDisplayLastKnownParams", Head(parent, context, rights, database));
        call.log.Pointer("images", images).Text("id", id);
        return call.Finish();
    });
}

int __stdcall WelvorDisplayParamsFromDataHeaderFile(CWnd* parent, HostContext* context, const uint8_t* rights,
                                                    HostDatabase* database, CImageList* images,
                                                    CStringByValue headerPath, int reserved) {
    const CString header = CString::TakeOver(headerPath);
    return RunStandIn([&] {
        StandInCall call("WelvorDisplayParamsFromDataHeaderFile", Head(parent, context, rights, database));
        call.log.Pointer("images", images).Text("header", header).Int("reserved", reserved);
        return call.Finish();
    });
}

}  // extern "C"
