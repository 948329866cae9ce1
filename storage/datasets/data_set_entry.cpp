/*
 * Maps data set icons between their undamaged and damaged forms, and holds the parts of
 * DataSetEntry that need code: per-channel defaults, channel blocks made on first write, and the
 * time range over channels 1-16.
 */
#include "storage/datasets/data_set_entry.h"

#include <limits>

int DamagedIcon(int icon) {
    using namespace data_set_icon;
    switch (icon) {
    case kEvents: return kEventsDamaged;
    case kMilliseconds: return kMillisecondsDamaged;
    case kSecondsDamaged:
    case kEventsDamaged:
    case kMillisecondsDamaged: return icon;
    // Every other icon, kNone and kSeconds among them, becomes the seconds damaged form.
    default: return kSecondsDamaged;
    }
}

int RepairedIcon(int icon) {
    using namespace data_set_icon;
    switch (icon) {
    case kSecondsDamaged: return kSeconds;
    case kEventsDamaged: return kEvents;
    case kMillisecondsDamaged: return kMilliseconds;
    default: return icon;
    }
}

DataSetEntry::DataSetEntry(const char* headerName) : headerName(headerName) {
    for (int c = 1; c <= kCheckedChannels; ++c) {
        // -1 marks channels 1-16 as not yet read; slots 17-99 keep the 0 of the member
        // initializers.
        headerCount[Slot(c)] = -1;
        sampleCount[Slot(c)] = -1;
        interval[Slot(c)] = -1;
    }
}

DataSetEntry::ChannelBlock& DataSetEntry::Block(int channel) {
    // at() throws std::out_of_range for a slot past the array; channel 0 gives Slot's wrapped
    // size_t, which is caught the same way.
    std::unique_ptr<ChannelBlock>& block = blocks_.at(Slot(channel));
    if (!block) block = std::make_unique<ChannelBlock>();
    return *block;
}

const DataSetEntry::ChannelBlock& DataSetEntry::BlockOrZeros(int channel) const {
    // Reading a channel that was never written allocates nothing: one shared all-zero block
    // answers for each such channel.
    static const ChannelBlock kZeros{};
    const std::unique_ptr<ChannelBlock>& block = blocks_.at(Slot(channel));
    return block ? *block : kZeros;
}

LocalSeconds DataSetEntry::EarliestStart() const {
    LocalSeconds earliest = std::numeric_limits<LocalSeconds>::max();
    for (int c = 1; c <= kCheckedChannels; ++c) {
        if (present[Slot(c)] && start[Slot(c)] < earliest) earliest = start[Slot(c)];
    }
    // An unchanged maximum means no channel was present, so 0 is returned.
    return earliest == std::numeric_limits<LocalSeconds>::max() ? 0 : earliest;
}

LocalSeconds DataSetEntry::LatestEnd() const {
    LocalSeconds latest = std::numeric_limits<LocalSeconds>::min();
    for (int c = 1; c <= kCheckedChannels; ++c) {
        if (!present[Slot(c)]) continue;
        // Both factors are 32-bit: their product and the sum stay well inside 64 bits.
        int64_t span = static_cast<int64_t>(sampleCount[Slot(c)]) * interval[Slot(c)];
        // For example, 3600 samples at an interval of 500 in a millisecond set give 1800000, and
        // dividing by 1000 gives 1800 seconds after the start.
        if (milliseconds) span /= 1000;
        const LocalSeconds end = start[Slot(c)] + span;
        if (end > latest) latest = end;
    }
    return latest == std::numeric_limits<LocalSeconds>::min() ? 0 : latest;
}
