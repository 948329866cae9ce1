/*
 * Reads the names a 32-bit PE image, held whole in a string, exports, and turns build paths into
 * Wine paths. ExportNames follows the pointer at 0x3C to the PE signature, then the COFF and
 * optional headers, and maps the export directory and each name from a relative virtual address to
 * a file offset through the section table. Le16 and Le32 give 0 past the end, so a cut-off file
 * ends in an error case or fewer names.
 */
#include "testing/pe_exports.h"

#include <algorithm>
#include <cstdint>

namespace testkit {

namespace {

// Out of range gives 0: with 10 bytes, at 8 needs bytes 8 to 11, so 0 is returned.
uint32_t Le32(const std::string& bytes, size_t at) {
    if (at + 4 > bytes.size()) return 0;
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

uint16_t Le16(const std::string& bytes, size_t at) {
    if (at + 2 > bytes.size()) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

std::vector<std::string> ExportNames(const std::string& file, std::string& error) {
    std::vector<std::string> names;
    if (file.size() < 64 || file.compare(0, 2, "MZ") != 0) {
        error = "not an MZ file";
        return names;
    }
    const size_t pe = Le32(file, 0x3C);
    if (file.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
        error = "no PE signature";
        return names;
    }
    const size_t coff = pe + 4;
    const uint16_t sections = Le16(file, coff + 2);
    const uint16_t optionalSize = Le16(file, coff + 16);
    const size_t optional = coff + 20;
    if (Le16(file, optional) != 0x10B) {
        error = "not a 32-bit image";
        return names;
    }
    const uint32_t exportRva = Le32(file, optional + 96);  // data directory 0
    const size_t sectionTable = optional + optionalSize;
    // Finds the section whose virtual range holds the RVA, each section header being 40 bytes
    // long, with the range covering the larger of the virtual and raw sizes. For example, a
    // section at 0x1000 whose raw data is at 0x400 maps 0x1234 to 0x634. Gives npos when no
    // section holds it.
    auto toOffset = [&](uint32_t rva) -> size_t {
        for (uint16_t i = 0; i < sections; ++i) {
            const size_t s = sectionTable + 40u * i;
            const uint32_t virtualSize = Le32(file, s + 8);
            const uint32_t virtualAddress = Le32(file, s + 12);
            const uint32_t rawSize = Le32(file, s + 16);
            const uint32_t rawPointer = Le32(file, s + 20);
            if (rva >= virtualAddress && rva < virtualAddress + std::max(virtualSize, rawSize)) {
                return rawPointer + (rva - virtualAddress);
            }
        }
        return std::string::npos;
    };
    const size_t directory = toOffset(exportRva);
    if (exportRva == 0 || directory == std::string::npos) {
        error = "no export directory";
        return names;
    }
    const uint32_t nameCount = Le32(file, directory + 24);
    const size_t namePointers = toOffset(Le32(file, directory + 32));
    for (uint32_t i = 0; i < nameCount && namePointers != std::string::npos; ++i) {
        const size_t name = toOffset(Le32(file, namePointers + 4u * i));
        if (name == std::string::npos || name >= file.size()) {
            error = "a name outside the file";
            return names;
        }
        names.emplace_back(file.c_str() + name);
    }
    return names;
}

// "/tmp/a.dll" becomes "Z:\tmp\a.dll"; a relative "a/b" only gets backslashes, as "a\b".
std::string BuildPathInWine(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace testkit
