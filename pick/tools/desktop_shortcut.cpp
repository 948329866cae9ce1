#include "pick/tools/desktop_shortcut.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <string_view>

#include "classlib/com_ptr.h"
#include "ftpkit/ftp_names.h"
#include "storage/files/file_helpers.h"

namespace {

constexpr int kDesktopBuffer = 500;
constexpr int kCurrentFolderBuffer = 300;

// A field the host can read back as one argument: not empty, no blank, quote or control
// character.
bool IsPlainArgument(const char* text) {
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        if (ch <= ' ' || ch == '"' || ch == 0x7F) return false;
    }
    return true;
}

bool IsNameCharacter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

// COM for this thread while the object lives; released only when this object initialised it.
class ComScope {
public:
    ComScope() : result_(::CoInitialize(nullptr)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

std::wstring Wide(const char* text) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

bool SaveLink(const char* linkPath, const char* target, const char* description, const char* folder,
              const char* arguments) {
    ComScope com;
    ComPtr<IShellLinkA> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.OutVoid()))) {
        return false;
    }
    // SetPath answers S_FALSE for a target it cannot find: only a failure code fails.
    if (FAILED(link->SetPath(target)) || FAILED(link->SetDescription(description ? description : "")) ||
        FAILED(link->SetWorkingDirectory(folder)) || FAILED(link->SetArguments(arguments ? arguments : ""))) {
        return false;
    }
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return false;
    // Saved whole under the staged name, on the disk, then renamed over the link: a stop at any
    // moment leaves the shortcut of before (or none) or the new one, never a broken one.
    const CString staged = StagedPathOf(linkPath);
    const std::wstring widePath = Wide(staged);
    const bool placed = !widePath.empty() && SUCCEEDED(file->Save(widePath.c_str(), FALSE)) &&
                        FlushFileToDisk(staged) && ReplaceFileWhenFree(staged, linkPath);
    if (!placed) DeleteFileChecked(staged, true);
    return placed;
}

}  // namespace

bool ShortcutArguments::Format(CString& out) const {
    out.Empty();
    if (!IsPlainArgument(dateText) || !IsPlainArgument(firstId)) return false;
    switch (form) {
    case Form::Location:
        if (!IsPlainArgument(secondId)) return false;
        out.Format("7 %s %s %d %d %d %s", firstId.GetString(), secondId.GetString(), channel, periodType, days,
                   dateText.GetString());
        return true;
    case Form::FunctionInGroup:
        if (!IsPlainArgument(secondId)) return false;
        out.Format("9 %s %s %d %d %s", firstId.GetString(), secondId.GetString(), periodType, days,
                   dateText.GetString());
        return true;
    case Form::Function:
        out.Format("8 %s %d %d %s", firstId.GetString(), periodType, days, dateText.GetString());
        return true;
    }
    return false;
}

CString ShortcutFileName(const char* name) {
    std::string file = name ? name : "";
    for (char& ch : file) {
        if (!IsNameCharacter(ch)) ch = ' ';
    }
    return CString(file);
}

CString ShortcutLinkFileName(const char* name) {
    const CString base = ShortcutFileName(name);
    CString trimmed = base;
    if (trimmed.Trim().IsEmpty()) return CString();
    const CString file = base + ".lnk";
    if (IsDeviceName(std::string_view(file.GetString(), static_cast<size_t>(file.GetLength())))) return CString();
    return file;
}

int CreateDesktopShortcut(CWnd* /*window*/, const char* name, const char* description, const char* arguments) {
    char desktop[kDesktopBuffer] = {};
    if (!::SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) return 0;
    char current[kCurrentFolderBuffer] = {};
    const DWORD currentLength = ::GetCurrentDirectoryA(kCurrentFolderBuffer - 1, current);
    if (currentLength == 0 || currentLength >= kCurrentFolderBuffer - 1) return 0;
    // The host program is this process's executable, wherever the current folder is.
    char target[MAX_PATH] = {};
    const DWORD targetLength = ::GetModuleFileNameA(nullptr, target, MAX_PATH);
    if (targetLength == 0 || targetLength >= MAX_PATH) return 0;

    const CString fileName = ShortcutLinkFileName(name);
    if (fileName.IsEmpty()) return 0;
    CString linkPath;
    linkPath.Format("%s\\%s", desktop, fileName.GetString());
    if (linkPath.GetLength() >= MAX_PATH) return 0;
    return SaveLink(linkPath, target, description, current, arguments) ? 1 : 0;
}
