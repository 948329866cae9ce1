// The record a channel swap keeps in the location folder while it renames, from its bytes: what
// decodes names at most the most files, each a data file of channel 01 or 02 named once, with a
// backup folder of the swap's own, and encodes back to the very same bytes; what counts as a
// record cut short never decodes. Input: the record file's bytes.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "storage/loggerdata/channel_swap_record.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    const auto record = channelswap::DecodeSwapRecord(bytes);
    if (record && channelswap::IsCutShortSwapRecord(bytes)) __builtin_trap();
    if (!record) return;
    if (!channelswap::IsValidSwapRecord(*record) || record->files.size() > channelswap::kMostFiles) __builtin_trap();
    if (record->backupFolder.rfind("12swapbackup_", 0) != 0) __builtin_trap();
    for (const channelswap::SwapFile& file : record->files) {
        if (file.name.size() != 12 || file.name[8] != '.' || file.name.find('\\') != std::string::npos) {
            __builtin_trap();
        }
    }
    const std::vector<uint8_t> again = channelswap::EncodeSwapRecord(*record);
    if (again.size() != bytes.size() || std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Check(bytes);
    // The same bytes with the length field and the CRC put right, so that changes reach the
    // backup folder and the files behind them.
    if (const auto fixed = fuzz::WithRightLengthAndCrc(bytes, 68, channelswap::MostSwapRecordBytes())) Check(*fixed);
    return 0;
}
