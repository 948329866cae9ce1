/*
 * Reads two kinds of setup from record-file images with record_image::ReadList. Logger setup
 * records of tag 'P' go into zeroed scratch buffers and are then copied or reshaped over the
 * defaults. A data set's header records of tag 1 are read straight into their places in one image,
 * and a fixed priority then picks the logger type.
 */
#include "storage/loggerdata/logger_setup.h"

#include <array>
#include <vector>

#include "storage/recdb/record_image.h"

namespace {

using S = LoggerSetupRecord;

// A zeroed scratch buffer for one record of a list read.
struct Scratch {
    uint8_t tag;
    uint8_t id;
    size_t size;
    std::vector<uint8_t> bytes;
    RecordDescriptor item;

    // Each descriptor asks for n one-byte elements into bytes, and Read() counts a record as
    // present when its bytesRead is positive.
    Scratch(uint8_t t, uint8_t i, size_t n) : tag(t), id(i), size(n), bytes(n, 0) {
        item.tag = t;
        item.id = i;
        item.buffer = bytes.data();
        item.elementSize = 1;
        item.count = static_cast<int32_t>(n);
    }
    bool Read() const { return item.bytesRead > 0; }
};

// Links the items of the scratch buffers into one list, in order.
RecordDescriptor* Link(std::vector<Scratch>& scratch) {
    // Chains each item to the next and ends the list with null. It runs only after all scratch
    // buffers are added, so the chained addresses stay fixed.
    for (size_t i = 0; i + 1 < scratch.size(); ++i) scratch[i].item.next = &scratch[i + 1].item;
    if (!scratch.empty()) scratch.back().item.next = nullptr;
    return scratch.empty() ? nullptr : &scratch.front().item;
}

void CopyDialNumbers(LoggerSetupRecord& setup, const uint8_t* strings) {
    for (int i = 0; i < S::kDialNumberCount; ++i) {
        const uint8_t* s = strings + kDialStringSize * static_cast<size_t>(i);
        size_t cr = 0;
        // The last CR at or after the "ATD" prefix ends the number: "ATD123\r" gives cr 6 and the
        // number "123". A string without a CR gives an empty number.
        for (size_t k = kDialCommandLength; k < kDialStringSize; ++k) {
            if (s[k] == '\r') cr = k;
        }
        const size_t length = cr ? cr - kDialCommandLength : 0;
        const size_t at = S::kDialNumbers + S::kDialNumberWidth * static_cast<size_t>(i);
        std::string number(reinterpret_cast<const char*>(s + kDialCommandLength), length);
        setup.SetText(at, S::kDialNumberWidth, number.c_str());
    }
}

void CopyChannelTable(LoggerSetupRecord& setup, const uint8_t* table) {
    for (int j = 0; j < S::kChannelEntries; ++j) {
        const uint8_t* entry = table + kChannelTableEntrySize * static_cast<size_t>(j);
        // The stored count minus 1 is clamped to 4 as unsigned: 3 gives 2, while 0 wraps to 65535
        // and so becomes 4, as does anything above 5.
        uint16_t value = static_cast<uint16_t>(image::Get<int16_t>(entry, 0) - 1);
        if (value > 4) value = 4;
        const size_t at = S::kChannelTable + S::kChannelEntrySize * static_cast<size_t>(j);
        // The 4-byte file entry becomes the 3-byte layout: its bytes 2 and 3 come first, then the
        // clamped value.
        setup.SetByte(at, entry[2]);
        setup.SetByte(at + 1, entry[3]);
        setup.SetByte(at + 2, static_cast<uint8_t>(value));
    }
}

}  // namespace

void DefaultLoggerSetup(LoggerSetupRecord& setup) {
    setup.Clear();
    setup.SetByte(S::kHead, 1);
    for (int j = 0; j < S::kChannelEntries; ++j) {
        const size_t at = S::kChannelTable + S::kChannelEntrySize * static_cast<size_t>(j);
        setup.SetByte(at + 1, static_cast<uint8_t>(j + 1));
        setup.SetByte(at + 2, 4);
    }
    // The range 0 to kPowerWindowCount covers 97 windows: window 0 at 247 and 96 more from 253,
    // the last ending at byte 828.
    for (int i = 0; i <= S::kPowerWindowCount; ++i) setup.SetByte(S::PowerWindowOffset(i) + 5, 1);
    for (size_t at : {829u, 830u, 831u, 912u, 913u, 1604u}) setup.SetByte(at, 255);
    setup.SetByte(1602, 1);
    setup.SetByte(1603, 1);
}

