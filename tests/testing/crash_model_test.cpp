// The power-cut model the crash-state tests rely on: flushed writes are always there, unflushed
// ones whole, absent or in part by 512-byte sectors, names and lengths change in order, and each
// distinct state comes once; and the run over a real folder finds a writer that replaces a file in
// place while passing one that writes a staged file, flushes it and renames it over.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "testing/crash_model.h"
#include "testing/crash_states.h"
#include "testing/temp_folder_test.h"

namespace {

using testkit::CrashLimits;
using testkit::CrashModel;
using testkit::CrashState;
using testkit::FileChange;
using testkit::FileOpen;
using testkit::FolderSnapshot;
using Kind = FileChange::Kind;

// Every helper below joins names onto this root, and snapshot keys are names relative to it; a
// change whose path lies outside it is left out by the model.
const std::string kRoot = "C:\\root";

// The byte count goes in as the fifth field after the offset `at`; the bytes themselves are
// assigned afterwards, outside the brace list.
FileChange Write(const std::string& name, uint64_t at, const std::string& data) {
    FileChange change{Kind::kWrite, kRoot + "\\" + name, {}, at, data.size()};
    change.data = data;
    return change;
}
// An empty target stays empty rather than becoming the bare root plus a backslash; `position`
// serves as the new length for a kLength change.
FileChange Change(Kind kind, const std::string& name, const std::string& target = {}, uint64_t position = 0) {
    return {kind, kRoot + "\\" + name, target.empty() ? std::string() : kRoot + "\\" + target, position};
}

// Each entry is a file (the false flag) holding `bytes`; a folder entry is added by hand with the
// flag true.
FolderSnapshot Files(std::initializer_list<std::pair<std::string, std::string>> files) {
    FolderSnapshot snapshot;
    for (const auto& [name, bytes] : files) snapshot[name] = testkit::SnapshotEntry{false, bytes};
    return snapshot;
}

// What file `name` holds in the states (absent as "<none>"). States come once each, so a state
// met at an earlier moment is not given again.
struct Seen {
    // Distinct contents of the file over all states; a set, so a content reached by several states
    // counts once.
    std::set<std::string> ever;
    // The count that ForEachState returns.
    size_t states = 0;
};
// The callback returns true for every state, so `states` covers each state the model gives within
// `limits`.
Seen Contents(const CrashModel& model, const std::string& name, CrashLimits limits = {}) {
    Seen seen;
    seen.states = model.ForEachState(limits, [&](const CrashState& state) {
        const auto found = state.files.find(name);
        seen.ever.insert(found == state.files.end() ? "<none>" : found->second.bytes);
        return true;
    });
    return seen;
}

TEST(CrashModelTest, AnUnflushedWriteIsThereWholeOrNotAtAll) {
    // Four bytes sit in one sector, so the write lands whole or not at all: two states.
    const CrashModel model(kRoot, Files({{"a", "old!"}}), {Write("a", 0, "NEW!")}, {});
    const Seen seen = Contents(model, "a");
    EXPECT_EQ(seen.ever, (std::set<std::string>{"old!", "NEW!"}));
    EXPECT_EQ(seen.states, 2u) << "each distinct state once";
}

TEST(CrashModelTest, AFlushedWriteIsAlwaysThereAfterItsFlush) {
    // The flush fixes "1111"; the later write at offset 2 then gives "1122" or leaves "1111", and
    // "0000" stands only for a cut before the flush.
    const CrashModel model(kRoot, Files({{"a", "0000"}}),
                           {Write("a", 0, "1111"), Change(Kind::kFlush, "a"), Write("a", 2, "22")}, {});
    const Seen seen = Contents(model, "a");
    EXPECT_EQ(seen.ever, (std::set<std::string>{"0000", "1111", "1122"})) << "never 0022";
}

TEST(CrashModelTest, AWriteLandsByItsSectorsInAnyOrder) {
    // 1024 bytes are two sectors, so the write gives 2 × 2 = 4 contents.
    const std::string old(1024, 'o'), fresh(1024, 'n');
    const CrashModel model(kRoot, Files({{"a", old}}), {Write("a", 0, fresh)}, {});
    const Seen seen = Contents(model, "a");
    const std::string firstOnly = std::string(512, 'n') + std::string(512, 'o');
    const std::string secondOnly = std::string(512, 'o') + std::string(512, 'n');
    EXPECT_EQ(seen.ever, (std::set<std::string>{old, fresh, firstOnly, secondOnly}));
}

TEST(CrashModelTest, SectorsAreThoseOfTheFileNotOfTheWrite) {
    // 10 bytes across the boundary at 512: two sectors, each on its own.
    const CrashModel model(kRoot, Files({{"a", std::string(1024, '.')}}), {Write("a", 507, "0123456789")}, {});
    // Bytes 507..511 fall in sector 0 and 512..516 in sector 1, so each half lands alone or with
    // the other: four contents.
    const Seen seen = Contents(model, "a");
    EXPECT_EQ(seen.ever.size(), 4u);
    std::string headOnly(1024, '.');
    headOnly.replace(507, 5, "01234");
    EXPECT_TRUE(seen.ever.count(headOnly));
}

TEST(CrashModelTest, AFileGrownByAWriteThatDidNotLandHoldsZeros) {
    // The length grows to 6 even where the bytes do not land, leaving three zero bytes after
    // "abc".
    const CrashModel model(kRoot, Files({{"a", "abc"}}), {Write("a", 3, "def")}, {});
    const Seen seen = Contents(model, "a");
    EXPECT_EQ(seen.ever, (std::set<std::string>{"abc", std::string("abc\0\0\0", 6), "abcdef"}));
}

TEST(CrashModelTest, NamesAndLengthsChangeInOrder) {
    // A staged file written, flushed and renamed over: never a mix, never zeros.
    std::vector<FileChange> staged = {Change(Kind::kCreate, "a.new"), Write("a.new", 0, "NEW"),
                                      Change(Kind::kFlush, "a.new"), Change(Kind::kMove, "a.new", "a")};
    // The flush holds "NEW" in place before the rename can land, so "a" is never the new name with
    // unlanded bytes.
    const Seen flushed = Contents(CrashModel(kRoot, Files({{"a", "old"}}), staged, {}), "a");
    EXPECT_EQ(flushed.ever, (std::set<std::string>{"old", "NEW"}));
    // Without the flush the rename can land before the bytes.
    staged.erase(staged.begin() + 2);
    const Seen unflushed = Contents(CrashModel(kRoot, Files({{"a", "old"}}), staged, {}), "a");
    // Here the created file's length of 3 can land with the rename while its bytes do not: three
    // zeros.
    EXPECT_EQ(unflushed.ever, (std::set<std::string>{"old", std::string(3, '\0'), "NEW"}));
}

TEST(CrashModelTest, ALengthCutDropsWhatWasWrittenBehindIt) {
    // Trace: "abcdef"; XY at 4 gives "abcdXY"; the cut to 3 gives "abc" whichever way XY went; Z
    // at 3 grows the file to 4, "abc\0" without its byte, "abcZ" with it.
    const CrashModel model(kRoot, Files({{"a", "abcdef"}}),
                           {Write("a", 4, "XY"), Change(Kind::kLength, "a", {}, 3), Write("a", 3, "Z")}, {});
    const Seen seen = Contents(model, "a");
    EXPECT_EQ(seen.ever, (std::set<std::string>{"abcdef", "abcdXY", "abc", std::string("abc\0", 4), "abcZ"}));
}

TEST(CrashModelTest, AWriteThroughAHandleFollowsItsFileThroughARename) {
    FileChange write = Write("a", 0, "NEW");
    // Ties the write to the FileOpen with id 7, opened on "a" before the move.
    write.open = 7;
    const CrashModel model(kRoot, Files({{"a", "old"}}), {Change(Kind::kMove, "a", "b"), write},
                           {FileOpen{7, kRoot + "\\a", 0}});
    // Before the move lands, "b" is absent; after it, the write through the handle reaches "b",
    // never "a".
    EXPECT_EQ(Contents(model, "b").ever, (std::set<std::string>{"<none>", "old", "NEW"}));
    EXPECT_EQ(Contents(model, "a").ever, (std::set<std::string>{"old", "<none>"}));
}

TEST(CrashModelTest, AFolderRenameTakesItsFilesAlong) {
    FolderSnapshot before = Files({{"d\\a", "x"}});
    // Marks "d" as a folder so that the move carries "d\a" with it.
    before["d"] = testkit::SnapshotEntry{true};
    const CrashModel model(kRoot, before, {Change(Kind::kMove, "d", "e")}, {});
    const Seen seen = Contents(model, "e\\a");
    EXPECT_EQ(seen.ever, (std::set<std::string>{"<none>", "x"}));
}

TEST(CrashModelTest, ManySectorsAreSampledWithTheLaterOnesLandingFirstAmongThem) {
    const std::string old(8 * 512, 'o'), fresh(8 * 512, 'n');
    const CrashModel model(kRoot, Files({{"a", old}}), {Write("a", 0, fresh)}, {});
    CrashLimits limits;
    // Eight sectors make 256 subsets; these limits keep the count below that while the cases
    // checked next still appear.
    limits.everySubsetUpTo = 4;
    limits.sampled = 30;
    const Seen seen = Contents(model, "a", limits);
    EXPECT_LT(seen.states, 256u);
    EXPECT_TRUE(seen.ever.count(old));
    EXPECT_TRUE(seen.ever.count(fresh));
    EXPECT_TRUE(seen.ever.count(std::string(512, 'o') + std::string(7 * 512, 'n')))
        << "the later sectors landed, the first not";
    EXPECT_TRUE(seen.ever.count(std::string(3 * 512, 'n') + std::string(5 * 512, 'o')));
}

TEST(CrashModelTest, ACopyIntoTheFolderIsThereAsItsSourceStoodOnceItsBytesLand) {
    // The source lies outside the root, so its bytes come from `data`; "c" appears absent, at
    // length 3 with zeros, or filled.
    FileChange outside{Kind::kCopy, "C:\\elsewhere\\s", kRoot + "\\c"};
    outside.data = "src";
    const CrashModel fromOutside(kRoot, {}, {outside}, {});
    EXPECT_EQ(Contents(fromOutside, "c").ever, (std::set<std::string>{"<none>", std::string(3, '\0'), "src"}));
    const CrashModel fromInside(kRoot, Files({{"s", "old"}}), {Write("s", 0, "NEW"), Change(Kind::kCopy, "s", "c")},
                                {});
    // A copy from inside takes the source as the model holds it after the earlier write.
    EXPECT_TRUE(Contents(fromInside, "c").ever.count("NEW")) << "what the program had written";
}

TEST(CrashModelTest, ChangesOutsideTheFolderAreLeftOut) {
    // The only change lies outside the root, so "a" stays "old" in every state.
    FileChange outside{Kind::kWrite, "C:\\elsewhere\\a", {}, 0, 3};
    outside.data = "NEW";
    const CrashModel model(kRoot, Files({{"a", "old"}}), {outside}, {});
    EXPECT_EQ(Contents(model, "a").ever, (std::set<std::string>{"old"}));
}

class CrashEverywhereTest : public testkit::TempFolderTest {
protected:
    // "value" holds 600 bytes of one letter; `replace` makes them all `letter`.
    testkit::CrashRun Run(std::function<void(char)> replace) {
        // 600 bytes span two sectors, 512 and 88, so an unflushed overwrite can land by halves.
        testkit::CrashRun run;
        run.folder = Dir();
        run.prepare = [this] { ASSERT_TRUE(testkit::WriteFileBytes(PathOf("value"), std::string(600, 'a'))); };
        run.operate = [replace] { replace('b'); };
        run.check = [this] {
            const std::string bytes = testkit::ReadFileBytes(PathOf("value"));
            // An empty string is a pass; anything else is the failure message for that state.
            if (bytes == std::string(600, 'a') || bytes == std::string(600, 'b')) return std::string();
            return "a mix of " + std::to_string(bytes.size()) + " bytes";
        };
        return run;
    }
    static void Put(const std::string& path, const std::string& bytes, DWORD disposition, bool flush) {
        // Share mode 0 keeps others from opening the file while it is written.
        const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
        // Only with `flush` are the bytes forced to disk before the handle closes.
        if (flush) ::FlushFileBuffers(file);
        ::CloseHandle(file);
    }
};

TEST_F(CrashEverywhereTest, FindsAFileReplacedInPlace) {
    const testkit::CrashReport report = CrashEverywhere(
        Run([this](char letter) { Put(PathOf("value"), std::string(600, letter), OPEN_EXISTING, false); }));
    // The overwrite in place is recorded as one change.
    EXPECT_EQ(report.changes.size(), 1u);
    EXPECT_EQ(report.states, 5u) << "not cut, then old, first sector, second sector, both";
    // The two half-landed states hold a mix of 'a' and 'b' and fail the check.
    EXPECT_EQ(report.failed, 2u) << testkit::Describe(report);
}

TEST_F(CrashEverywhereTest, PassesAStagedFileFlushedAndRenamedOver) {
    const testkit::CrashReport report = CrashEverywhere(Run([this](char letter) {
        Put(PathOf("value.new"), std::string(600, letter), CREATE_ALWAYS, true);
        ::MoveFileExA(PathOf("value.new").c_str(), PathOf("value").c_str(), MOVEFILE_REPLACE_EXISTING);
    }));
    // The staged file's flush is the one flush recorded.
    EXPECT_EQ(report.flushes, 1u);
    EXPECT_GT(report.states, 3u);
    // The flush comes before the rename, so every state reads all 'a' or all 'b'.
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
}

}  // namespace
