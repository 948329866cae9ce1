/*
 * Brings location and zone records stored by older versions into the current layout, and repairs
 * location records after they are read. Each entry of kStages turns one version's location layout
 * into the next one's, using a table of byte moves and an optional rule. ConvertLocationStages
 * lays the stored bytes over their version's defaults and runs the stages in order. Each stage
 * fills a buffer pre-set to the next version's defaults, and the last stage writes into the
 * caller's record. Those per-version defaults are the current defaults carried back through the
 * move tables by CurrentPositions, then patched by kDefaultOverrides.
 */
#include "storage/locations/record_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "storage/locations/location_defaults.h"
#include "storage/loggerdata/logger_types.h"

namespace {

// One stored version: its number (1.00 is stored as 100) and the byte sizes of its location and
// zone records.
struct VersionLayout {
    int version;
    size_t locationSize;
    size_t zoneSize;
};

// Every version that stored records, oldest first; the last is the current one.
constexpr VersionLayout kVersions[] = {
    {100, 844, 46},  {120, 1810, 46}, {200, 1820, 46}, {210, 1840, 46},  {220, 3180, 49},
    {230, 6144, 49}, {240, 6536, 49}, {250, 6946, 49}, {300, 10996, 49}, {310, 12476, 49},
};
constexpr int kVersionCount = static_cast<int>(std::size(kVersions));
constexpr int kCurrentIndex = kVersionCount - 1;
// Compilation fails if the table's newest entry stops matching kCurrentRecordVersion or
// LocationRecord::kSize.
static_assert(kVersions[kCurrentIndex].version == kCurrentRecordVersion);
static_assert(kVersions[kCurrentIndex].locationSize == LocationRecord::kSize);

// This is a linear search; -1 marks a version missing from the table, which the functions below
// report as size 0, false or 0xFF.
int IndexOf(int version) {
    for (int i = 0; i < kVersionCount; ++i) {
        if (kVersions[i].version == version) return i;
    }
    return -1;
}

// `times` copies of `length` bytes, the i-th from `from + i x fromStep` to `to + i x toStep`.
// A text move copies up to the text's zero (within the length) and always ends the text.
struct ByteMove {
    uint16_t from;
    uint16_t to;
    uint16_t length;
    uint8_t times = 1;
    uint16_t fromStep = 0;
    uint16_t toStep = 0;
    // A text move copies fewer bytes when the source holds a zero, so the rest of the destination
    // range keeps the newer buffer's defaults.
    bool text = false;
};

using StageRule = void (*)(const uint8_t* older, uint8_t* newer);

// The rule runs on a newer buffer that the moves have already filled; ClassFromType reads channel
// types from it.
struct Stage {
    std::span<const ByteMove> moves;
    StageRule rule;  // applied after the moves, or null
};

using CS = ChannelSettings;

// 1.00 (844 bytes) to 1.20 (1810): bytes 0-105 stay in place, with the text at 74 cut at its zero.
// Seven 90-byte channel blocks move back 4 bytes, from 214 to 210 up to 754 to 750, and stored
// bytes 106-213 are dropped.
constexpr ByteMove kStage100[] = {
    {.from = 0, .to = 0, .length = 74},
    {.from = 74, .to = 74, .length = 31, .text = true},
    {.from = 105, .to = 105, .length = 1},
    {.from = 214, .to = 210, .length = 90, .times = 7, .fromStep = 90, .toStep = 90},
};
constexpr ByteMove kStage120[] = {{.from = 0, .to = 0, .length = 1810}};
// 2.00 to 2.10: bytes 210-1429 move up 30, so 2.10 bytes 210-239 and those from 1460 on keep their
// defaults, and stored bytes 1430-1819 are dropped.
constexpr ByteMove kStage200[] = {
    {.from = 0, .to = 0, .length = 210},
    {.from = 210, .to = 240, .length = 1220},
};
constexpr ByteMove kStage210[] = {{.from = 0, .to = 0, .length = 1840}};
// 2.20 to 2.30: bytes from 74 on move up 4, while 70-73 are left to the stage rule, so 2.30 bytes
// 74-77 keep their defaults.
constexpr ByteMove kStage220[] = {
    {.from = 0, .to = 0, .length = 70},
    {.from = 74, .to = 78, .length = 3106},
};
// 2.30 to 2.40: byte 109 is left to FoldKindFlag, and bytes from 244 on move up 32. Ten 130-byte
// blocks from 1844 are spread 166 apart starting at 1876; the first block repeats part of the
// third move with the same destination. Bytes from 3144 on move to 3536.
constexpr ByteMove kStage230[] = {
    {.from = 0, .to = 0, .length = 109},
    {.from = 110, .to = 110, .length = 134},
    {.from = 244, .to = 276, .length = 1730},
    {.from = 1844, .to = 1876, .length = 130, .times = 10, .fromStep = 130, .toStep = 166},
    {.from = 3144, .to = 3536, .length = 3000},
};
constexpr ByteMove kStage240[] = {{.from = 0, .to = 0, .length = 6536}};
// 2.50 to 3.00: every stored byte except 111 and 275 is kept, spread out. For example, four
// 10-byte groups at 204-243 land at 252, 268, 284 and 300, and the last 410 bytes move from 6536
// to 10340.
constexpr ByteMove kStage250[] = {
    {.from = 0, .to = 0, .length = 111},
    {.from = 112, .to = 112, .length = 52},
    {.from = 164, .to = 188, .length = 40},
    {.from = 204, .to = 252, .length = 10, .times = 4, .fromStep = 10, .toStep = 16},
    {.from = 244, .to = 316, .length = 31},
    {.from = 276, .to = 348, .length = 900},
    {.from = 1176, .to = 1788, .length = 320},
    {.from = 1496, .to = 2300, .length = 380},
    {.from = 1876, .to = 2908, .length = 1660},
    {.from = 3536, .to = 5564, .length = 3000},
    {.from = 6536, .to = 10340, .length = 410},
};
// 3.00 to 3.10: as the last stage it writes into the caller's record, so bytes from 10996 on stay
// as the caller left them.
constexpr ByteMove kStage300[] = {{.from = 0, .to = 0, .length = 10996}};

bool IsType234(uint8_t type) { return type == 2 || type == 3 || type == 4; }

// 1.00 to 1.20: the class of each moved channel follows its type.
void ClassFromType(const uint8_t*, uint8_t* newer) {
    // Types are read from the newer buffer, where the moves have placed the channel blocks. For
    // example, channel 2 (block at 390) with type 5 gets 2 written at 1204.
    for (size_t i = 0; i < 7; ++i) {
        const uint8_t type = newer[210 + 90 * i + CS::kType];
        image::Put<uint16_t>(newer, 1140 + 32 * i, IsType234(type) ? 1 : 2);
    }
}

// 2.20 to 2.30: the int32 at 70 becomes a float; text channels lose byte 16.
void IntToFloatAndClearTextChannels(const uint8_t* older, uint8_t* newer) {
    // This reads the older buffer because the moves skipped bytes 70-73; for example, 1500 becomes
    // 1500.0f.
    image::Put<float>(newer, 70, static_cast<float>(image::Get<int32_t>(older, 70)));
    for (size_t i = 0; i < 10; ++i) {
        const size_t block = 244 + 90 * i;
        const uint8_t type = newer[block + CS::kType];
        if (type == 3 || type == 4) newer[block + 16] = 0;
    }
}

// 2.30 to 2.40: the kind flag at 109 is folded into the channel kind.
void FoldKindFlag(const uint8_t* older, uint8_t* newer) {
    // The flag is always cleared. The kind becomes 2 only when the old flag was 1 and the old kind
    // 0; otherwise it stays as it is in the newer buffer.
    newer[LocationRecord::kKindFlag] = 0;
    if (older[LocationRecord::kKindFlag] == 1 && older[LocationRecord::kChannelKind] == 0) {
        newer[LocationRecord::kChannelKind] = 2;
    }
}

// Stage i converts kVersions[i] into kVersions[i + 1].
const Stage kStages[kVersionCount - 1] = {
    {kStage100, ClassFromType},
    {kStage120, nullptr},
    {kStage200, nullptr},
    {kStage210, nullptr},
    {kStage220, IntToFloatAndClearTextChannels},
    {kStage230, FoldKindFlag},
    {kStage240, nullptr},
    {kStage250, nullptr},
    {kStage300, nullptr},
};

// A text copy stops at the first zero, takes at most length - 1 bytes, and then writes a
// terminator. With length 31 and a zero at 5, it copies 5 bytes and sets to[5] = 0; with no zero,
// it copies 30 bytes and sets to[30] = 0.
void ApplyMove(const ByteMove& move, const uint8_t* older, uint8_t* newer) {
    for (size_t t = 0; t < move.times; ++t) {
        const uint8_t* from = older + move.from + t * move.fromStep;
        uint8_t* to = newer + move.to + t * move.toStep;
        if (!move.text) {
            std::memmove(to, from, move.length);
            continue;
        }
        const void* zero = std::memchr(from, 0, move.length);
        size_t count = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - from) : move.length;
        if (count > static_cast<size_t>(move.length) - 1) count = static_cast<size_t>(move.length) - 1;
        std::memmove(to, from, count);
        to[count] = 0;
    }
}

