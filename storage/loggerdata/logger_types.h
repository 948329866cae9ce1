// The logger types the library knows: a constant table of 68 rows giving, for each type code,
// the word that names it, its channel count, its icon family and the channel kinds each channel
// can record. FindLoggerType, FindChannelForKind and LoggerTypeIcon answer from it.
#pragma once

#include <cstdint>
#include <span>

// One row of the table, 48 bytes in this layout.
struct LoggerTypeRow {
    uint8_t code;       // type code, the key; 255 is the unknown or unset type
    uint8_t reserved;   // always 0
    uint16_t nameWord;  // word number of the type's name
    uint8_t channelCount;
    uint8_t iconFamily;         // 0-30, the input of LoggerTypeIcon
    uint16_t kindUnion;         // union of the ten allowed kind masks
    uint16_t allowedKinds[10];  // per channel: the kind mask bits the channel can record
    uint16_t defaultKinds[10];  // per channel: the kinds for which it is the default channel
};
static_assert(sizeof(LoggerTypeRow) == 48);

inline constexpr int kLoggerTypeCount = 68;
inline constexpr int kLoggerChannelSlots = 10;
inline constexpr uint8_t kUnknownLoggerType = 255;

// All 68 rows; row 0 is the unknown type.
std::span<const LoggerTypeRow, kLoggerTypeCount> LoggerTypeTable();

// The row of the last row whose code equals `code`; row 0 when none does.
const LoggerTypeRow& FindLoggerType(uint8_t code);

// The mask bit of a channel kind (byte 61 of a location record); kind 0 depends on the kind
// flag (byte 109): 0x2 without it, 0x8 with it. Unknown kinds give 0x1.
uint16_t ChannelKindMask(uint8_t kind, uint8_t kindFlag);

// The channel of a logger of type `type` that records `kind`: the given channel when it is
// 0 to 9 and can record the kind, else the last channel that is the type's default for the
// kind, else the given channel unchanged. A negative channel, or one above 9, counts as not
// chosen. The kind's mask bit is stored in `mask`.
int8_t FindChannelForKind(int8_t channel, uint16_t& mask, uint8_t type, uint8_t kind, uint8_t kindFlag);

// The standard image-list index of a logger type's icon; `iconSet` non-zero chooses the first
// icon set (map markers, location lists), zero the alternative set.
int LoggerTypeIcon(uint8_t type, int iconSet);
