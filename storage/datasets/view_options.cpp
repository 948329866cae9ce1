/*
 * Builds, copies and tests the 88-byte view options record: whole-image copies to and from the
 * host's buffer, an all-zero test, and the two default records that the period and load dialogs
 * start from. Both default records take the day boundary and generate-from bits from the host
 * settings through the record's setters.
 */
#include "storage/datasets/view_options.h"

#include <algorithm>
#include <cstring>

#include "storage/hostside/host_settings.h"

namespace {

// This goes in the channel field, which holds the channel number minus one, so -1 is the value
// that stands for all channels.
constexpr int32_t kAllChannels = -1;
constexpr int32_t kDefaultRateMinutes = 15;

}  // namespace

bool ViewOptions::IsAllZero() const {
    return std::all_of(data(), data() + kSize, [](uint8_t b) { return b == 0; });
}

ViewOptions ViewOptions::FromBytes(const uint8_t* bytes) {
    ViewOptions options;
    if (bytes) std::memcpy(options.data(), bytes, kSize);
    return options;
}

void ViewOptions::CopyTo(uint8_t* bytes) const {
    if (bytes) std::memcpy(bytes, data(), kSize);
}

ViewOptions ViewOptions::PeriodDefaults(const HostSettings& settings) {
    ViewOptions options;
    options.SetPeriodType(settings.DefaultPeriodType());
    options.SetDays(settings.DefaultPeriodDays());
    options.SetDate(settings.DefaultPeriodDate());
    options.SetChannel(kAllChannels);
    options.SetRate(0, kDefaultRateMinutes, 0);
    options.SetDayBoundary(settings.DayBoundary());
    options.SetGenerateFrom(settings.GenerateFromBits());
    return options;
}

ViewOptions ViewOptions::LoadDefaults(const HostSettings& settings) {
    ViewOptions options;
    options.SetChannel(kAllChannels);
    options.SetRate(0, kDefaultRateMinutes, 0);
    options.SetDayBoundary(settings.DayBoundary());
    options.SetGenerateFrom(settings.GenerateFromBits());
    return options;
}