void ApplyStage(const Stage& stage, const uint8_t* older, uint8_t* newer) {
    for (const ByteMove& move : stage.moves) ApplyMove(move, older, newer);
    if (stage.rule) stage.rule(older, newer);
}

// For the buffer of each stored version, the current position each of its bytes ends up in
// (-1: dropped on the way). Built once from the move tables, newest version first.
using PositionMap = std::vector<int32_t>;

// The maps are built once, on the first call, by a function-local static. Starting from the
// identity map of the current layout, each older map sends every moved byte to the position its
// destination has in the next version, so versions are done newest first. Unmoved bytes stay -1,
// and rules are ignored. For example, 2.50 byte 6536 goes to 3.00 byte 10340, which the straight
// copy keeps at 10340.
const std::array<PositionMap, kVersionCount>& CurrentPositions() {
    static const std::array<PositionMap, kVersionCount> maps = [] {
        std::array<PositionMap, kVersionCount> m;
        m[kCurrentIndex].resize(kVersions[kCurrentIndex].locationSize);
        for (size_t p = 0; p < m[kCurrentIndex].size(); ++p) m[kCurrentIndex][p] = static_cast<int32_t>(p);
        for (int k = kCurrentIndex - 1; k >= 0; --k) {
            PositionMap next(kVersions[k].locationSize, -1);
            for (const ByteMove& move : kStages[k].moves) {
                for (size_t t = 0; t < move.times; ++t) {
                    for (size_t b = 0; b < move.length; ++b) {
                        const size_t from = move.from + t * move.fromStep + b;
                        const size_t to = move.to + t * move.toStep + b;
                        // A destination dropped later passes its -1 back. Text moves are mapped
                        // over their full length even when fewer bytes get copied.
                        next[from] = m[k + 1][to];
                    }
                }
            }
            m[k] = std::move(next);
        }
        return m;
    }();
    return maps;
}

