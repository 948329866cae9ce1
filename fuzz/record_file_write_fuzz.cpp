// A record-file write worked out in memory, and its journal: for any file and any list of items,
// the image the write leaves verifies and holds the items' records where the list says; the
// change between the two images turns the one into the other; the journal of that change encodes
// and decodes back the same, every start of it reads as cut short; and of a file that checked out,
// every state the write can leave on the way, cut after any number of its bytes (a kill) or cut by
// a power cut with any of the unflushed sectors of its step on the disk, gives readers the file of
// before or the new one, and no state a kill leaves checks out as it stands. Any bytes as a journal: what
// decodes encodes back the same (the earlier build's layout in this build's), and what it gives
// back of an image is as long as the file was.
// Input: parts (fuzz_input.h): the file's bytes, the items (each a tag, an id, a length byte and up
// to that many payload bytes; the first byte of the part is the replace flag), a journal's bytes,
// and cut points (32-bit numbers).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz_input.h"
#include "storage/recdb/record_file_journal.h"
#include "storage/recdb/record_image.h"
#include "storage/recdb/record_write_check.h"
#include "storage/recdb/record_write_plan.h"

namespace {

struct Item {
    uint8_t tag;
    uint8_t id;
    std::vector<uint8_t> payload;
};

// Each item: a tag, an id, and a length byte; the payload is length x 37 bytes, taken from the
// part as far as it goes and the last of them repeated to the length.
std::vector<Item> ItemsOf(std::span<const uint8_t> part) {
    std::vector<Item> items;
    size_t at = 1;
    while (at + 3 <= part.size() && items.size() < 8) {
        Item item{part[at], part[at + 1], {}};
        const size_t want = part[at + 2] * size_t{37};
        const size_t available = std::min(want, part.size() - at - 3);
        item.payload.assign(part.begin() + static_cast<ptrdiff_t>(at + 3),
                            part.begin() + static_cast<ptrdiff_t>(at + 3 + available));
        item.payload.resize(want, available > 0 ? item.payload.back() : 0x5A);
        at += 3 + available;
        items.push_back(std::move(item));
    }
    return items;
}

// One write of the writer's, and the flushes between them: the steps of a change as the writer
// makes them (record_file.cpp): the journal behind every byte the change touches and the mark in the
// stored length's last byte; a flush; the changed bytes from byte 12 on and the bytes the change
// adds; a flush; the trailer fields (12 bytes); then the new length.
struct PlannedWrite {
    uint64_t offset;
    std::vector<uint8_t> bytes;
    int step;  // the flush it comes after: 0, 1 or 2
};
std::vector<PlannedWrite> WritesOf(std::span<const uint8_t> before, std::span<const uint8_t> after,
                                   const record_image::ImageChange& change, std::span<const uint8_t> region) {
    std::vector<PlannedWrite> writes;
    const auto add = [&writes](uint64_t offset, std::span<const uint8_t> bytes, int step) {
        if (!bytes.empty()) writes.push_back({offset, {bytes.begin(), bytes.end()}, step});
    };
    add(std::max(change.oldLength, change.newLength), region, 0);
    const uint8_t mark = record_journal::WriteMark(before[record_journal::kMarkAt]);
    add(record_journal::kMarkAt, std::span<const uint8_t>(&mark, 1), 0);
    const std::span<const uint8_t> trailer(change.ranges.front().after);
    add(record_journal::kTrailerBytes, trailer.subspan(record_journal::kTrailerBytes), 1);
    for (size_t i = 1; i < change.ranges.size(); ++i) add(change.ranges[i].offset, change.ranges[i].after, 1);
    if (change.newLength > change.oldLength) add(change.oldLength, after.subspan(change.oldLength), 1);
    add(0, trailer.first(record_journal::kTrailerBytes), 2);
    return writes;
}

void Put(std::vector<uint8_t>& state, uint64_t offset, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;  // a write of no bytes grows nothing
    if (offset + bytes.size() > state.size()) state.resize(static_cast<size_t>(offset + bytes.size()));
    std::copy(bytes.begin(), bytes.end(), state.begin() + static_cast<ptrdiff_t>(offset));
}

// The state a write leaves when it is stopped after `cut` bytes of its writes (a kill).
std::vector<uint8_t> StoppedState(std::span<const uint8_t> before, const std::vector<PlannedWrite>& writes,
                                  uint64_t newLength, uint64_t cut) {
    std::vector<uint8_t> state(before.begin(), before.end());
    for (const PlannedWrite& write : writes) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(cut, write.bytes.size()));
        Put(state, write.offset, std::span<const uint8_t>(write.bytes).first(take));
        cut -= take;
        if (cut == 0) return state;
    }
    state.resize(static_cast<size_t>(newLength));
    return state;
}

