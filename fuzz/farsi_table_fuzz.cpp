// "farsi.csv" from its bytes: pieces of lines split into date keys and Farsi texts.
#include "storage/loggerdata/farsi_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dates = ParseFarsiTable(std::span<const uint8_t>(data, size));
    for (const auto& [key, text] : dates) {
        if (key.size() + text.size() >= kFarsiPieceLength) __builtin_trap();
    }
    return 0;
}
