/*
 * Checks whether a data set entry's present channels 1-16 agree with each other, and turns the
 * entry's icon into its damaged form at the first channel that fails.
 */
#include "storage/datasets/data_set_check.h"

namespace {

// A channel is compared only with the present channels after it, so each pair is checked once
// across CheckDataSetEntry's loop. For example, start 1007, stored start 1000 and interval 10 give
// a distance of 7, which passes.
bool ChannelIsSound(const DataSetEntry& entry, int channel) {
    const size_t c = DataSetEntry::Slot(channel);
    for (int later = channel + 1; later <= DataSetEntry::kCheckedChannels; ++later) {
        const size_t l = DataSetEntry::Slot(later);
        if (!entry.present[l]) continue;
        if (entry.headerCount[l] != entry.headerCount[c] || entry.interval[l] != entry.interval[c]) return false;
    }
    const LocalSeconds drift = entry.start[c] - entry.storedStart[c];
    const LocalSeconds distance = drift < 0 ? -drift : drift;
    return distance <= entry.interval[c] && entry.sampleCount[c] == entry.headerCount[c] && entry.interval[c] >= 1;
}

}  // namespace

bool CheckDataSetEntry(DataSetEntry& entry) {
    for (int channel = 1; channel <= DataSetEntry::kCheckedChannels; ++channel) {
        if (!entry.present[DataSetEntry::Slot(channel)]) continue;
        if (!ChannelIsSound(entry, channel)) {
            // One failing channel is enough to call the set damaged, so the remaining channels are
            // not looked at.
            entry.icon = DamagedIcon(entry.icon);
            return true;
        }
    }
    return false;
}
