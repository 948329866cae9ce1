// The stored records of the location, zone and function-group databases: LocationRecord (one
// logger location, 12476 bytes, version 3.10), the ChannelSettings block of one channel inside
// it, ZoneRecord and FunctionGroupRecord (49 bytes each). Byte positions are fixed by the files
// and by the sibling libraries, so each record is a byte image with named offsets and typed
// accessors over byte_image.h; every text read is bounded by its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"
#include "storage/recdb/byte_image.h"

// A fixed-size byte image with typed field access; the base of the record classes below.
template <size_t N>
class RecordImage {
public:
    static constexpr size_t kSize = N;

    uint8_t* data() { return bytes_; }
    const uint8_t* data() const { return bytes_; }
    static constexpr size_t size() { return N; }
    std::span<uint8_t, N> bytes() { return std::span<uint8_t, N>(bytes_, N); }
    std::span<const uint8_t, N> bytes() const { return std::span<const uint8_t, N>(bytes_, N); }

    template <typename T>
    T Get(size_t offset) const {
        return image::Get<T>(bytes_, offset);
    }
    template <typename T>
    void Put(size_t offset, T value) {
        image::Put<T>(bytes_, offset, value);
    }
    uint8_t Byte(size_t offset) const { return bytes_[offset]; }
    void SetByte(size_t offset, uint8_t value) { bytes_[offset] = value; }
    // The zero-terminated text of a field; never more than the field's width.
    CString Text(size_t offset, size_t width) const { return CString(image::GetTextView(bytes_, offset, width)); }
    // Stores a text cut to width-1 characters and zero-fills the rest of the field.
    void SetText(size_t offset, size_t width, const char* text) {
        image::PutText(bytes_, offset, width, text ? text : "");
    }
    void Clear() { std::memset(bytes_, 0, N); }

    friend bool operator==(const RecordImage& a, const RecordImage& b) {
        return std::memcmp(a.bytes_, b.bytes_, N) == 0;
    }

private:
    uint8_t bytes_[N] = {};
};

// One channel's 90-byte settings block, in a location record or a data-set header. A view:
// it reads and writes the bytes of its owner. The block is a variant by the type at byte 10.
class ChannelSettings {
public:
    static constexpr size_t kSize = 90;

    static constexpr size_t kInUse = 0;          // byte, 1 in use
    static constexpr size_t kSetting2 = 2;       // float32
    static constexpr size_t kSetting6 = 6;       // int32
    static constexpr size_t kType = 10;          // byte, 0-6
    static constexpr size_t kFactor = 12;        // float32, types 0 and 2-6
    static constexpr size_t kType1Byte = 12;     // byte, type 1
    static constexpr size_t kCoefficients = 14;  // float32 x 6, type 1
    static constexpr int kCoefficientCount = 6;
    static constexpr size_t kOffset = 16;  // float32, types 0, 2, 5, 6
    static constexpr size_t kTextWidth = 40;
    static constexpr size_t kText = 20;    // char[40], types 0, 2, 5, 6
    static constexpr size_t kText34 = 16;  // char[40], types 3 and 4
    static constexpr size_t kText1 = 38;   // char[40], type 1

    // An option group: byte at +0, int32 mode at +2, byte at +6, uint16 at +7, bytes at +9
    // and +10, byte selector at +11. The group of types 3 and 4 starts at 56 and also holds
    // an int32 at 68; its byte at 62 (+6) must be 1.
    static constexpr size_t kGroupMode = 2;
    static constexpr size_t kGroupByte6 = 6;
    static constexpr size_t kGroupWord = 7;
    static constexpr size_t kGroupByte9 = 9;
    static constexpr size_t kGroupByte10 = 10;
    static constexpr size_t kGroupSelector = 11;
    static constexpr size_t kGroup0256 = 60;                  // types 0, 2, 5, 6 and out-of-range types
    static constexpr size_t kGroup34 = 56;                    // types 3 and 4
    static constexpr size_t kGroup34Extra = 68;               // int32
    static constexpr size_t kGroup1 = 78;                     // type 1
    static constexpr size_t kMode = kGroup0256 + kGroupMode;  // 62
    static constexpr size_t kMode34 = kGroup34 + kGroupMode;  // 58
    static constexpr size_t kMode1 = kGroup1 + kGroupMode;    // 80

    explicit ChannelSettings(uint8_t* block) : p_(block) {}

    uint8_t* data() const { return p_; }
    template <typename T>
    T Get(size_t offset) const {
        return image::Get<T>(p_, offset);
    }
    template <typename T>
    void Put(size_t offset, T value) const {
        image::Put<T>(p_, offset, value);
    }

