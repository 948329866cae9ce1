// The journal of a record-file write: its bytes against a builder of the layout, the journals it
// refuses, the file it gives back from what a write left, and what readers and the next write do
// with a journal found beside a file: one that fits (a write that never finished), one held by a
// writer at work, one cut short, damaged or not the file's.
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
#include "storage/recdb/rollback_journal_file.h"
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

RecordJournalParts SampleParts() {
    RecordJournalParts p;
    p.volume = 0x5EED0001u;
    p.index = 0x0000000700000042u;
    p.oldLength = 300;
    p.newLength = 250;
    p.ranges = {{0, "abcd", "ABCD"}, {40, "xy", "XY"}};
    p.cutOff = std::string(50, 'c');
    return p;
}

TEST(RecordFileJournalCodec, EncodesTheLayoutAndDecodesItBack) {
    const RecordJournalParts p = SampleParts();
    const std::string bytes = recordfile::RecordFileJournal(p);
    const auto decoded = record_journal::Decode(Span(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->file.volumeSerial, p.volume);
    EXPECT_EQ(decoded->file.fileIndex, p.index);
    EXPECT_EQ(decoded->file.length, 300);
    EXPECT_EQ(decoded->newLength, 250u);
    ASSERT_EQ(decoded->ranges.size(), 2u);
    EXPECT_EQ(decoded->ranges[1].offset, 40u);
    EXPECT_EQ(Text(decoded->ranges[1].before), "xy");
    EXPECT_EQ(Text(decoded->ranges[1].after), "XY");
    EXPECT_EQ(Text(decoded->cutOff), p.cutOff);
    EXPECT_EQ(Text(record_journal::Encode(*decoded)), bytes);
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
        {"ranges that overlap",
         changed([](RecordJournalParts& p) { p.ranges = {{0, "abcd", "ABCD"}, {3, "xy", "XY"}}; }),
         JournalBytes::Whole, false},
        {"a range beyond the new length",
         changed([](RecordJournalParts& p) { p.ranges = {{249, "xy", "XY"}}; }), JournalBytes::Whole, false},
        {"an empty range", changed([](RecordJournalParts& p) { p.ranges = {{5, "", ""}}; }), JournalBytes::Whole,
         false},
        {"fewer bytes cut off than the lengths say",
         changed([](RecordJournalParts& p) { p.cutOff.pop_back(); }), JournalBytes::Whole, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(record_journal::Classify(Span(c.bytes)), c.kind);
        EXPECT_EQ(record_journal::Decode(Span(c.bytes)).has_value(), c.decodes);
    }
}

// A write that changed "abcd" at 0 and "xy" at 40 and cut the file from 300 bytes to 250: every
// state it can leave is given back as the file of before; states it cannot leave are not.
TEST(RecordFileJournalImage, GivesBackTheFileOfBeforeFromWhatTheWriteLeft) {
    const std::string before = "abcd" + std::string(36, '.') + "xy" + std::string(208, '.') + std::string(50, 'c');
    ASSERT_EQ(before.size(), 300u);
    std::string after = before.substr(0, 250);
    after.replace(0, 4, "ABCD");
    after.replace(40, 2, "XY");
    const auto journal = record_journal::Decode(Span(recordfile::RecordFileJournal(SampleParts())));
    ASSERT_TRUE(journal.has_value());
    recdb::DataFileStamp same{0x5EED0001u, 0x0000000700000042u, 0};
    std::string mixed = before;
    mixed.replace(0, 2, "AB");
    const struct {
        const char* what;
        std::string image;
        recdb::DataFileStamp file;
        bool fits;
    } cases[] = {
        {"nothing written yet", before, same, true},
        {"the first range cut after two bytes", mixed, same, true},
        {"every range written, not yet cut", after + std::string(50, 'c'), same, true},
        {"cut to 270 bytes", (after + std::string(50, 'c')).substr(0, 270), same, true},
        {"all written", after, same, true},
        {"another file", before, {0x5EED0001u, 0x0000000700000043u, 0}, false},
        {"a byte neither old nor new", "abzd" + before.substr(4), same, false},
        {"shorter than the new length", after.substr(0, 249), same, false},
        {"longer than the old length", before + "x", same, false},
        {"a byte it cuts off changed", before.substr(0, 260) + "C" + before.substr(261), same, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(record_journal::Fits(*journal, c.file, Span(c.image)), c.fits);
        if (c.fits) {
            EXPECT_EQ(Text(record_journal::ImageBefore(*journal, Span(c.image))), before);
        }
    }
}

TEST(RecordFileJournalPath, BesideTheFileUnderANameNoPatternOfItsFilesFinds) {
    EXPECT_EQ(record_journal::JournalPathOf("C:\\site\\R0001\\M0001001.01H"), "C:\\site\\R0001\\~M0001001.01H.~wj");
    EXPECT_EQ(record_journal::JournalPathOf("defloctn.cfg"), "~defloctn.cfg.~wj");
    EXPECT_FALSE(record_journal::JournalPathOf("C:\\site\\").has_value());
    EXPECT_FALSE(record_journal::JournalPathOf(("C:\\" + std::string(250, 'a') + ".map").c_str()).has_value());
}

class RecordFileJournalFileTest : public testkit::TempFolderTest {
protected:
    RecordFileJournalFileTest() : scoped_(clock_) {}

    std::string Journal() const { return PathOf("~w.rec.~wj"); }
    std::string SetAside(int n = 1) const { return Journal() + "-not-applied" + (n > 1 ? "-" + std::to_string(n) : ""); }
    std::string Left() const { return testkit::ReadFileBytes(PathOf("w.rec")); }

    // The identity of "w.rec" as a journal names it.
    RecordJournalParts PartsOfTheFile() {
        CFile file;
        EXPECT_TRUE(file.Open(PathOf("w.rec").c_str(), CFile::modeRead | CFile::shareDenyNone));
        const std::optional<recdb::DataFileStamp> stamp = StampOfFile(file);
        EXPECT_TRUE(stamp.has_value());
        RecordJournalParts p;
        if (stamp) {
            p.volume = stamp->volumeSerial;
            p.index = stamp->fileIndex;
        }
        return p;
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

// A write that never finished: the record 'A' rewritten in place from "aaaa" to "AAAA" with its
// trailer, stopped half way through the record. Readers get the file of before; the next write
// puts it back first, then writes.
TEST_F(RecordFileJournalFileTest, AJournalThatFitsGivesReadersTheFileOfBeforeAndTheNextWriteSettlesIt) {
    const std::string before = File({Record('A', 0, "aaaa")});
    const std::string after = File({Record('A', 0, "AAAA")});
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), before));
    RecordJournalParts p = PartsOfTheFile();
    p.oldLength = p.newLength = before.size();
    p.ranges = {{0, before.substr(0, 12), after.substr(0, 12)}, {39, "aaaa", "AAAA"}};
    ASSERT_TRUE(testkit::WriteFileBytes(Journal(), recordfile::RecordFileJournal(p)));
    std::string torn = before;
    torn.replace(39, 2, "AA");
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), torn));

    EXPECT_EQ(ReadA(), "aaaa");
    EXPECT_TRUE(CRecordFile::TakesWrites("w.rec"));
    EXPECT_EQ(Left(), torn) << "readers change nothing";
    ASSERT_EQ(WriteNew(), 1);
    EXPECT_EQ(Left(), File({Record('A', 0, "aaaa"), Record(3, 0, "new")}));
    EXPECT_FALSE(testkit::PathExists(Journal()));
    EXPECT_FALSE(testkit::PathExists(SetAside()));
}