void ReadLoggerSetupImage(LoggerSetupRecord& setup, std::span<const uint8_t> file) {
    std::vector<Scratch> scratch;
    scratch.reserve(8);
    scratch.emplace_back(kSetupTag, kSetupDialStrings, kDialStringSize * S::kDialNumberCount);
    scratch.emplace_back(kSetupTag, kSetupChannelTable, kChannelTableEntrySize * S::kChannelEntries);
    scratch.emplace_back(kSetupTag, kSetupPowerWindow0, S::kPowerWindowSize);
    scratch.emplace_back(kSetupTag, kSetupHead, S::kHeadSize);
    scratch.emplace_back(kSetupTag, kSetupPowerWindows, S::kPowerWindowSize * S::kPowerWindowCount);
    scratch.emplace_back(kSetupTag, kSetupBlock9, S::kBlock9Size);
    scratch.emplace_back(kSetupTag, kSetupBlock832, S::kBlock832Size);
    scratch.emplace_back(kSetupTag, kSetupBlock1156, S::kBlock1156Size);
    const bool read = record_image::ReadList(file, Link(scratch)) == 0;

    // The defaults are written after the read, so a failed read leaves exactly the defaults.
    DefaultLoggerSetup(setup);
    if (!read) return;
    if (scratch[0].Read()) CopyDialNumbers(setup, scratch[0].bytes.data());
    if (scratch[1].Read()) CopyChannelTable(setup, scratch[1].bytes.data());
    // These records are copied whole. A short record still writes its full size, with the unread
    // tail as zeros from its scratch buffer.
    const std::array<std::pair<const Scratch*, size_t>, 6> blocks{{
        {&scratch[2], S::kPowerWindow0},
        {&scratch[3], S::kHead},
        {&scratch[5], S::kBlock9},
        {&scratch[4], S::kPowerWindows},
        {&scratch[6], S::kBlock832},
        {&scratch[7], S::kBlock1156},
    }};
    for (const auto& [record, at] : blocks) {
        if (record->Read()) image::PutBytes(setup.data(), at, record->bytes.data(), record->size);
    }
}

namespace {

struct DataSetupPlace {
    uint8_t id;
    size_t size;
    size_t at;
};

// The setup records of a data set's header and where each lands in the image.
constexpr DataSetupPlace kDataSetupPlaces[] = {
    {7, 224, 0},  {8, 224, 0},  {9, 224, 0},    {1, 74, 0},     {48, 74, 0},  {57, 74, 0},     {3, 184, 0},
    {49, 224, 0}, {53, 224, 0}, {71, 224, 0},   {56, 426, 0},   {63, 426, 0}, {66, 426, 0},    {68, 426, 0},
    {69, 426, 0}, {72, 426, 0}, {11, 426, 0},   {12, 426, 0},   {13, 426, 0}, {254, 110, 426}, {74, 512, 0},
    {76, 512, 0}, {78, 512, 0}, {75, 252, 512}, {77, 252, 512}, {58, 400, 0}, {59, 3201, 0},   {61, 384, 0},
};

// The main setup records, in the order in which they decide the logger type.
constexpr uint8_t kTypePriority[] = {66, 63, 61, 59, 58, 78, 76, 74, 57, 56, 53, 49, 3,
                                     48, 1,  9,  8,  7,  68, 69, 72, 71, 12, 13, 11};

constexpr int kShortRecord63 = 26;

}  // namespace

bool ReadDataFileSetupImage(std::span<const uint8_t> file, DataFileSetupRecord& image, uint8_t& type, int& count) {
    image.Clear();
    type = 0;
    count = 0;
    constexpr size_t kItems = std::size(kDataSetupPlaces);
    std::array<RecordDescriptor, kItems> items{};
    for (size_t i = 0; i < kItems; ++i) {
        const DataSetupPlace& place = kDataSetupPlaces[i];
        // The largest record, 59 at 3201 bytes, must fit in the image.
        static_assert(DataFileSetupRecord::kSize >= 3201);
        items[i].tag = kDataSetupTag;
        items[i].id = place.id;
        // Records with the same offset land on the same bytes. Record 254 follows the 426-byte
        // records at offset 426, and records 75 and 77 follow the 512-byte ones at 512.
        items[i].buffer = image.data() + place.at;
        items[i].elementSize = 1;
        items[i].count = static_cast<int32_t>(place.size);
        items[i].next = i + 1 < kItems ? &items[i + 1] : nullptr;
    }
    // A failed list read returns false with type and count still 0.
    if (record_image::ReadList(file, items.data()) != 0) return false;

    // Gives the byte count of the first item with the id, or 0 when there is none.
    auto bytesRead = [&items](uint8_t id) {
        for (const RecordDescriptor& item : items) {
            if (item.id == id) return item.bytesRead;
        }
        return 0;
    };
    // The first priority id with bytes read decides the type, so a header holding records 3 and 66
    // is of type 66. Records 254, 75 and 77 have no priority slot and never decide it.
    for (uint8_t id : kTypePriority) {
        const int read = bytesRead(id);
        if (read <= 0) continue;
        type = id;
        if (id == 76) count = bytesRead(77);
        if (id == 74) count = bytesRead(75);
        return !(id == 63 && read == kShortRecord63);
    }
    return false;
}
