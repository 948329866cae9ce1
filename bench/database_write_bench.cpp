/*
 * Times single changes made through the record database against a raw in-place write of the same
 * byte count. A database of 200 location records is built in a fresh folder, and then each kind of
 * change runs through Measure. In each run, Measure times the floor write first and the change
 * right after it, and keeps the medians. One failure flag is shared by all the measures and stays
 * set once set, and it decides the exit code.
 */
#include "bench/database_write_bench.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/stopwatch.h"
#include "host/host_files.h"
#include "storage/recdb/record_database.h"

namespace {

constexpr int kLocationSize = 12476;
constexpr int kZoneSize = 49;
constexpr int kLocations = 200;

// Byte i is seed plus i mod 251, cut to eight bits. With seed 100, byte 0 is 100 and byte 200 is
// 300, which is stored as 44; changing the seed changes every byte.
std::vector<uint8_t> Filled(size_t size, int seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i % 251);
    return bytes;
}

// Seven digits, zero padded: 17 gives "0000017". The eight-byte buffer holds them and the NUL.
std::string KeyOf(int n) {
    char key[8];
    std::snprintf(key, sizeof key, "%07d", n);
    return key;
}

// Opens ".000", writes `count` bytes at `at` in place, closes it: what a change of one record of that
// size does at the least.
bool FloorWrite(const std::string& path, long at, size_t count) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::vector<uint8_t> bytes = Filled(count, 3);
    DWORD done = 0;
    // The offset is fixed, so every floor run overwrites the same bytes of the data file.
    SetFilePointer(file, at, nullptr, FILE_BEGIN);
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(count), &done, nullptr) && done == count;
    CloseHandle(file);
    return ok;
}

struct Row {
    double floorMs = 0;
    double changeMs = 0;
};

template <typename Change>
Row Measure(int repeat, const std::string& data, size_t floorBytes, Change change, bool& failed) {
    std::vector<double> floors, changes;
    for (int run = -1; run < repeat; ++run) {  // the first run untimed: first calls cost more under Wine
        Stopwatch watch;
        failed = !FloorWrite(data, 132 + 20, floorBytes) || failed;
        const double floorMs = watch.Ms();
        watch.Restart();
        failed = !change(run + 1) || failed;
        const double changeMs = watch.Ms();
        if (run < 0) continue;
        floors.push_back(floorMs);
        changes.push_back(changeMs);
    }
    return {Median(floors), Median(changes)};
}

}  // namespace

int RunDatabaseWriteBench(int repeat, const std::string& work) {
    std::string error;
    const std::string folder = JoinPath(FullPath(work), "database-writes");
    if (!MakeFolder(FullPath(work), error) || !MakeFolder(folder, error)) {
        std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
        return 1;
    }
    // Files left by an earlier run are deleted so that Create starts from an empty database.
    for (const char* extension : {"idx", "nmx", "000", "001", "002", "003", "upd"}) {
        DeleteFileA(JoinPath(folder, std::string("benchdb.") + extension).c_str());
    }
    CRecordDatabase db(folder.c_str(), "benchdb", false, false);
    bool failed = db.Create(4, 3) != kDatabaseOk;
    const auto write = [&db](const std::string& key, const std::vector<uint8_t>& bytes, bool replace) {
        return db.Write(bytes.data(), static_cast<int>(bytes.size()), key.c_str(), "a location", replace, true) ==
               kDatabaseOk;
    };
    // This stores keys 0000000 to 0000199, and they are the records the measures below rewrite and
    // delete.
    for (int n = 0; n < kLocations; ++n) failed = !write(KeyOf(n), Filled(kLocationSize, n), false) || failed;
    const std::string data = JoinPath(folder, "benchdb.000");

    // Key 0000017 already exists, and the seed alternates between 100 and 101, so each run writes
    // different bytes of the same size.
    const Row rewrite = Measure(
        repeat, data, kLocationSize,
        [&](int run) { return write(KeyOf(17), Filled(kLocationSize, 100 + run % 2), true); }, failed);
    // Each run uses a key not used before, starting at 0001000, so the record is appended.
    const Row append = Measure(
        repeat, data, kLocationSize,
        [&](int run) { return write(KeyOf(1000 + run), Filled(kLocationSize, run), true); }, failed);
    // Runs reuse the keys the append measure stored, now with four more bytes, so each write
    // replaces a stored record with a larger one.
    const Row larger = Measure(
        repeat, data, kLocationSize + 4,
        [&](int run) { return write(KeyOf(1000 + run), Filled(kLocationSize + 4, run), true); }, failed);
    // The floor is one byte, since a deletion writes no record; each run deletes the next key from
    // 0000020 on.
    const Row remove = Measure(
        repeat, data, 1, [&](int run) { return db.Delete(KeyOf(20 + run).c_str()) == kDatabaseOk; }, failed);
    // The floor writes as many bytes as the zone and the location together.
    const Row transfer = Measure(
        repeat, data, kLocationSize + kZoneSize,
        [&](int run) {
            // The zone write runs first, then the location write, and both always run; the batch
            // succeeds only if both do. The zone keys alternate between Z0 and Z1.
            const bool zone = write("Z" + std::to_string(run % 2), Filled(kZoneSize, run), true);
            return write(KeyOf(40 + run), Filled(kLocationSize, 7 + run % 2), true) && zone;
        },
        failed);
    std::printf("record database changes, median ms of %d runs (a floor run beside each)\n", repeat);
    const auto line = [](const char* what, const Row& row) {
        std::printf("  %-52s floor %7.2f   change %7.2f\n", what, row.floorMs, row.changeMs);
    };
    line("a location rewritten in place (12,476 bytes)", rewrite);
    line("a location appended under a new key", append);
    line("a location replaced by a larger one", larger);
    line("a location deleted", remove);
    line("a transfer's batch: a zone and a location", transfer);
    if (failed) std::fprintf(stderr, "dorvane-bench: a change failed\n");
    return failed ? 1 : 0;
}
