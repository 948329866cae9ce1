// A data-set entry's channel bytes: zero until written, each channel's own, and left where they
// are while other channels are written; the counts of channels 1-16 start at -1.
#include <gtest/gtest.h>

#include <cstring>

#include "storage/datasets/data_set_entry.h"

namespace {

// The first loop reads only through the const view, so the const accessors are checked on an entry
// nothing has written yet.
TEST(DataSetEntryChannels, BytesAreZeroUntilWrittenAndStayPut) {
    DataSetEntry entry("A0001001.05H");
    const DataSetEntry& view = entry;
    for (int channel : {1, 5, 99}) {
        const uint8_t* settings = view.SettingsBytes(channel);
        const uint8_t* channelEntry = view.ChannelEntry(channel);
        for (size_t i = 0; i < ChannelSettings::kSize; ++i) ASSERT_EQ(settings[i], 0) << channel;
        for (size_t i = 0; i < DataSetEntry::kChannelEntrySize; ++i) ASSERT_EQ(channelEntry[i], 0) << channel;
    }
    // The pointers for channel 5 are taken before any other channel is written, so the equality
    // checks below show that writing other channels moves no buffer of channel 5.
    uint8_t* five = entry.Settings(5).data();
    uint8_t* fiveEntry = entry.ChannelEntry(5);
    std::memset(five, 0x55, ChannelSettings::kSize);
    std::memset(fiveEntry, 0x5E, DataSetEntry::kChannelEntrySize);
    // Each other channel below kChannelSlots is filled with its own number (channel 4 with 4s), so
    // a read that lands in the wrong slot shows up as a wrong byte.
    for (int channel = 1; channel < DataSetEntry::kChannelSlots; ++channel) {
        if (channel != 5) std::memset(entry.Settings(channel).data(), channel, ChannelSettings::kSize);
    }
    EXPECT_EQ(entry.Settings(5).data(), five);
    EXPECT_EQ(view.SettingsBytes(5), five);
    EXPECT_EQ(view.ChannelEntry(5), fiveEntry);
    EXPECT_EQ(view.SettingsBytes(5)[ChannelSettings::kSize - 1], 0x55);
    EXPECT_EQ(view.ChannelEntry(5)[DataSetEntry::kChannelEntrySize - 1], 0x5E);
    EXPECT_EQ(view.SettingsBytes(4)[0], 4);
    EXPECT_EQ(view.SettingsBytes(99)[ChannelSettings::kSize - 1], 99);
    EXPECT_EQ(view.ChannelEntry(4)[0], 0);  // only the settings of channel 4 were written
}

TEST(DataSetEntryChannels, CountsOfTheCheckedChannelsStartUnread) {
    const DataSetEntry entry("M0001001.01H");
    for (int channel = 1; channel <= DataSetEntry::kCheckedChannels; ++channel) {
        const size_t slot = DataSetEntry::Slot(channel);
        EXPECT_EQ(entry.headerCount[slot], -1);
        EXPECT_EQ(entry.sampleCount[slot], -1);
        EXPECT_EQ(entry.interval[slot], -1);
        EXPECT_FALSE(entry.IsPresent(channel));
    }
    // Channel 17 lies past kCheckedChannels, so its count starts at 0 rather than -1.
    EXPECT_EQ(entry.headerCount[DataSetEntry::Slot(17)], 0);
    // The kind and ID come from the name given, so "M0001001.01H" gives kind 'M' and ID "M0001".
    EXPECT_EQ(entry.Kind(), 'M');
    EXPECT_EQ(entry.SetId(), "M0001");
}

}  // namespace
