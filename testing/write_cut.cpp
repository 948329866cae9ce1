/*
 * Intercepts the program's own ANSI file calls by rewriting its import table, so each file change
 * can be recorded, cut off at a chosen point, or held at a chosen point. Each Cut* hook builds a
 * FileChange and asks Judge. Under one mutex, Judge records the change; once the stop count is
 * reached it marks the run stopped and has the hook drop the change or pass only part of a write.
 * Every later change is then dropped while the program is told it succeeded. Record,
 * RecordWithData, StopAt and PauseAt set the shared State and raise `watching`; Off lowers it and
 * hands back the changes.
 */
#include "testing/write_cut.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "testing/watchdog.h"

namespace testkit {

namespace {

// The original functions, taken from the import table when it is redirected.
struct Originals {
    // Each pointer stays null until RedirectOnce fills it, either from the import slot it replaces
    // or from kernel32.
    decltype(&::CreateFileA) createFile = nullptr;
    decltype(&::WriteFile) writeFile = nullptr;
    decltype(&::SetEndOfFile) setEndOfFile = nullptr;
    decltype(&::FlushFileBuffers) flushFileBuffers = nullptr;
    decltype(&::DeleteFileA) deleteFile = nullptr;
    decltype(&::MoveFileA) moveFile = nullptr;
    decltype(&::MoveFileExA) moveFileEx = nullptr;
    decltype(&::CopyFileA) copyFile = nullptr;
    decltype(&::SetFileAttributesA) setFileAttributes = nullptr;
    decltype(&::CreateDirectoryA) createDirectory = nullptr;
    decltype(&::RemoveDirectoryA) removeDirectory = nullptr;
    decltype(&::SetFileTime) setFileTime = nullptr;
};

// Every field is read and written only under `mutex`.
struct State {
    std::mutex mutex;
    // While set, each judged change is added to `changes`.
    bool recording = false;
    bool stopping = false;
    // Set by the change at which the stop falls. After that, Judge drops every change.
    bool stopped = false;
    // When set, writes carry their bytes, copies carry the source's bytes, and each open gets a
    // serial.
    bool withData = false;
    size_t whole = 0;    // changes let through whole before the stop
    uint64_t bytes = 0;  // bytes of the next write let through
    size_t counted = 0;  // changes seen that count towards `whole`
    std::vector<FileChange> changes;
    std::map<HANDLE, std::string> paths;  // the file each handle was opened on
    std::map<HANDLE, uint32_t> serials;   // the open each handle came from (with data)
    // Each open is stored with its serial, path and the number of changes recorded before it,
    // which places it among the changes.
    std::vector<FileOpen> opens;
    // Serials start at 1, so 0 from SerialOf means the handle has none.
    uint32_t lastSerial = 0;
    bool pausing = false;  // waiting for the change `aim` names
    bool paused = false;   // that change was reached: every change blocks
    bool inPause = false;  // the pause runs, on `pauseThread`: its changes go through
    DWORD pauseThread = 0;
    ChangeAim aim;
    size_t aimCounted = 0;  // changes the aim counts, seen so far
    // Moved out when the aimed change is reached, so it is called only once.
    std::function<void(const FileChange&)> pause;
};

State& TheState() {
    static State state;
    return state;
}

// True while changes are recorded, stopped or paused at; otherwise every call goes straight
// through, without the look at the file each change takes.
std::atomic<bool> watching{false};

Originals& TheOriginals() {
    static Originals originals;
    return originals;
}

// Makes a name absolute, so the same file reached through different relative names gets one path.
std::string FullPath(const char* name) {
    if (!name) return {};
    char full[MAX_PATH * 2] = {};
    const DWORD n = ::GetFullPathNameA(name, sizeof full, full, nullptr);
    // GetFullPathNameA returns the size it would need when the buffer is too small. In that case,
    // and on failure, the name is kept as given.
    return n > 0 && n < sizeof full ? std::string(full, n) : std::string(name);
}

// What happens to a change: goes through whole, goes through up to `bytes`, or is dropped.
struct Verdict {
    bool active = false;  // recording or stopping
    bool drop = false;
    bool partial = false;
    uint64_t bytes = 0;
};

// While a pause is aimed at: blocks for good once the aimed change is reached (after calling the
// pause with it, whose own changes go through); true when the change was judged so (it is neither
// recorded nor stopped).
bool PauseWhenAimedAt(const FileChange& change) {
    State& state = TheState();
    std::function<void(const FileChange&)> pause;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // With no pause aimed or reached, the change goes on to recording and stopping.
        if (!state.pausing && !state.paused) return false;
        if (state.paused) {
            // Only the thread running the pause gets through. Every other thread falls through to
            // block below.
            if (state.inPause && state.pauseThread == ::GetCurrentThreadId()) return false;
        } else if (Counts(state.aim, change) && state.aimCounted++ == state.aim.ordinal) {
            state.pausing = false;
            state.paused = true;
            state.inPause = true;
            state.pauseThread = ::GetCurrentThreadId();
            pause = std::move(state.pause);
        } else {
            // Before the aim is reached, changes go through unrecorded, because PauseAt cleared
            // recording and stopping.
            return true;
        }
    }
    if (pause) {
        pause(change);
        std::lock_guard<std::mutex> lock(state.mutex);
        state.inPause = false;
    }
    // The thread that reached the aim blocks here after its pause, and so does every other thread.
    // The aimed change itself is never made.
    for (;;) ::Sleep(INFINITE);
}

// Records `change` and says what becomes of it. Flushes never count towards the stop.
Verdict Judge(FileChange change) {
    Verdict verdict;
    // A pause takes precedence over recording and stopping.
    if (PauseWhenAimedAt(change)) return verdict;
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.recording && !state.stopping) return verdict;
    verdict.active = true;
    // Once stopped, changes are dropped without being recorded.
    if (state.stopped) {
        verdict.drop = true;
        return verdict;
    }
    // The change at which the stop falls is recorded too.
    state.changes.push_back(std::move(change));
    if (!state.stopping || state.changes.back().kind == FileChange::Kind::kFlush) return verdict;
    // For example, with whole = 3, counted changes 0, 1 and 2 go through, and change 3 is where
    // the run stops.
    if (state.counted++ < state.whole) return verdict;
    state.stopped = true;
    // For example, with bytes = 5 and a 100-byte write, only 5 bytes go through. With bytes = 0,
    // or a change that is not a write, the change is dropped whole.
    if (state.changes.back().kind == FileChange::Kind::kWrite && state.bytes > 0) {
        verdict.partial = true;
        verdict.bytes = std::min<uint64_t>(state.bytes, state.changes.back().size);
    } else {
        verdict.drop = true;
    }
    return verdict;
}

