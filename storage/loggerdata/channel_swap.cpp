#include "storage/loggerdata/channel_swap.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "classlib/cfile_exception.h"
#include "classlib/clock.h"
#include "storage/files/file_helpers.h"
#include "storage/files/rename_journal.h"
#include "storage/files/rename_plan.h"
#include "storage/locations/location_rules.h"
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
constexpr char kUndecidedMessage[] =
    "The location folder holds the record of an interrupted swap:\n\n%s\n\nThe files' indexes on this volume "
    "cannot be trusted or are not those of the record, and their names alone do not tell how far that swap went, "
    "so nothing was changed. Restore the data files from the backup of that swap, then remove the record.\n\nSWAP "
    "WAS NOT PERFORMED";
constexpr char kCopyMessage[] = "Unable to copy file to:\n\n%s\n\nSWAP WAS NOT PERFORMED";
constexpr char kRecordMessage[] = "Unable to write the record of the swap:\n\n%s\n\nSWAP WAS NOT PERFORMED";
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

// The swap's record in the location folder (rename_plan.h); no data file has a name of its shape.
constexpr char kSwapRecordName[] = "12swaprecord";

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

}  // namespace

renameplan::Settled SettleChannelSwap(const char* locationFolder, const FileRenamer& rename) {
    return renameplan::SettleRenamePlan(CString(locationFolder ? locationFolder : ""), kSwapRecordName, rename);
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
    const FileRenamer rename = given ? given : FileRenamer(renameplan::RenameWrittenThrough);
    ChannelSwapOutcome outcome;
    CString folder;
    if (!DataLocationFolderPath(nullptr, nullptr, locationId, folder)) {
        // No folder for such an ID: nothing is made anywhere else instead.
        outcome.message = Formatted(kBackupPathMessage, SwapBackupName(CurrentClock().NowUtcSeconds()));
        return outcome;
    }
    const CString recordPath = folder + "\\" + kSwapRecordName;
    if (const renameplan::Settled settled = SettleChannelSwap(folder, rename); renameplan::RecordStands(settled)) {
        outcome.message =
            Formatted(settled == renameplan::Settled::kUndecided ? kUndecidedMessage : kUnsettledMessage, recordPath);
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
    renameplan::RenamePlan record;
    std::vector<CString> moved;
    for (const Rename& step : plan) {
        record.renames.push_back({step.from.str(), step.to.str()});
        if (ChannelPart(step.from) != "XX") moved.push_back(step.from);  // the third pass moves files named before
    }
    const std::optional<std::vector<renameplan::PlannedFile>> files = renameplan::FilesNow(folder, moved);
    renameplan::HeldPlan held;
    if (files) record.files = *files;
    if (!files || !held.Write(folder, kSwapRecordName, record)) {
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
        if (stranded.empty()) held.Remove();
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
    held.Remove();
    outcome.status = ChannelSwapStatus::kSwapped;
    return outcome;
}