// The state a power cut leaves during step `step` (or after the last, 3): the steps before it on
// the disk; of the writes of this step, each 512-byte sector of the file a write covers there or
// not as the bits say (lengths land in order: the file is as long as the writes made it); after
// the last step the new length landed or not, and the trailer fields written or not.
std::vector<uint8_t> PowerCutState(std::span<const uint8_t> before, const std::vector<PlannedWrite>& writes,
                                   uint64_t newLength, int step, std::span<const uint8_t> bits) {
    std::vector<uint8_t> state(before.begin(), before.end());
    size_t bit = 0;
    const auto next = [&bits, &bit] {
        const bool set = bit / 8 < bits.size() && ((bits[bit / 8] >> (bit % 8)) & 1) != 0;
        ++bit;
        return set;
    };
    for (const PlannedWrite& write : writes) {
        if (write.step > step) break;
        if (write.offset + write.bytes.size() > state.size()) {
            state.resize(static_cast<size_t>(write.offset + write.bytes.size()));  // zeros until the data lands
        }
        if (write.step < step) {
            Put(state, write.offset, write.bytes);
            continue;
        }
        for (uint64_t at = write.offset; at < write.offset + write.bytes.size();) {
            const uint64_t end = std::min<uint64_t>((at / 512 + 1) * 512, write.offset + write.bytes.size());
            if (next()) {
                Put(state, at,
                    std::span<const uint8_t>(write.bytes)
                        .subspan(static_cast<size_t>(at - write.offset), static_cast<size_t>(end - at)));
            }
            at = end;
        }
    }
    if (step >= 2 && next()) state.resize(static_cast<size_t>(newLength));
    return state;
}

// What readers get from a file: what its last finished write left.
std::vector<uint8_t> ReadersView(std::span<const uint8_t> file) {
    record_journal::CommittedState state = record_journal::Committed(file);
    switch (state.kind) {
    case record_journal::CommittedState::Kind::AsItStands: return {file.begin(), file.end()};
    case record_journal::CommittedState::Kind::Prefix:
        return {file.begin(), file.begin() + static_cast<ptrdiff_t>(state.length)};
    case record_journal::CommittedState::Kind::Before:
    case record_journal::CommittedState::Kind::Afresh: return std::move(state.image);
    }
    return {};
}