// Empty for a handle not opened through CutCreateFile.
std::string PathOf(HANDLE file) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.paths.find(file);
    return found == state.paths.end() ? std::string() : found->second;
}

uint32_t SerialOf(HANDLE file) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.serials.find(file);
    return found == state.serials.end() ? 0 : found->second;
}

bool KeepsData() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.withData && (state.recording || state.stopping);
}

// A change made through an open handle, with its open's serial when recording with data.
FileChange ThroughHandle(FileChange::Kind kind, HANDLE file, uint64_t position = 0, uint64_t size = 0) {
    FileChange change{kind, PathOf(file), {}, position, size};
    change.open = SerialOf(file);
    return change;
}

// A move of zero from the current position reads the file pointer. It gives 0 when that fails.
uint64_t PositionOf(HANDLE file) {
    LARGE_INTEGER zero{}, now{};
    return ::SetFilePointerEx(file, zero, &now, FILE_CURRENT) ? static_cast<uint64_t>(now.QuadPart) : 0;
}

// Pipes, consoles and other handles that are not disk files pass through unjudged.
bool IsDisk(HANDLE file) { return ::GetFileType(file) == FILE_TYPE_DISK; }

HANDLE WINAPI CutCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                            DWORD flags, HANDLE templateFile) {
    const Originals& original = TheOriginals();
    // Even while not watching, the path is kept, so a later write through this handle can be named
    // if watching starts meanwhile.
    if (!watching) {
        // The file's name is kept all the same, for the changes made through the handle later.
        const HANDLE handle = original.createFile(name, access, share, security, disposition, flags, templateFile);
        if (handle != INVALID_HANDLE_VALUE) {
            State& state = TheState();
            std::lock_guard<std::mutex> lock(state.mutex);
            state.paths[handle] = FullPath(name);
        }
        return handle;
    }
    // Whether the open will create or empty a file is decided before the open happens, from
    // whether the file exists now.
    const DWORD attributes = name ? ::GetFileAttributesA(name) : INVALID_FILE_ATTRIBUTES;
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // For example, OPEN_ALWAYS on a missing file creates it. On an existing file it only opens,
    // which is not a change and is never judged.
    const bool creates = !exists && disposition != OPEN_EXISTING && disposition != TRUNCATE_EXISTING;
    // CREATE_ALWAYS or TRUNCATE_EXISTING on an existing file empties it.
    const bool empties = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    HANDLE handle = INVALID_HANDLE_VALUE;
    Verdict verdict;
    if (creates || empties) {
        verdict = Judge({FileChange::Kind::kCreate, FullPath(name)});
    }
    if (verdict.drop) {
        // A file the stopped program would create or empty stays as it is: an existing one is
        // opened as it stands, a missing one is not made. That open fails as on a full disk, an
        // error no writer waits out (denied access is tried again for half a minute), since
        // nothing the stopped program does from here on reaches the disk anyway.
        if (exists && disposition != CREATE_NEW) {
            // Opened with OPEN_EXISTING, so the file's contents stay as they are.
            handle = original.createFile(name, access, share, security, OPEN_EXISTING, flags, templateFile);
        } else {
            ::SetLastError(exists ? ERROR_FILE_EXISTS : ERROR_DISK_FULL);
        }
    } else {
        handle = original.createFile(name, access, share, security, disposition, flags, templateFile);
    }
    if (handle != INVALID_HANDLE_VALUE) {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.paths[handle] = FullPath(name);
        // A serial is given only while recording with data. The current change count places this
        // open among the recorded changes.
        if (state.withData && (state.recording || state.stopping)) {
            state.serials[handle] = ++state.lastSerial;
            state.opens.push_back({state.lastSerial, FullPath(name), state.changes.size()});
        }
    }
    return handle;
}

