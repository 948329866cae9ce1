// The rollback journal of a record database's in-place replacement, from its bytes: what
// decodes keeps to the format's promises (a data file's number, places behind the file header,
// entries on their boundaries) and encodes back to the very same bytes.
// Input: the journal file's bytes.
#include <cstring>
#include <span>
#include <vector>

#include "storage/recdb/rollback_journal.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    const auto journal = recdb::DecodeRollbackJournal(bytes);
    if (!journal) return;
    if (journal->fileNumber < 0 || journal->fileNumber > recdb::kLastDataFile ||
        journal->headerOffset < recdb::kHeaderSize || journal->indexOffset < recdb::kHeaderSize ||
        (journal->indexOffset - recdb::kHeaderSize) % recdb::kIndexEntrySize != 0 ||
        journal->nameOffset < recdb::kHeaderSize ||
        (journal->nameOffset - recdb::kHeaderSize) % recdb::kNameEntrySize != 0 ||
        journal->oldPlace.size() < static_cast<size_t>(recdb::kRecordHeaderSize)) {
        __builtin_trap();
    }
    const std::vector<uint8_t> again = recdb::EncodeRollbackJournal(*journal);
    if (again.size() != bytes.size() || std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Check(bytes);
    // The same bytes with the length field and the CRC put right, so that changes reach the
    // checks behind them.
    if (size >= 12 && size <= recdb::MostJournalBytes()) {
        std::vector<uint8_t> fixed(bytes.begin(), bytes.end());
        const auto length = static_cast<uint32_t>(size);
        std::memcpy(fixed.data() + 8, &length, 4);
        const uint32_t crc = recdb::Crc32(std::span<const uint8_t>(fixed.data(), size - 4));
        std::memcpy(fixed.data() + size - 4, &crc, 4);
        Check(fixed);
    }
    return 0;
}
