// The swap record of a database fetch, from its bytes: what decodes holds only plain names, none
// of the fetch's own, no file twice and no rename onto its own name, within the record's bounds,
// and encodes back to the very same bytes; what counts as a record cut short never decodes; a
// record of a database names only files "<database>.???" of it. Input: the record file's bytes.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "classlib/cstring.h"
#include "ftpkit/ftp_names.h"
#include "storage/recdb/rollback_journal.h"
#include "storage/remote/fetch_swap_record.h"

namespace {

bool Plain(const std::string& name) { return name.size() <= fetchswap::kLongestName && IsPlainRemoteName(name); }

void Check(std::span<const uint8_t> bytes) {
    const auto record = fetchswap::DecodeSwapRecord(bytes);
    if (record && fetchswap::IsCutShortSwapRecord(bytes)) __builtin_trap();
    if (!record) return;
    if (record->files.size() > fetchswap::kMostFiles || record->undo.size() > fetchswap::kMostRenames) {
        __builtin_trap();
    }
    for (size_t i = 0; i < record->files.size(); ++i) {
        const std::string& file = record->files[i].name;
        if (!Plain(file) || IsFetchOwnName(file)) __builtin_trap();
        for (size_t j = 0; j < i; ++j) {
            if (CompareTextNoCase(file, record->files[j].name) == 0) __builtin_trap();
        }
    }
    for (const fetchswap::Rename& rename : record->undo) {
        if (!Plain(rename.from) || !Plain(rename.to) || CompareTextNoCase(rename.from, rename.to) == 0) {
            __builtin_trap();
        }
    }
    // The database its first file would belong to: every file of a record of it has its name
    // and one dot and three characters behind.
    if (!record->files.empty()) {
        const std::string& first = record->files.front().name;
        const std::string database = first.substr(0, first.size() >= 4 ? first.size() - 4 : 0);
        if (fetchswap::IsRecordOfDatabase(*record, database)) {
            for (const fetchswap::SwapFile& file : record->files) {
                if (file.name.size() != database.size() + 4 || file.name[database.size()] != '.' ||
                    CompareTextNoCase(file.name.substr(0, database.size()), database) != 0) {
                    __builtin_trap();
                }
            }
        }
    }
    const std::vector<uint8_t> again = fetchswap::EncodeSwapRecord(*record);
    if (again.size() != bytes.size() || std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Check(bytes);
    // The same bytes with the length field and the CRC put right, so that changes reach the
    // names behind them.
    if (const auto fixed = fuzz::WithRightLengthAndCrc(bytes, 24, fetchswap::MostSwapRecordBytes())) Check(*fixed);
    return 0;
}
