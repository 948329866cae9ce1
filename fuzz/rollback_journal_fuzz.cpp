// The journals of a record database's changes, from their bytes: a rollback journal (an in-place
// replacement) that decodes keeps to the format's promises (a data file's number, places behind
// the file header and inside the data file as it was, entries on their boundaries, the new bytes
// as many as the place has) and encodes back to the very same bytes (a file stamp of an earlier
// version aside), and one that the binding takes as its own never reaches past its record's space,
// takes any mix of its old and new bytes and refuses a byte that is neither; a supersede journal
// (an append that takes over a key's entry) that decodes names entries on their boundaries, a new
// entry behind the old one pointing at a record whose header points back at it, and encodes back
// to the very same bytes.
// Input: the journal file's bytes.
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "storage/recdb/journal_binding.h"
#include "storage/recdb/rollback_journal.h"
#include "storage/recdb/supersede_journal.h"

namespace {

// The files as the journal says they were before its replacement: its old place (record header and
// bytes), its old index and name entries, its data file's length.
recdb::JournalPlaceNow Before(const recdb::RollbackJournal& journal) {
    recdb::JournalPlaceNow now;
    now.dataLength = journal.version == recdb::kFirstJournalVersion
                         ? int64_t{journal.headerOffset} + static_cast<int64_t>(journal.oldPlace.size())
                         : journal.dataLength;
    now.place = journal.oldPlace;
    std::array<uint8_t, recdb::kIndexEntrySize> entry{};
    std::memcpy(entry.data(), journal.oldIndexEntry, entry.size());
    now.indexEntry = entry;
    std::array<uint8_t, recdb::kNameEntrySize> name{};
    std::memcpy(name.data(), journal.oldNameEntry, name.size());
    now.nameEntry = name;
    return now;
}

void CheckBinding(const recdb::RollbackJournal& journal) {
    const recdb::JournalPlaceNow now = Before(journal);
    if (!recdb::JournalBelongs(journal, now)) return;
    const recdb::RecordHeader fields = recdb::DecodeRecordHeader(journal.oldPlace.data());
    if (int64_t{fields.allocated} + recdb::kRecordHeaderSize < static_cast<int64_t>(journal.oldPlace.size()) ||
        fields.indexOffset != journal.indexOffset || fields.nameOffset != journal.nameOffset ||
        int64_t{journal.headerOffset} + static_cast<int64_t>(journal.oldPlace.size()) > now.dataLength) {
        __builtin_trap();
    }
    if (journal.version == recdb::kFirstJournalVersion) return;
    // A data file shorter than the journal's never takes it.
    recdb::JournalPlaceNow other = now;
    other.dataLength -= 1;
    if (recdb::JournalBelongs(journal, other)) __builtin_trap();
    // Places and entries whose every byte is the old one's or the written one's (every other byte
    // written, as a write cut at sectors may leave them) belong as well, wherever the headers agree.
    recdb::JournalPlaceNow mixed = now;
    for (size_t i = 0; i < recdb::kRecordHeaderSize; i += 2) (*mixed.place)[i] = journal.newRecordHeader[i];
    const recdb::RecordHeader mixedFields = recdb::DecodeRecordHeader(mixed.place->data());
    const bool headersAgree = mixedFields.indexOffset == fields.indexOffset &&
                              mixedFields.nameOffset == fields.nameOffset && mixedFields.allocated == fields.allocated;
    if (journal.version < recdb::kJournalVersion) {
        if (headersAgree && !recdb::JournalBelongs(journal, mixed)) __builtin_trap();
        return;
    }
    for (size_t i = 1; i < journal.newRecord.size(); i += 2) {
        (*mixed.place)[recdb::kRecordHeaderSize + i] = journal.newRecord[i];
    }
    for (size_t i = 0; i < recdb::kIndexEntrySize; i += 3) (*mixed.indexEntry)[i] = journal.newIndexEntry[i];
    for (size_t i = 0; i < recdb::kNameEntrySize; i += 3) (*mixed.nameEntry)[i] = journal.newNameEntry[i];
    const recdb::IndexEntry mixedEntry = recdb::DecodeIndexEntry(mixed.indexEntry->data());
    const bool entryAgrees =
        mixedEntry.fileNumber == journal.fileNumber && mixedEntry.headerOffset == journal.headerOffset;
    if (headersAgree && entryAgrees && !recdb::JournalBelongs(journal, mixed)) __builtin_trap();
    // A byte of the place that is neither the old one nor the new one: another record's bytes.
    for (size_t at : {size_t{0}, journal.oldPlace.size() - 1}) {
        if (at == 16) continue;  // the record header's deleted flag is not bound
        recdb::JournalPlaceNow foreign = now;
        uint8_t other = 0;
        while (other == journal.oldPlace[at] ||
               other == (at < recdb::kRecordHeaderSize ? journal.newRecordHeader[at]
                                                       : journal.newRecord[at - recdb::kRecordHeaderSize])) {
            ++other;
        }
        (*foreign.place)[at] = other;
        if (recdb::JournalBelongs(journal, foreign)) __builtin_trap();
    }
}

void Check(std::span<const uint8_t> bytes) {
    const auto journal = recdb::DecodeRollbackJournal(bytes);
    if (!journal) return;
    if (journal->version < recdb::kFirstJournalVersion || journal->version > recdb::kJournalVersion ||
        journal->fileNumber < 0 || journal->fileNumber > recdb::kLastDataFile ||
        journal->headerOffset < recdb::kHeaderSize || journal->indexOffset < recdb::kHeaderSize ||
        (journal->indexOffset - recdb::kHeaderSize) % recdb::kIndexEntrySize != 0 ||
        journal->nameOffset < recdb::kHeaderSize ||
        (journal->nameOffset - recdb::kHeaderSize) % recdb::kNameEntrySize != 0 ||
        journal->oldPlace.size() < static_cast<size_t>(recdb::kRecordHeaderSize) ||
        (journal->version != recdb::kFirstJournalVersion &&
         journal->dataLength < int64_t{journal->headerOffset} + static_cast<int64_t>(journal->oldPlace.size())) ||
        (journal->version == recdb::kJournalVersion &&
         journal->newRecord.size() + recdb::kRecordHeaderSize != journal->oldPlace.size())) {
        __builtin_trap();
    }
    // Encoded again, the journal is the same bytes; but the second and third versions' volume serial
    // number and file index (bytes 234 to 245), which are read past, come back as zeros, and so
    // their CRC differs: the bytes so encoded are a whole journal of their own.
    const std::vector<uint8_t> again = recdb::EncodeRollbackJournal(*journal);
    if (again.size() != bytes.size()) __builtin_trap();
    const bool stamped =
        journal->version == recdb::kSecondJournalVersion || journal->version == recdb::kThirdJournalVersion;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool readPast = stamped && ((i >= 234 && i < 246) || i >= bytes.size() - 4);
        if (!readPast && again[i] != bytes[i]) __builtin_trap();
    }
    if (stamped && !recdb::DecodeRollbackJournal(again)) __builtin_trap();
    CheckBinding(*journal);
}

}  // namespace

