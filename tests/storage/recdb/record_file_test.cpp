// The record file: its header and trailer, Verify, the readers and the writer, and files that
// are damaged or malformed (never read out of bounds, never emptied when locked). Files are
// built by the test's own builder.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/recdb/record_file.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "tests/storage/recdb/record_write_fixture.h"

namespace {

using recordfile::File;
using recordfile::Item;
using recordfile::KeptOfImage;
using recordfile::Le32;
using recordfile::Payload;
using recordfile::Record;

class RecordFileTest : public recordfile::RecordWriteTest {
protected:
    // Verify through an open file and through a memory image; both must agree.
    int VerifyBoth(const std::string& bytes) {
        Put("check.rec", bytes);
        CRetryFile file;
        EXPECT_TRUE(file.OpenWithRetries("check.rec", CRecordFile::kOpenRead));
        const int onDisk = CRecordFile::Verify(file);
        const int inMemory =
            CRecordFile::Verify(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(onDisk, inMemory) << "file and image disagree";
        return onDisk;
    }
};

std::string Filled(const std::vector<char>& buffer, int32_t bytes) {
    return std::string(buffer.data(), static_cast<size_t>(bytes));
}

// --- creating and the trailer -------------------------------------------------------------

TEST_F(RecordFileTest, ANewFileIsTheThirtyFiveHeaderBytes) {
    CRetryFile file;
    ASSERT_EQ(CRecordFile::CreateFile(file, "new.rec"), 1);
    EXPECT_TRUE(file.IsOpen());  // left open for the caller
    EXPECT_EQ(CRecordFile::Verify(file), CRecordFile::kGood);
    file.Close();

    const std::string golden =
        Le32(1779) + std::string("\x81\x00\x1f\x00\x23\x00\x00\x00", 8) + "OSTREL FOR WINDOWS V1.0";
    EXPECT_EQ(Get("new.rec"), golden);
    EXPECT_EQ(golden, File());  // the builder agrees with the golden bytes
}

TEST_F(RecordFileTest, CreateFileEmptiesAnExistingFile) {
    Put("old.rec", File({Record(1, 1, "payload")}));
    CRetryFile file;
    ASSERT_EQ(CRecordFile::CreateFile(file, "old.rec"), 1);
    file.Close();
    EXPECT_EQ(Get("old.rec"), File());
}

TEST_F(RecordFileTest, UpdateTrailerRewritesLengthAndSumAndKeepsThePosition) {
    std::string bytes = File() + Record(7, 1, "abc");  // appended without a trailer update
    Put("t.rec", bytes);
    CRetryFile file;
    ASSERT_TRUE(file.OpenWithRetries("t.rec", CRecordFile::kOpenWrite));
    file.Seek(17, CFile::begin);
    CRecordFile::UpdateTrailer(file);
    EXPECT_EQ(file.GetPosition(), 17u);
    file.Close();
    EXPECT_EQ(Get("t.rec"), File({Record(7, 1, "abc")}));
}

TEST_F(RecordFileTest, UpdateTrailerWritesNoLengthWithoutAHeaderRecord) {
    std::string bytes = File({Record(7, 1, "abc")});
    bytes[4] = 0x11;  // not a header record: the stored length stays 0 here
    bytes.replace(8, 4, Le32(0));
    Put("t.rec", bytes);
    CRetryFile file;
    ASSERT_TRUE(file.OpenWithRetries("t.rec", CRecordFile::kOpenWrite));
    CRecordFile::UpdateTrailer(file);
    file.Close();
    recordfile::FixSum(bytes);
    EXPECT_EQ(Get("t.rec"), bytes);
}

TEST_F(RecordFileTest, UpdateTrailerNeverExtendsAShortFile) {
    const struct {
        std::string bytes;
        std::string after;
    } cases[] = {
        {std::string("\x01\x02\x03", 3), std::string("\x01\x02\x03", 3)},  // no room for the sum
        {std::string("\0\0\0\0\x81\0\x1f", 7), Le32(0xA0) + std::string("\x81\0\x1f", 3)},
        {std::string(11, '\0').replace(4, 1, "\x81"), Le32(0x81) + std::string(7, '\0').replace(0, 1, "\x81")},
    };
    for (const auto& c : cases) {
        Put("short.rec", c.bytes);
        CRetryFile file;
        ASSERT_TRUE(file.OpenWithRetries("short.rec", CRecordFile::kOpenWrite));
        CRecordFile::UpdateTrailer(file);
        file.Close();
        EXPECT_EQ(Get("short.rec"), c.after) << c.bytes.size() << " bytes";
    }
}

TEST_F(RecordFileTest, RecordFileSumCoversOffsetFourToTheEnd) {
    const struct {
        std::string bytes;
        uint32_t sum;
    } cases[] = {
        {"", 0},
        {std::string("\xff\xff\xff\xff", 4), 0},
        {std::string("\xff\xff\xff\xff\xff\x01", 6), 256},
        {File(), 1779},
    };
    for (const auto& c : cases) {
        Put("s.rec", c.bytes);
        CRetryFile file;
        ASSERT_TRUE(file.OpenWithRetries("s.rec", CRecordFile::kOpenRead));
        uint64_t length = 99;
        EXPECT_EQ(RecordFileSum(file, length), c.sum) << c.bytes.size();
        EXPECT_EQ(length, c.bytes.size());
    }
}

// --- Verify -------------------------------------------------------------------------------

TEST_F(RecordFileTest, VerifyAcceptsAGoodFile) {
    EXPECT_EQ(VerifyBoth(File({Record(1, 2, "abc"), Record(3, 4, Payload(300, 'q'))})), CRecordFile::kGood);
}

TEST_F(RecordFileTest, VerifyReportsADifferentSumForAnyChangedByte) {
    const std::string good = File({Record(1, 2, "abc")});
    for (size_t offset = 0; offset < good.size(); ++offset) {
        std::string bad = good;
        bad[offset] = static_cast<char>(bad[offset] ^ 0x40);
        ASSERT_EQ(VerifyBoth(bad), CRecordFile::kBadSum) << "offset " << offset;
    }
}

TEST_F(RecordFileTest, VerifyChecksSumThenHeaderThenLength) {
    std::string notHeader = File({Record(1, 2, "abc")});
    notHeader[4] = 0x82;
    recordfile::FixSum(notHeader);
    EXPECT_EQ(VerifyBoth(notHeader), CRecordFile::kBadHeader);

    std::string longer = File({Record(1, 2, "abc")}) + "x";
    recordfile::FixSum(longer);
    EXPECT_EQ(VerifyBoth(longer), CRecordFile::kBadLength);

    std::string both = notHeader;  // header wrong and length wrong: the header is reported
    both.replace(8, 4, Le32(1));
    recordfile::FixSum(both);
    EXPECT_EQ(VerifyBoth(both), CRecordFile::kBadHeader);
}

TEST_F(RecordFileTest, VerifyHandlesFilesShorterThanTheHeader) {
    const struct {
        std::string bytes;
        int result;
    } cases[] = {
        {"", CRecordFile::kBadSum},  // no sum to compare
        {std::string("\0\0\0", 3), CRecordFile::kBadSum},
        {std::string(4, '\0'), CRecordFile::kBadHeader},  // sum 0 matches, no tag
        {Le32(0x81) + "\x81", CRecordFile::kBadLength},   // 5 bytes: no length
        {Le32(0x81 + 31) + std::string("\x81\0\x1f", 3), CRecordFile::kBadLength},
        {Le32(0x81 + 31 + 2) + std::string("\x81\0\x1f\0\0\0\x02", 7), CRecordFile::kBadLength},
        {Le32(0x81 + 31 + 12) + std::string("\x81\0\x1f\0\x0c\0\0\0", 8), CRecordFile::kGood},
    };
    for (const auto& c : cases) EXPECT_EQ(VerifyBoth(c.bytes), c.result) << c.bytes.size() << " bytes";
}

// --- reading ------------------------------------------------------------------------------

// Records (1,0) of 4, 8 and 2 bytes, with a (2,0) between them.
std::string MixedFile() {
    return File({Record(1, 0, "AAAA"), Record(2, 0, "xx"), Record(1, 0, "BBBBBBBB"), Record(1, 0, "CC")});
}

TEST_F(RecordFileTest, ReadRecordListFillsRepeatedRecordsInFileOrderSkippingSmallBuffers) {
    Put("m.rec", MixedFile());
    std::vector<char> b1(4), b2(2), b3(8), b4(10);
    RecordDescriptor items[4] = {Item(1, 0, b1), Item(1, 0, b2), Item(1, 0, b3), Item(3, 0, b4)};
    for (int i = 0; i < 3; ++i) items[i].next = &items[i + 1];
    items[3].bytesRead = 77;  // reset by the read

    ASSERT_EQ(ReadRecordList("m.rec", items), 0);
    EXPECT_EQ(items[0].bytesRead, 4);
    EXPECT_EQ(Filled(b1, 4), "AAAA");
    EXPECT_EQ(items[1].bytesRead, 2);  // too small for the 8 bytes; takes the later 2
    EXPECT_EQ(Filled(b2, 2), "CC");
    EXPECT_EQ(items[2].bytesRead, 8);
    EXPECT_EQ(Filled(b3, 8), "BBBBBBBB");
    EXPECT_EQ(items[3].bytesRead, 0);  // absent
}

TEST_F(RecordFileTest, ReadRecordListRefusesMissingShortAndDamagedFiles) {
    std::string damaged = MixedFile();
    damaged[40] ^= 1;
    Put("damaged.rec", damaged);
    Put("four.rec", std::string(4, '\0'));
    Put("empty.rec", "");
    for (const char* name : {"missing.rec", "damaged.rec", "four.rec", "empty.rec"}) {
        std::vector<char> buffer(16);
        RecordDescriptor item = Item(1, 0, buffer);
        item.bytesRead = 5;
        EXPECT_EQ(ReadRecordList(name, &item), -1) << name;
        EXPECT_EQ(item.bytesRead, 0) << name;
    }
}

TEST_F(RecordFileTest, ReadRecordTakesTheFirstRecordThatFits) {
    Put("m.rec", MixedFile());
    std::vector<char> buffer(3, '.');
    EXPECT_EQ(ReadRecord("m.rec", 1, 0, buffer.data(), 1, 3, true), 2);
    EXPECT_EQ(std::string(buffer.data(), 3), "CC.");
    std::vector<char> big(8);
    EXPECT_EQ(ReadRecord("m.rec", 1, 0, big.data(), 2, 4, true), 4);  // 2 x 4 bytes
    EXPECT_EQ(Filled(big, 4), "AAAA");
    EXPECT_EQ(ReadRecord("m.rec", 1, 0, big.data(), 1, 1, false), 0);  // nothing fits
    EXPECT_EQ(ReadRecord("m.rec", 9, 0, big.data(), 1, 8, false), 0);  // absent
    EXPECT_EQ(ReadRecord("missing.rec", 1, 0, big.data(), 1, 8, false), 0);
}

TEST_F(RecordFileTest, ReadRecordChecksTheFileOnlyWhenAsked) {
    std::string damaged = MixedFile();
    damaged[0] ^= 1;  // only the stored sum is wrong
    Put("d.rec", damaged);
    std::vector<char> buffer(4);
    EXPECT_EQ(ReadRecord("d.rec", 1, 0, buffer.data(), 1, 4, true), 0);
    EXPECT_EQ(ReadRecord("d.rec", 1, 0, buffer.data(), 1, 4, false), 4);
    EXPECT_EQ(Filled(buffer, 4), "AAAA");
}

TEST_F(RecordFileTest, FindRecordScansOnFromTheCurrentPosition) {
    Put("m.rec", MixedFile());
    CRetryFile file;
    ASSERT_TRUE(file.OpenWithRetries("m.rec", CRecordFile::kOpenRead));
    file.Seek(CRecordFile::kHeaderRecordOffset, CFile::begin);
    int32_t length = 0;
    ASSERT_EQ(CRecordFile::FindRecord(file, 2, 0, length), 1);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(file.GetPosition(), 35u + 8);  // at the record's head
    file.Seek(35 + 8 + 6, CFile::begin);
    ASSERT_EQ(CRecordFile::FindRecord(file, 1, 0, length), 1);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(file.GetPosition(), 35u + 8 + 6);
    EXPECT_EQ(CRecordFile::FindRecord(file, 2, 0, length), 0);  // none after this one
}

// --- malformed record sequences -----------------------------------------------------------

TEST_F(RecordFileTest, AHeadOfLengthFourOrLessEndsEveryScan) {
    for (uint16_t length : {0, 1, 4}) {
        std::string bytes = File({Record(1, 0, "AAAA"), recordfile::Head(5, 5, length), Record(2, 0, "later")});
        Put("e.rec", bytes);
        std::vector<char> buffer(8);
        RecordDescriptor item = Item(2, 0, buffer);
        EXPECT_EQ(ReadRecordList("e.rec", &item), 0);
        EXPECT_EQ(item.bytesRead, 0) << length;
        EXPECT_EQ(ReadRecord("e.rec", 2, 0, buffer.data(), 1, 8, true), 0) << length;
        CRetryFile file;
        ASSERT_TRUE(file.OpenWithRetries("e.rec", CRecordFile::kOpenRead));
        file.Seek(4, CFile::begin);
        int32_t found = 0;
        EXPECT_EQ(CRecordFile::FindRecord(file, 2, 0, found), 0) << length;
    }
}

TEST_F(RecordFileTest, ARecordRunningPastTheEndIsNeverRead) {
    // A consistent file (sum and length fixed) whose last record claims more bytes than remain.
    std::string bytes = File({Record(1, 0, "AAAA")}) + recordfile::Head(2, 0, 500) + "short";
    recordfile::FixTrailer(bytes);
    Put("p.rec", bytes);
    std::vector<char> a(4), big(1000);
    RecordDescriptor items[2] = {Item(1, 0, a), Item(2, 0, big)};
    items[0].next = &items[1];
    ASSERT_EQ(ReadRecordList("p.rec", items), 0);
    EXPECT_EQ(items[0].bytesRead, 4);
    EXPECT_EQ(items[1].bytesRead, 0);
    EXPECT_EQ(ReadRecord("p.rec", 2, 0, big.data(), 1, 1000, true), 0);
    // A head cut short by the end of the file.
    std::string cut = File({Record(1, 0, "AAAA")}) + std::string("\x02\x00", 2);
    recordfile::FixTrailer(cut);
    Put("c.rec", cut);
    EXPECT_EQ(ReadRecord("c.rec", 2, 0, big.data(), 1, 1000, true), 0);
    EXPECT_EQ(ReadRecord("c.rec", 1, 0, big.data(), 1, 1000, true), 4);
}

// --- writing ------------------------------------------------------------------------------

TEST_F(RecordFileTest, WriteRecordListCreatesAMissingFileAndAppendsInListOrder) {
    std::vector<char> first{'o', 'n', 'e'}, second{'t', 'w', 'o', '!'};
    RecordDescriptor items[2] = {Item(112, 0, first), Item(112, 1, second)};
    items[0].next = &items[1];
    ASSERT_EQ(CRecordFile::WriteRecordList("w.rec", items, false), 1);
    EXPECT_EQ(Get("w.rec"), File({Record(112, 0, "one"), Record(112, 1, "two!")}));
    // Without the replace flag a second write appends again.
    ASSERT_EQ(CRecordFile::WriteRecordList("w.rec", &items[1], false), 1);
    EXPECT_EQ(Get("w.rec"), File({Record(112, 0, "one"), Record(112, 1, "two!"), Record(112, 1, "two!")}));
}

TEST_F(RecordFileTest, ReplaceOverwritesTheRecordOfTheSameLengthInPlace) {
    Put("r.rec", File({Record(5, 1, Payload(20, 'a')), Record(6, 1, "other"), Record(5, 1, Payload(10, 'b')),
                       Record(5, 1, Payload(7, 'z'))}));
    const size_t before = Get("r.rec").size();
    std::vector<char> payload(10, 'c');
    RecordDescriptor item = Item(5, 1, payload);
    ASSERT_EQ(CRecordFile::WriteRecordList("r.rec", &item, true), 1);
    // The earlier record of another length is marked deleted; the one after the match stays.
    EXPECT_EQ(Get("r.rec"), File({Record(0xFF, 1, Payload(20, 'a')), Record(6, 1, "other"),
                                  Record(5, 1, std::string(10, 'c')), Record(5, 1, Payload(7, 'z'))}));
    EXPECT_EQ(Get("r.rec").size(), before);
}

// What a write killed inside WriteRecordList leaves, written here byte by byte: records whole to
// the end under a stale or half-written trailer, or records appended whole behind the old trailer
// with the last one cut short. Such a file reads as damaged; the next write keeps every whole
// record, cuts only the cut-short one and writes a fresh trailer.
TEST_F(RecordFileTest, AWriteKilledBeforeItsTrailerLeavesAFileTheNextWriteTakesWhole) {
    const std::string a = Record(1, 0, "AAAA");
    const std::string b = Record(2, 0, "BBBBBB");
    const std::string c = Record(5, 0, Payload(300, 'c'));
    const std::string before = File({a, b});       // the file as the killed write found it
    auto withLengthOnly = [](std::string bytes) {  // the length rewritten, the sum not yet
        bytes.replace(8, 4, Le32(static_cast<uint32_t>(bytes.size())));
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"record appended under the old trailer", before + c, {a, b, c}},
        {"two records appended under the old trailer", before + c + a, {a, b, c, a}},
        {"record replaced in place under the old sum",
         std::string(before).replace(47, 6, "bbbbbb"),  // b's payload
         {a, Record(2, 0, "bbbbbb")}},
        {"record marked deleted under the old sum",
         std::string(before).replace(35, 1, "\xff"),
         {Record(0xFF, 0, "AAAA"), b}},
        {"trailer half rewritten: length new, sum old", withLengthOnly(before + c), {a, b, c}},
        {"trailer half rewritten: the first byte of the sum new",
         [&] {
             std::string bytes = withLengthOnly(before + c);
             bytes.replace(0, 1, File({a, b, c}).substr(0, 1));
             return bytes;
         }(),
         {a, b, c}},
        {"stored length wrong, sum holds",
         [&] {
             std::string bytes = std::string(before).replace(8, 4, Le32(60));
             recordfile::FixSum(bytes);
             return bytes;
         }(),
         {a, b}},
        {"first of two items appended, the second cut short",
         before + c + recordfile::Head(3, 0, 40) + "cut",
         {a, b, c}},
        {"two items appended, the head of the third cut short",
         before + c + a + std::string("\x03\x00\x28", 3),
         {a, b, c, a}},
    };
    for (const Case& k : cases) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (replace ? ", replace" : ""));
            Put("k.rec", k.bytes);
            std::vector<char> none(4);
            RecordDescriptor probe = Item(1, 0, none);
            EXPECT_EQ(ReadRecordList("k.rec", &probe), -1);  // reads as damaged until written again
            ExpectWriteKeeps(k.bytes, k.kept, replace);
        }
    }
}

