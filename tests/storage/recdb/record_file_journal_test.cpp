// The journal of a record-file write: its bytes against a builder of the layout, the journals it
// refuses, the file it gives back from what a write left, and what readers and the next write do
// with a journal found in a file: one that fits (a write that never finished, in this build's layout
// or the earlier build's, on any copy of the file), one held by a writer at work, one that does
// not fit or that the file does not show under way.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/recdb/record_file.h"
#include "storage/recdb/record_file_journal.h"
#include "storage/recdb/record_file_journal_file.h"
#include "storage/files/retry_file.h"
#include "storage/recdb/record_write_check.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "tests/storage/recdb/record_file_journal_builder.h"

namespace {

using record_journal::JournalBytes;
using recordfile::File;
using recordfile::JournalRange;
using recordfile::Payload;
using recordfile::Record;
using recordfile::RecordJournalParts;

std::span<const uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A write that changed the trailer fields "abcdefghijkl" at 0 and "xy" at 40 of a file of 300 bytes
// and cut it to 250.
RecordJournalParts SampleParts(bool earlier = false) {
    RecordJournalParts p;
    p.earlier = earlier;
    p.index = 0x0000000700000042u;
    p.oldLength = 300;
    p.newLength = 250;
    p.ranges = {{0, "abcdefghijkl", "ABCDEFGHIJKL"}, {40, "xy", "XY"}};
    p.cutOff = std::string(50, 'c');
    return p;
}

// This build's layout, and the earlier build's (whose file index is read past), decode to the same
// journal, which encodes in this build's layout.
TEST(RecordFileJournalCodec, EncodesTheLayoutAndDecodesItBack) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier layout" : "layout");
        const RecordJournalParts p = SampleParts(earlier);
        const std::string bytes = recordfile::RecordFileJournal(p);
        const auto decoded = record_journal::Decode(Span(bytes));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->earlier, earlier);
        EXPECT_EQ(decoded->oldLength, 300u);
        EXPECT_EQ(decoded->newLength, 250u);
        ASSERT_EQ(decoded->ranges.size(), 2u);
        EXPECT_EQ(decoded->ranges[1].offset, 40u);
        EXPECT_EQ(Text(decoded->ranges[1].before), "xy");
        EXPECT_EQ(Text(decoded->ranges[1].after), "XY");
        EXPECT_EQ(Text(decoded->cutOff), p.cutOff);
        EXPECT_EQ(Text(record_journal::Encode(*decoded)), recordfile::RecordFileJournal(SampleParts(false)));
    }
}

// The journal's first 4 bytes, read as a record head, have a length of 0: every scan of the
// records ends where a journal starts.
TEST(RecordFileJournalCodec, AJournalStartsWithAHeadThatEndsEveryScan) {
    const auto journal = record_journal::Decode(Span(recordfile::RecordFileJournal(SampleParts(true))));
    ASSERT_TRUE(journal.has_value());
    const std::string bytes = Text(record_journal::Region(*journal));
    EXPECT_EQ(bytes.substr(0, 4), std::string("DV\0\0", 4));
    EXPECT_TRUE(record_image::JournalOrZerosAt(Span(bytes), 0));
}

