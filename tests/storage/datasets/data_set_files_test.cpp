// A data set's files by their exact names: the name rule as a table, listing, deleting and
// writing the comment in a folder that also holds names a wildcard search would catch (shorter
// parts, no extension, a second extension, a long name whose short form matches), a locked file
// that stops nothing but its own removal, and a locked or damaged header that refuses the comment
// without stopping the others.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "storage/datasets/data_set_comment.h"
#include "storage/datasets/data_set_delete.h"
#include "storage/datasets/data_set_files.h"
#include "storage/recdb/record_file.h"
#include "testing/stop_everywhere.h"
#include "tests/storage/locations/save_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder_test.h"

namespace {

using savetest::HeldFile;
using savetest::Listing;

struct NameCase {
    const char* name;
    const char* setId;
    bool anyFile;
    bool header;
};

TEST(DataSetFileName, OnlyTheSetIdThreeCharactersAPointAndAnExtension) {
    const NameCase cases[] = {
        {"A0001001.01D", "A0001", true, false},
        {"A0001002.02H", "A0001", true, true},
        {"a0001001.01h", "A0001", true, true},  // names compare without regard to case
        {"A0001001.01H", "a0001", true, true},
        {"M0007XYZ.16S", "M0007", true, false},
        {"A0001001.R", "A0001", true, false},
        {"A000101.01D", "A0001", false, false},  // two characters of part
        {"A0001.01D", "A0001", false, false},    // none
        {"A0001001", "A0001", false, false},     // no extension
        {"A0001001.", "A0001", false, false},    // empty extension
        {"A0001001.01D.BAK", "A0001", false, false},
        {"A0001001.01DX", "A0001", false, false},  // four-character extension
        {"A00010011.01D", "A0001", false, false},
        {"A0001.1.01D", "A0001", false, false},  // a point inside the part
        {"A0002001.01D", "A0001", false, false},
        {"A0001001.01D", "X0001", false, false},  // X is no kind letter
        {"A0001001.01D", "A001", false, false},   // a four-character ID
        {"A0001001.01D", "A0?01", false, false},
        {"A0001001.01D", "", false, false},
        {"A0001001.01D", nullptr, false, false},
        {nullptr, "A0001", false, false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " / " + (c.setId ? c.setId : "(null)"));
        EXPECT_EQ(c.anyFile, IsDataSetFileName(c.name, c.setId, DataSetFileScope::kAllFiles));
        EXPECT_EQ(c.header, IsDataSetFileName(c.name, c.setId, DataSetFileScope::kHeaderFiles));
    }
}

class DataSetFiles : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        for (const char* name : kSetFiles) ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), "data"));
        for (const char* name : kDecoys) ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), "decoy"));
    }

    static constexpr const char* kSetFiles[] = {"A0001001.01D", "A0001001.01H", "A0001002.02H", "a0001001.02s"};
    static constexpr const char* kDecoys[] = {"A0001.01D",         "A000101.01H",  "A0001001",    "A0001001.01D.BAK",
                                              "A0001LONGNAME.TXT", "A0002001.01H", "M0001001.01H"};
};

TEST_F(DataSetFiles, ListsExactlyTheSetsFilesUpperCased) {
    std::vector<CString> all = ListDataSetFiles(Dir().c_str(), "A0001", DataSetFileScope::kAllFiles);
    std::vector<std::string> names;
    for (const CString& name : all) names.emplace_back(name.GetString());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"A0001001.01D", "A0001001.01H", "A0001001.02S", "A0001002.02H"}), names);

    std::vector<CString> headers = ListDataSetFiles(Dir().c_str(), "A0001", DataSetFileScope::kHeaderFiles);
    names.clear();
    for (const CString& name : headers) names.emplace_back(name.GetString());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"A0001001.01H", "A0001002.02H"}), names);

    EXPECT_TRUE(ListDataSetFiles(Dir().c_str(), "A00?1", DataSetFileScope::kAllFiles).empty());
    EXPECT_TRUE(ListDataSetFiles(PathOf("missing").c_str(), "A0001", DataSetFileScope::kAllFiles).empty());
    EXPECT_TRUE(ListDataSetFiles("", "A0001", DataSetFileScope::kAllFiles).empty());
}

TEST_F(DataSetFiles, DeleteRemovesTheSetAndLeavesEveryDecoy) {
    EXPECT_EQ(1, DeleteDataSetFiles(Dir().c_str(), "A0001"));
    EXPECT_EQ("A0001.01D A0001001 A0001001.01D.BAK A000101.01H A0001LONGNAME.TXT A0002001.01H M0001001.01H",
              Listing(Dir()));
}