// Any other damage refuses the write: the file keeps every byte (what a reader cannot get back
// today may still be mended), and the result says that nothing was written. A record running
// past the end is such damage, not a write cut short, when the trailer holds over the whole file
// (readers take it) and a whole record inside it ends at the end of the file; or when the trailer
// holds neither over the whole file nor up to a record's end and the file does not start with a
// new file's header before its first trailer (sum 0, stored length 31).
TEST_F(RecordFileTest, AWriteIntoAFileDamagedOtherwiseIsRefusedAndChangesNothing) {
    const std::string three = File({Record(1, 0, "AAAA"), Record(2, 0, "BBBBBB"), Record(3, 0, "CC")});
    auto withTrailer = [](std::string bytes) {
        recordfile::FixTrailer(bytes);
        return bytes;
    };
    auto withSum = [](std::string bytes) {
        recordfile::FixSum(bytes);
        return bytes;
    };
    // Offsets in `three`: records at 35 (8 bytes), 43 (10 bytes) and 53 (6 bytes).
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"mid-file length 0, trailer holds", withSum(std::string(three).replace(45, 2, recordfile::Le16(0)))},
        {"mid-file length 0, trailer stale", std::string(three).replace(45, 2, recordfile::Le16(0))},
        {"mid-file length 4, trailer holds",
         withTrailer(File({Record(1, 0, "AAAA"), recordfile::Head(9, 9, 4), Record(9, 9, "unreachable")}))},
        {"mid-file length past the end, trailer stale", std::string(three).replace(45, 2, recordfile::Le16(500))},
        {"header record length 0, trailer holds", withSum(std::string(three).replace(6, 2, recordfile::Le16(0)))},
        {"header record length 5, trailer holds", withSum(std::string(three).replace(6, 2, recordfile::Le16(5)))},
        {"header record past the end", std::string(three).replace(6, 2, recordfile::Le16(60000))},
        {"header tag changed, sum holds", withSum(std::string(three).replace(4, 1, "\x82"))},
        {"cut-short record behind a bad sum",
         std::string(three).replace(40, 1, "a") + recordfile::Head(2, 0, 18) + "cut at"},
        {"cut-short record, trailer of the first 48 bytes (inside a record)",
         withTrailer(three.substr(0, 48)) + three.substr(48) + recordfile::Head(4, 0, 30) + "cut"},
        {"cut-short record, stored length past the end (a copy cut short)", three.substr(0, 50)},
        {"cut-short record, stored length 0", std::string(three).replace(8, 4, Le32(0)) + recordfile::Head(4, 0, 30)},
        {"bytes that are no record, trailer holds", withTrailer(three + recordfile::Head(9, 9, 2) + "xx")},
        {"bytes that are no record, trailer stale", three + recordfile::Head(9, 9, 2) + "xx"},
        // A cut-short record holding a whole record that ends at the end of the file: records a
        // broken length hides from readers, which a mend could give back, not a write cut short.
        {"a data-set header's ('A', 0) of 8 bytes broken to 48, trailer over it",
         recordfile::WithRecordLength(
             File({Record('A', 0, Le32(1234)), Record('C', 1, Payload(60, 'c')), Record(6, 128, Payload(128, 'q'))}), 0,
             48)},
        {"a record inside a cut-short one ends at the end, trailer over it",
         withTrailer(File({Record(1, 0, "AAAA")}) + recordfile::Head(2, 0, 500) + "ab" + Record(5, 5, "hidden"))},
        // Near a new file's header before its first trailer, but not it.
        {"cut-short record behind a new file's header of sum 1",
         recordfile::UntrailedHeader().replace(0, 4, Le32(1)) + recordfile::Head(2, 0, 500) + "cut"},
        {"cut-short record behind a new file's header of stored length 35 (its end)",
         recordfile::UntrailedHeader().replace(8, 4, Le32(35)) + recordfile::Head(2, 0, 500) + "cut"},
        {"cut-short record behind a new file's header of id 1",
         recordfile::UntrailedHeader().replace(5, 1, "\x01") + recordfile::Head(2, 0, 500) + "cut"},
        {"cut-short record behind a new file's header with its signature changed",
         recordfile::UntrailedHeader().replace(34, 1, "1") + recordfile::Head(2, 0, 500) + "cut"},
        {"cut-short record behind a record, under a new file's header of stored length 43",
         recordfile::UntrailedHeader().replace(8, 4, Le32(43)) + Record(1, 0, "AAAA") + recordfile::Head(2, 0, 500) +
             "cut"},
        {"a new file's header, then a head of length 2 with bytes behind it",
         recordfile::UntrailedHeader() + recordfile::Head(9, 9, 2) + "xx"},
        {"garbage with a header record head",
         recordfile::Le32(7) + recordfile::Head(0x81, 0, 31) + std::string(40, 'g')},
        {"too short for the header", std::string(20, 'g')},
        {"half a header", three.substr(0, 20)},
    };
    for (const auto& c : cases) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (replace ? ", replace" : ""));
            Put("d.rec", c.bytes);
            EXPECT_FALSE(CRecordFile::TakesWrites("d.rec"));
            EXPECT_FALSE(KeptOfImage(c.bytes).has_value());
            std::vector<char> payload{'C', 'C'};  // the size of record (3, 0): replace would go in place
            RecordDescriptor item = Item(3, 0, payload);
            EXPECT_EQ(CRecordFile::WriteRecordList("d.rec", &item, replace), 0);
            EXPECT_EQ(Get("d.rec"), c.bytes);
        }
    }
}

