/*
 * Holds the fixed table of the library's exports. Each entry gives the shape of its argument list,
 * the caption used when none is given, and whether it reads the mode argument. FindExport looks
 * names up in that table. DorvaneLibrary owns the loaded module, and Find resolves an address by
 * the entry's name. CallExport casts that address to the function type of the entry's shape,
 * passes the host's objects in the export's order, and copies what comes back into CallOutput.
 */
#include "host/export_caller.h"

#include <array>
#include <cstring>

#include "host/host_objects.h"
#include "pick/entry/exports.h"

namespace {

// readsMode decides, in RunCall, whether a call without --mode passes 1280 (the export reads it)
// or -1 (it only writes it). An empty caption is used by the shapes that take none.
constexpr std::array kExports{
    ExportInfo{"DorvaneDLLGetVersion", ExportShape::Version, "", false},
    ExportInfo{"DorvaneDLLConfiguration", ExportShape::Configuration, "", true},
    ExportInfo{"DorvaneDLLViewDataSelect", ExportShape::ViewDataSelect, "", true},
    ExportInfo{"DorvaneDLLInitialiseDatabase", ExportShape::InitialiseDatabase, "", false},
    ExportInfo{"DorvaneDLLViewLocationSelect", ExportShape::CaptionPick, "Select a Location", false},
    ExportInfo{"DorvaneDLLViewZoneSelect", ExportShape::CaptionPick, "Select a Zone", false},
    ExportInfo{"DorvaneDLLViewFunctionSelect", ExportShape::CaptionPick, "Select a Function", false},
    ExportInfo{"DorvaneDLLViewDataGenFunctionLocationSelect", ExportShape::CaptionPick, "Select a Location or Function",
               true},
    ExportInfo{"DorvaneDLLFunctionSetLocationSelect", ExportShape::CaptionPick, "Select a Location", false},
    ExportInfo{"DorvaneDLLFunctionSetFunctionSelect", ExportShape::CaptionPick, "Select a Function", false},
    ExportInfo{"DorvaneDLLFunctionSetLookupSelect", ExportShape::CaptionPick, "Select a Lookup Table", false},
};

// The cast goes through void* to turn FARPROC into the shape's function-pointer type. That type
// must match the export's real argument list and calling convention.
template <typename Fn>
Fn As(FARPROC function) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

}  // namespace

std::span<const ExportInfo> Exports() { return kExports; }

const ExportInfo* FindExport(std::string_view name) {
    // Lengths are compared first, so _strnicmp over name.size() cannot accept a prefix.
    // "dorvanedllgetversion" matches, but "DorvaneDLLGet" does not. It also never reads past the
    // end of the string_view.
    for (const ExportInfo& info : kExports) {
        if (name.size() == std::strlen(info.name) && _strnicmp(name.data(), info.name, name.size()) == 0) return &info;
    }
    return nullptr;
}

DorvaneLibrary::~DorvaneLibrary() {
    // The module is freed only if Load got one.
    if (module_) FreeLibrary(module_);
}

bool DorvaneLibrary::Load(const std::string& path, std::string& error) {
    module_ = LoadLibraryA(path.c_str());
    if (!module_) {
        // The Windows error code goes into the reason text.
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

// Null both before a successful Load and for a missing name.
FARPROC DorvaneLibrary::Find(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

void CallExport(const ExportInfo& info, FARPROC function, HostObjects& host, CWnd* parent, const CallInput& input,
                CallOutput& output) {
    const HostContext* context = &host.Context();
    const uint8_t* rights = host.Rights();
    HostDatabase* database = &host.Database();
    // The local copy keeps the caption's buffer alive for the whole call.
    const std::string caption = input.caption.empty() ? std::string(info.caption) : input.caption;
    const char* folder = input.folder ? input.folder->c_str() : nullptr;
    int32_t mode = input.mode;

    switch (info.shape) {
    case ExportShape::Version: {
        const char* text = As<DorvaneGetVersionFn>(function)();
        output.versionText = text ? text : "(null)";
        // 1 when the export gave back text, 0 on a null pointer.
        output.result = text ? 1 : 0;
        break;
    }
    case ExportShape::Configuration:
        output.result = As<DorvaneConfigurationFn>(function)(parent, context, rights, nullptr, database, nullptr,
                                                             nullptr, nullptr, &mode);
        break;
    case ExportShape::ViewDataSelect: {
        // The export writes into this copy, which is then handed back as output.viewOptions.
        ViewOptions viewOptions = input.viewOptions;
        DataPickResult result;
        output.result = As<DorvaneViewDataSelectFn>(function)(
            parent, context, rights, database, nullptr, nullptr, &mode, &result, &viewOptions, input.dataSwitches[0],
            input.dataSwitches[1], input.dataSwitches[2], input.dataSwitches[3]);
        output.viewOptions = viewOptions;
        output.dataPath = result.path;
        output.dataIcon = result.icon;
        output.dataFlags = result.flags;
        break;
    }
    case ExportShape::InitialiseDatabase:
        output.result = As<DorvaneInitialiseDatabaseFn>(function)(context, rights, database);
        break;
    case ExportShape::CaptionPick:
        output.result = As<DorvanePickFn>(function)(parent, context, rights, caption.c_str(), database, nullptr,
                                                    nullptr, folder, &mode, host.Texts());
        break;
    }
    output.mode = mode;
}
