#include "storage/loggerdata/channel_swap.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/cfile_exception.h"
#include "classlib/clock.h"
#include "storage/files/file_helpers.h"
#include "storage/files/rename_journal.h"
#include "storage/locations/location_rules.h"
#include "storage/loggerdata/channel_swap_record.h"
#include "storage/loggerdata/local_seconds.h"

namespace {

constexpr size_t kSwapNameLength = 12;
constexpr size_t kExtensionStart = 9;
// How many "_2", "_3", ... are tried when backup folders of the same second exist.
constexpr int kBackupNameTries = 100;

constexpr char kBackupPathMessage[] = "Unable to create backup path:\n\n%s\n\nSWAP WAS NOT PERFORMED";
constexpr char kLeftoverMessage[] =
    "The location folder still holds a file of an interrupted swap:\n\n%s\n\nRestore the data files from "
    "the backup of that swap first.\n\nSWAP WAS NOT PERFORMED";
constexpr char kUnsettledMessage[] =
    "The location folder holds the record of an interrupted swap that could not be settled:\n\n%s\n\nClose "
    "what holds the location's data files open and try again, or restore the data files from the backup of "
    "that swap.\n\nSWAP WAS NOT PERFORMED";
constexpr char kCopyMessage[] = "Unable to copy file to:\n\n%s\n\nSWAP WAS NOT PERFORMED";
constexpr char kRecordMessage[] = "Unable to write the record of the swap:\n\n%s\n\nSWAP WAS NOT PERFORMED";
constexpr char kSetAsideSuffix[] = "-not-applied";
constexpr char kRenameUndoneMessage[] =
    "File Rename Error:\n\n%s\nto\n%s\n\nThe files renamed before were given their names back.\n\nSWAP WAS NOT "
    "PERFORMED";
constexpr char kRenameMessage[] =
    "File Rename Error:\n\n%s\nto\n%s\n\n*** IMPORTANT ***\n\nMANUALLY RESTORE THE DATA FILES FROM:\n\n%s\n\nBACK "
    "INTO:\n\n%s";

// One planned rename.
struct Rename {
    CString from;
    CString to;
};

CString Formatted(const char* format, const char* a) {
    CString text;
    text.Format(format, a);
    return text;
}

bool IsVariantName(const CString& name) { return name[0] == 'V' || name[0] == 'v'; }

// The two characters that open the extension, as upper case.
std::string ChannelPart(const CString& name) {
    std::string part = std::string(name).substr(kExtensionStart, 2);
    for (char& ch : part) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return part;
}

std::string Upper(const CString& name) {
    std::string upper(name);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

CString WithChannelPart(const CString& name, const char* part) {
    std::string renamed(name);
    renamed.replace(kExtensionStart, 2, part);
    return CString(renamed.c_str());
}

// Makes the location folder and a backup folder in it that no other swap uses; false when
// either cannot be made.
bool MakeBackupFolder(const CString& locationFolder, CString& backup) {
    CString folder = locationFolder;
    backup = locationFolder + "\\" + SwapBackupName(CurrentClock().NowUtcSeconds());
    if (MakeDirectoryPath(folder) != kFolderMade) return false;
    const CString base = backup;
    for (int i = 2; i <= kBackupNameTries + 1; ++i) {
        if (CreateDirectoryA(backup, nullptr)) return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
        backup.Format("%s_%d", static_cast<const char*>(base), i);
    }
    backup = base;
    return false;
}

// Copies a data file into the backup folder and puts the copy on the disk.
bool CopyIntoBackup(const CString& from, const CString& to) {
    try {
        return (CopyFileClearReadOnly(from, to) & 0xFF) == 0 && FlushFileToDisk(to);
    } catch (const CFileException&) {
        return false;  // copied, but still read-only: it would not be a copy to restore from
    }
}

bool MoveWrittenThrough(const char* from, const char* to) { return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0; }

// The renames of the three passes, planned from the data file names of the folder (sorted, as
// SwapDataFileNames gives them): channel 1 to "XX", channel 2 to "01", the former channel 1 to
// "02". Names that begin with 'V' or 'v', and other channels, keep their names.
std::vector<Rename> SwapPlan(const std::vector<CString>& names) {
    std::vector<Rename> plan;
    std::vector<Rename> third;
    for (const char* channel : {"01", "02"}) {
        for (const CString& name : names) {
            if (IsVariantName(name) || ChannelPart(name) != channel) continue;
            if (channel[1] == '1') {
                plan.push_back({name, WithChannelPart(name, "XX")});
                third.push_back({plan.back().to, WithChannelPart(name, "02")});
            } else {
                plan.push_back({name, WithChannelPart(name, "01")});
            }
        }
    }
    plan.insert(plan.end(), third.begin(), third.end());
    return plan;
}

std::optional<uint64_t> IndexOfFile(const char* path) {
    const HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<uint64_t> index = FileIndexOf(file);
    CloseHandle(file);
    return index;
}

// The record of a swap about to rename: the backup folder and every file the plan renames first
// (channels 1 and 2), with its index. None when an index cannot be read.
std::optional<channelswap::SwapRecord> RecordOf(const CString& folder, const CString& backup,
                                                const std::vector<Rename>& plan) {
    channelswap::SwapRecord record;
    const int slash = backup.ReverseFind('\\');
    record.backupFolder = backup.Mid(slash + 1).str();
    for (const Rename& step : plan) {
        if (ChannelPart(step.from) == "XX") continue;  // the third pass renames files named before
        const std::optional<uint64_t> index = IndexOfFile(folder + "\\" + step.from);
        if (!index) return std::nullopt;
        record.files.push_back({step.from.str(), *index});
    }
    return record;
}

// Makes the record (never over one that is there), writes it whole, flushes it and holds it,
// shared with no one; none when any of it failed (nothing is left).
HANDLE WriteSwapRecord(const CString& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return INVALID_HANDLE_VALUE;
    const HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size() &&
        FlushFileBuffers(file)) {
        return file;
    }
    CloseHandle(file);
    DeleteFileA(path);
    return INVALID_HANDLE_VALUE;
}

CString RecordPath(const CString& folder) { return folder + "\\" + channelswap::kSwapRecordName; }

// Sets a record that is no swap's aside under the first free "-not-applied" name.
bool SetRecordAside(const CString& path) {
    for (int n = 1; n <= kBackupNameTries; ++n) {
        CString aside = path + kSetAsideSuffix;
        if (n > 1) aside.AppendFormat("-%d", n);
        if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

// How many renames of the plan the swap of `record` made, from the file each involved name holds
// now (its index, or none when no file has the name); none when the folder fits no number of them.
std::optional<size_t> RenamesMade(const channelswap::SwapRecord& record, const std::vector<Rename>& plan,
                                  const std::map<std::string, std::optional<uint64_t>>& now) {
    std::map<std::string, std::optional<uint64_t>> state;
    for (const auto& [name, index] : now) state[name] = std::nullopt;
    for (const channelswap::SwapFile& file : record.files) state[Upper(file.name.c_str())] = file.index;
    for (size_t made = 0;; ++made) {
        if (state == now) return made;
        if (made == plan.size()) return std::nullopt;
        std::optional<uint64_t>& from = state[Upper(plan[made].from)];
        state[Upper(plan[made].to)] = from;
        from.reset();
    }
}

}  // namespace

ChannelSwapSettled SettleChannelSwap(const char* locationFolder, const FileRenamer& given) {
    const FileRenamer rename = given ? given : FileRenamer(MoveWrittenThrough);
    const CString folder(locationFolder ? locationFolder : "");
    const CString path = RecordPath(folder);
    const HANDLE held = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ChannelSwapSettled::kNothing
                                                                              : ChannelSwapSettled::kBlocked;
    }
    std::vector<uint8_t> bytes(channelswap::MostSwapRecordBytes() + 1);
    DWORD read = 0;
    const bool whole = ReadFile(held, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) != 0;
    CloseHandle(held);
    if (!whole) return ChannelSwapSettled::kBlocked;
    bytes.resize(read);
    const std::optional<channelswap::SwapRecord> record = channelswap::DecodeSwapRecord(bytes);
    if (!record) {
        // Cut short, it was being written: nothing was renamed before it was on the disk whole.
        if (channelswap::IsCutShortSwapRecord(bytes)) {
            return DeleteFileA(path) ? ChannelSwapSettled::kRolledBack : ChannelSwapSettled::kBlocked;
        }
        return SetRecordAside(path) ? ChannelSwapSettled::kSetAside : ChannelSwapSettled::kBlocked;
    }
    std::vector<CString> names;
    for (const channelswap::SwapFile& file : record->files) names.emplace_back(file.name.c_str());
    const std::vector<Rename> plan = SwapPlan(names);
    std::map<std::string, std::optional<uint64_t>> now;
    for (const Rename& step : plan) {
        for (const CString* name : {&step.from, &step.to}) {
            const CString at = folder + "\\" + *name;
            std::optional<uint64_t> index = IndexOfFile(at);
            if (!index && GetFileAttributesA(at) != INVALID_FILE_ATTRIBUTES) return ChannelSwapSettled::kBlocked;
            now[Upper(*name)] = index;
        }
    }
    const std::optional<size_t> made = RenamesMade(*record, plan, now);
    if (!made) return SetRecordAside(path) ? ChannelSwapSettled::kSetAside : ChannelSwapSettled::kBlocked;
    const bool completed = *made == plan.size();
    for (size_t step = completed ? 0 : *made; step-- > 0;) {
        if (!rename(folder + "\\" + plan[step].to, folder + "\\" + plan[step].from))
            return ChannelSwapSettled::kBlocked;
    }
    if (!DeleteFileA(path)) return ChannelSwapSettled::kBlocked;
    return completed ? ChannelSwapSettled::kCompleted : ChannelSwapSettled::kRolledBack;
}

std::vector<CString> SwapDataFileNames(const char* folder) {
    std::vector<CString> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(CString(folder) + "\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsSwapDataFileName(found.cFileName)) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return names;
}

bool IsSwapDataFileName(const char* name) {
    return name && std::strlen(name) == kSwapNameLength && name[kExtensionStart - 1] == '.';
}

CString SwapBackupName(int64_t utcSeconds) {
    CivilTime t;
    BreakDown(utcSeconds, t);
    CString name;
    name.Format("12swapbackup_%02d%02d%02d%02d%02d%02d", t.hour, t.minute, t.second, t.day, t.month, t.year % 100);
    return name;
}

ChannelSwapOutcome SwapDataChannels(const char* locationId, const FileRenamer& given) {
    const FileRenamer rename = given ? given : FileRenamer(MoveWrittenThrough);
    ChannelSwapOutcome outcome;
    CString folder;
    if (!DataLocationFolderPath(nullptr, nullptr, locationId, folder)) {
        // No folder for such an ID: nothing is made anywhere else instead.
        outcome.message = Formatted(kBackupPathMessage, SwapBackupName(CurrentClock().NowUtcSeconds()));
        return outcome;
    }
    if (SettleChannelSwap(folder, rename) == ChannelSwapSettled::kBlocked) {
        outcome.message = Formatted(kUnsettledMessage, RecordPath(folder));
        return outcome;
    }
    std::vector<CString> names = SwapDataFileNames(folder);
    for (const CString& name : names) {
        if (!IsVariantName(name) && ChannelPart(name) == "XX") {
            outcome.message = Formatted(kLeftoverMessage, folder + "\\" + name);
            return outcome;
        }
    }

    CString backup;
    if (!MakeBackupFolder(folder, backup)) {
        outcome.message = Formatted(kBackupPathMessage, backup);
        return outcome;
    }
    outcome.backupFolder = backup;
    for (const CString& name : names) {
        CString upper = name;
        const CString target = backup + "\\" + upper.MakeUpper();
        if (!CopyIntoBackup(folder + "\\" + name, target)) {
            outcome.status = ChannelSwapStatus::kBackupFailed;
            outcome.message = Formatted(kCopyMessage, target);
            return outcome;
        }
    }

    // The renames of the three passes, planned from the names listed before the first, behind
    // the record that lets a stopped swap be settled.
    const std::vector<Rename> plan = SwapPlan(names);
    const std::optional<channelswap::SwapRecord> record = RecordOf(folder, backup, plan);
    const CString recordPath = RecordPath(folder);
    const HANDLE held =
        record ? WriteSwapRecord(recordPath, channelswap::EncodeSwapRecord(*record)) : INVALID_HANDLE_VALUE;
    if (held == INVALID_HANDLE_VALUE) {
        outcome.status = ChannelSwapStatus::kBackupFailed;
        outcome.message = Formatted(kRecordMessage, recordPath);
        return outcome;
    }

    RenameJournal journal(folder, rename);
    for (const Rename& step : plan) {
        if (journal.Rename(step.from, step.to)) continue;
        // Put back what was renamed, last first; whatever stays renamed is named in the text, and
        // the record stays for a settle to put it back.
        journal.Undo();
        const std::vector<CString> stranded = journal.Stranded();
        CloseHandle(held);
        if (stranded.empty()) DeleteFileA(recordPath);
        const CString from = journal.Path(step.from);
        const CString to = journal.Path(step.to);
        if (stranded.empty()) {
            outcome.status = ChannelSwapStatus::kRenameFailed;
            outcome.message.Format(kRenameUndoneMessage, static_cast<const char*>(from), static_cast<const char*>(to));
        } else {
            outcome.status = ChannelSwapStatus::kRestoreFailed;
            outcome.message.Format(kRenameMessage, static_cast<const char*>(from), static_cast<const char*>(to),
                                   static_cast<const char*>(backup), static_cast<const char*>(folder));
            outcome.message += "\n\nFILES NOW UNDER OTHER NAMES:";
            for (const CString& line : stranded) outcome.message += "\n" + line;
        }
        return outcome;
    }
    // A record that will not go now is settled as complete by the next look at the folder.
    CloseHandle(held);
    DeleteFileA(recordPath);
    outcome.status = ChannelSwapStatus::kSwapped;
    return outcome;
}
