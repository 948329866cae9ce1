// The stop of a program's file changes that the writer tests rely on: the changes before the stop
// reach the disk whole, the write it lands in only up to its byte, and nothing after it; the
// program sees every call succeed; once it is off, changes reach the disk again. A pause aimed at a
// change stops the thread making it just before it, after every change before it reached the disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder_test.h"
#include "testing/write_cut.h"

namespace {

using testkit::FileChange;
using testkit::ScopedWriteCut;
using testkit::StopPoint;
using testkit::WriteCut;

class WriteCutTest : public testkit::TempFolderTest {
protected:
    // Writes "0123456789", "abcdefghij" and "ABCDEFGHIJ" into "f.bin" in three calls, cuts it to
    // 25 bytes, then deletes "other.bin" and renames "f.bin" to "g.bin"; true when every call
    // reported success.
    bool Run() {
        const HANDLE file = ::CreateFileA("f.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        bool ok = true;
        for (const char* part : {"0123456789", "abcdefghij", "ABCDEFGHIJ"}) {
            DWORD put = 0;
            ok = ::WriteFile(file, part, 10, &put, nullptr) && put == 10 && ok;
        }
        ok = ::SetFilePointer(file, 25, nullptr, FILE_BEGIN) == 25 && ::SetEndOfFile(file) && ok;
        ok = ::FlushFileBuffers(file) && ok;
        ::CloseHandle(file);
        ok = ::DeleteFileA("other.bin") && ok;
        ok = ::MoveFileA("f.bin", "g.bin") && ok;
        return ok;
    }
};

TEST_F(WriteCutTest, RecordsEveryChangeAndLetsThemThrough) {
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("other.bin"), "x"));
    std::vector<FileChange> changes;
    {
        ScopedWriteCut record;
        ASSERT_TRUE(Run());
        changes = WriteCut::Recorded();
    }
    EXPECT_FALSE(WriteCut::Stopped());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("g.bin")), "0123456789abcdefghijABCDE");
    EXPECT_FALSE(testkit::PathExists(PathOf("other.bin")));
    std::vector<std::string> seen;
    for (const FileChange& change : changes) seen.push_back(testkit::Describe(change));
    const std::vector<std::string> expected = {
        "create " + PathOf("f.bin"),
        "write 10 at 0 of " + PathOf("f.bin"),
        "write 10 at 10 of " + PathOf("f.bin"),
        "write 10 at 20 of " + PathOf("f.bin"),
        "length 25 of " + PathOf("f.bin"),
        "flush " + PathOf("f.bin"),
        "delete " + PathOf("other.bin"),
        "move " + PathOf("f.bin") + " to " + PathOf("g.bin"),
    };
    EXPECT_EQ(seen, expected);
}

// Stopped inside the third write, after 4 of its bytes: the file holds the first two writes and 4
// bytes of the third, is not cut, and neither the deletion nor the rename happens, while the
// program saw every call succeed. Stopped before the rename instead, everything but it happens.
TEST_F(WriteCutTest, NothingAfterTheStopReachesTheDisk) {
    const struct {
        size_t whole;
        uint64_t bytes;
        const char* left;  // in "f.bin"; nullptr: renamed to "g.bin"
        bool otherLeft;
    } cases[] = {
        {3, 4, "0123456789abcdefghijABCD", true},
        {0, 0, "", true},  // a file the stopped program would create stays as it was: none here
        {6, 0, "0123456789abcdefghijABCDE", false},
        {7, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stopped after " + std::to_string(c.whole) + " changes and " + std::to_string(c.bytes) + " bytes");
        ::DeleteFileA(PathOf("f.bin").c_str());
        ::DeleteFileA(PathOf("g.bin").c_str());
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("other.bin"), "x"));
        bool ok = false;
        {
            ScopedWriteCut stop(c.whole, c.bytes);
            ok = Run();
            EXPECT_EQ(WriteCut::Stopped(), c.whole < 7);
        }
        EXPECT_EQ(ok, c.whole > 0) << "a missing file that may not be made cannot be opened";
        if (c.whole == 0) {
            EXPECT_FALSE(testkit::PathExists(PathOf("f.bin")));
        } else if (c.left) {
            EXPECT_EQ(testkit::ReadFileBytes(PathOf("f.bin")), c.left);
            EXPECT_FALSE(testkit::PathExists(PathOf("g.bin")));
        } else {
            EXPECT_EQ(testkit::ReadFileBytes(PathOf("g.bin")), "0123456789abcdefghijABCDE");
        }
        EXPECT_EQ(testkit::PathExists(PathOf("other.bin")), c.otherLeft);
    }
    // Off again: changes reach the disk.
    ::DeleteFileA(PathOf("g.bin").c_str());
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("other.bin"), "x"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("g.bin")), "0123456789abcdefghijABCDE");
}

