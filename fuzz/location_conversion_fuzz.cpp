// Location and zone records of every stored version from their bytes: the conversion stages
// into the current layout over the built-in defaults, the repairs every location read goes
// through, and the old zone layout.
// Input: one byte choosing the stored version (a value past the known ones is an unknown
// version), then the stored record's bytes.
#include <algorithm>
#include <cstring>

#include "storage/locations/location_defaults.h"
#include "storage/locations/record_conversion.h"

namespace {

constexpr int kVersions[] = {100, 120, 200, 210, 220, 230, 240, 250, 300, 310, 999};

const LocationRecord& Defaults() {
    static const LocationRecord defaults = [] {
        NewLocationSettings settings;
        settings.loggerType = 1;
        settings.firstChannelType = "Flow";
        settings.otherChannelType = "Pressure";
        settings.today = LoggerTime{};
        LocationRecord record;
        DefaultLocationRecord(record, settings);
        return record;
    }();
    return defaults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int version = kVersions[data[0] % std::size(kVersions)];
    const std::span<const uint8_t> stored(data + 1, size - 1);

    LocationRecord output = Defaults();
    if (version == kCurrentRecordVersion) {
        std::memcpy(output.data(), stored.data(), std::min(stored.size(), LocationRecord::kSize));
    } else if (ConvertLocationStages(stored, version, Defaults(), output) != 0 && IsKnownRecordVersion(version)) {
        __builtin_trap();
    }
    NormaliseLocationRecord(output, 1.0f);
    (void)output.Text(LocationRecord::kId, LocationRecord::kIdWidth);

    ZoneRecord zone;
    (void)ConvertOldZoneRecord(stored, version, zone);
    return 0;
}
