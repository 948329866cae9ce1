// A write into a record file whose last record an earlier writer (a program without this
// library's journal, or a full disk) left cut short, running past the end of the file: records of
// 16-bit samples cut at any byte behind the trailer of before their append, and a first write into
// a new file cut short. The next write cuts exactly the cut-short record, whatever its bytes hold,
// keeps every record before it byte for byte, and appends. What this library's own writes leave
// when they are stopped is the stop test's (record_file_stop_test.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "classlib/cfile.h"
#include "storage/recdb/record_file.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "tests/storage/recdb/record_write_fixture.h"

namespace {

using recordfile::File;
using recordfile::Head;
using recordfile::Item;
using recordfile::KeptOfImage;
using recordfile::Le32;
using recordfile::Payload;
using recordfile::Record;
using recordfile::UntrailedHeader;

// `bytes` bytes of little-endian 16-bit samples rising by one from `first`, as a data record
// holds them. Binary payloads like this are full of 16-bit words that, read as a record's length,
// end exactly at some later byte.
std::string RampSamples(size_t bytes, int first = 0) {
    std::string out;
    for (size_t i = 0; out.size() < bytes; ++i) {
        out += recordfile::Le16(static_cast<uint16_t>(static_cast<int16_t>(first + static_cast<int>(i))));
    }
    out.resize(bytes);
    return out;
}

// True when, inside the bytes of a cut-short record, a whole record (length above 4) starts after
// its first byte and ends exactly at their end.
bool HoldsARecordEndingAtTheEnd(const std::string& cut) {
    for (size_t at = 1; at + 4 <= cut.size(); ++at) {
        const size_t length = static_cast<unsigned char>(cut[at + 2]) | static_cast<unsigned char>(cut[at + 3]) << 8;
        if (length > 4 && at + length == cut.size()) return true;
    }
    return false;
}

class RecordFileCutShortTest : public recordfile::RecordWriteTest {
protected:
    // Reads the file "probe.rec" holding `bytes` as every reader does: true when it is refused.
    bool ReadersRefuse(const std::string& bytes) {
        Put("probe.rec", bytes);
        std::vector<char> buffer(8);
        RecordDescriptor probe = Item(1, 0, buffer);
        return ReadRecordList("probe.rec", &probe) == -1;
    }
};

// A write cut short leaves a last record that runs past the end of the file: every scan stops
// there, so a record appended behind it could never be read. The writer cuts exactly that record
// off first, with or without the replace flag, when the file verifies whole (its trailer covers
// the cut record) or up to that record (the trailer of before the interrupted append). Under the
// trailer of before, readers refuse the file, so the record goes whatever it holds, even a whole
// record that ends at the end of the file.
TEST_F(RecordFileCutShortTest, AWriteCutShortLosesOnlyTheCutRecordAndTheNewRecordReads) {
    const std::string good = File({Record(1, 0, "AAAA")});
    struct Case {
        const char* what;
        std::string tail;
        bool fixTrailer;
        bool replace;
    };
    const Case cases[] = {
        {"record cut short, trailer over it", Head(2, 0, 500) + "short", true, false},
        {"record cut short, trailer over it, replace", Head(2, 0, 500) + "short", true, true},
        {"record cut short, trailer of before", Head(2, 0, 18) + "cut at", false, false},
        {"record cut short, trailer of before, replace", Head(2, 0, 18) + "cut at", false, true},
        {"head cut short, trailer over it", std::string("\x02\x00", 2), true, false},
        {"head cut short, trailer of before", std::string("\x02\x00\x30", 3), false, true},
        {"the smallest record inside a cut-short one ends at the end, trailer of before",
         Head(2, 0, 500) + Record(5, 5, "h"), false, false},
        {"a record inside a cut-short one ends at the end, trailer of before, replace",
         Head(2, 0, 500) + "ab" + Record(5, 5, "hidden"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = good + c.tail;
        if (c.fixTrailer) recordfile::FixTrailer(damaged);
        Put("t.rec", damaged);
        EXPECT_TRUE(CRecordFile::TakesWrites("t.rec"));
        EXPECT_EQ(KeptOfImage(damaged), good.size());  // the check on a memory image agrees
        std::vector<char> payload{'n', 'e', 'w'};
        RecordDescriptor item = Item(3, 0, payload);
        ASSERT_EQ(CRecordFile::WriteRecordList("t.rec", &item, c.replace), 1);
        EXPECT_EQ(Get("t.rec"), File({Record(1, 0, "AAAA"), Record(3, 0, "new")}));
        std::vector<char> read(10);
        EXPECT_EQ(ReadRecord("t.rec", 3, 0, read.data(), 1, 10, true), 3);
    }
}

// A record of samples appended behind a data-set header's records and cut short at every 97th
// byte, the trailer still the one of before the append: readers refuse each such file, and the
// next write takes every one of them, whether or not the samples cut short hold a whole record
// that ends at the end of the file (at many of these cuts they do).
TEST_F(RecordFileCutShortTest, SamplesCutShortAtAnyByteBehindTheTrailerOfBeforeAreCutOff) {
    const std::vector<std::string> kept = {Record('A', 0, Le32(13600)), Record(4, 0, Payload(40, 'c')),
                                           Record(0x22, 1, RampSamples(200, -100))};
    const std::string before = File({kept[0], kept[1], kept[2]});
    for (const size_t samples : {1876u, 12476u, 27200u}) {
        const std::string record = Record(0x22, 1, RampSamples(samples));
        int holding = 0;
        for (size_t cut = 97; cut < record.size(); cut += 97) {
            SCOPED_TRACE(std::to_string(samples) + " sample bytes cut at " + std::to_string(cut));
            const std::string bytes = before + record.substr(0, cut);
            if (HoldsARecordEndingAtTheEnd(record.substr(0, cut))) ++holding;
            EXPECT_TRUE(ReadersRefuse(bytes));
            ExpectWriteKeeps(bytes, kept, cut / 97 % 2 == 0);
        }
        EXPECT_GT(holding, 0) << "no cut of " << samples << " sample bytes hides a record ending at the end";
    }
}

// The first write into a new (or empty) file puts down the header with no trailer yet (sum 0,
// stored length 31), then its records one by one; cut short in one of them, it leaves that header,
// the records before and one running past the end. No reader takes such a file: the next write
// cuts the cut-short record, keeps the ones before it and writes a fresh trailer.
TEST_F(RecordFileCutShortTest, AFirstWriteCutShortInANewFileIsCutOffByTheNextWrite) {
    const std::string first = Record(0x22, 1, RampSamples(1876));
    const std::string office = Record('A', 0, Le32(7));
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<std::string> kept;
    };
    std::vector<Case> cases = {
        {"the first record's head cut short", UntrailedHeader() + first.substr(0, 3), {}},
        {"a whole record inside the cut one ends at the end",
         UntrailedHeader() + Head(0x22, 1, 500) + "ab" + Record(5, 5, "hidden"),
         {}},
        {"the second record of the write cut short", UntrailedHeader() + office + first.substr(0, 300), {office}},
        {"the third record's head cut short", UntrailedHeader() + office + first + "\x22", {office, first}},
    };
    for (size_t cut = 97; cut < first.size(); cut += 97) {
        cases.push_back(
            {"the first record cut at " + std::to_string(cut), UntrailedHeader() + first.substr(0, cut), {}});
    }
    for (const Case& c : cases) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(c.what + (replace ? ", replace" : ""));
            EXPECT_TRUE(ReadersRefuse(c.bytes));
            ExpectWriteKeeps(c.bytes, c.kept, replace);
        }
    }
}

}  // namespace