void CheckWrite(std::span<const uint8_t> given, std::span<const uint8_t> listPart, std::span<const uint8_t> cuts) {
    std::vector<Item> items = ItemsOf(listPart);
    if (items.empty()) return;
    std::vector<RecordDescriptor> list(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        list[i] = RecordDescriptor{items[i].tag, items[i].id, items[i].payload.data(), 1,
                                   static_cast<int32_t>(items[i].payload.size())};
        list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    }
    const bool replace = !listPart.empty() && (listPart[0] & 1) != 0;
    // As the writer goes about it: an empty file (or one whose creation was stopped) made a new
    // one, the records put into what the last finished write left.
    std::vector<uint8_t> before(given.begin(), given.end());
    if (record_image::IsEmptyFileCutShort(before)) {
        const auto empty = record_image::EmptyFile();
        before.assign(empty.begin(), empty.end());
    }
    std::span<const uint8_t> committed(before);
    const record_journal::CommittedState state = record_journal::Committed(before);
    if (state.kind == record_journal::CommittedState::Kind::Prefix) committed = committed.first(state.length);
    if (state.kind == record_journal::CommittedState::Kind::Afresh) committed = state.image;
    if (state.kind == record_journal::CommittedState::Kind::Before) return;
    const std::optional<std::vector<uint8_t>> after = record_image::ImageAfterWrite(committed, list.data(), replace);
    if (!after) return;
    if (record_image::Verify(*after) != record_image::kGood) __builtin_trap();
    // Without the replace flag the items' records end the file, in list order.
    if (!replace) {
        size_t at = after->size();
        for (auto item = items.rbegin(); item != items.rend(); ++item) at -= item->payload.size() + 4;
        for (const Item& item : items) {
            if ((*after)[at] != item.tag || (*after)[at + 1] != item.id ||
                !std::equal(item.payload.begin(), item.payload.end(),
                            after->begin() + static_cast<ptrdiff_t>(at + 4))) {
                __builtin_trap();
            }
            at += item.payload.size() + 4;
        }
    }

    const record_image::ImageChange plain = record_image::ChangeBetween(before, *after);
    if (plain.oldLength != before.size() || plain.newLength != after->size()) __builtin_trap();
    uint64_t lastEnd = 0;
    for (const auto& range : plain.ranges) {
        if (range.before.empty() || range.before.size() != range.after.size() || range.offset < lastEnd ||
            range.offset + range.before.size() > std::min(before.size(), after->size()) ||
            !std::equal(range.before.begin(), range.before.end(),
                        before.begin() + static_cast<ptrdiff_t>(range.offset)) ||
            !std::equal(range.after.begin(), range.after.end(),
                        after->begin() + static_cast<ptrdiff_t>(range.offset))) {
            __builtin_trap();
        }
        lastEnd = range.offset + range.before.size();
    }
    if (plain.ranges.empty() && plain.newLength == plain.oldLength) return;  // the writer writes nothing
    const record_image::ImageChange change = record_journal::WithTrailerRange(plain, before, *after);

    const record_journal::RecordFileJournal journal = record_journal::JournalOf(change);
    const std::vector<uint8_t> bytes = record_journal::Encode(journal);
    const auto decoded = record_journal::Decode(bytes);
    if (!decoded || record_journal::Encode(*decoded) != bytes) __builtin_trap();
    for (const size_t cut : {size_t{0}, size_t{5}, size_t{11}, bytes.size() / 2, bytes.size() - 1}) {
        if (record_journal::Classify(std::span<const uint8_t>(bytes).first(cut)) !=
            record_journal::JournalBytes::CutShort) {
            __builtin_trap();
        }
    }
    const std::vector<uint8_t> region = record_journal::Region(journal);
    const std::vector<PlannedWrite> writes = WritesOf(before, *after, change, region);
    if (StoppedState(before, writes, after->size(), UINT64_MAX) != *after) __builtin_trap();

    // Stopped anywhere, a file that checked out before gives readers what it gave or the new file,
    // and no state on the way checks out as it stands.
    if (record_image::Verify(before) != record_image::kGood) return;
    std::vector<uint64_t> stops = {0, 1, region.size() - 1, region.size(), region.size() + 1, UINT64_MAX};
    for (size_t at = 0; at + 4 <= cuts.size() && stops.size() < 24; at += 4) {
        uint32_t cut = 0;
        std::memcpy(&cut, cuts.data() + at, 4);
        stops.push_back(cut);
    }
    for (const uint64_t cut : stops) {
        const std::vector<uint8_t> stopped = StoppedState(before, writes, after->size(), cut);
        const std::vector<uint8_t> seen = ReadersView(stopped);
        if (seen != before && seen != *after) __builtin_trap();
        if (stopped != *after && stopped != before && record_image::Verify(stopped) == record_image::kGood) {
            __builtin_trap();
        }
    }
    // Cut by a power cut in any step, with any of that step's sectors on the disk: the same.
    for (int step = 0; step <= 2; ++step) {
        const std::vector<uint8_t> cutState = PowerCutState(before, writes, after->size(), step, cuts);
        const std::vector<uint8_t> seen = ReadersView(cutState);
        if (seen != before && seen != *after) __builtin_trap();
    }
}

void CheckJournalBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> image) {
    const auto journal = record_journal::Decode(bytes);
    if (!journal) return;
    if (record_journal::Classify(bytes) != record_journal::JournalBytes::Whole) __builtin_trap();
    // This build's layout encodes back the same; the earlier build's encodes in this build's layout,
    // which decodes to the same journal.
    const std::vector<uint8_t> again = record_journal::Encode(*journal);
    if (!journal->earlier && (again.size() != bytes.size() || !std::equal(again.begin(), again.end(), bytes.begin()))) {
        __builtin_trap();
    }
    const auto back = record_journal::Decode(again);
    if (!back || back->earlier || record_journal::Encode(*back) != again) __builtin_trap();
    if (record_journal::Fits(*journal, image)) {
        if (record_journal::ImageBefore(*journal, image).size() != journal->oldLength) {
            __builtin_trap();
        }
    }
    // Behind an image, as a write keeps it: what readers get is no longer than either file was.
    std::vector<uint8_t> file(image.begin(), image.end());
    const std::vector<uint8_t> region = record_journal::Region(*journal);
    file.insert(file.end(), region.begin(), region.end());
    const std::vector<uint8_t> seen = ReadersView(file);
    if (seen.size() > std::max<uint64_t>(file.size(), journal->oldLength)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::span<const uint8_t>> parts = fuzz::SplitParts(data, size, 4);
    if (parts.size() < 2) return 0;
    const std::span<const uint8_t> none;
    const std::span<const uint8_t> cuts = parts.size() > 3 ? parts[3] : none;
    CheckWrite(parts[0], parts[1], cuts);
    const std::vector<uint8_t> fixed = fuzz::WithRightTrailer(parts[0]);
    CheckWrite(fixed, parts[1], cuts);
    if (parts.size() > 2) {
        CheckJournalBytes(parts[2], parts[0]);
        if (const auto right = fuzz::WithRightLengthAndCrc(parts[2], 48, record_journal::MostJournalBytes())) {
            CheckJournalBytes(*right, parts[0]);
        }
    }
    return 0;
}
