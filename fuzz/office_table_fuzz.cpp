// "officena.mes" from its bytes: the 100 offices of record ('A', 0), every code and name ending
// inside its field, on the file as it is and with its trailer put right.
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "storage/hostside/office_entries.h"

namespace {

void Check(std::span<const uint8_t> file) {
    std::vector<uint8_t> entries(office_entries::kTableSize);
    office_entries::Read(file, entries.data());
    for (int office = 0; office < office_entries::kOfficeCount; ++office) {
        const uint8_t* entry = entries.data() + office * office_entries::kEntrySize;
        if (!std::memchr(entry, 0, office_entries::kCodeWidth)) __builtin_trap();
        if (!std::memchr(entry + office_entries::kCodeWidth, 0, office_entries::kNameWidth)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    Check(file);
    Check(fuzz::WithRightTrailer(file));
    return 0;
}
