#include "storage/recdb/journal_binding.h"

#include <cstring>

#include "storage/recdb/byte_image.h"

namespace recdb {
namespace {

constexpr size_t kHeaderSizeField = 4;       // in a record header
constexpr size_t kHeaderDeletedFlag = 16;    // in a record header
constexpr size_t kEntryDeletedFlag = 22;     // in an index entry
constexpr size_t kNameDeletedFlag = 66;      // in a name entry
constexpr size_t kEntrySizeField = 8;        // in an index entry
constexpr size_t kNamePlace = 52;            // in a name entry: the copy of index entry bytes 8-23
constexpr size_t kPlaceFileNumber = 12 - 8;  // in that copy, as in the index entry
constexpr size_t kPlaceHeaderOffset = 14 - 8;
constexpr size_t kNoByteAside = SIZE_MAX;

// Each byte of [0, end) one of `a`'s or one of `b`'s, the byte at `aside` aside: what a write of
// `b` over `a` leaves wherever it is cut. Equality with `a` is `b` == `a`.
bool MixOf(const uint8_t* mix, const uint8_t* a, const uint8_t* b, size_t end, size_t aside = kNoByteAside) {
    for (size_t i = 0; i < end; ++i) {
        if (i != aside && mix[i] != a[i] && mix[i] != b[i]) return false;
    }
    return true;
}

// Whether bytes 8-23 of an index entry, at `place`, point at the journal's record.
bool PointsAtPlace(const RollbackJournal& journal, const uint8_t* place) {
    return image::Get<int16_t>(place, kPlaceFileNumber) == journal.fileNumber &&
           image::Get<int32_t>(place, kPlaceHeaderOffset) == journal.headerOffset;
}

// Earlier versions: the record header now is the journal's old one, the one written, or a mix.
bool HeaderIsTheJournals(const RollbackJournal& journal, const uint8_t* header) {
    const uint8_t* old = journal.oldPlace.data();
    if (MixOf(header, old, old, kRecordHeaderSize, kHeaderDeletedFlag)) return true;
    if (journal.version != kFirstJournalVersion) {
        return MixOf(header, old, journal.newRecordHeader, kRecordHeaderSize, kHeaderDeletedFlag);
    }
    uint8_t written[kRecordHeaderSize];
    std::memcpy(written, old, kRecordHeaderSize);
    image::Put<int32_t>(written, kHeaderSizeField, image::Get<int32_t>(journal.newIndexEntry, kEntrySizeField));
    return MixOf(header, written, written, kHeaderDeletedFlag);  // the checksum and what follows aside
}

// Version 4: every byte at the place and in both entries is the old one or the new one.
bool BytesAreTheJournals(const RollbackJournal& journal, const JournalPlaceNow& now) {
    const std::vector<uint8_t>& place = *now.place;
    const size_t length = journal.oldPlace.size();
    if (place.size() != length || journal.newRecord.size() + kRecordHeaderSize != length) return false;
    const uint8_t* old = journal.oldPlace.data();
    return MixOf(place.data(), old, journal.newRecordHeader, kRecordHeaderSize, kHeaderDeletedFlag) &&
           MixOf(place.data() + kRecordHeaderSize, old + kRecordHeaderSize, journal.newRecord.data(),
                 journal.newRecord.size()) &&
           MixOf(now.indexEntry->data(), journal.oldIndexEntry, journal.newIndexEntry, kIndexEntrySize,
                 kEntryDeletedFlag) &&
           MixOf(now.nameEntry->data(), journal.oldNameEntry, journal.newNameEntry, kNameEntrySize, kNameDeletedFlag);
}

}  // namespace

bool JournalBelongs(const RollbackJournal& journal, const JournalPlaceNow& now) {
    if (journal.oldPlace.size() < static_cast<size_t>(kRecordHeaderSize) || !now.place || !now.indexEntry ||
        now.place->size() < static_cast<size_t>(kRecordHeaderSize)) {
        return false;
    }
    if (journal.version != kFirstJournalVersion && now.dataLength < journal.dataLength) return false;
    const int64_t placeEnd = int64_t{journal.headerOffset} + static_cast<int64_t>(journal.oldPlace.size());
    if (journal.headerOffset < kHeaderSize || placeEnd > now.dataLength) return false;

    // The journal in itself: its old header names its entries, and its space holds the place.
    const RecordHeader fields = DecodeRecordHeader(journal.oldPlace.data());
    if (fields.indexOffset != journal.indexOffset || fields.nameOffset != journal.nameOffset ||
        int64_t{fields.allocated} + kRecordHeaderSize < static_cast<int64_t>(journal.oldPlace.size())) {
        return false;
    }
    if (!PointsAtPlace(journal, now.indexEntry->data() + kEntrySizeField) ||
        !PointsAtPlace(journal, journal.oldIndexEntry + kEntrySizeField) ||
        !PointsAtPlace(journal, journal.newIndexEntry + kEntrySizeField) ||
        !PointsAtPlace(journal, journal.newNameEntry + kNamePlace)) {
        return false;
    }
    if (journal.version >= kJournalVersion) return now.nameEntry && BytesAreTheJournals(journal, now);
    return HeaderIsTheJournals(journal, now.place->data());
}

}  // namespace recdb