// Where a stage buffer's default differs from DefaultLocationRecord's value of the current
// field it becomes: `times` ranges of `length` current bytes, `step` apart, either filled with
// `value` or copied from the defaults at `copyFrom` (-1: fill).
struct DefaultOverride {
    int version;
    uint16_t at;
    uint16_t length;
    uint8_t times;
    uint16_t step;
    int32_t copyFrom;
    uint8_t value;
};

constexpr uint16_t ModeOf(int channel) {
    return static_cast<uint16_t>(LocationRecord::ChannelSettingsOffset(channel) + CS::kMode);
}

constexpr DefaultOverride kDefaultOverrides[] = {
    // Version 1.20 names channel 1's type like every other channel's.
    {120, LocationRecord::kChannelTypes, LocationRecord::kChannelTypeTextWidth, 1, 0,
     static_cast<int32_t>(LocationRecord::ChannelTypeOffset(1)), 0},
    // Channels added by a stage (8-10 at 1.20, 11-16 at 3.00) keep mode 0.
    {120, ModeOf(7), 4, 3, CS::kSize, -1, 0},
    {300, ModeOf(10), 4, 6, CS::kSize, -1, 0},
    // Version 2.10 sets two of its per-channel byte arrays to 1.
    {210, LocationRecord::kChannelBytes268, 10, 1, 0, -1, 1},
    {210, LocationRecord::kChannelBytes284, 10, 1, 0, -1, 1},
    // Version 2.30 leaves its two intervals 0.
    {230, LocationRecord::kInterval5856, 8, 1, 0, -1, 0},
};

// The defaults of one version's stage buffer.
std::vector<uint8_t> StageDefaults(int index, const LocationRecord& defaults) {
    // The defaults are copied only when an override names this version; the overrides then go into
    // the copy, so no other version's buffer sees them.
    const uint8_t* values = defaults.data();
    LocationRecord adjusted;
    bool overridden = false;
    for (const DefaultOverride& o : kDefaultOverrides) {
        if (o.version != kVersions[index].version) continue;
        if (!overridden) {
            adjusted = defaults;
            values = adjusted.data();
            overridden = true;
        }
        for (size_t t = 0; t < o.times; ++t) {
            const size_t at = o.at + t * o.step;
            if (o.copyFrom >= 0) {
                std::memcpy(adjusted.data() + at, defaults.data() + o.copyFrom + t * o.step, o.length);
            } else {
                std::memset(adjusted.data() + at, o.value, o.length);
            }
        }
    }
    // Bytes with no current position stay 0; for example, the 2.50 buffer's byte 6536 takes the
    // defaults' byte 10340.
    const PositionMap& map = CurrentPositions()[index];
    std::vector<uint8_t> buffer(map.size(), 0);
    for (size_t p = 0; p < map.size(); ++p) {
        if (map[p] >= 0) buffer[p] = values[map[p]];
    }
    return buffer;
}

}  // namespace

