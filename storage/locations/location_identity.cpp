/*
 * Clears the fields tied to an installed logger from a location record and builds the new-location
 * template. ClearLocationIdentity empties the serial, GSM, mobile and setting-316 texts by zeroing
 * their first byte, zeroes two int32 settings and the map block, and in every channel block from
 * kChannelBlocks2908 zeroes six text starts and the int32 at 126. MakeTemplateLocation applies it,
 * then sets the placeholder ID and an empty name.
 */
#include "storage/locations/location_identity.h"

#include <cstring>

#include "storage/locations/location_record.h"

namespace {

// The identifier texts of a 166-byte channel block (first byte cleared) and its value at 126.
constexpr size_t kChannelTexts[] = {0, 11, 22, 63, 74, 85};
constexpr size_t kChannelValue = 126;
constexpr char kTemplateId[] = "_______";

}  // namespace

void ClearLocationIdentity(LocationRecord& record) {
    record.SetByte(LocationRecord::kSerial, 0);
    record.Put<int32_t>(LocationRecord::kSetting5576, 0);
    record.Put<int32_t>(LocationRecord::kSetting5580, 0);
    record.SetByte(LocationRecord::kGsmNumber, 0);
    record.SetByte(LocationRecord::kSettingText316, 0);
    record.SetByte(LocationRecord::kMobileNumber, 0);
    std::memset(record.data() + LocationRecord::kMapBlock, 0, LocationRecord::kMapBlockSize);
    for (int channel = 0; channel < LocationRecord::kChannels; ++channel) {
        const size_t block =
            LocationRecord::kChannelBlocks2908 + LocationRecord::kChannelBlock2908Size * static_cast<size_t>(channel);
        for (size_t text : kChannelTexts) record.SetByte(block + text, 0);
        record.Put<int32_t>(block + kChannelValue, 0);
    }
}

void MakeTemplateLocation(LocationRecord& record) {
    ClearLocationIdentity(record);
    record.SetId(kTemplateId);
    record.SetByte(LocationRecord::kName, 0);
}
