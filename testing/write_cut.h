// WriteCut: stops every change this program makes to its files at a chosen point, as a kill
// there would: the write under way reaches the disk only up to a chosen byte, and nothing after it
// (no later write, length change, flush, rename, deletion, copy or creation) reaches the disk at
// all, while the program runs on as if every call had succeeded. A test records the changes an
// operation makes, then runs it again from the same files stopped before each change and inside
// each write, and reads what it left. It redirects the program's own imports of the file
// functions (its import address table), so it sees every call the program's code makes, the
// class library's included; what system libraries do inside themselves is not seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testkit {

// One change to the files as the program asked for it.
struct FileChange {
    enum class Kind {
        kWrite,     // `size` bytes at `position` of `path`
        kLength,    // `path` cut or grown to `position`
        kFlush,     // `path` written through to the disk (never stopped at: it changes no byte)
        kCreate,    // `path` created, or emptied by its open
        kDelete,    // `path` removed
        kMove,      // `path` renamed to `target` (replacing it when the call asks to)
        kCopy,      // `path` copied to `target`
        kFolder,    // folder `path` created
        kUnfolder,  // folder `path` removed
        kOther,     // attributes or times of `path`
    };
    Kind kind = Kind::kOther;
    std::string path;  // full path, as the program named the file when it opened it
    std::string target;
    uint64_t position = 0;
    uint64_t size = 0;
    // Recorded with data only (WriteCut::RecordWithData): the bytes a write asked for (a copy's
    // source as it stood), and which
    // open (FileOpen::serial) the handle of a write, length change, flush or time change came from.
    std::string data;
    uint32_t open = 0;
};

// A file the program opened while recording with data, and how many changes were recorded before.
struct FileOpen {
    uint32_t serial = 0;
    std::string path;
    size_t changesBefore = 0;
};

// A readable line for a change ("write 12 at 35 of C:\...\a.rec"), for test messages.
std::string Describe(const FileChange& change);
// "write", "length", ... for a kind, and the kind of such a name (kOther for any other text).
const char* NameOf(FileChange::Kind kind);
FileChange::Kind KindNamed(const std::string& name);

// A change to pause at: the `ordinal`th (from 0) change that is not a flush, of `kind` unless
// `anyKind`, to a path that ends with `suffix` (any case; empty: any path), changes to the
// `ignored` paths not counted.
struct ChangeAim {
    bool anyKind = true;
    FileChange::Kind kind = FileChange::Kind::kWrite;
    std::string suffix;
    size_t ordinal = 0;
    std::vector<std::string> ignored;
};
// True when `change` is of the kind and path `aim` counts.
bool Counts(const ChangeAim& aim, const FileChange& change);

class WriteCut {
public:
    // Records every change from now on, stopping none.
    static void Record();
    // The same, keeping each write's bytes and every open (for replaying the changes elsewhere).
    static void RecordWithData();
    // From now on: lets `whole` changes through (flushes are not counted), then `bytes` bytes of
    // the next one when it is a write (none of it when 0, or when it is any other change), and
    // nothing after that. Recording goes on.
    static void StopAt(size_t whole, uint64_t bytes);
    // Ends recording, stopping and pausing: changes reach the disk again (a thread that paused
    // stays blocked). What was recorded.
    static std::vector<FileChange> Off();
    // True once the stop point was reached (what came after it was dropped).
    static bool Stopped();
    // From now on: lets every change through, recording none, up to the change `aim` names; just
    // before that change is made, calls `pause` with it on the thread making it (its own changes
    // go through), then blocks that thread, and any that changes a file after it, for good. A kill
    // test's writer stops itself so, tells its parent where, and waits there to be killed.
    static void PauseAt(const ChangeAim& aim, std::function<void(const FileChange&)> pause);
    // The changes recorded so far.
    static std::vector<FileChange> Recorded();
    // The opens recorded so far (RecordWithData only).
    static std::vector<FileOpen> Opens();
};

// Records (or stops) for the life of the object, and turns the cut off at its end.
class ScopedWriteCut {
public:
    ScopedWriteCut() { WriteCut::Record(); }
    ScopedWriteCut(size_t whole, uint64_t bytes) { WriteCut::StopAt(whole, bytes); }
    ~ScopedWriteCut() { WriteCut::Off(); }
    ScopedWriteCut(const ScopedWriteCut&) = delete;
    ScopedWriteCut& operator=(const ScopedWriteCut&) = delete;
};

// Where to stop inside each change of `changes` for a test that stops an operation at every
// moment: before each change that is not a flush, and inside each write at every byte from 1 up
// to `everyByteUpTo` bytes, then at the last 8 bytes, every `stride`th byte and every byte that
// ends a 4,096-byte page of the file. Each stop is {changes let through whole, bytes of the next},
// with where the next change stands in `changes` (their size when there is none).
struct StopPoint {
    size_t whole = 0;
    uint64_t bytes = 0;
    size_t at = 0;
};
// "stopped before <change>" or "stopped after N bytes of <change>", or "not stopped".
std::string Describe(const StopPoint& point, const std::vector<FileChange>& changes);
std::vector<StopPoint> StopPoints(const std::vector<FileChange>& changes, uint64_t everyByteUpTo = UINT64_MAX,
                                  uint64_t stride = 997);
// Whether the item numbered `index` (from 0) of a long run of checks is this program's to try:
// in a program run as parts (DORVANE_STOP_SHARD=<i>/<n>, see tests/registration.cmake) every nth
// from the ith, so that the parts together try each once; every one otherwise.
bool InThisPart(size_t index);

// The stops of `points` that this program tries (InThisPart).
std::vector<StopPoint> ThisPartOf(std::vector<StopPoint> points);

}  // namespace testkit