// Journals the next write must not apply: cut short (its write never touched the file) they are
// removed; damaged, or of another file, or meeting bytes another program wrote since, they are
// set aside with every byte kept. The file is read and written as it stands.
TEST_F(RecordFileJournalFileTest, AJournalThatDoesNotFitIsNeverApplied) {
    const std::string file = File({Record('A', 0, "aaaa")});
    const auto fitting = [this, &file] {
        RecordJournalParts p = PartsOfTheFile();
        p.oldLength = p.newLength = file.size();
        p.ranges = {{39, "zzzz", "yyyy"}};  // the file holds neither
        return p;
    };
    const struct {
        const char* what;
        std::function<std::string()> journal;
        bool setAside;
    } cases[] = {
        {"cut short", [&] { return recordfile::RecordFileJournal(fitting()).substr(0, 30); }, false},
        {"empty", [] { return std::string(); }, false},
        {"damaged",
         [&] {
             std::string bytes = recordfile::RecordFileJournal(fitting());
             bytes[50] ^= 1;
             return bytes;
         },
         true},
        {"another program's bytes where it wrote", [&] { return recordfile::RecordFileJournal(fitting()); }, true},
        {"of another file",
         [&] {
             RecordJournalParts p = fitting();
             p.ranges = {{39, "aaaa", "AAAA"}};
             p.index ^= 1;
             return recordfile::RecordFileJournal(p);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileA(SetAside().c_str());
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), file));
        const std::string journal = c.journal();
        ASSERT_TRUE(testkit::WriteFileBytes(Journal(), journal));
        EXPECT_EQ(ReadA(), "aaaa");
        ASSERT_EQ(WriteNew(), 1);
        EXPECT_EQ(Left(), File({Record('A', 0, "aaaa"), Record(3, 0, "new")}));
        EXPECT_FALSE(testkit::PathExists(Journal()));
        EXPECT_EQ(testkit::PathExists(SetAside()), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(testkit::ReadFileBytes(SetAside()), journal);
        }
    }
}

