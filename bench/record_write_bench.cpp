/*
 * Times two record-file writes against a floor of raw file I/O on the same bytes.
 * RunRecordWriteBench first builds, under the work folder, a data set's two header files and a
 * two-record location template with fixed record sizes. Measure then pairs a floor run with a real
 * write on each run: WriteDataSetComment on the headers, or a replacing WriteRecordList on the
 * template. It keeps the medians. Any failed write, during warm-up or timing, makes the exit code
 * 1.
 */
#include "bench/record_write_bench.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/stopwatch.h"
#include "host/host_files.h"
#include "storage/datasets/data_set_comment.h"
#include "storage/recdb/record_file.h"

namespace {

constexpr char kSetId[] = "M0001";
constexpr int kHeaders = 2;
constexpr size_t kSetupSize = 7926;        // the setup records of a data set's header
constexpr size_t kLocationSize = 12476;    // the template's location record
constexpr size_t kLoggerSetupSize = 1876;  // and its logger setup
constexpr uint8_t kTemplateTag = 112;

// Deterministic bytes, seed + i % 251, wrapping within a byte: seed 5 gives 5, 6, … and 5 again at
// i = 251.
std::vector<uint8_t> Filled(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i % 251);
    return bytes;
}

// Each 16-bit key is split into its high and low bytes, so (1 << 8) | 76 = 332 gives 1 and 76. The
// descriptors are chained through next and point into payloads, which must stay alive until
// WriteRecordList returns; only a result of 1 counts as success.
bool WriteList(const std::string& path, std::vector<std::vector<uint8_t>>& payloads, const std::vector<uint16_t>& keys,
               bool replace) {
    std::vector<RecordDescriptor> list(payloads.size());
    for (size_t i = 0; i < list.size(); ++i) {
        list[i] = RecordDescriptor{static_cast<uint8_t>(keys[i] >> 8), static_cast<uint8_t>(keys[i] & 0xFF),
                                   payloads[i].data(), 1, static_cast<int32_t>(payloads[i].size())};
        list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    }
    return CRecordFile::WriteRecordList(path.c_str(), list.data(), replace) == 1;
}

// Opens the file, reads it whole, writes `count` of its bytes at `at` back in place and its
// 12-byte trailer, closes it: what a write of that many bytes into it does at the least.
bool FloorWrite(const std::string& path, size_t at, size_t count) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<uint8_t> whole(static_cast<size_t>(GetFileSize(file, nullptr)));
    DWORD done = 0;
    // The write is refused when the span would run past the file's end.
    bool ok = ReadFile(file, whole.data(), static_cast<DWORD>(whole.size()), &done, nullptr) && done == whole.size() &&
              at + count <= whole.size();
    if (ok) {
        SetFilePointer(file, static_cast<LONG>(at), nullptr, FILE_BEGIN);
        ok = WriteFile(file, whole.data() + at, static_cast<DWORD>(count), &done, nullptr);
        // Besides the span, the first 12 bytes are written back at the start of the file.
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        ok = WriteFile(file, whole.data(), 12, &done, nullptr) && ok;
    }
    CloseHandle(file);
    return ok;
}

struct Row {
    double floorMs = 0;
    double writeMs = 0;
    double ratio = 0;
};

// Times `write` and `floor` alternately, `repeat` times each, after as many runs of each untimed
// (the first calls of a process and of a file cost more under Wine).
template <typename Write, typename Floor>
Row Measure(int repeat, Write write, Floor floor, bool& failed) {
    // Warm-up runs are untimed, and the failure flag only ever turns from false to true.
    for (int run = 0; run < repeat; ++run) failed = !floor(run) || !write(run) || failed;
    std::vector<double> floors, writes, ratios;
    for (int run = 0; run < repeat; ++run) {
        // The floor and write of the same run are timed back to back, so each ratio compares
        // neighbouring runs. The median ratio can differ from the ratio of the median times:
        // ratios 1, 2 and 10 give 2.
        Stopwatch watch;
        failed = !floor(run) || failed;
        const double floorMs = watch.Ms();
        watch.Restart();
        failed = !write(run) || failed;
        const double writeMs = watch.Ms();
        floors.push_back(floorMs);
        writes.push_back(writeMs);
        ratios.push_back(floorMs > 0 ? writeMs / floorMs : 0);
    }
    return {Median(floors), Median(writes), Median(ratios)};
}

}  // namespace

