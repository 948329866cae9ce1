/*
 * Finds, loads and unloads the sibling libraries by file name. Load tries the search folders in
 * order and keeps the first file that loads: the override when one is set, otherwise this module's
 * folder and then the host executable's. Function loads on demand and shows an error box when the
 * library or the function is missing. ScopedSiblingFolders swaps the override for its lifetime,
 * unloading both libraries on entry and on exit, so the next call loads from the folders then in
 * force.
 */
#include "pick/actions/sibling_library.h"

#include <optional>

#include "siblings/kestrin/kestrin_api.h"
#include "siblings/welvor/welvor_api.h"
#include "storage/hostside/error_box.h"

namespace {

// Unset means the default folders are used. Set, even to an empty list, means only those folders
// are searched, so an empty list makes every Load fail.
std::optional<std::vector<std::string>>& FolderOverride() {
    static std::optional<std::vector<std::string>> folders;
    return folders;
}

std::string FolderOfModule(HMODULE module) {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // A failed or truncated path, or one without a slash, yields an empty folder that callers
    // skip.
    if (length == 0 || length >= MAX_PATH) return std::string();
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

HMODULE ModuleOfThisCode() {
    HMODULE module = nullptr;
    // The address of this function identifies the module holding this code, not the host
    // executable. An unchanged reference count means no FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleOfThisCode), &module);
    return module;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::vector<std::string> SiblingSearchFolders() {
    return FolderOverride() ? *FolderOverride() : DefaultSiblingSearchFolders();
}

std::vector<std::string> DefaultSiblingSearchFolders() {
    std::vector<std::string> folders;
    const std::string own = FolderOfModule(ModuleOfThisCode());
    if (!own.empty()) folders.push_back(own);
    const std::string host = FolderOfModule(nullptr);
    // The host folder is added only when it differs from the own folder, ignoring case, so one
    // folder is not searched twice.
    if (!host.empty() && (own.empty() || CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, own.c_str(), -1,
                                                        host.c_str(), -1) != CSTR_EQUAL)) {
        folders.push_back(host);
    }
    return folders;
}

bool SiblingLibrary::Load() {
    // A loaded library is kept without searching the folders again; only Unload makes the next
    // Load search.
    if (module_) return true;
    for (const std::string& folder : SiblingSearchFolders()) {
        if (folder.empty()) continue;
        const std::string path = folder + "\\" + fileName_;
        if (!IsFile(path)) continue;
        // The full path, with the library's own folder searched for what it needs in turn.
        module_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module_) {
            path_ = path;
            return true;
        }
    }
    return false;
}

FARPROC SiblingLibrary::Function(const char* name, HWND owner) {
    if (!Load()) {
        ErrorBox(owner, "%s could not be loaded, so %s cannot be called.", fileName_, name);
        return nullptr;
    }
    FARPROC function = GetProcAddress(module_, name);
    if (!function) ErrorBox(owner, "%s has no function %s.", fileName_, name);
    return function;
}

void SiblingLibrary::Unload() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    path_.clear();
}

SiblingLibrary& KestrinLibrary() {
    static SiblingLibrary library(kestrin::kLibrary);
    return library;
}

SiblingLibrary& WelvorLibrary() {
    static SiblingLibrary library(welvor::kLibrary);
    return library;
}

ScopedSiblingFolders::ScopedSiblingFolders(std::vector<std::string> folders)
    : previous_(FolderOverride().value_or(std::vector<std::string>())), hadPrevious_(FolderOverride().has_value()) {
    KestrinLibrary().Unload();
    WelvorLibrary().Unload();
    FolderOverride() = std::move(folders);
}

ScopedSiblingFolders::~ScopedSiblingFolders() {
    KestrinLibrary().Unload();
    WelvorLibrary().Unload();
    if (hadPrevious_) {
        FolderOverride() = previous_;
    } else {
        FolderOverride().reset();
    }
}
