/*
 * Builds the empty record file, checks an image's sum, header tag and stored length, and copies
 * record payloads into a caller's linked list of descriptors. The sum is a byte total that wraps
 * at 32 bits, taken over everything from the header record on, the stored length field included.
 * ReadList reads only images that Verify accepts, and FillList then walks the records in order,
 * starting at the header record.
 */
#include "storage/recdb/record_image.h"

#include <algorithm>

#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_head.h"

namespace record_image {

std::array<uint8_t, kNewFileLength> NewFileHeader() {
    std::array<uint8_t, kNewFileLength> header{};
    image::Put<uint32_t>(header.data(), kSumOffset, 0);
    image::Put<uint8_t>(header.data(), kHeaderRecordOffset, kHeaderTag);
    image::Put<uint8_t>(header.data(), kHeaderRecordOffset + 1, 0);
    image::Put<uint16_t>(header.data(), kHeaderRecordOffset + 2, kHeaderRecordLength);
    image::Put<uint32_t>(header.data(), kLengthOffset, kHeaderRecordLength);
    image::PutBytes(header.data(), kSignatureOffset, kSignature, kNewFileLength - kSignatureOffset);
    return header;
}

std::array<uint8_t, kNewFileLength> EmptyFile() {
    std::array<uint8_t, kNewFileLength> file = NewFileHeader();
    // The length is put in before the sum is taken, because the sum covers the length field.
    image::Put<uint32_t>(file.data(), kLengthOffset, static_cast<uint32_t>(kNewFileLength));
    image::Put<uint32_t>(file.data(), kSumOffset,
                         AddBytes(0, std::span<const uint8_t>(file).subspan(kHeaderRecordOffset)));
    return file;
}

bool IsEmptyFileCutShort(std::span<const uint8_t> image) {
    const std::array<uint8_t, kNewFileLength> file = EmptyFile();
    // A strict prefix of the empty file (the empty span included), or zeros no longer than it, is
    // an empty file whose write stopped short.
    if (image.size() < file.size() && std::equal(image.begin(), image.end(), file.begin())) return true;
    return image.size() <= file.size() &&
           std::all_of(image.begin(), image.end(), [](uint8_t byte) { return byte == 0; });
}

uint32_t AddBytes(uint32_t sum, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) sum += byte;
    return sum;
}

int VerifyHead(uint32_t sum, uint64_t length, std::span<const uint8_t> head) {
    uint32_t stored = 0;
    // The checks run sum, then tag, then length, and the first failure is returned; a field TryGet
    // cannot read counts as that field failing.
    if (!image::TryGet(head, kSumOffset, stored) || stored != sum) return kBadSum;
    uint8_t tag = 0;
    if (!image::TryGet(head, kHeaderRecordOffset, tag) || tag != kHeaderTag) return kBadHeader;
    uint32_t storedLength = 0;
    if (!image::TryGet(head, kLengthOffset, storedLength) || storedLength != length) return kBadLength;
    return kGood;
}

int Verify(std::span<const uint8_t> image) {
    const uint32_t sum = image.size() > kHeaderRecordOffset ? AddBytes(0, image.subspan(kHeaderRecordOffset)) : 0;
    return VerifyHead(sum, image.size(), image.first(std::min(image.size(), kVerifiedHead)));
}

int64_t Capacity(const void* buffer, int32_t elementSize, int32_t count) {
    // Null or negative fields give a capacity of 0. The product is taken in 64 bits, so 65536 by
    // 65536 cannot overflow.
    if (!buffer || elementSize < 0 || count < 0) return 0;
    return static_cast<int64_t>(elementSize) * count;
}

void FillList(std::span<const uint8_t> image, RecordDescriptor* list) {
    int pending = 0;
    for (RecordDescriptor* item = list; item; item = item->next) {
        item->bytesRead = 0;
        ++pending;
    }
    RecordHead head;
    for (uint64_t position = kHeaderRecordOffset;
         pending > 0 && RecordHeadInImage(image.data(), image.size(), position, head); position = head.End()) {
        for (RecordDescriptor* item = list; item; item = item->next) {
            // A record goes to the first unfilled item with its tag and id and enough room.
            // RecordFits keeps every payload at least 1 byte, so bytesRead stays nonzero once an
            // item is filled, and a later duplicate goes to another such item or is dropped.
            if (item->bytesRead != 0 || item->tag != head.tag || item->id != head.id ||
                Capacity(item->buffer, item->elementSize, item->count) < head.PayloadLength()) {
                continue;
            }
            image::GetBytes(image.data(), static_cast<size_t>(head.PayloadPosition()), item->buffer,
                            head.PayloadLength());
            item->bytesRead = static_cast<int32_t>(head.PayloadLength());
            --pending;
            break;
        }
    }
}

int ReadList(std::span<const uint8_t> image, RecordDescriptor* list) {
    // bytesRead is cleared first, so a rejected image leaves every item at 0.
    for (RecordDescriptor* item = list; item; item = item->next) item->bytesRead = 0;
    if (image.size() <= kHeaderRecordOffset || image.size() > kLargestImage || Verify(image) != kGood) return -1;
    FillList(image, list);
    return 0;
}

}  // namespace record_image
