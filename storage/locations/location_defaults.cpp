/*
 * Fills new location records with their built-in defaults and sets channel types.
 * DefaultLocationRecord clears the record, writes fixed values plus those taken from
 * NewLocationSettings, and calls DefaultChannel for every channel. SetChannelType rewrites one
 * channel block's type-dependent fields, then calls NormaliseChannelSettings, which resets the
 * option group chosen by the block's type when its mode or selector is out of range.
 */
#include "storage/locations/location_defaults.h"

#include "storage/loggerdata/logger_time_helper.h"

namespace {

using CS = ChannelSettings;

void ClearText(ChannelSettings block, size_t offset) { block.Put<char>(offset, '\0'); }

// The fields of an option group starting at `group`; the 3/4 group also holds the int32 at 68.
void ResetGroup(ChannelSettings block, size_t group) {
    // Every reset leaves mode 1 and selector 0, a state NormaliseChannelSettings accepts. Byte 6
    // is 1 only for the 3/4 group.
    block.Put<uint8_t>(group, 0);
    block.Put<int32_t>(group + CS::kGroupMode, 1);
    block.Put<uint8_t>(group + CS::kGroupByte6, group == CS::kGroup34 ? 1 : 0);
    block.Put<uint16_t>(group + CS::kGroupWord, 0);
    block.Put<uint8_t>(group + CS::kGroupByte9, 0);
    block.Put<uint8_t>(group + CS::kGroupByte10, 0);
    block.Put<uint8_t>(group + CS::kGroupSelector, 0);
    if (group == CS::kGroup34) block.Put<int32_t>(CS::kGroup34Extra, 0);
}

}  // namespace

int32_t StartOfNextDay(const LoggerTime& today) {
    LoggerTime midnight = today;
    // Hour, minute and second are zeroed so the result is always the coming midnight: 14:30 on the
    // 5th gives 00:00 on the 6th.
    midnight.second = midnight.minute = midnight.hour = 0;
    return static_cast<int32_t>(CLoggerTimeHelper::ToSeconds(midnight) + kSecondsPerDay);
}

void DefaultChannel(LocationRecord& record, int channel, const NewLocationSettings& settings) {
    ChannelSettings block = record.Channel(channel);
    // The whole block is zeroed first, so every field not set below starts at 0.
    std::memset(block.data(), 0, CS::kSize);
    block.Put<uint8_t>(CS::kInUse, 1);
    block.Put<float>(CS::kSetting2, 1.0f);
    // Channel 0 gets type 2 with factor 0.1 and every other channel type 0 with factor 1.0, the
    // same factors SetChannelType gives those types.
    block.Put<float>(CS::kFactor, channel == 0 ? 0.1f : 1.0f);
    block.Put<int32_t>(CS::kMode, 1);
    block.SetTypeByte(channel == 0 ? 2 : 0);

    const size_t type = LocationRecord::ChannelTypeOffset(channel);
    record.SetText(type, LocationRecord::kChannelTypeTextWidth,
                   channel == 0 ? settings.firstChannelType : settings.otherChannelType);
    record.Put<uint16_t>(type + LocationRecord::kChannelClass, channel == 0 ? 1 : 2);

    const size_t entry =
        LocationRecord::kChannelEntries2300 + LocationRecord::kChannelEntry2300Size * static_cast<size_t>(channel);
    record.Put<float>(entry + 30, 1.0f);
}