size_t StoredLocationSize(int storedVersion) {
    const int i = IndexOf(storedVersion);
    return i < 0 ? 0 : kVersions[i].locationSize;
}

size_t StoredZoneSize(int storedVersion) {
    const int i = IndexOf(storedVersion);
    return i < 0 ? 0 : kVersions[i].zoneSize;
}

bool IsKnownRecordVersion(int storedVersion) { return IndexOf(storedVersion) >= 0; }

std::vector<uint8_t> AllocStoredLocation(int storedVersion, size_t& size) {
    size = StoredLocationSize(storedVersion);
    if (size == 0) size = LocationRecord::kSize;
    return std::vector<uint8_t>(size, 0);
}

std::vector<uint8_t> AllocStoredZone(int storedVersion, size_t& size) {
    size = StoredZoneSize(storedVersion);
    if (size == 0) size = ZoneRecord::kSize;
    return std::vector<uint8_t>(size, 0);
}

int ConvertLocationStages(std::span<const uint8_t> stored, int storedVersion, const LocationRecord& defaults,
                          LocationRecord& output) {
    const int first = IndexOf(storedVersion);
    if (first < 0) return 0xFF;
    if (first == kCurrentIndex) return 0;

    // The stored bytes over the defaults of their version (version 1.00 has none).
    std::vector<uint8_t> source =
        first == 0 ? std::vector<uint8_t>(kVersions[0].locationSize, 0) : StageDefaults(first, defaults);
    // Short stored data leaves the tail at its defaults, and data beyond the version's size is
    // ignored.
    std::memcpy(source.data(), stored.data(), std::min(stored.size(), source.size()));

    std::vector<uint8_t> older = std::move(source);
    // For example, a stored 2.40 record (index 6) passes through 2.50 and 3.00 buffers before
    // stage 8 writes into output. Bytes that a stage doesn't write keep the next version's
    // default.
    for (int k = first; k < kCurrentIndex; ++k) {
        if (k + 1 == kCurrentIndex) {
            ApplyStage(kStages[k], older.data(), output.data());
            break;
        }
        std::vector<uint8_t> newer = StageDefaults(k + 1, defaults);
        ApplyStage(kStages[k], older.data(), newer.data());
        older = std::move(newer);
    }
    return 0;
}

void NormaliseLocationRecord(LocationRecord& record, float defaultFactor) {
    using L = LocationRecord;
    for (int i = 0; i < L::kChannels; ++i) {
        record.SetByte(L::ChannelNameOffset(i) + L::kChannelNameWidth - 1, 0);
    }
    // The negated test also catches NaN, as well as zero and negative values.
    if (!(record.Factor() > 0.0f)) record.Put<float>(L::kFactor, defaultFactor);
    NormaliseChannelSettings(record.Channel(0));
    uint16_t mask = 0;
    const int8_t channel = FindChannelForKind(static_cast<int8_t>(record.CurrentChannel()), mask, record.LoggerType(),
                                              record.ChannelKind(), record.KindFlag());
    record.SetByte(L::kCurrentChannel, static_cast<uint8_t>(channel));
    for (size_t at : {L::kSetting11578, L::kSetting11580}) {
        if (record.Get<uint16_t>(at) == 0) record.Put<uint16_t>(at, 1);
    }
    // Each byte is filled on its own: an existing first byte is kept while a zero second byte
    // becomes '1'.
    if (record.Byte(L::kExportNamePart2) == 0) record.SetByte(L::kExportNamePart2, '0');
    if (record.Byte(L::kExportNamePart2 + 1) == 0) record.SetByte(L::kExportNamePart2 + 1, '1');
}

// A current record leaves output untouched and counts as converted.
int ConvertOldZoneRecord(std::span<const uint8_t> stored, int storedVersion, ZoneRecord& output) {
    if (storedVersion == kCurrentRecordVersion) return 0;
    const size_t size = StoredZoneSize(storedVersion);
    if (size == 0) return 0xFF;
    uint8_t bytes[ZoneRecord::kSize] = {};
    std::memcpy(bytes, stored.data(), std::min(stored.size(), size));
    if (size == ZoneRecord::kSize) {
        std::memcpy(output.data(), bytes, ZoneRecord::kSize);
        return 0;
    }
    // For the 46-byte layout, output is cleared first, and then only the code and name are carried
    // over.
    constexpr size_t kOldCodeWidth = 5;
    constexpr size_t kOldName = 5;
    output.Clear();
    output.SetCode(image::GetText(bytes, 0, kOldCodeWidth).c_str());
    output.SetName(image::GetText(bytes, kOldName, ZoneRecord::kNameWidth).c_str());
    return 0;
}