// A file made longer than what reached the disk (a power cut behind an append) ends in zeros.
// They hold nothing (a zero head ends every scan): the write cuts them, keeps every record and
// writes a fresh trailer. Readers take the records up to a stored length that checks out where
// only zeros follow (they lose nothing by it), and refuse a file whose trailer holds nowhere.
TEST_F(RecordFileTest, ZerosBehindTheRecordsAreCutOffByTheNextWrite) {
    const std::string a = Record(1, 0, "AAAA");
    const std::string b = Record(2, 0, "BBBBBB");
    const std::string before = File({a, b});
    auto withTrailer = [](std::string bytes) {
        recordfile::FixTrailer(bytes);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
        bool readable;  // readers take the file: its trailer holds over the zeros, or up to them
    } cases[] = {
        {"one zero, trailer of before", before + std::string(1, '\0'), {a, b}, true},
        {"three zeros (less than a head), trailer of before", before + std::string(3, '\0'), {a, b}, true},
        {"a zero head, trailer of before", before + std::string(4, '\0'), {a, b}, true},
        {"300 zeros, trailer over them", withTrailer(before + std::string(300, '\0')), {a, b}, true},
        {"70000 zeros (more than a record), trailer of before", before + std::string(70000, '\0'), {a, b}, true},
        {"a record appended under the old trailer, then zeros", before + a + std::string(50, '\0'), {a, b, a}, false},
        {"zeros right behind the header record", File() + std::string(20, '\0'), {}, true},
        {"zeros behind the records of a file whose trailer holds nowhere",
         std::string(before).replace(0, 1, "\x01") + std::string(30, '\0'),
         {a, b},
         false},
    };
    for (const auto& c : cases) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (replace ? ", replace" : ""));
            Put("z.rec", c.bytes);
            std::vector<char> none(8);
            RecordDescriptor probe = Item(1, 0, none);
            EXPECT_EQ(ReadRecordList("z.rec", &probe), c.readable ? 0 : -1);
            ExpectWriteKeeps(c.bytes, c.kept, replace);
        }
    }
}

