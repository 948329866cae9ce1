#include "host/commands.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include "host/export_caller.h"
#include "host/view_options_text.h"
#include "host/host_files.h"
#include "host/host_objects.h"
#include "host/host_window.h"
#include "host/result_printer.h"
#include "host/sample_site.h"
#include "host/script_driver.h"
#include "host/sibling_call_log.h"
#include "host/word_table_resource.h"
#include "pick/entry/exports.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kNotStarted = 2;
// The mode passed to exports that read it (zones and locations), and to those that only write
// it (so a mode they did not write shows as -1).
constexpr int32_t kDefaultMode = 1280;
constexpr int32_t kModeNotWritten = -1;

int Problem(const std::string& text, int code) {
    std::fprintf(stderr, "dorvane-host: %s\n", text.c_str());
    return code;
}

std::string LibraryPath() { return JoinPath(ProgramFolder(), "dorvane.dll"); }

}  // namespace

int RunVersion() {
    DorvaneLibrary library;
    std::string error;
    if (!library.Load(LibraryPath(), error)) return Problem(error, kFailed);
    FARPROC function = library.Find("DorvaneDLLGetVersion");
    if (!function) return Problem("dorvane.dll has no DorvaneDLLGetVersion", kFailed);
    const char* text = reinterpret_cast<DorvaneGetVersionFn>(reinterpret_cast<void*>(function))();
    std::printf("dorvane.dll version %s\n", text ? text : "(null)");
    return kDone;
}

int RunSample(const HostCommand& command) {
    std::string text;
    std::string error;
    if (!LoadWordTableResource(text, error)) return Problem(error, kFailed);
    if (!MakeSampleSite(command.folder, text, error)) return Problem(error, kFailed);
    std::printf("sample site made in %s\n", FullPath(command.folder).c_str());
    return kDone;
}

int RunCall(const HostCommand& command) {
    const ExportInfo* info = FindExport(command.exportName);
    if (!info) return Problem("dorvane.dll has no export " + command.exportName, kNotStarted);

    std::string error;
    const std::string site = FullPath(command.site);
    auto host = std::make_unique<HostObjects>();
    if (!host->Load(site, error)) return Problem(error, kNotStarted);

    // The script and the screenshot name files from the folder the host was started in.
    std::unique_ptr<ScriptDriver> driver;
    if (!command.script.empty()) {
        driver = std::make_unique<ScriptDriver>();
        if (!driver->Load(FullPath(command.script), command.screenshot, site, error))
            return Problem(error, kNotStarted);
    } else if (!command.screenshot.empty()) {
        return Problem("--screenshot needs --script: the picture is taken by a script step", kNotStarted);
    }

    DorvaneLibrary library;
    if (!library.Load(LibraryPath(), error)) return Problem(error, kNotStarted);
    FARPROC function = library.Find(info->name);
    if (!function) return Problem(std::string("dorvane.dll has no export ") + info->name, kNotStarted);
    // Word files and the files the library keeps in the current folder belong to the site.
    if (!SetCurrentDirectoryA(site.c_str())) return Problem("cannot make " + site + " the current folder", kNotStarted);

    // A host checks its location database when it starts; the check writes the key lengths
    // into the database object that every later call reads (the data files' folders need them).
    if (info->shape != ExportShape::Version && info->shape != ExportShape::InitialiseDatabase) {
        if (FARPROC check = library.Find("DorvaneDLLInitialiseDatabase")) {
            reinterpret_cast<DorvaneInitialiseDatabaseFn>(reinterpret_cast<void*>(check))(
                &host->Context(), host->Rights(), &host->Database());
        }
    }

    // The stand-in sibling libraries beside the DLL take their configuration from the folder
    // the settings name (else the environment's, else the site's "siblings") and log there.
    const SiblingCallLog siblingLog(UseSiblingsFolder(site, host->Options().siblingsFolder));

    HostMainWindow window;
    if (!window.CreateMain("Dorvane host - " + site)) return Problem("cannot create the main window", kNotStarted);

    CallInput input;
    input.mode = command.mode ? *command.mode : (info->readsMode ? kDefaultMode : kModeNotWritten);
    input.caption = command.caption;
    input.folder = command.pickFolder;
    for (int i = 0; i < 4; ++i) input.dataSwitches[i] = command.dataSwitches[i];
    if (!command.viewOptions.empty() && !ParseViewOptions(command.viewOptions, input.viewOptions, error)) {
        return Problem(error, kNotStarted);
    }
    CallOutput output;
    CallExport(*info, function, *host, &window, input, output);

    PrintCallResult(stdout, *info, output, *host);
    for (const std::string& line : siblingLog.NewLines()) std::printf("sibling: %s\n", line.c_str());
    int code = kDone;
    if (driver) {
        driver->Finish();
        PrintScriptReport(stdout, *driver);
        if (!driver->Problems().empty()) code = kFailed;
    }
    std::fflush(stdout);
    window.DestroyWindow();
    return code;
}