    uint8_t Type() const { return p_[kType]; }
    void SetTypeByte(uint8_t type) const { p_[kType] = type; }
    float Factor() const { return Get<float>(kFactor); }
    // The channel text of the block's type (bounded by its 40 bytes).
    CString ChannelText() const;
    // The position of the option group that the block's type uses.
    static size_t GroupOf(uint8_t type);

private:
    uint8_t* p_;
};

class LocationRecord : public RecordImage<DORVANE_LOCATION_RECORD_SIZE> {
public:
    static constexpr int kChannels = 16;

    static constexpr size_t kLoggerType = 0;
    static constexpr size_t kId = 1;  // char[8]: 7 characters, the key
    static constexpr size_t kIdWidth = 8;
    static constexpr int kIdLength = 7;
    static constexpr size_t kName = 9;  // char[51], the description
    static constexpr size_t kNameWidth = 51;
    static constexpr size_t kCurrentChannel = 60;
    static constexpr size_t kChannelKind = 61;
    static constexpr size_t kSetting62 = 62;  // int32
    static constexpr size_t kSetting66 = 66;  // int32
    static constexpr size_t kSetting70 = 70;  // float32
    static constexpr size_t kSetting74 = 74;  // float32
    static constexpr size_t kGsmNumber = 78;  // char[31]
    static constexpr size_t kPhoneWidth = 31;
    static constexpr size_t kKindFlag = 109;
    static constexpr size_t kChangeStampFlag = 110;
    static constexpr size_t kNextDueTime = 112;      // int32, logger seconds
    static constexpr size_t kInterval = 116;         // int32 seconds
    static constexpr size_t kSetting120 = 120;       // int32
    static constexpr size_t kChannelInts124 = 124;   // int32[16]
    static constexpr size_t kChannelInts188 = 188;   // int32[16]
    static constexpr size_t kChannelBytes252 = 252;  // byte[16]
    static constexpr size_t kChannelBytes268 = 268;
    static constexpr size_t kChannelBytes284 = 284;
    static constexpr size_t kChannelBytes300 = 300;  // default 1
    static constexpr size_t kSettingText316 = 316;   // char[31]
    static constexpr size_t kSetting347 = 347;
    static constexpr size_t kChannelSettings = 348;  // 16 x ChannelSettings
    static constexpr size_t kChannelTypes = 1788;    // 16 x 32: char[30] text, uint16 class at 30
    static constexpr size_t kChannelTypeSize = 32;
    static constexpr size_t kChannelTypeTextWidth = 30;
    static constexpr size_t kChannelClass = 30;
    static constexpr size_t kChannelEntries2300 = 2300;  // 16 x 38: byte 0, float 30, int32 34
    static constexpr size_t kChannelEntry2300Size = 38;
    static constexpr size_t kChannelBlocks2908 = 2908;  // 16 x 166
    static constexpr size_t kChannelBlock2908Size = 166;
    static constexpr size_t kSerial = 5564;  // char[12]
    static constexpr size_t kSerialWidth = 12;
    static constexpr size_t kSetting5576 = 5576;
    static constexpr size_t kSetting5580 = 5580;
    static constexpr size_t kFreeText = 5584;  // char[248]
    static constexpr size_t kFreeTextWidth = 248;
    static constexpr size_t kInterval5856 = 5856;  // int32 seconds, default 7200
    static constexpr size_t kInterval5860 = 5860;  // int32 seconds, default 10800
    static constexpr size_t kMapBlock = 6120;      // 40 bytes
    static constexpr size_t kMapBlockSize = 40;
    static constexpr size_t kLatitude = 6120;   // double, seconds of arc
    static constexpr size_t kLongitude = 6128;  // double, seconds of arc
    static constexpr size_t kShownOnMap = 6136;
    static constexpr size_t kChannelInts6392 = 6392;   // int32[16]
    static constexpr size_t kChannelBytes6736 = 6736;  // byte[16]
    static constexpr size_t kChannelNames = 10340;     // 16 x char[41]
    static constexpr size_t kChannelNameWidth = 41;
    static constexpr size_t kSettingEntries = 10996;  // 20 x 24, new in 3.10
    static constexpr size_t kOfficeFlags = 11476;     // byte[100]
    static constexpr int kOfficeCount = 100;
    static constexpr size_t kSetting11576 = 11576;     // uint16
    static constexpr size_t kSetting11578 = 11578;     // uint16, at least 1
    static constexpr size_t kSetting11580 = 11580;     // uint16, at least 1
    static constexpr size_t kDataFilterBlock = 11582;  // 98 bytes
    static constexpr size_t kDataFilterBlockSize = 98;
    static constexpr size_t kPointDefinitionBytes = 11986;  // byte[16]
    static constexpr size_t kExportPrefix = 12322;          // two letters, no NUL
    static constexpr size_t kInterval12332 = 12332;         // int32 seconds, default 86400
    static constexpr size_t kSettingText12340 = 12340;      // char[60]
    static constexpr size_t kSetting12404 = 12404;          // int32, default 7
    static constexpr size_t kMobileNumber = 12418;          // char[31]
    static constexpr size_t kSaveClearedByte = 12456;
    static constexpr size_t kExportNamePart3 = 12457;  // three characters, no NUL
    static constexpr size_t kFactor = 12460;           // float32, replaced when not positive
    static constexpr size_t kSettings12464 = 12464;    // uint16 x 3
    static constexpr size_t kExportNamePart2 = 12470;  // two characters, no NUL

