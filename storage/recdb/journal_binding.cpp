#include "storage/recdb/journal_binding.h"

#include <cstring>

#include "storage/recdb/byte_image.h"

namespace recdb {
namespace {

constexpr size_t kHeaderSizeField = 4;       // in a record header
constexpr size_t kHeaderDeletedFlag = 16;    // in a record header
constexpr size_t kEntrySizeField = 8;        // in an index entry
constexpr size_t kNamePlace = 52;            // in a name entry: the copy of index entry bytes 8-23
constexpr size_t kPlaceFileNumber = 12 - 8;  // in that copy, as in the index entry
constexpr size_t kPlaceHeaderOffset = 14 - 8;

// Equal in bytes [0, end), the deleted flag aside.
bool SameHeader(const uint8_t* a, const uint8_t* b, size_t end) {
    for (size_t i = 0; i < end; ++i) {
        if (i != kHeaderDeletedFlag && a[i] != b[i]) return false;
    }
    return true;
}

// Whether bytes 8-23 of an index entry, at `place`, point at the journal's record.
bool PointsAtPlace(const RollbackJournal& journal, const uint8_t* place) {
    return image::Get<int16_t>(place, kPlaceFileNumber) == journal.fileNumber &&
           image::Get<int32_t>(place, kPlaceHeaderOffset) == journal.headerOffset;
}

// Each byte of [0, end) one of `a`'s or one of `b`'s, the deleted flag aside: what a write of `b`
// over `a` leaves wherever it is cut.
bool MixOfHeaders(const uint8_t* mix, const uint8_t* a, const uint8_t* b, size_t end) {
    for (size_t i = 0; i < end; ++i) {
        if (i != kHeaderDeletedFlag && mix[i] != a[i] && mix[i] != b[i]) return false;
    }
    return true;
}

bool HeaderIsTheJournals(const RollbackJournal& journal, const uint8_t* header) {
    const uint8_t* old = journal.oldPlace.data();
    if (SameHeader(header, old, kRecordHeaderSize)) return true;
    if (journal.version != kFirstJournalVersion) {
        return MixOfHeaders(header, old, journal.newRecordHeader, kRecordHeaderSize);
    }
    uint8_t written[kRecordHeaderSize];
    std::memcpy(written, old, kRecordHeaderSize);
    image::Put<int32_t>(written, kHeaderSizeField, image::Get<int32_t>(journal.newIndexEntry, kEntrySizeField));
    return SameHeader(header, written, kHeaderDeletedFlag);  // the checksum and what follows aside
}

}  // namespace

bool JournalBelongs(const RollbackJournal& journal, const JournalPlaceNow& now) {
    if (journal.oldPlace.size() < static_cast<size_t>(kRecordHeaderSize) || !now.recordHeader || !now.indexEntry) {
        return false;
    }
    if (journal.version != kFirstJournalVersion) {
        const DataFileStamp& then = journal.dataFile;
        if (now.dataFile.volumeSerial != then.volumeSerial || now.dataFile.fileIndex != then.fileIndex ||
            now.dataFile.length < then.length) {
            return false;
        }
    }
    const int64_t placeEnd = int64_t{journal.headerOffset} + static_cast<int64_t>(journal.oldPlace.size());
    if (journal.headerOffset < kHeaderSize || placeEnd > now.dataFile.length) return false;

    const uint8_t* header = now.recordHeader->data();
    if (!HeaderIsTheJournals(journal, header)) return false;
    const RecordHeader fields = DecodeRecordHeader(header);
    if (fields.indexOffset != journal.indexOffset || fields.nameOffset != journal.nameOffset ||
        int64_t{fields.allocated} + kRecordHeaderSize < static_cast<int64_t>(journal.oldPlace.size())) {
        return false;
    }
    return PointsAtPlace(journal, now.indexEntry->data() + kEntrySizeField) &&
           PointsAtPlace(journal, journal.oldIndexEntry + kEntrySizeField) &&
           PointsAtPlace(journal, journal.newIndexEntry + kEntrySizeField) &&
           PointsAtPlace(journal, journal.newNameEntry + kNamePlace);
}

}  // namespace recdb