// A file larger than any record file that is read whole is refused like a damaged one, before
// any memory is taken for it (the size of a sparse file costs no disk).
TEST_F(RecordFileTest, ReadRecordListRefusesAFileLargerThanAnyRecordFile) {
    Put("big.rec", File({Record('A', 0, "office")}));
    const HANDLE h = CreateFileA(PathOf("big.rec").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(record_image::kLargestImage) + 1;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    CloseHandle(h);
    std::vector<char> buffer(10);
    RecordDescriptor item = Item('A', 0, buffer);
    item.bytesRead = 99;
    EXPECT_EQ(ReadRecordList("big.rec", &item), -1);
    EXPECT_EQ(item.bytesRead, 0);
}

TEST_F(RecordFileTest, ReplaceWithoutARecordOfTheSameLengthDeletesAllAndAppends) {
    Put("r.rec", File({Record(5, 1, Payload(20, 'a')), Record(5, 1, Payload(10, 'b'))}));
    std::vector<char> payload(3, 'n');
    RecordDescriptor item = Item(5, 1, payload);
    ASSERT_EQ(CRecordFile::WriteRecordList("r.rec", &item, true), 1);
    EXPECT_EQ(Get("r.rec"),
              File({Record(0xFF, 1, Payload(20, 'a')), Record(0xFF, 1, Payload(10, 'b')), Record(5, 1, "nnn")}));
}

// The header record, which every reader checks first, is never marked deleted or written over by
// a replacing write of its own tag and id: the record goes behind the others.
TEST_F(RecordFileTest, AReplacingWriteOfTheHeaderRecordsTagLeavesTheHeaderRecord) {
    for (const size_t size : {27u, 10u}) {
        SCOPED_TRACE(std::to_string(size) + " payload bytes");
        Put("h.rec", File({Record('A', 0, "aaaa")}));
        std::vector<char> payload(size, 'h');
        RecordDescriptor item = Item(0x81, 0, payload);
        ASSERT_EQ(CRecordFile::WriteRecordList("h.rec", &item, true), 1);
        EXPECT_EQ(Get("h.rec"), File({Record('A', 0, "aaaa"), Record(0x81, 0, std::string(size, 'h'))}));
    }
}

TEST_F(RecordFileTest, RefusesEmptyOversizedAndBufferlessPayloadsWithoutTouchingTheFile) {
    const std::string original = File({Record(1, 1, "keep")});
    Put("k.rec", original);
    std::vector<char> big(65532), small(1);
    struct Case {
        const char* what;
        RecordDescriptor item;
    };
    Case cases[] = {{"65532 bytes", Item(1, 1, big)},
                    {"0 bytes", Item(1, 1, small)},
                    {"negative size", Item(1, 1, small)},
                    {"no buffer", Item(1, 1, small)}};
    cases[1].item.count = 0;
    cases[2].item.elementSize = -4;
    cases[3].item.buffer = nullptr;
    for (Case& c : cases) {
        std::vector<char> fine{'o', 'k'};
        RecordDescriptor first = Item(2, 2, fine);  // a good item before the bad one
        first.next = &c.item;
        EXPECT_EQ(CRecordFile::WriteRecordList("k.rec", &first, false), 0) << c.what;
        EXPECT_EQ(Get("k.rec"), original) << c.what;
        EXPECT_EQ(CRecordFile::WriteRecordList("new.rec", &c.item, true), 0) << c.what;
        EXPECT_FALSE(testkit::PathExists(PathOf("new.rec"))) << c.what;
    }
}

TEST_F(RecordFileTest, TheLargestPayloadIsWrittenAndReadBack) {
    std::vector<char> payload(65531);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31);
    RecordDescriptor item = Item(0x22, 3, payload);
    ASSERT_EQ(CRecordFile::WriteRecordList("big.rec", &item, false), 1);
    const std::string bytes = Get("big.rec");
    EXPECT_EQ(bytes.substr(35, 4), std::string("\x22\x03\xff\xff", 4));
    std::vector<char> back(65531);
    EXPECT_EQ(ReadRecord("big.rec", 0x22, 3, back.data(), 1, 65531, true), 65531);
    EXPECT_EQ(back, payload);
}