BOOL WINAPI CutWriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    const Originals& original = TheOriginals();
    // Overlapped writes and handles that are not disk files pass through unjudged.
    if (!watching || overlapped || !IsDisk(file)) return original.writeFile(file, buffer, count, written, overlapped);
    // The position is read before the write, so a dropped or partial write can move the pointer as
    // the full write would have.
    const uint64_t position = PositionOf(file);
    FileChange change = ThroughHandle(FileChange::Kind::kWrite, file, position, count);
    if (KeepsData() && buffer) change.data.assign(static_cast<const char*>(buffer), count);
    const Verdict verdict = Judge(std::move(change));
    if (verdict.partial) {
        DWORD put = 0;
        // The partial write's result is not checked; the program is told the whole write succeeded
        // either way.
        original.writeFile(file, buffer, static_cast<DWORD>(verdict.bytes), &put, nullptr);
    }
    if (verdict.drop || verdict.partial) {
        // The program goes on as if all of it had been written.
        LARGE_INTEGER to{};
        // For example, a 100-byte write at 4096 leaves the pointer at 4196, so the program's next
        // write lands where it would have.
        to.QuadPart = static_cast<LONGLONG>(position + count);
        ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
        if (written) *written = count;
        return TRUE;
    }
    return original.writeFile(file, buffer, count, written, overlapped);
}

BOOL WINAPI CutSetEndOfFile(HANDLE file) {
    if (!watching || !IsDisk(file)) return TheOriginals().setEndOfFile(file);
    // The current position is recorded as the new length. A dropped change reports success.
    if (Judge(ThroughHandle(FileChange::Kind::kLength, file, PositionOf(file))).drop) return TRUE;
    return TheOriginals().setEndOfFile(file);
}

BOOL WINAPI CutFlushFileBuffers(HANDLE file) {
    if (!watching || !IsDisk(file)) return TheOriginals().flushFileBuffers(file);
    // Flushes are recorded and dropped after a stop, but Judge never lets one count towards the
    // stop.
    if (Judge(ThroughHandle(FileChange::Kind::kFlush, file)).drop) return TRUE;
    return TheOriginals().flushFileBuffers(file);
}

BOOL WINAPI CutDeleteFile(LPCSTR name) {
    // Judge is called only while watching, and a dropped delete reports success.
    if (watching && Judge({FileChange::Kind::kDelete, FullPath(name)}).drop) return TRUE;
    return TheOriginals().deleteFile(name);
}

BOOL WINAPI CutMoveFile(LPCSTR from, LPCSTR to) {
    if (watching && Judge({FileChange::Kind::kMove, FullPath(from), FullPath(to)}).drop) return TRUE;
    return TheOriginals().moveFile(from, to);
}

BOOL WINAPI CutMoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
    if (watching && Judge({FileChange::Kind::kMove, FullPath(from), FullPath(to)}).drop) return TRUE;
    // The flags are not recorded; the move is judged the same as MoveFileA.
    return TheOriginals().moveFileEx(from, to, flags);
}