TEST(RecordFileJournalCodec, TellsAJournalCutShortFromADamagedOne) {
    const std::string whole = recordfile::RecordFileJournal(SampleParts());
    const auto changed = [](const std::function<void(RecordJournalParts&)>& change) {
        RecordJournalParts p = SampleParts();
        change(p);
        return recordfile::RecordFileJournal(p);
    };
    const struct {
        const char* what;
        std::string bytes;
        JournalBytes kind;
        bool decodes;
    } cases[] = {
        {"whole", whole, JournalBytes::Whole, true},
        {"empty", "", JournalBytes::CutShort, false},
        {"zeros", std::string(whole.size(), '\0'), JournalBytes::CutShort, false},
        {"cut inside the magic", whole.substr(0, 5), JournalBytes::CutShort, false},
        {"cut inside the length", whole.substr(0, 10), JournalBytes::CutShort, false},
        {"cut inside the ranges", whole.substr(0, 70), JournalBytes::CutShort, false},
        {"cut before the last byte", whole.substr(0, whole.size() - 1), JournalBytes::CutShort, false},
        {"a byte flipped", whole.substr(0, 60) + static_cast<char>(whole[60] ^ 1) + whole.substr(61),
         JournalBytes::Damaged, false},
        {"longer than it says", whole + "x", JournalBytes::Damaged, false},
        {"another magic", "DVRFJNL2" + whole.substr(8), JournalBytes::Damaged, false},
        {"ranges that overlap", changed([](RecordJournalParts& p) {
             p.ranges.push_back({41, "zz", "ZZ"});
         }),
         JournalBytes::Whole, false},
        {"a range beyond the new length", changed([](RecordJournalParts& p) {
             p.ranges.push_back({249, "xy", "XY"});
         }),
         JournalBytes::Whole, false},
        {"an empty range", changed([](RecordJournalParts& p) {
             p.ranges.push_back({100, "", ""});
         }),
         JournalBytes::Whole, false},
        {"no range of the trailer fields", changed([](RecordJournalParts& p) { p.ranges.erase(p.ranges.begin()); }),
         JournalBytes::Whole, false},
        {"a range of the trailer fields too short", changed([](RecordJournalParts& p) {
             p.ranges.front() = {0, "abcd", "ABCD"};
         }),
         JournalBytes::Whole, false},
        {"fewer bytes cut off than the lengths say", changed([](RecordJournalParts& p) { p.cutOff.pop_back(); }),
         JournalBytes::Whole, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(record_journal::Classify(Span(c.bytes)), c.kind);
        EXPECT_EQ(record_journal::Decode(Span(c.bytes)).has_value(), c.decodes);
    }
}

// Every state the sample write can leave is given back as the file of before; states it cannot
// leave are not.
TEST(RecordFileJournalImage, GivesBackTheFileOfBeforeFromWhatTheWriteLeft) {
    const std::string before =
        "abcdefghijkl" + std::string(28, '.') + "xy" + std::string(208, '.') + std::string(50, 'c');
    ASSERT_EQ(before.size(), 300u);
    std::string after = before.substr(0, 250);
    after.replace(0, 12, "ABCDEFGHIJKL");
    after.replace(40, 2, "XY");
    const auto journal = record_journal::Decode(Span(recordfile::RecordFileJournal(SampleParts())));
    ASSERT_TRUE(journal.has_value());
    std::string mixed = before;
    mixed.replace(40, 1, "X");
    std::string marked = before;  // the mark in the stored length's last byte
    marked[11] = static_cast<char>(0xFF);
    const struct {
        const char* what;
        std::string image;
        bool fits;
    } cases[] = {
        {"nothing written yet", before, true},
        {"the stored length marked", marked, true},
        {"a range cut after one byte", mixed, true},
        {"every range written, not yet cut", after + std::string(50, 'c'), true},
        {"a byte neither old nor new", "abzd" + before.substr(4), false},
        {"the stored length's last byte neither old, new nor the mark", before.substr(0, 11) + "m" + before.substr(12),
         false},
        {"shorter than the old length (the journal never lies elsewhere)", before.substr(0, 299), false},
        {"cut to the new length", after, false},
        {"longer than the old length", before + "x", false},
        {"a byte it cuts off changed", before.substr(0, 260) + "C" + before.substr(261), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(record_journal::Fits(*journal, Span(c.image)), c.fits);
        if (c.fits) {
            EXPECT_EQ(Text(record_journal::ImageBefore(*journal, Span(c.image))), before);
        }
    }
}

TEST(RecordFileJournalCodec, ARegionIsTheJournalWithAFooterThatFindsIt) {
    const RecordJournalParts p = SampleParts();
    const auto journal = record_journal::Decode(Span(recordfile::RecordFileJournal(p)));
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(Text(record_journal::Region(*journal)), recordfile::JournalRegion(p));
    const std::string file = std::string(300, '.') + recordfile::JournalRegion(p);
    const auto found = record_journal::JournalAtTheEnd(Span(file));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->start, 300u);
    EXPECT_EQ(found->journal.ranges.size(), 2u);
    for (const std::string& cut : {file.substr(0, file.size() - 1), file.substr(0, 310), file.substr(1) + "x"}) {
        EXPECT_FALSE(record_journal::JournalAtTheEnd(Span(cut)).has_value());
    }
}

class RecordFileJournalFileTest : public testkit::TempFolderTest {
protected:
    RecordFileJournalFileTest() : scoped_(clock_) {}

    std::string Left() const { return testkit::ReadFileBytes(PathOf("w.rec")); }
    // The journal of a write into a file holding `before` that rewrites its trailer fields as
    // `after`'s (of the same length) and `range`; in the earlier build's layout, with an index
    // that is no file's.
    static RecordJournalParts Parts(const std::string& before, const std::string& after, JournalRange range,
                                    bool earlier = false) {
        RecordJournalParts p;
        p.earlier = earlier;
        p.index = 0x0123456789ABCDEFu;
        p.oldLength = p.newLength = before.size();
        p.ranges = {{0, before.substr(0, 12), after.substr(0, 12)}, std::move(range)};
        return p;
    }
    // `bytes` with the mark a write under way puts in the stored length's last byte.
    static std::string Marked(std::string bytes) {
        bytes[11] = static_cast<char>(bytes[11] == '\xFF' ? 0xFE : 0xFF);
        return bytes;
    }

    int WriteNew() {
        std::string payload = "new";
        RecordDescriptor item{3, 0, payload.data(), 1, 3};
        return CRecordFile::WriteRecordList("w.rec", &item, false);
    }
    std::string ReadA() {
        std::vector<char> buffer(64);
        RecordDescriptor item{'A', 0, buffer.data(), 1, 64};
        if (ReadRecordList("w.rec", &item) != 0) return "<refused>";
        return std::string(buffer.data(), static_cast<size_t>(item.bytesRead));
    }

    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

// A write that never finished: the record 'A' rewritten in place from "aaaa" to "AAAA", stopped
// half way through the record (the stored length marked, the journal behind). Readers get the file
// of before; the next write puts it back first, then writes. Once the write's new trailer was in,
// the file is as the write left it, and the next write only cuts the journal off. The journal is
// bound to the bytes alone: written into a new file (as any copy is), and in the earlier build's
// layout with an index that is no file's, it is settled the same.
TEST_F(RecordFileJournalFileTest, AJournalInTheFileGivesReadersTheFileOfBeforeOrAfterAndTheNextWriteSettlesIt) {
    const std::string before = File({Record('A', 0, "aaaa")});
    const std::string after = File({Record('A', 0, "AAAA")});
    const struct {
        const char* what;
        bool earlier;
        std::function<std::string(const std::string& region)> left;
        std::string reads;
        std::string settled;  // the file once the next write settled it, before its own record
    } cases[] = {
        {"stopped inside the record", false,
         [&](const std::string& region) { return Marked(before).replace(39, 2, "AA") + region; }, "aaaa", before},
        {"stopped before the mark", false, [&](const std::string& region) { return before + region; }, "aaaa", before},
        {"stopped after the trailer, before the journal was cut off", false,
         [&](const std::string& region) { return after + region; }, "AAAA", after},
        {"the earlier build's, stopped inside the record", true,
         [&](const std::string& region) { return Marked(before).replace(39, 2, "AA") + region; }, "aaaa", before},
        {"the earlier build's, stopped inside its journal", true,
         [&](const std::string& region) { return before + region.substr(0, 20); }, "aaaa", before},
        {"the earlier build's, stopped before the mark", true,
         [&](const std::string& region) { return before + region; }, "aaaa", before},
        {"the earlier build's, stopped after the trailer", true,
         [&](const std::string& region) { return after + region; }, "AAAA", after},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string region = recordfile::JournalRegion(Parts(before, after, {39, "aaaa", "AAAA"}, c.earlier));
        const std::string left = c.left(region);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), left));

        EXPECT_EQ(ReadA(), c.reads);
        EXPECT_TRUE(CRecordFile::TakesWrites("w.rec"));
        EXPECT_EQ(Left(), left) << "readers change nothing";
        ASSERT_EQ(WriteNew(), 1);
        std::string expected = c.settled.substr(35) + Record(3, 0, "new");
        expected = File() + expected;
        recordfile::FixTrailer(expected);
        EXPECT_EQ(Left(), expected);
    }
}

