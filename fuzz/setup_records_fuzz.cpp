// Setup records from a file's bytes: a location's setup file "R<ID>.rdo" (dial strings, channel
// table, power windows and blocks over the defaults) and the setup records of a data set's header
// file with the logger type they decide, on the file as it is and with its trailer put right.
#include <vector>

#include "fuzz_input.h"
#include "storage/loggerdata/logger_setup.h"

namespace {

void Read(std::span<const uint8_t> file) {
    static LoggerSetupRecord setup;
    ReadLoggerSetupImage(setup, file);
    for (int i = 0; i < LoggerSetupRecord::kDialNumberCount; ++i) {
        (void)setup.Text(LoggerSetupRecord::kDialNumbers + LoggerSetupRecord::kDialNumberWidth * i,
                         LoggerSetupRecord::kDialNumberWidth);
    }
    static DataFileSetupRecord image;
    uint8_t type = 0;
    int count = 0;
    const bool found = ReadDataFileSetupImage(file, image, type, count);
    if (found && type == 0) __builtin_trap();
    if (count < 0 || count > 252) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    Read(file);
    Read(fuzz::WithRightTrailer(file));
    return 0;
}