// The aim counts the writes to "p.bin" only (not those to "q.bin", nor the flush) and stops the
// thread before the second; what it wrote before is on the disk, and the thread says where it
// stopped before it blocks.
TEST_F(WriteCutTest, APauseStopsTheThreadJustBeforeTheChangeAimedAt) {
    testkit::ChangeAim aim;
    aim.anyKind = false;
    aim.kind = FileChange::Kind::kWrite;
    aim.suffix = "P.BIN";
    aim.ordinal = 1;
    const HANDLE paused = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::string where;
    WriteCut::PauseAt(aim, [&](const FileChange& change) {
        where = testkit::Describe(change);
        ::SetEvent(paused);
    });
    HANDLE files[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    std::thread writer([&files] {
        for (int i = 0; i < 2; ++i) {
            files[i] = ::CreateFileA(i == 0 ? "p.bin" : "q.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        DWORD put = 0;
        ::WriteFile(files[0], "0123456789", 10, &put, nullptr);
        ::WriteFile(files[1], "q", 1, &put, nullptr);
        ::FlushFileBuffers(files[0]);
        ::WriteFile(files[0], "abcdefghij", 10, &put, nullptr);
        ::WriteFile(files[1], "never", 5, &put, nullptr);
    });
    writer.detach();  // it stays blocked at its pause
    ASSERT_EQ(::WaitForSingleObject(paused, INFINITE), WAIT_OBJECT_0);
    WriteCut::Off();
    EXPECT_EQ(where, "write 10 at 10 of " + PathOf("p.bin"));
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("p.bin")), "0123456789");
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("q.bin")), "q");
    for (const HANDLE file : files) ::CloseHandle(file);
    ::CloseHandle(paused);
}

TEST(ChangeAims, CountEveryChangeButFlushesOfTheKindAndPathAimedAt) {
    testkit::ChangeAim any;
    any.ignored = {"C:\\t\\log.txt"};
    EXPECT_TRUE(testkit::Counts(any, {FileChange::Kind::kMove, "C:\\t\\a.rec", "C:\\t\\b.rec"}));
    EXPECT_TRUE(testkit::Counts(any, {FileChange::Kind::kCreate, "C:\\t\\a.rec"}));
    EXPECT_FALSE(testkit::Counts(any, {FileChange::Kind::kFlush, "C:\\t\\a.rec"}));
    EXPECT_FALSE(testkit::Counts(any, {FileChange::Kind::kWrite, "c:\\T\\LOG.txt"}));
    testkit::ChangeAim lengths;
    lengths.anyKind = false;
    lengths.kind = FileChange::Kind::kLength;
    lengths.suffix = "a.rec";
    EXPECT_TRUE(testkit::Counts(lengths, {FileChange::Kind::kLength, "C:\\t\\A.REC"}));
    EXPECT_FALSE(testkit::Counts(lengths, {FileChange::Kind::kWrite, "C:\\t\\a.rec"}));
    EXPECT_FALSE(testkit::Counts(lengths, {FileChange::Kind::kLength, "C:\\t\\a.rec2"}));
    EXPECT_FALSE(testkit::Counts(lengths, {FileChange::Kind::kLength, "rec"}));
    for (const FileChange::Kind kind : {FileChange::Kind::kWrite, FileChange::Kind::kMove, FileChange::Kind::kOther}) {
        EXPECT_EQ(testkit::KindNamed(testkit::NameOf(kind)), kind);
    }
}

// A program run as three parts: each tries every third stop, and together they try each once; run
// whole (or told a part that is none) it tries them all.
TEST(StopPoints, PartsOfAProgramTryEachStopOnce) {
    std::vector<StopPoint> points;
    for (size_t i = 0; i < 10; ++i) points.push_back({i, 0, i});
    const auto wholes = [](const std::vector<StopPoint>& tried) {
        std::vector<size_t> seen;
        for (const StopPoint& point : tried) seen.push_back(point.whole);
        return seen;
    };
    EXPECT_EQ(wholes(testkit::ThisPartOf(points)).size(), 10u);
    const std::vector<std::vector<size_t>> expected = {{0, 3, 6, 9}, {1, 4, 7}, {2, 5, 8}};
    for (size_t part = 0; part < 3; ++part) {
        ::SetEnvironmentVariableA("DORVANE_STOP_SHARD", (std::to_string(part) + "/3").c_str());
        EXPECT_EQ(wholes(testkit::ThisPartOf(points)), expected[part]) << part;
    }
    ::SetEnvironmentVariableA("DORVANE_STOP_SHARD", "3/3");
    EXPECT_EQ(wholes(testkit::ThisPartOf(points)).size(), 10u);
    ::SetEnvironmentVariableA("DORVANE_STOP_SHARD", nullptr);
}

TEST(StopPoints, BeforeEveryChangeAtEveryByteAndAtPageEnds) {
    std::vector<FileChange> changes(4);
    changes[0] = {FileChange::Kind::kWrite, "a", {}, 0, 3};
    changes[1] = {FileChange::Kind::kFlush, "a"};
    changes[2] = {FileChange::Kind::kWrite, "a", {}, 4090, 10000};
    changes[3] = {FileChange::Kind::kMove, "a", "b"};
    const std::vector<StopPoint> points = testkit::StopPoints(changes, 2, 5000);
    std::vector<std::pair<size_t, uint64_t>> got;
    for (const StopPoint& point : points) got.emplace_back(point.whole, point.bytes);
    const std::vector<std::pair<size_t, uint64_t>> expected = {
        {0, 0},    {0, 1},    {0, 2},    {1, 0},    {1, 1},    {1, 2},    {1, 6},    {1, 4102}, {1, 5000}, {1, 8198},
        {1, 9992}, {1, 9993}, {1, 9994}, {1, 9995}, {1, 9996}, {1, 9997}, {1, 9998}, {1, 9999}, {2, 0},    {3, 0},
    };
    EXPECT_EQ(got, expected);
    // Each names the change it lands in, past the flush that is never stopped at.
    EXPECT_EQ(testkit::Describe(points[5], changes), "stopped after 2 bytes of write 10000 at 4090 of a");
    EXPECT_EQ(testkit::Describe(points[18], changes), "stopped before move a to b");
    EXPECT_EQ(testkit::Describe(points[19], changes), "not stopped");
}

}  // namespace