// A clock whose n-th sleep runs an action: here, a lock lifting just as the open gives up.
class ActingClock : public testkit::FakeClock {
public:
    ActingClock(size_t atSleep, std::function<void()> action) : atSleep_(atSleep), action_(std::move(action)) {}
    void SleepMs(unsigned ms) override {
        FakeClock::SleepMs(ms);
        if (Sleeps().size() == atSleep_) action_();
    }

private:
    size_t atSleep_;
    std::function<void()> action_;
};

TEST_F(RecordFileTest, AFileThatExistsButCannotBeOpenedIsNeverRecreated) {
    const std::string original = File({Record(1, 1, "precious")});
    Put("locked.rec", original);
    HANDLE lock = CreateFileA(PathOf("locked.rec").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    ActingClock clock(CRetryFile::kBudget, [&] {
        CloseHandle(lock);
        lock = INVALID_HANDLE_VALUE;
    });
    ScopedClock scoped(clock);
    std::vector<char> payload{'x'};
    RecordDescriptor item = Item(1, 1, payload);
    EXPECT_EQ(CRecordFile::WriteRecordList("locked.rec", &item, true), 0);
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    EXPECT_EQ(clock.Sleeps().size(), static_cast<size_t>(CRetryFile::kBudget));  // retried first
    EXPECT_EQ(Get("locked.rec"), original);
}

TEST_F(RecordFileTest, AnEmptyFileIsGivenItsHeaderBeforeWriting) {
    Put("s.rec", "");
    EXPECT_TRUE(CRecordFile::TakesWrites("s.rec"));
    std::vector<char> payload{'d', 'a', 't', 'a'};
    RecordDescriptor item = Item(9, 9, payload);
    ASSERT_EQ(CRecordFile::WriteRecordList("s.rec", &item, false), 1);
    EXPECT_EQ(Get("s.rec"), File({Record(9, 9, "data")}));
    EXPECT_TRUE(CRecordFile::TakesWrites("s.rec"));
    EXPECT_FALSE(CRecordFile::TakesWrites("missing.rec"));
}

TEST_F(RecordFileTest, WrittenFilesVerifyAndReadBack) {
    std::vector<char> a(100, 'a'), b(5, 'b');
    RecordDescriptor items[2] = {Item(1, 0, a), Item(1, 0, b)};
    items[0].next = &items[1];
    ASSERT_EQ(CRecordFile::WriteRecordList("rt.rec", items, false), 1);
    EXPECT_EQ(VerifyBoth(Get("rt.rec")), CRecordFile::kGood);
    std::vector<char> ra(100), rb(100);
    RecordDescriptor reads[2] = {Item(1, 0, ra), Item(1, 0, rb)};
    reads[0].next = &reads[1];
    ASSERT_EQ(ReadRecordList("rt.rec", reads), 0);
    EXPECT_EQ(reads[0].bytesRead, 100);
    EXPECT_EQ(reads[1].bytesRead, 5);
    EXPECT_EQ(Filled(rb, 5), "bbbbb");
}

}  // namespace