// What a power cut can leave of a write (its journal and mark flushed together, its changed bytes
// flushed before its new trailer and the cut): readers get the file of before or after, and the
// next write takes it. The write rewrites 'A' from "aaaa" to "AAAA" in place.
TEST_F(RecordFileJournalFileTest, WhatAPowerCutLeavesReadsAsBeforeOrAfterAndTakesTheNextWrite) {
    const std::string before = File({Record('A', 0, "aaaa")});
    const std::string after = File({Record('A', 0, "AAAA")});
    const std::string region = recordfile::JournalRegion(Parts(before, after, {39, "aaaa", "AAAA"}));
    const std::string zeroHead(4, '\0');
    const struct {
        const char* what;
        std::string left;
        std::string reads;
        std::string settled;  // what the next write keeps, before its own record
    } cases[] = {
        {"the mark on the disk, none of the journal", Marked(before) + std::string(region.size(), '\0'), "aaaa",
         before},
        {"the mark on the disk, the journal's later sectors only", Marked(before) + zeroHead + region.substr(4), "aaaa",
         before},
        {"the mark on the disk, the file not yet grown", Marked(before), "aaaa", before},
        {"no mark, the journal's later sectors only", before + zeroHead + region.substr(4), "aaaa", before},
        {"the changed bytes on the disk, the journal cut off, not the new trailer",
         Marked(before).substr(0, 12) + after.substr(12), "AAAA", after},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), c.left));
        EXPECT_EQ(ReadA(), c.reads);
        EXPECT_TRUE(CRecordFile::TakesWrites("w.rec"));
        ASSERT_EQ(WriteNew(), 1);
        std::string expected = File() + c.settled.substr(35) + Record(3, 0, "new");
        recordfile::FixTrailer(expected);
        EXPECT_EQ(Left(), expected);
    }
}