void DefaultLocationRecord(LocationRecord& out, const NewLocationSettings& settings) {
    using L = LocationRecord;
    // Clear zeroes the record, so only the fields that differ from 0 are written below.
    out.Clear();
    out.SetLoggerType(settings.loggerType);
    // The ID stays seven spaces until a real one is assigned.
    out.SetText(L::kId, L::kIdWidth, "       ");
    out.SetByte(L::kCurrentChannel, settings.channel);
    out.SetByte(L::kChannelKind, 1);
    out.Put<int32_t>(L::kSetting62, 1);
    out.Put<int32_t>(L::kSetting66, 1);
    out.Put<float>(L::kSetting74, 1.0f);
    // First due at tomorrow's midnight, then every 86400 seconds (one day).
    out.Put<int32_t>(L::kNextDueTime, StartOfNextDay(settings.today));
    out.Put<int32_t>(L::kInterval, 86400);
    for (int i = 0; i < L::kChannels; ++i) {
        out.SetByte(L::kChannelBytes300 + static_cast<size_t>(i), 1);
        DefaultChannel(out, i, settings);
    }
    out.SetText(L::kFreeText, L::kFreeTextWidth, settings.freeText);
    out.Put<int32_t>(L::kInterval5856, 7200);
    out.Put<int32_t>(L::kInterval5860, 10800);
    out.Put<uint16_t>(L::kSetting11578, 1);
    out.Put<uint16_t>(L::kSetting11580, 1);
    out.SetByte(L::kExportPrefix, static_cast<uint8_t>(settings.prefix[0]));
    out.SetByte(L::kExportPrefix + 1, static_cast<uint8_t>(settings.prefix[1]));
    out.Put<int32_t>(L::kInterval12332, 86400);
    out.Put<int32_t>(L::kSetting12404, 7);
    image::PutBytes(out.data(), L::kExportNamePart3, "000", 3);
    out.Put<float>(L::kFactor, 100.0f);
    image::PutBytes(out.data(), L::kExportNamePart2, "01", 2);
}

void SetChannelType(ChannelSettings block, int type) {
    // Types 1, 3 and 4 have their own fields. Every other value uses the common fields: 2, 5 and 6
    // keep their number, while an unknown type such as 9 is stored as 0 with factor 1.0.
    switch (type) {
    case 1:
        block.SetTypeByte(1);
        ClearText(block, CS::kText1);
        block.Put<uint8_t>(CS::kType1Byte, 0);
        for (size_t offset : {14u, 18u, 22u, 26u, 34u}) block.Put<float>(offset, 1.0f);
        block.Put<float>(30, 17.0f);
        block.Put<int32_t>(CS::kMode1, 0);
        break;
    case 3:
    case 4:
        block.SetTypeByte(static_cast<uint8_t>(type));
        ClearText(block, CS::kText34);
        block.Put<float>(CS::kFactor, type == 3 ? 1600.0f : 2000.0f);
        block.Put<int32_t>(CS::kMode34, 0);
        break;
    default: {
        const bool known = type == 2 || type == 5 || type == 6;
        block.SetTypeByte(known ? static_cast<uint8_t>(type) : 0);
        block.Put<float>(CS::kFactor, type == 2 ? 0.1f : 1.0f);
        block.Put<float>(CS::kOffset, 0.0f);
        ClearText(block, CS::kText);
        block.Put<int32_t>(CS::kMode, 0);
        break;
    }
    }
    // The in-use mark and the group repair run for every type, after the type byte is set, because
    // GroupOf picks the group from that type.
    block.Put<uint8_t>(CS::kInUse, 1);
    NormaliseChannelSettings(block);
}

void NormaliseChannelSettings(ChannelSettings block) {
    const size_t group = ChannelSettings::GroupOf(block.Type());
    const int32_t mode = block.Get<int32_t>(group + CS::kGroupMode);
    const uint8_t selector = block.Get<uint8_t>(group + CS::kGroupSelector);
    // A mode other than 1, or a selector above 4 such as 7, resets the whole group.
    if (mode != 1 || selector > 4) ResetGroup(block, group);
    // For the 3/4 group, byte 6 must be 1. When it is not, it is set to 1 and the extra int32 is
    // cleared, even if the group was not reset above.
    if (group == CS::kGroup34 && block.Get<uint8_t>(group + CS::kGroupByte6) != 1) {
        block.Put<uint8_t>(group + CS::kGroupByte6, 1);
        block.Put<int32_t>(CS::kGroup34Extra, 0);
    }
}
