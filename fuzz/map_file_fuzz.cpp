// A map file from its bytes: the calibration, link and picture-path records of the record file,
// the usable links and paths among them, and the names a map opens from the paths it holds; on
// the file as it is and with its trailer put right.
#include <string>

#include "fuzz_input.h"
#include "map/map_file_codec.h"

namespace {

void Decode(std::span<const uint8_t> file) {
    const MapFileContents contents = DecodeMapFile(file);
    if (contents.links.size() > kLinksSize) __builtin_trap();
    if (contents.calibration) (void)IsCalibrated(*contents.calibration);
    for (const MapLinkEntry& link : DecodeLinks(contents.links)) {
        if (link.kind < kLeftBar || link.kind > kMinusLink || !IsUsablePath(link.path)) __builtin_trap();
        if (const auto names = NamesForMap("C:\\site\\maps", link.path)) {
            if (names->mapPath.size() >= kMaxMapPath) __builtin_trap();
        }
        (void)BaseNameOf(link.path);
    }
    if (contents.picturePath) {
        if (contents.picturePath->size() >= kPathFieldSize) __builtin_trap();
        (void)PictureInMapsFolder("C:\\site\\maps", *contents.picturePath);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    Decode(file);
    Decode(fuzz::WithRightTrailer(file));
    return 0;
}