// The bytes of file `path`, empty when it cannot be read.
std::string BytesOf(const char* path) {
    std::string bytes;
    // Uses the original CreateFileA, so reading the source is neither judged nor recorded.
    const HANDLE file =
        TheOriginals().createFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char block[65536];
    DWORD got = 0;
    while (::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    ::CloseHandle(file);
    return bytes;
}

BOOL WINAPI CutCopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (watching) {
        FileChange change{FileChange::Kind::kCopy, FullPath(from), FullPath(to)};
        // The source's bytes are read before the copy is judged and made.
        if (KeepsData() && from) change.data = BytesOf(from);
        if (Judge(std::move(change)).drop) return TRUE;
    }
    return TheOriginals().copyFile(from, to, failIfExists);
}

BOOL WINAPI CutSetFileAttributes(LPCSTR name, DWORD attributes) {
    // Attribute changes are recorded as kOther, with the path only.
    if (watching && Judge({FileChange::Kind::kOther, FullPath(name)}).drop) return TRUE;
    return TheOriginals().setFileAttributes(name, attributes);
}

BOOL WINAPI CutCreateDirectory(LPCSTR name, LPSECURITY_ATTRIBUTES security) {
    if (watching && Judge({FileChange::Kind::kFolder, FullPath(name)}).drop) return TRUE;
    return TheOriginals().createDirectory(name, security);
}

BOOL WINAPI CutRemoveDirectory(LPCSTR name) {
    if (watching && Judge({FileChange::Kind::kUnfolder, FullPath(name)}).drop) return TRUE;
    return TheOriginals().removeDirectory(name);
}

BOOL WINAPI CutSetFileTime(HANDLE file, const FILETIME* created, const FILETIME* accessed, const FILETIME* written) {
    // Time changes are recorded as kOther, with the handle's path.
    if (watching && Judge(ThroughHandle(FileChange::Kind::kOther, file)).drop) return TRUE;
    return TheOriginals().setFileTime(file, created, accessed, written);
}

// Points the program's import of `function` (from any library) at `hook`, keeping the original;
// false when the program does not import it.
template <typename Function>
bool Redirect(const char* function, Function hook, Function& original) {
    // Only the main executable's import table is read, so calls that DLLs make through their own
    // imports are not redirected.
    auto* base = reinterpret_cast<uint8_t*>(::GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    bool found = false;
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name;
         ++library) {
        // A library with no name table is skipped, because its slots cannot be matched by name.
        if (library->OriginalFirstThunk == 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // The name table and the slot table run in parallel and both end with a zero entry.
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD protection = 0;
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            // The first slot found supplies the original. Later slots of the same name are pointed
            // at the hook too.
            if (!original) original = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(hook);
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            found = true;
        }
    }
    return found;
}

// Takes the originals from the system where the program does not import a function, so that
// the hooks can always call them.
template <typename Function>
void Fallback(const char* function, Function& original) {
    if (original) return;
    // GetProcAddress on kernel32 supplies any function the program does not import, so the hooks
    // never call a null pointer.
    const FARPROC found = ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), function);
    original = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

void RedirectOnce() {
    static std::once_flag once;
    // The import table is rewritten once per process, on the first Start or PauseAt. The hooks
    // then stay in place and pass calls through whenever `watching` is false.
    std::call_once(once, [] {
        Originals& o = TheOriginals();
        Redirect("CreateFileA", &CutCreateFile, o.createFile);
        Redirect("WriteFile", &CutWriteFile, o.writeFile);
        Redirect("SetEndOfFile", &CutSetEndOfFile, o.setEndOfFile);
        Redirect("FlushFileBuffers", &CutFlushFileBuffers, o.flushFileBuffers);
        Redirect("DeleteFileA", &CutDeleteFile, o.deleteFile);
        Redirect("MoveFileA", &CutMoveFile, o.moveFile);
        Redirect("MoveFileExA", &CutMoveFileEx, o.moveFileEx);
        Redirect("CopyFileA", &CutCopyFile, o.copyFile);
        Redirect("SetFileAttributesA", &CutSetFileAttributes, o.setFileAttributes);
        Redirect("CreateDirectoryA", &CutCreateDirectory, o.createDirectory);
        Redirect("RemoveDirectoryA", &CutRemoveDirectory, o.removeDirectory);
        Redirect("SetFileTime", &CutSetFileTime, o.setFileTime);
        // The fallbacks run after all the Redirect calls, so they only fill originals that no
        // import supplied.
        Fallback("CreateFileA", o.createFile);
        Fallback("WriteFile", o.writeFile);
        Fallback("SetEndOfFile", o.setEndOfFile);
        Fallback("FlushFileBuffers", o.flushFileBuffers);
        Fallback("DeleteFileA", o.deleteFile);
        Fallback("MoveFileA", o.moveFile);
        Fallback("MoveFileExA", o.moveFileEx);
        Fallback("CopyFileA", o.copyFile);
        Fallback("SetFileAttributesA", o.setFileAttributes);
        Fallback("CreateDirectoryA", o.createDirectory);
        Fallback("RemoveDirectoryA", o.removeDirectory);
        Fallback("SetFileTime", o.setFileTime);
    });
}

