#include "storage/files/rename_plan.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "storage/files/file_helpers.h"

namespace renameplan {

namespace {

constexpr char kSetAsideSuffix[] = "-not-applied";
constexpr int kSetAsideTries = 100;

std::string Upper(const std::string& text) {
    std::string upper(text);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

// What a name holds: nothing, a file that was there before the run (by its index), or a file the
// run made (any file: no file had its name when the record was written).
struct Slot {
    enum Kind { kEmpty, kFile, kMade } kind = kEmpty;
    uint64_t index = 0;
};

// What each name holds; names in upper case.
using Holding = std::map<std::string, Slot>;

// Every name the plan touches, holding nothing.
Holding NamesOf(const RenamePlan& plan) {
    Holding names;
    for (const PlannedFile& file : plan.files) names[Upper(file.name)];
    for (const PlannedRename& rename : plan.renames) {
        names[Upper(rename.from)];
        names[Upper(rename.to)];
    }
    for (const auto* list : {&plan.removeWhenDone, &plan.made}) {
        for (const std::string& name : *list) names[Upper(name)];
    }
    return names;
}

// What the names hold after the first `renamed` renames of the plan, from the files it starts
// with and the files it makes.
Holding After(const RenamePlan& plan, size_t renamed) {
    Holding state = NamesOf(plan);
    for (const PlannedFile& file : plan.files) state[Upper(file.name)] = {Slot::kFile, file.index};
    for (const std::string& name : plan.made) state[Upper(name)] = {Slot::kMade, 0};
    for (size_t i = 0; i < renamed; ++i) {
        Slot& from = state[Upper(plan.renames[i].from)];
        state[Upper(plan.renames[i].to)] = from;
        from = {};
    }
    return state;
}

// Whether the folder holds `state` (by index where the state knows the file and `byName` is
// false, else by name alone), but that any of the names in `removable` may be empty.
bool Holds(const Holding& now, const Holding& state, const std::vector<std::string>& removable, bool byName) {
    for (const auto& [name, slot] : state) {
        const Slot& held = now.at(name);
        const bool same = slot.kind == Slot::kEmpty            ? held.kind == Slot::kEmpty
                          : slot.kind == Slot::kMade || byName ? held.kind != Slot::kEmpty
                                                               : held.kind != Slot::kEmpty && held.index == slot.index;
        if (same) continue;
        const bool mayBeGone =
            held.kind == Slot::kEmpty &&
            std::any_of(removable.begin(), removable.end(), [&](const std::string& r) { return Upper(r) == name; });
        if (!mayBeGone) return false;
    }
    return true;
}

// Removes the named files that still hold what `state` gives them (a file made by the run, or the
// file of that index, or with `byName` any file); false when one stays.
bool RemoveHeld(const CString& folder, const std::vector<std::string>& names, const Holding& state, bool byName) {
    for (const std::string& name : names) {
        const CString path = folder + "\\" + name.c_str();
        const Slot& slot = state.at(Upper(name));
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || slot.kind == Slot::kEmpty) continue;
        if (slot.kind == Slot::kFile && !byName && IndexOfFile(path) != slot.index) continue;
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(path)) return false;
    }
    return true;
}

// The names among `names` that hold a file now.
std::set<std::string> Present(const Holding& now, const std::vector<std::string>& names) {
    std::set<std::string> present;
    for (const std::string& name : names) {
        if (now.at(Upper(name)).kind != Slot::kEmpty) present.insert(Upper(name));
    }
    return present;
}

bool SetAside(const CString& path) {
    for (int n = 1; n <= kSetAsideTries; ++n) {
        CString aside = path + kSetAsideSuffix;
        if (n > 1) aside.AppendFormat("-%d", n);
        if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

// Asks the volume for a file's index: false when the file cannot be opened; else `index` is what
// the volume says (none when it does not say).
bool AskIndex(const char* path, std::optional<uint64_t>& index) {
    const HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    index = FileIndexOf(file);
    CloseHandle(file);
    return true;
}

}  // namespace

std::optional<uint64_t> IndexOfFile(const char* path) {
    std::optional<uint64_t> index;
    return AskIndex(path, index) ? index : std::nullopt;
}

bool IndexesTrusted(const std::vector<CString>& paths) {
    std::set<uint64_t> seen;
    for (const CString& path : paths) {
        const std::optional<uint64_t> first = IndexOfFile(path);
        if (!first || *first == 0 || IndexOfFile(path) != first || !seen.insert(*first).second) return false;
    }
    return true;
}

std::optional<std::vector<PlannedFile>> FilesNow(const CString& folder, const std::vector<CString>& names) {
    std::vector<PlannedFile> files;
    std::vector<CString> paths;
    for (const CString& name : names) {
        paths.push_back(folder + "\\" + name);
        if (GetFileAttributesA(paths.back()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    }
    const bool trusted = IndexesTrusted(paths);
    for (size_t i = 0; i < names.size(); ++i) files.push_back({names[i].str(), trusted ? *IndexOfFile(paths[i]) : 0});
    return files;
}

bool RenameWrittenThrough(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0;
}

bool HeldPlan::Write(const CString& folder, const char* name, const RenamePlan& plan) {
    Leave();
    const std::vector<uint8_t> bytes = EncodeRenamePlan(plan);
    if (bytes.empty()) return false;
    const CString path = folder + "\\" + name;
    const HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(file)) {
        CloseHandle(file);
        DeleteFileA(path);
        return false;
    }
    file_ = file;
    path_ = path;
    return true;
}

bool HeldPlan::Remove() {
    if (!file_) return false;
    Leave();
    return DeleteFileA(path_) != 0;
}

void HeldPlan::Leave() {
    if (file_) CloseHandle(std::exchange(file_, nullptr));
}

Settled SettleRenamePlan(const CString& folder, const char* name, const FileRenamer& given) {
    const FileRenamer rename = given ? given : FileRenamer(RenameWrittenThrough);
    const CString path = folder + "\\" + name;
    // Held while the settle runs: a run that holds its record keeps every settle away.
    const HANDLE held = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Settled::kNothing : Settled::kBlocked;
    }
    std::vector<uint8_t> bytes;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(held, &size) != 0;
    if (read && static_cast<uint64_t>(size.QuadPart) <= MostRenamePlanBytes()) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        read = bytes.empty() ||
               (ReadFile(held, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    CloseHandle(held);
    if (!read) return Settled::kBlocked;
    const std::optional<RenamePlan> plan =
        size.QuadPart <= static_cast<LONGLONG>(MostRenamePlanBytes()) ? DecodeRenamePlan(bytes) : std::nullopt;
    if (!plan) {
        // Cut short, it was being written: nothing was renamed before it was on the disk whole.
        if (size.QuadPart <= static_cast<LONGLONG>(MostRenamePlanBytes()) && IsCutShortRenamePlan(bytes)) {
            return DeleteFileA(path) ? Settled::kRolledBack : Settled::kBlocked;
        }
        return SetAside(path) ? Settled::kSetAside : Settled::kBlocked;
    }

    Holding now = NamesOf(*plan);
    std::vector<CString> present = {path};
    for (auto& [upper, slot] : now) {
        const CString at = folder + "\\" + upper.c_str();
        if (GetFileAttributesA(at) == INVALID_FILE_ATTRIBUTES) continue;
        // A file that is there but cannot be opened cannot be told by index nor moved.
        std::optional<uint64_t> index;
        if (!AskIndex(at, index)) return Settled::kBlocked;
        present.push_back(at);
        slot = {Slot::kFile, index.value_or(0)};
    }
    const size_t total = plan->renames.size();
    // Short of the end, the files the run makes may not be made yet, or gone already with a run
    // that undid its renames; at the end, what goes when done may be gone already.
    const auto removable = [&](size_t k) -> const std::vector<std::string>& {
        return k == total ? plan->removeWhenDone : plan->made;
    };
    std::optional<size_t> renamed;
    const bool indexed =
        std::any_of(plan->files.begin(), plan->files.end(), [](const PlannedFile& file) { return file.index != 0; });
    if (indexed && IndexesTrusted(present)) {
        for (size_t k = 0; k <= total && !renamed; ++k) {
            if (Holds(now, After(*plan, k), removable(k), false)) renamed = k;
        }
    }
    const bool byName = !renamed;
    if (byName) {
        // Known by name alone: every step the names fit must call for the same changes, which only
        // the start and the end can (no rename to undo), with the same files to remove.
        std::vector<size_t> fits;
        for (size_t k = 0; k <= total; ++k) {
            if (Holds(now, After(*plan, k), removable(k), true)) fits.push_back(k);
        }
        if (fits.empty()) return SetAside(path) ? Settled::kSetAside : Settled::kBlocked;
        const auto removes = [&](size_t k) { return Present(now, removable(k)); };
        for (size_t k : fits) {
            const bool same = k == fits.front() ||
                              ((k == 0 || k == total) && (fits.front() == 0) && removes(k) == removes(fits.front()));
            if (!same) return Settled::kUndecided;
        }
        renamed = fits.front();
    }

    if (*renamed == total) {
        if (!RemoveHeld(folder, plan->removeWhenDone, After(*plan, total), byName)) return Settled::kBlocked;
        return DeleteFileA(path) ? Settled::kCompleted : Settled::kBlocked;
    }
    for (size_t step = *renamed; step-- > 0;) {
        if (!rename(folder + "\\" + plan->renames[step].to.c_str(), folder + "\\" + plan->renames[step].from.c_str())) {
            return Settled::kBlocked;
        }
    }
    if (!RemoveHeld(folder, plan->made, After(*plan, 0), byName)) return Settled::kBlocked;
    return DeleteFileA(path) ? Settled::kRolledBack : Settled::kBlocked;
}

}  // namespace renameplan
