// The library's exports as a host calls them: the table of the eleven exports with the shape
// of their argument lists, loading dorvane.dll, and one call of an export with the host's
// objects in the export's argument order (standard calling convention).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "classlib/cstring.h"
#include "storage/datasets/view_options.h"

class CWnd;
class HostObjects;

// The argument lists of the exports.
enum class ExportShape {
    Version,             // ()
    Configuration,       // parent, context, rights, reserved, database, image list, office, reserved, mode
    ViewDataSelect,      // parent, context, rights, database, image list, office, mode, result, options, 4 switches
    InitialiseDatabase,  // context, rights, database
    CaptionPick,         // parent, context, rights, caption, database, image list, office, folder, mode, texts
};

struct ExportInfo {
    const char* name;
    ExportShape shape;
    const char* caption;  // the caption passed when none is given
    bool readsMode;       // the mode argument is read (in and out), not only written
};

std::span<const ExportInfo> Exports();
// The export of that name (case-insensitive), or null.
const ExportInfo* FindExport(std::string_view name);

struct CallInput {
    int32_t mode = 0;                        // the view mode passed in
    std::string caption;                     // empty: the export's own default
    std::optional<std::string> folder;       // none: a null folder (the data folder of the settings)
    int32_t dataSwitches[4] = {1, 1, 1, 1};  // the data view's tab and load-dialog switches
    ViewOptions viewOptions;                 // the data view's options record passed in
};

struct CallOutput {
    int result = 0;
    int32_t mode = 0;         // the mode after the call
    std::string versionText;  // DorvaneDLLGetVersion
    CString dataPath;         // DorvaneDLLViewDataSelect
    int32_t dataIcon = 0;
    int32_t dataFlags = 0;
    ViewOptions viewOptions;  // as the data view gave it back
};

// dorvane.dll, loaded from a path and freed with the object.
class DorvaneLibrary {
public:
    DorvaneLibrary() = default;
    ~DorvaneLibrary();
    DorvaneLibrary(const DorvaneLibrary&) = delete;
    DorvaneLibrary& operator=(const DorvaneLibrary&) = delete;

    bool Load(const std::string& path, std::string& error);
    // The export's address, or null.
    FARPROC Find(const char* name) const;

private:
    HMODULE module_ = nullptr;
};

// Calls the export at `function` with the host's objects: the database object, the context,
// the rights table and the result texts of `host`, the parent window, no image list and no
// office table (the library builds both), and for the data view the input's options record and
// switches. Fills `output`.
void CallExport(const ExportInfo& info, FARPROC function, HostObjects& host, CWnd* parent, const CallInput& input,
                CallOutput& output);
