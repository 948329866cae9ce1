// The channel swap: exchanges the data files of channels 1 and 2 of a location (the data files
// whose extension begins with "01" and "02") after copying every data file of the location
// folder into a backup folder named after the time. It shows no message: the outcome carries
// the text the swap-channels dialog shows, so the swap can be run and checked on its own.
//
// Before its first rename the swap writes its record "12swaprecord" (rename_plan.h) into
// the location folder and flushes it to the disk, with the backup copies; it holds the record,
// shared with no one, while it renames, and removes it when done. A swap stopped at any moment
// thus leaves either no record (nothing renamed, or every rename made) or a record from which
// SettleChannelSwap finds the renames made and undoes them, or removes the record when every
// rename was made: the files of channels 1 and 2 are then as before the swap or as after it. A
// record that is none of a swap's, or does not fit the files, is set aside as
// "12swaprecord-not-applied". On a volume whose file indexes cannot be trusted, the record names
// the files by name alone and the settle goes by their names (rename_plan.h).
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/cstring.h"
#include "storage/files/rename_journal.h"
#include "storage/files/rename_plan.h"

enum class ChannelSwapStatus {
    kSwapped,         // every pass ran; the backup folder stays
    kNoBackupFolder,  // no folder for the ID, leftovers of an interrupted swap that cannot be
                      // settled, or the backup folder could not be made: nothing was copied or
                      // renamed
    kBackupFailed,    // a copy into the backup folder, or the swap's record, could not be written
                      // and flushed: nothing was renamed
    kRenameFailed,    // a rename failed and every rename done before it was undone
    kRestoreFailed,   // a rename failed and some renames could not be undone (the text says which)
};

struct ChannelSwapOutcome {
    ChannelSwapStatus status = ChannelSwapStatus::kNoBackupFolder;
    CString backupFolder;  // the backup folder made (empty when none was made)
    CString message;       // the error text for the user; empty when swapped
};

// Swaps the channel 1 and 2 data files of the location with this ID (7 characters) in its
// folder below the data folder:
// 1. the backup folder "12swapbackup_" + UTC hour, minute, second, day, month and two-digit year
//    of the clock is made in the location folder ("_2", "_3", ... are added when a folder of
//    that name exists already, so two swaps in one second never share one);
// 2. every data file (IsSwapDataFileName) is copied into it under its upper-cased name;
// 3. the names are collected, then the files of channel 1 ("01?") are renamed "XX?", those of
//    channel 2 ("02?") become "01?", and the former channel 1 files become "02?". Names beginning
//    with 'V' or 'v' keep their names.
// The record of an earlier swap is settled first (SettleChannelSwap); one that cannot be, and a
// folder that still holds "XX?" files without a record, are refused before anything is made. The
// backup copies and the record are flushed to the disk before the first rename. A failed rename
// undoes the renames done before it, in reverse order, and the record goes once they all are. The
// renames go through `rename` (a written-through MoveFileEx that never replaces a file, when none
// is given).
ChannelSwapOutcome SwapDataChannels(const char* locationId, const FileRenamer& rename = {});

// Settles the swap whose record stands in the location folder (no closing backslash), renaming
// through `rename` as SwapDataChannels does. Run by the data sets' listing and by the next swap.
renameplan::Settled SettleChannelSwap(const char* locationFolder, const FileRenamer& rename = {});

// A data file name of the swap: exactly 12 characters with the dot at position 9
// ("????????.???").
bool IsSwapDataFileName(const char* name);
// The data file names of the swap (IsSwapDataFileName) in a folder, sorted without regard to
// case; empty when the folder cannot be read.
std::vector<CString> SwapDataFileNames(const char* folder);

// The backup folder's name for a time in seconds since 1970 UTC, without the "_2" of a second
// swap in the same second.
CString SwapBackupName(int64_t utcSeconds);
