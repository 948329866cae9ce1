/*
 * Type-dependent reads of a channel block, and a bounds-checked read of a location record's office
 * flag.
 */
#include "storage/locations/location_record.h"

size_t ChannelSettings::GroupOf(uint8_t type) {
    switch (type) {
    case 1: return kGroup1;
    case 3:
    case 4: return kGroup34;
    default: return kGroup0256;
    }
}

// Types 1, 3 and 4 move the text; every other type byte, whether in 0-6 or not, reads it at 20.
CString ChannelSettings::ChannelText() const {
    size_t offset = kText;
    switch (Type()) {
    case 1: offset = kText1; break;
    case 3:
    case 4: offset = kText34; break;
    default: break;
    }
    return CString(image::GetTextView(p_, offset, kTextWidth));
}

uint8_t LocationRecord::OfficeFlag(int office) const {
    if (office < 0 || office >= kOfficeCount) return 0;
    return Byte(kOfficeFlags + static_cast<size_t>(office));
}
