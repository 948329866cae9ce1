/*
 * Prepares the record that a "save as" copy or the new-location template stores.
 * PrepareLocationCopy sets the new ID and name and, unless the copy lands on its own source, calls
 * ClearLoggerFields. MakeTemplateLocation calls the same clearing, then sets the placeholder ID
 * and an empty name.
 */
#include "storage/locations/location_copy.h"

#include <cstring>

namespace {

constexpr size_t kText316 = LocationRecord::kSettingText316;
constexpr int kClearedChannelBlocks = LocationRecord::kChannels;  // all 16, not only the first 10
constexpr size_t kClearedBlockBytes[] = {0, 11, 22, 63, 74, 85};
constexpr size_t kClearedBlockValue = 126;  // int32

}  // namespace

void PrepareLocationCopy(LocationRecord& record, const char* newId, const char* name, bool sameLocation) {
    record.SetId(newId);
    record.SetName(name);
    // A rename keeps the serial, numbers and channel fields, because the record still describes
    // the same installed logger.
    if (!sameLocation) ClearLoggerFields(record);
}

void MakeTemplateLocation(LocationRecord& record) {
    ClearLoggerFields(record);
    record.SetId("_______");
    record.SetByte(LocationRecord::kName, 0);
}

void ClearLoggerFields(LocationRecord& record) {
    record.SetByte(LocationRecord::kSerial, 0);
    record.Put<int32_t>(LocationRecord::kSetting5576, 0);
    record.Put<int32_t>(LocationRecord::kSetting5580, 0);
    record.SetByte(LocationRecord::kGsmNumber, 0);
    record.SetByte(kText316, 0);
    record.SetByte(LocationRecord::kMobileNumber, 0);
    std::memset(record.data() + LocationRecord::kMapBlock, 0, LocationRecord::kMapBlockSize);
    for (int i = 0; i < kClearedChannelBlocks; ++i) {
        // Each channel block starts kChannelBlock2908Size bytes after the previous one. For
        // example, channel 2 begins at kChannelBlocks2908 + 2 * kChannelBlock2908Size.
        const size_t block =
            LocationRecord::kChannelBlocks2908 + LocationRecord::kChannelBlock2908Size * static_cast<size_t>(i);
        for (size_t at : kClearedBlockBytes) record.SetByte(block + at, 0);
        record.Put<int32_t>(block + kClearedBlockValue, 0);
    }
}