void CheckSupersede(std::span<const uint8_t> bytes) {
    const auto journal = recdb::DecodeSupersedeJournal(bytes);
    if (!journal) return;
    const auto onBoundary = [](int32_t offset, int entrySize) {
        return offset >= recdb::kHeaderSize && (offset - recdb::kHeaderSize) % entrySize == 0;
    };
    const recdb::IndexEntry entry = recdb::DecodeIndexEntry(journal->newIndexEntry);
    const recdb::RecordHeader header = recdb::DecodeRecordHeader(journal->newRecordHeader);
    if (!onBoundary(journal->oldIndexOffset, recdb::kIndexEntrySize) ||
        !onBoundary(journal->newIndexOffset, recdb::kIndexEntrySize) ||
        journal->newIndexOffset <= journal->oldIndexOffset ||
        !onBoundary(journal->newNameOffset, recdb::kNameEntrySize) || journal->fileNumber < 0 ||
        journal->fileNumber > recdb::kLastDataFile || journal->headerOffset < recdb::kHeaderSize ||
        entry.fileNumber != journal->fileNumber || entry.headerOffset != journal->headerOffset ||
        header.indexOffset != journal->newIndexOffset || header.nameOffset != journal->newNameOffset ||
        header.size < 0) {
        __builtin_trap();
    }
    const std::vector<uint8_t> again = recdb::EncodeSupersedeJournal(*journal);
    if (again.size() != bytes.size() || std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Check(bytes);
    CheckSupersede(bytes);
    // The same bytes with the length field and the CRC put right, so that changes reach the
    // checks behind them.
    if (const auto fixed = fuzz::WithRightLengthAndCrc(bytes, 12, recdb::MostJournalBytes())) {
        Check(*fixed);
        CheckSupersede(*fixed);
    }
    return 0;
}