int RunRecordWriteBench(int repeat, const std::string& work) {
    std::string error;
    const std::string folder = JoinPath(FullPath(work), "record-writes");
    if (!MakeFolder(FullPath(work), error) || !MakeFolder(folder, error)) {
        std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
        return 1;
    }
    bool failed = false;
    // A data set's two header files: setup records, a comment, the channel's settings and counts.
    std::vector<std::string> headers;
    for (int channel = 1; channel <= kHeaders; ++channel) {
        char name[32];
        // Gives M0001001.01H and M0001001.02H.
        std::snprintf(name, sizeof name, "%s001.%02dH", kSetId, channel);
        headers.push_back(JoinPath(folder, name));
        // Deleting first and then writing without replace gives each run freshly built headers.
        DeleteFileA(headers.back().c_str());
        std::vector<std::vector<uint8_t>> payloads = {Filled(kSetupSize, 1), Filled(41, 'c'), Filled(90, 3),
                                                      Filled(64, 4)};
        // The keys split into high and low bytes as (1, 76), (4, 0), ('A', 0) and ('D', 0).
        failed = !WriteList(headers.back(), payloads, {(1 << 8) | 76, 4 << 8, 'A' << 8, 'D' << 8}, false) || failed;
    }
    const std::string templatePath = JoinPath(folder, "defloctn.cfg");
    DeleteFileA(templatePath.c_str());
    std::vector<std::vector<uint8_t>> records = {Filled(kLocationSize, 5), Filled(kLoggerSetupSize, 6)};
    const std::vector<uint16_t> templateKeys = {kTemplateTag << 8, (kTemplateTag << 8) | 1};
    // The template is written with replace, as in its timed rewrites.
    failed = !WriteList(templatePath, records, templateKeys, true) || failed;

    // The comment sits behind the header record and the setup record in each header.
    const size_t commentAt = 35 + 4 + kSetupSize;
    // The floor writes 45 bytes at offset 35 + 4 + 7926 = 7965 in each header. The real write
    // alternates between two texts so that each run changes the comment.
    const Row comment = Measure(
        repeat,
        [&](int run) { return WriteDataSetComment(folder.c_str(), kSetId, run % 2 ? "the comment A" : "another B"); },
        [&](int run) {
            bool ok = true;
            for (const std::string& header : headers) ok = FloorWrite(header, commentAt, 45) && ok;
            return ok;
        },
        failed);
    // Each run rewrites both template records with new seeds, 9 and 11 or 10 and 12, so the
    // contents change. Its floor rewrites 12476 + 4 + 1876 + 4 = 14360 bytes from offset 35.
    const Row location = Measure(
        repeat,
        [&](int run) {
            std::vector<std::vector<uint8_t>> payloads = {
                Filled(kLocationSize, static_cast<uint8_t>(run % 2 ? 9 : 10)),
                Filled(kLoggerSetupSize, static_cast<uint8_t>(run % 2 ? 11 : 12))};
            return WriteList(templatePath, payloads, templateKeys, true);
        },
        [&](int) { return FloorWrite(templatePath, 35, kLocationSize + 4 + kLoggerSetupSize + 4); }, failed);
    // Prints the median of the floor, the median of the write, and the median of the per-run
    // ratios.
    std::printf("record-file writes, median ms of %d runs (median ratio to the floor run beside it)\n", repeat);
    std::printf("  a comment into a data set's 2 header files   floor %7.2f   write %7.2f (%.2fx)\n", comment.floorMs,
                comment.writeMs, comment.ratio);
    std::printf("  the location template's 2 records            floor %7.2f   write %7.2f (%.2fx)\n", location.floorMs,
                location.writeMs, location.ratio);
    // A failure still prints the figures; only this line and the exit code show it.
    if (failed) std::fprintf(stderr, "dorvane-bench: a write failed\n");
    return failed ? 1 : 0;
}