    uint8_t LoggerType() const { return Byte(kLoggerType); }
    void SetLoggerType(uint8_t type) { SetByte(kLoggerType, type); }
    CString Id() const { return Text(kId, kIdWidth); }
    void SetId(const char* id) { SetText(kId, kIdWidth, id); }
    CString Name() const { return Text(kName, kNameWidth); }
    void SetName(const char* name) { SetText(kName, kNameWidth, name); }
    uint8_t CurrentChannel() const { return Byte(kCurrentChannel); }
    uint8_t ChannelKind() const { return Byte(kChannelKind); }
    uint8_t KindFlag() const { return Byte(kKindFlag); }
    CString GsmNumber() const { return Text(kGsmNumber, kPhoneWidth); }
    void SetGsmNumber(const char* number) { SetText(kGsmNumber, kPhoneWidth, number); }
    CString MobileNumber() const { return Text(kMobileNumber, kPhoneWidth); }
    void SetMobileNumber(const char* number) { SetText(kMobileNumber, kPhoneWidth, number); }
    CString Serial() const { return Text(kSerial, kSerialWidth); }
    CString FreeText() const { return Text(kFreeText, kFreeTextWidth); }
    float Factor() const { return Get<float>(kFactor); }
    uint8_t OfficeFlag(int office) const;

    // Channel i (0-15): its settings block, type entry, name. The reads give an empty text or
    // 0 for any other i; Channel stops the program for one, as it would write elsewhere.
    ChannelSettings Channel(int i) {
        if (!IsChannel(i)) __builtin_trap();
        return ChannelSettings(data() + ChannelSettingsOffset(i));
    }
    CString ChannelTypeText(int i) const {
        return IsChannel(i) ? Text(ChannelTypeOffset(i), kChannelTypeTextWidth) : CString();
    }
    uint16_t ChannelClass(int i) const {
        return IsChannel(i) ? Get<uint16_t>(ChannelTypeOffset(i) + kChannelClass) : 0;
    }
    CString ChannelName(int i) const {
        return IsChannel(i) ? Text(ChannelNameOffset(i), kChannelNameWidth) : CString();
    }
    static constexpr bool IsChannel(int i) { return i >= 0 && i < kChannels; }

    static constexpr size_t ChannelSettingsOffset(int i) {
        return kChannelSettings + ChannelSettings::kSize * static_cast<size_t>(i);
    }
    static constexpr size_t ChannelTypeOffset(int i) {
        return kChannelTypes + kChannelTypeSize * static_cast<size_t>(i);
    }
    static constexpr size_t ChannelNameOffset(int i) {
        return kChannelNames + kChannelNameWidth * static_cast<size_t>(i);
    }
};

static_assert(LocationRecord::kChannelTypes == LocationRecord::ChannelSettingsOffset(LocationRecord::kChannels));
static_assert(LocationRecord::kSettingEntries == LocationRecord::ChannelNameOffset(LocationRecord::kChannels));

// Code and name: the layout of both the zone record and the function-group record.
class CodeNameRecord : public RecordImage<DORVANE_ZONE_RECORD_SIZE> {
public:
    static constexpr size_t kCode = 0;  // char[8], the key
    static constexpr size_t kCodeWidth = 8;
    static constexpr size_t kName = 8;  // char[41], the description
    static constexpr size_t kNameWidth = 41;

    CString Code() const { return Text(kCode, kCodeWidth); }
    void SetCode(const char* code) { SetText(kCode, kCodeWidth, code); }
    CString Name() const { return Text(kName, kNameWidth); }
    void SetName(const char* name) { SetText(kName, kNameWidth, name); }
};

class ZoneRecord : public CodeNameRecord {};
class FunctionGroupRecord : public CodeNameRecord {};

static_assert(sizeof(LocationRecord) == LocationRecord::kSize && LocationRecord::kSize == 12476);
static_assert(sizeof(ZoneRecord) == ZoneRecord::kSize && ZoneRecord::kSize == 49);
static_assert(sizeof(FunctionGroupRecord) == DORVANE_FUNCTION_GROUP_RECORD_SIZE);
