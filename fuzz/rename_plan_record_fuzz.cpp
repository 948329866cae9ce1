// The record a run of renames keeps beside its files (the channel swap, the data-set copy), from
// its bytes: what decodes holds only plain names, no file twice and no rename onto its own name,
// within the record's bounds, and encodes back to the very same bytes; what counts as a record cut
// short never decodes. Input: the record file's bytes.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "ftpkit/ftp_names.h"
#include "fuzz_input.h"
#include "storage/files/rename_plan_record.h"

namespace {

bool Plain(const std::string& name) { return name.size() <= renameplan::kLongestName && IsPlainRemoteName(name); }

void Check(std::span<const uint8_t> bytes) {
    const auto plan = renameplan::DecodeRenamePlan(bytes);
    if (plan && renameplan::IsCutShortRenamePlan(bytes)) __builtin_trap();
    if (!plan) return;
    for (size_t i = 0; i < plan->files.size(); ++i) {
        if (!Plain(plan->files[i].name)) __builtin_trap();
        for (size_t j = 0; j < i; ++j) {
            if (strcasecmp(plan->files[i].name.c_str(), plan->files[j].name.c_str()) == 0) __builtin_trap();
        }
    }
    for (const renameplan::PlannedRename& rename : plan->renames) {
        if (!Plain(rename.from) || !Plain(rename.to) || strcasecmp(rename.from.c_str(), rename.to.c_str()) == 0) {
            __builtin_trap();
        }
    }
    for (const auto* list : {&plan->removeWhenDone, &plan->made}) {
        for (const std::string& name : *list) {
            if (!Plain(name)) __builtin_trap();
        }
    }
    const std::vector<uint8_t> again = renameplan::EncodeRenamePlan(*plan);
    if (again.size() != bytes.size() || std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Check(bytes);
    // The same bytes with the length field and the CRC put right, so that changes reach the
    // names behind them.
    if (const auto fixed = fuzz::WithRightLengthAndCrc(bytes, 32, renameplan::MostRenamePlanBytes())) Check(*fixed);
    return 0;
}