// A journal that does not fit the file it lies in (bytes another program wrote since), or that the
// file does not show under way (no mark, and no stored length of the journal's that checks out:
// it could be what a record carries), is applied to nothing: readers and the next write go by the
// file as it stands.
TEST_F(RecordFileJournalFileTest, AJournalThatDoesNotFitOrIsNotShownUnderWayIsNeverApplied) {
    const std::string file = File({Record('A', 0, "aaaa")});
    const std::string written = File({Record('A', 0, "AAAA")});
    const struct {
        const char* what;
        std::string left;
    } cases[] = {
        {"another program's bytes where it wrote",
         Marked(file).replace(39, 2, "AA") +
             recordfile::JournalRegion(Parts(file, File({Record('A', 0, "yyyy")}), {39, "zzzz", "yyyy"}))},
        {"no mark, a stored length that does not check out",
         file.substr(0, 39) + "AA" + file.substr(41) +
             recordfile::JournalRegion(Parts(file, written, {39, "aaaa", "AAAA"}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), c.left));
        EXPECT_EQ(ReadA(), "<refused>") << "a file a journal does not fit is read as it stands";
        EXPECT_EQ(WriteNew(), 0) << "and refused as damaged";
        EXPECT_EQ(Left(), c.left);
    }
}

// While another writer of the library holds the file's writer lock, a write waits as an open does,
// then gives up with the file as it was; readers read on. Once the lock is free the write goes in.
TEST_F(RecordFileJournalFileTest, AWriteWaitsForAnotherWriterOfTheFile) {
    const std::string before = File({Record('A', 0, "aaaa")});
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), before));
    CFile other;
    ASSERT_TRUE(other.Open(PathOf("w.rec").c_str(), CFile::modeReadWrite | CFile::shareDenyNone));
    record_journal::WriterLock held;
    ASSERT_TRUE(held.Take(other));
    EXPECT_EQ(WriteNew(), 0);
    EXPECT_EQ(Left(), before);
    EXPECT_EQ(clock_.Sleeps().size(), static_cast<size_t>(CRetryFile::kBudget - 1));
    EXPECT_EQ(ReadA(), "aaaa");
    other.Close();
    ASSERT_EQ(WriteNew(), 1);
    EXPECT_EQ(Left(), File({Record('A', 0, "aaaa"), Record(3, 0, "new")}));
}

// A write into a file whose name takes a path up to the path limit: the journal is inside the file,
// so no longer name is needed.
TEST_F(RecordFileJournalFileTest, AFileAtThePathLimitIsWritten) {
    const std::string path = PathOf(std::string(MAX_PATH - 1 - Dir().size() - 1, 'n'));
    ASSERT_EQ(path.size(), static_cast<size_t>(MAX_PATH - 1));
    ASSERT_TRUE(testkit::WriteFileBytes(path, File({Record('A', 0, "aaaa")})));
    std::string payload = "new";
    RecordDescriptor item{3, 0, payload.data(), 1, 3};
    EXPECT_EQ(CRecordFile::WriteRecordList(path.c_str(), &item, false), 1);
    EXPECT_EQ(testkit::ReadFileBytes(path), File({Record('A', 0, "aaaa"), Record(3, 0, "new")}));
}

}  // namespace
