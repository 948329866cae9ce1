// DataSetEntry: one data set of a location as the pick dialogs list it: the name of its first
// header file, which channels have a header, and per channel what the header says (counts,
// interval, start and other times, channel settings), with the set's comment, file time and
// icon. DataSetList keeps the entries of one listing in the order their first header was met.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"
#include "storage/loggerdata/local_seconds.h"

// The icons of data sets in the standard image list, and their damaged forms.
namespace data_set_icon {
inline constexpr int kNone = 0;           // no header could be read
inline constexpr int kSeconds = 19;       // kind I; kinds M and U with an interval in seconds
inline constexpr int kEvents = 20;        // kinds A and S
inline constexpr int kMilliseconds = 21;  // kinds M and U whose interval counts milliseconds
inline constexpr int kSecondsDamaged = 113;
inline constexpr int kEventsDamaged = 114;
inline constexpr int kMillisecondsDamaged = 115;
}  // namespace data_set_icon

// The damaged form of an icon (113-115 stay; any other icon becomes 113), and the undamaged
// form (113 -> 19, 114 -> 20, 115 -> 21; others stay).
int DamagedIcon(int icon);
int RepairedIcon(int icon);

class DataSetEntry {
public:
    // Channel c (1-99) has slot c - 1; only channels 1-16 take part in ranges and checks.
    static constexpr int kChannelSlots = 100;
    static constexpr int kCheckedChannels = 16;
    static constexpr size_t kCommentWidth = 41;  // the comment record; at most 40 characters
    static constexpr size_t kChannelEntrySize = 32;
    static constexpr size_t kChannelClass = 30;  // uint16 in the channel entry

    // A new entry for a header name: nothing present, counts and intervals -1 for channels
    // 1-16, an empty comment.
    explicit DataSetEntry(const char* headerName);

    CString headerName;  // upper case, 12 characters
    std::array<uint8_t, kChannelSlots> present{};
    CString comment;  // at most 40 characters
    int32_t icon = data_set_icon::kNone;
    LocalSeconds fileTime = 0;
    std::array<int32_t, kChannelSlots> headerCount{};
    std::array<int32_t, kChannelSlots> sampleCount{};
    std::array<int32_t, kChannelSlots> interval{};  // seconds, or milliseconds (see milliseconds)
    std::array<uint8_t, kChannelSlots> sampleType{};
    std::array<LocalSeconds, kChannelSlots> start{};        // aligned to the sampling grid
    std::array<LocalSeconds, kChannelSlots> storedStart{};  // as the header stores it
    std::array<LocalSeconds, kChannelSlots> time16{};
    std::array<uint8_t, kChannelSlots> outputType{};
    int32_t timeAdjusted = 0;
    LocalSeconds timeA2BeforeAdjustment = 0;
    std::array<LocalSeconds, kChannelSlots> startBeforeAdjustment{};
    std::array<LocalSeconds, kChannelSlots> timeA21BeforeAdjustment{};
    // The interval counts milliseconds: kind M or U without an interval in seconds. Decided by
    // the kind and the record read, so it holds for a damaged set too.
    bool milliseconds = false;

    // The set ID: the first five characters of the header name.
    CString SetId() const { return headerName.Left(5); }
    // The kind letter (the header name's first character).
    char Kind() const { return headerName.IsEmpty() ? '\0' : headerName[0]; }
    bool IsPresent(int channel) const { return ValidChannel(channel) && present[Slot(channel)] != 0; }
    // The 90-byte settings and the 32-byte entry of channel c (1-99), all zero until written.
    // A channel's bytes stay where they are for the entry's life.
    ChannelSettings Settings(int channel) { return ChannelSettings(Block(channel).settings.data()); }
    uint8_t* ChannelEntry(int channel) { return Block(channel).entry.data(); }
    const uint8_t* ChannelEntry(int channel) const { return BlockOrZeros(channel).entry.data(); }
    const uint8_t* SettingsBytes(int channel) const { return BlockOrZeros(channel).settings.data(); }

    static bool ValidChannel(int channel) { return channel >= 1 && channel <= kChannelSlots - 1; }
    static size_t Slot(int channel) { return static_cast<size_t>(channel - 1); }

    // The earliest start over the present channels 1-16 (0 when none is present).
    LocalSeconds EarliestStart() const;
    // The latest end over the present channels 1-16: start + sample count x interval, the
    // product in milliseconds divided by 1000 (toward zero) for a millisecond set. 64-bit, so a
    // damaged header's counts cannot overflow (0 when no channel is present).
    LocalSeconds LatestEnd() const;

    DataSetEntry(const DataSetEntry&) = delete;
    DataSetEntry& operator=(const DataSetEntry&) = delete;

private:
    // The settings and entry of one channel, made when the channel's are first asked for to be
    // written: a set has a few of its 99 channels, and a listing may hold thousands of sets.
    struct ChannelBlock {
        std::array<uint8_t, ChannelSettings::kSize> settings{};
        std::array<uint8_t, kChannelEntrySize> entry{};
    };
    ChannelBlock& Block(int channel);
    const ChannelBlock& BlockOrZeros(int channel) const;

    std::array<std::unique_ptr<ChannelBlock>, kChannelSlots> blocks_;
};

// The entries of one listing, in the order their first header file was met.
using DataSetList = std::vector<std::unique_ptr<DataSetEntry>>;