// Resets every recording and stopping field before `watching` is raised. `paths` is kept because
// it maps handles that are still open.
void Start(bool stopping, size_t whole, uint64_t bytes, bool withData = false) {
    RedirectOnce();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.recording = true;
    state.withData = withData;
    state.serials.clear();
    state.opens.clear();
    state.stopping = stopping;
    state.stopped = false;
    state.whole = whole;
    state.bytes = bytes;
    state.counted = 0;
    state.changes.clear();
    watching = true;
}

}  // namespace

const char* NameOf(FileChange::Kind kind) {
    switch (kind) {
    case FileChange::Kind::kWrite: return "write";
    case FileChange::Kind::kLength: return "length";
    case FileChange::Kind::kFlush: return "flush";
    case FileChange::Kind::kCreate: return "create";
    case FileChange::Kind::kDelete: return "delete";
    case FileChange::Kind::kMove: return "move";
    case FileChange::Kind::kCopy: return "copy";
    case FileChange::Kind::kFolder: return "make folder";
    case FileChange::Kind::kUnfolder: return "remove folder";
    case FileChange::Kind::kOther: return "other";
    }
    return "?";
}

FileChange::Kind KindNamed(const std::string& name) {
    // Walks the enum values as integers from 0 through kOther. A name that matches none of them
    // gives kOther.
    for (int kind = 0; kind <= static_cast<int>(FileChange::Kind::kOther); ++kind) {
        if (name == NameOf(static_cast<FileChange::Kind>(kind))) return static_cast<FileChange::Kind>(kind);
    }
    return FileChange::Kind::kOther;
}

bool Counts(const ChangeAim& aim, const FileChange& change) {
    // Flushes never count. Unless anyKind is set, only changes of aim.kind count.
    if (change.kind == FileChange::Kind::kFlush || (!aim.anyKind && change.kind != aim.kind)) return false;
    for (const std::string& ignored : aim.ignored) {
        if (::lstrcmpiA(ignored.c_str(), change.path.c_str()) == 0) return false;
    }
    // Paths are compared case-insensitively at the end. For example, suffix ".rec" matches
    // "C:\t\a.REC", and an empty suffix matches every path.
    return aim.suffix.size() <= change.path.size() &&
           ::lstrcmpiA(change.path.c_str() + change.path.size() - aim.suffix.size(), aim.suffix.c_str()) == 0;
}

std::string Describe(const FileChange& change) {
    std::string text = NameOf(change.kind);
    if (change.kind == FileChange::Kind::kWrite) {
        // For example, "write 100 at 4096 of C:\t\a.rec" or "length 0 of C:\t\a.rec".
        text += " " + std::to_string(change.size) + " at " + std::to_string(change.position) + " of";
    } else if (change.kind == FileChange::Kind::kLength) {
        text += " " + std::to_string(change.position) + " of";
    }
    text += " " + change.path;
    // Only moves and copies have a target, for example "move C:\a to C:\b".
    if (!change.target.empty()) text += " to " + change.target;
    return text;
}

void WriteCut::Record() { Start(false, 0, 0); }

void WriteCut::RecordWithData() { Start(false, 0, 0, true); }

// For example, StopAt(3, 5) lets three counted changes through and passes 5 bytes of the fourth if
// it is a write.
void WriteCut::StopAt(size_t whole, uint64_t bytes) {
    // A test that stops an operation again and again is going on.
    Watchdog::Progress();
    Start(true, whole, bytes);
}

