// A BMP file's layout from its bytes, as the map's picture reader checks it before GDI sees any
// of it: every part it accepts must lie inside the file, the bits behind the headers (they may
// share bytes with the colour table, as the format allows), and the same layout from the
// file's first bytes and its length as from the whole file.
#include "map/bmp_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto layout = bmp::ParseLayout(std::span<const uint8_t>(data, size));
    // The map reads only the file's first bytes and its length: the same answer from them.
    const auto fromHead =
        bmp::ParseLayout(std::span<const uint8_t>(data, size < bmp::kHeadBytes ? size : bmp::kHeadBytes), size);
    if (layout.has_value() != fromHead.has_value() ||
        (layout && (layout->bitsOffset != fromHead->bitsOffset || layout->bitsSize != fromHead->bitsSize ||
                    layout->tableEnd != fromHead->tableEnd))) {
        __builtin_trap();
    }
    if (!layout) return 0;
    if (layout->tableEnd > size || layout->bitsOffset < layout->infoOffset + layout->headerSize ||
        layout->bitsOffset > size || layout->bitsSize > size - layout->bitsOffset) {
        __builtin_trap();
    }
    // Touch the first and last byte of the bits, as GDI will.
    if (layout->bitsSize > 0) {
        volatile uint8_t first = data[layout->bitsOffset];
        volatile uint8_t last = data[layout->bitsOffset + layout->bitsSize - 1];
        (void)first;
        (void)last;
    }
    return 0;
}