// While a writer holds its journal (another program's write under way), readers get the file of
// before and another write waits, as an open does, then gives up with the file as it was; once the
// writer is gone its journal is settled and the write goes through.
TEST_F(RecordFileJournalFileTest, AWriteUnderWayIsWaitedForAndReadAsBefore) {
    const std::string before = File({Record('A', 0, "aaaa")});
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), before));
    RecordJournalParts p = PartsOfTheFile();
    p.oldLength = p.newLength = before.size();
    p.ranges = {{39, "aaaa", "AAAA"}};
    const HANDLE held = ::CreateFileA(Journal().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string journal = recordfile::RecordFileJournal(p);
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(held, journal.data(), static_cast<DWORD>(journal.size()), &put, nullptr));
    std::string torn = before;
    torn.replace(39, 3, "AAA");
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("w.rec"), torn));

    EXPECT_EQ(ReadA(), "aaaa");
    EXPECT_EQ(WriteNew(), 0);
    EXPECT_EQ(Left(), torn);
    EXPECT_EQ(clock_.Sleeps().size(), static_cast<size_t>(CRetryFile::kBudget - 1));
    ::CloseHandle(held);
    ASSERT_EQ(WriteNew(), 1);
    EXPECT_EQ(Left(), File({Record('A', 0, "aaaa"), Record(3, 0, "new")}));
    EXPECT_FALSE(testkit::PathExists(Journal()));
}

// A file whose journal's name would not fit a path is not written: there is nowhere to keep the
// bytes a stop would need back.
TEST_F(RecordFileJournalFileTest, AFileWhoseJournalNameWouldBeTooLongIsNotWritten) {
    const std::string name = std::string(MAX_PATH - Dir().size() - 5, 'n');
    const std::string path = PathOf(name);
    ASSERT_LT(path.size(), static_cast<size_t>(MAX_PATH));
    const std::string before = File({Record('A', 0, "aaaa")});
    ASSERT_TRUE(testkit::WriteFileBytes(path, before));
    std::string payload = "new";
    RecordDescriptor item{3, 0, payload.data(), 1, 3};
    EXPECT_EQ(CRecordFile::WriteRecordList(path.c_str(), &item, false), 0);
    EXPECT_EQ(testkit::ReadFileBytes(path), before);
}

}  // namespace
