// CrashModel: the files a power cut at any moment of a recorded run can leave on the disk. The
// disk keeps what was flushed; of the rest, changes to names and lengths (creations, length
// changes, renames, deletions, copies, folders) land in the order they were made, while each
// write that no flush of its file has covered may be there whole, not at all, or in part, each of
// its 512-byte sectors on its own; a file grown by a write that did not land holds zeros there.
// The model replays the changes recorded with their bytes (WriteCut::RecordWithData) over the
// files the run started from, and gives each distinct state once: every one where a moment has
// few unflushed sectors, a chosen and sampled few thousand where it has many. Pure: files are
// bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "testing/write_cut.h"

namespace testkit {

// How many states to try at one moment of the run.
struct CrashLimits {
    // Every subset of the unflushed sectors is tried where there are at most this many.
    size_t everySubsetUpTo = 10;
    // Where there are more: each write whole or absent, each write cut at each of its sectors from
    // either end, and this many random subsets on top (the same ones on every run).
    size_t sampled = 200;
};

// One state the disk can be left in.
struct CrashState {
    size_t moment = 0;        // changes made before the cut
    FolderSnapshot files;     // the folder's files then, by path relative to it
    std::string description;  // "cut before <change>; 3 of 12 unflushed sectors landed: ..."
};

class CrashModel {
public:
    // The run started from `before` (the files of folder `root`, a full path) and made `changes`
    // through the handles of `opens`. Changes outside `root` are left out.
    CrashModel(std::string root, FolderSnapshot before, std::vector<FileChange> changes, std::vector<FileOpen> opens);

    // Calls `visit` with each distinct state, moment by moment; stops when it returns false. The
    // number of states visited.
    size_t ForEachState(const CrashLimits& limits, const std::function<bool(const CrashState&)>& visit) const;

private:
    std::string root_;
    FolderSnapshot before_;
    std::vector<FileChange> changes_;
    std::vector<FileOpen> opens_;
};

}  // namespace testkit