std::vector<FileChange> WriteCut::Off() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.recording = false;
    state.stopping = false;
    state.pausing = false;
    state.paused = false;
    state.inPause = false;
    state.pause = nullptr;
    watching = false;
    // `stopped` is left as it is, so Stopped() can still be asked after Off.
    return std::move(state.changes);
}

void WriteCut::PauseAt(const ChangeAim& aim, std::function<void(const FileChange&)> pause) {
    RedirectOnce();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Recording and stopping are switched off, so changes before the aim, and those the pause
    // itself makes, go through unjudged.
    state.recording = false;
    state.stopping = false;
    state.aim = aim;
    state.aimCounted = 0;
    state.pause = std::move(pause);
    state.pausing = true;
    watching = true;
}

bool WriteCut::Stopped() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.stopped;
}

std::vector<FileChange> WriteCut::Recorded() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Returns a copy, so the run can go on recording while a test looks at it.
    return state.changes;
}

std::vector<FileOpen> WriteCut::Opens() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.opens;
}

// Gives one stop before each change that is not a flush. Each write longer than one byte also gets
// stops inside it: every byte up to everyByteUpTo, the last 8 bytes, each multiple of `stride`,
// and each page boundary the write crosses. A final point leaves the run unstopped. `whole` counts
// changes the same way Judge does, and `at` indexes `changes`, flushes included.
std::vector<StopPoint> StopPoints(const std::vector<FileChange>& changes, uint64_t everyByteUpTo, uint64_t stride) {
    constexpr uint64_t kPage = 4096;
    constexpr uint64_t kLastBytes = 8;
    std::vector<StopPoint> points;
    size_t whole = 0;
    for (size_t at = 0; at < changes.size(); ++at) {
        const FileChange& change = changes[at];
        if (change.kind == FileChange::Kind::kFlush) continue;
        points.push_back({whole, 0, at});
        if (change.kind == FileChange::Kind::kWrite && change.size > 1) {
            std::set<uint64_t> bytes;
            // The default everyByteUpTo of UINT64_MAX stops after every byte of every write.
            for (uint64_t b = 1; b < change.size && b <= everyByteUpTo; ++b) bytes.insert(b);
            // For a write of 8 bytes or fewer, this starts at 1 and covers every byte.
            for (uint64_t b = change.size > kLastBytes ? change.size - kLastBytes : 1; b < change.size; ++b) {
                bytes.insert(b);
            }
            for (uint64_t b = stride; stride > 0 && b < change.size; b += stride) bytes.insert(b);
            // The first boundary after the start: a write at position 1000 gets 4096, and a write
            // at position 4096 gets 8192. For a 10000-byte write at position 1000, the stops are
            // at 3096 and 7192.
            for (uint64_t end = (change.position / kPage + 1) * kPage; end < change.position + change.size;
                 end += kPage) {
                bytes.insert(end - change.position);
            }
            // The set merges stops that two rules give for the same byte.
            for (const uint64_t b : bytes) points.push_back({whole, b, at});
        }
        ++whole;
    }
    // Since `at` equals changes.size(), Describe reports "not stopped". `whole` is the count of
    // all counted changes, so StopAt with it never stops.
    points.push_back({whole, 0, changes.size()});
    return points;
}

bool InThisPart(size_t index) {
    char shard[32] = {};
    const DWORD length = ::GetEnvironmentVariableA("DORVANE_STOP_SHARD", shard, sizeof shard);
    unsigned part = 0, parts = 0;
    // For example, "1/4" keeps indices 1, 5, 9 and so on. A variable that is unset, malformed, or
    // has part >= parts (parts = 0 included) keeps every index.
    if (length == 0 || length >= sizeof shard || std::sscanf(shard, "%u/%u", &part, &parts) != 2 || part >= parts) {
        return true;
    }
    return index % parts == part;
}

std::vector<StopPoint> ThisPartOf(std::vector<StopPoint> points) {
    std::vector<StopPoint> share;
    // Indices are taken over the whole list, so the parts' shares do not overlap and together
    // cover every point.
    for (size_t at = 0; at < points.size(); ++at) {
        if (InThisPart(at)) share.push_back(points[at]);
    }
    return share;
}

std::string Describe(const StopPoint& point, const std::vector<FileChange>& changes) {
    // The final point from StopPoints has no change to name.
    if (point.at >= changes.size()) return "not stopped";
    if (point.bytes == 0) return "stopped before " + Describe(changes[point.at]);
    return "stopped after " + std::to_string(point.bytes) + " bytes of " + Describe(changes[point.at]);
}

}  // namespace testkit