TEST_F(DataSetFiles, DeleteGoesOnPastALockedFileAndReportsIt) {
    HeldFile held(PathOf("A0001001.01H"));
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(0, DeleteDataSetFiles(Dir().c_str(), "A0001"));
    const std::string left = Listing(Dir());
    EXPECT_NE(std::string::npos, left.find("A0001001.01H"));
    EXPECT_EQ(std::string::npos, left.find("A0001001.01D "));
    EXPECT_EQ(std::string::npos, left.find("A0001002.02H"));
    EXPECT_EQ(std::string::npos, left.find("a0001001.02s"));
}

// A delete stopped anywhere changes no byte of a file it has not removed yet, and the next delete
// removes the rest of the set and nothing else (a delete that meets a locked file leaves the set in
// part the same way).
TEST_F(DataSetFiles, ADeleteStoppedAnywhereLeavesTheRestWholeForTheNextDelete) {
    const testkit::FolderSnapshot start = testkit::TakeSnapshot(Dir());
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { ASSERT_TRUE(testkit::PutSnapshot(Dir(), start)); },
        [&] { DeleteDataSetFiles(Dir().c_str(), "A0001"); },
        [&]() -> std::string {
            for (const auto& [name, bytes] : testkit::FilesIn(Dir())) {
                if (bytes != "data" && bytes != "decoy") return name + " changed";
            }
            if (DeleteDataSetFiles(Dir().c_str(), "A0001") != 1) return "the next delete failed";
            if (Listing(Dir()) !=
                "A0001.01D A0001001 A0001001.01D.BAK A000101.01H A0001LONGNAME.TXT A0002001.01H "
                "M0001001.01H") {
                return "the next delete left " + Listing(Dir());
            }
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
}

TEST_F(DataSetFiles, DeleteOfANameThatIsNoSetIdRemovesNothing) {
    const std::string before = Listing(Dir());
    EXPECT_EQ(0, DeleteDataSetFiles(Dir().c_str(), "A000"));
    EXPECT_EQ(0, DeleteDataSetFiles(Dir().c_str(), "*"));
    EXPECT_EQ(before, Listing(Dir()));
}

TEST_F(DataSetFiles, CommentGoesIntoEveryHeaderOfTheSetOnly) {
    // The set's headers as record files holding a sample count.
    for (const char* header : {"A0001001.01H", "A0001002.02H"}) {
        ASSERT_TRUE(DeleteFileA(PathOf(header).c_str()));
        int32_t count = 7;
        RecordDescriptor item{'A', 0, &count, 4, 1};
        ASSERT_EQ(1, CRecordFile::WriteRecordList(PathOf(header).c_str(), &item, false));
    }
    const std::string decoyBefore = testkit::ReadFileBytes(PathOf("A000101.01H"));
    const std::string longComment(60, 'c');
    ASSERT_TRUE(WriteDataSetComment(Dir().c_str(), "A0001", longComment.c_str()));
    for (const char* header : {"A0001001.01H", "A0001002.02H"}) {
        SCOPED_TRACE(header);
        char comment[kDataSetCommentSize + 8] = {};
        EXPECT_EQ(41, ReadRecord(PathOf(header).c_str(), 4, 0, comment, 1, sizeof comment, true));
        EXPECT_EQ(std::string(40, 'c'), std::string(comment));
        EXPECT_EQ('\0', comment[40]);
        int32_t count = 0;
        EXPECT_EQ(4, ReadRecord(PathOf(header).c_str(), 'A', 0, &count, 4, 1, true));
        EXPECT_EQ(7, count);
    }
    EXPECT_EQ("data", testkit::ReadFileBytes(PathOf("A0001001.01D")));
    EXPECT_EQ(decoyBefore, testkit::ReadFileBytes(PathOf("A000101.01H")));
    CString failed("stale");
    EXPECT_FALSE(WriteDataSetComment(Dir().c_str(), "S0009", "none", &failed));
    EXPECT_TRUE(failed.IsEmpty());
}

// A header that a write was killed in (a record appended under its old trailer) reads as damaged
// until it is written again; the comment's write takes it with every record kept.
TEST_F(DataSetFiles, TheCommentGoesIntoAHeaderAWriteWasKilledIn) {
    const std::string killed =
        recordfile::File({recordfile::Record('A', 0, recordfile::Le32(7))}) + recordfile::Record('A', 64, "\x05");
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0001001.01H"), killed));
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0001002.02H"), recordfile::File()));
    int32_t count = 0;
    ASSERT_EQ(0, ReadRecord(PathOf("A0001001.01H").c_str(), 'A', 0, &count, 4, 1, true));
    ASSERT_TRUE(WriteDataSetComment(Dir().c_str(), "A0001", "Pump test"));
    std::string comment = "Pump test";
    comment.resize(kDataSetCommentSize, '\0');
    std::string expected = killed + recordfile::Record(4, 0, comment);
    recordfile::FixTrailer(expected);
    EXPECT_EQ(expected, testkit::ReadFileBytes(PathOf("A0001001.01H")));
    EXPECT_EQ(4, ReadRecord(PathOf("A0001001.01H").c_str(), 'A', 0, &count, 4, 1, true));
    EXPECT_EQ(7, count);
}

// A comment written into the set's headers, stopped anywhere: every header reads with its comment
// of before or the new one, whole, and its other records as they were; the next comment goes into
// all of them.
TEST_F(DataSetFiles, ACommentStoppedAnywhereLeavesEveryHeaderWithTheOldCommentOrTheNew) {
    std::string oldComment = "Old comment";
    oldComment.resize(kDataSetCommentSize, '\0');
    for (const char* header : {"A0001001.01H", "A0001002.02H"}) {
        ASSERT_TRUE(testkit::WriteFileBytes(
            PathOf(header),
            recordfile::File({recordfile::Record('A', 0, recordfile::Le32(7)), recordfile::Record(4, 0, oldComment),
                              recordfile::Record('B', 0, std::string(6, '\x02'))})));
    }
    const testkit::FolderSnapshot start = testkit::TakeSnapshot(Dir());
    const auto commentOf = [&](const char* header) {
        char comment[kDataSetCommentSize + 8] = {};
        const int read = ReadRecord(PathOf(header).c_str(), 4, 0, comment, 1, sizeof comment, true);
        int32_t count = 0;
        if (read != static_cast<int>(kDataSetCommentSize) ||
            ReadRecord(PathOf(header).c_str(), 'A', 0, &count, 4, 1, true) != 4 || count != 7) {
            return std::string("(unreadable)");
        }
        return std::string(comment);
    };
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { ASSERT_TRUE(testkit::PutSnapshot(Dir(), start)); },
        [&] { WriteDataSetComment(Dir().c_str(), "A0001", "Pump test"); },
        [&]() -> std::string {
            for (const char* header : {"A0001001.01H", "A0001002.02H"}) {
                const std::string comment = commentOf(header);
                if (comment != "Old comment" && comment != "Pump test")
                    return std::string(header) + " reads " + comment;
            }
            if (!WriteDataSetComment(Dir().c_str(), "A0001", "Next")) return "the next comment was refused";
            for (const char* header : {"A0001001.01H", "A0001002.02H"}) {
                if (commentOf(header) != "Next") return std::string(header) + " did not take the next comment";
            }
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
}

TEST_F(DataSetFiles, AHeaderThatRefusesTheCommentIsNamedKeptAsItWasAndStopsNoOtherHeader) {
    // A header whose middle record's length reads 0 (its sum made to hold): the records behind it
    // cannot be read, so the write must not cut them away.
    const std::string damaged =
        recordfile::WithRecordLength(recordfile::File({recordfile::Record('A', 0, recordfile::Le32(7)),
                                                       recordfile::Record('C', 1, recordfile::Payload(90, 'c')),
                                                       recordfile::Record('A', 64, "\x05")}),
                                     1, 0);
    const struct {
        const char* what;
        bool hold;
        std::string bytes;  // the first header's bytes, when not a good header
    } cases[] = {{"held by another program", true, ""}, {"damaged in the middle", false, damaged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* header : {"A0001001.01H", "A0001002.02H"}) {
            ASSERT_TRUE(DeleteFileA(PathOf(header).c_str()));
            int32_t count = 7;
            RecordDescriptor item{'A', 0, &count, 4, 1};
            ASSERT_EQ(1, CRecordFile::WriteRecordList(PathOf(header).c_str(), &item, false));
        }
        if (!c.bytes.empty()) {
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0001001.01H"), c.bytes));
        }
        const std::string before = testkit::ReadFileBytes(PathOf("A0001001.01H"));
        // Another program holds the first header whole; its retried opens give up at once.
        testkit::FakeClock clock;
        ScopedClock scopedClock(clock);
        const HANDLE held =
            c.hold ? CreateFileA(PathOf("A0001001.01H").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                   : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.hold, held != INVALID_HANDLE_VALUE);
        CString failed;
        const bool written = WriteDataSetComment(Dir().c_str(), "A0001", "Pump test", &failed);
        if (c.hold) CloseHandle(held);
        EXPECT_FALSE(written);
        EXPECT_EQ(std::string(failed), PathOf("A0001001.01H"));
        EXPECT_EQ(before, testkit::ReadFileBytes(PathOf("A0001001.01H")));
        char comment[kDataSetCommentSize] = {};
        EXPECT_EQ(41, ReadRecord(PathOf("A0001002.02H").c_str(), 4, 0, comment, 1, sizeof comment, true));
        EXPECT_EQ(std::string("Pump test"), comment);
    }
}

}  // namespace
