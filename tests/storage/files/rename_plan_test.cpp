// Rename plans where the files' indexes cannot be counted on: on a volume that gives index 0, a
// new index on each open or none at all (index_volume.h), and in a copy of the folder made while
// the record stood (its files have indexes of their own). A run there writes its files by name
// alone; a settle finds from the names how far the run went and finishes or undoes it, all old or
// all new, and where the names fit steps that call for different changes it changes nothing and
// leaves the record standing.
#include "storage/files/rename_plan.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_folder_test.h"
#include "tests/storage/files/index_volume.h"

namespace {

using Files = std::map<std::string, std::string>;
using indexvolume::Kind;
using renameplan::RenamePlan;
using renameplan::Settled;

constexpr char kRecord[] = "plan.rec";

// What the folder holds after the first `renamed` renames of the plan, from the files it starts
// with (the plan's files and the files it makes); at the end, without what goes when done when
// `removed`.
Files StateAfter(const RenamePlan& plan, const Files& start, size_t renamed, bool removed = false) {
    Files state = start;
    for (size_t i = 0; i < renamed; ++i) {
        const auto node = state.extract(plan.renames[i].from);
        state[plan.renames[i].to] = node.mapped();
    }
    if (removed) {
        for (const std::string& name : plan.removeWhenDone) state.erase(name);
    }
    return state;
}

struct PlanCase {
    const char* what;
    RenamePlan plan;  // indexes filled in by the test
    Files start;
};

// A channel swap of a pair and a file of channel 1 alone; the same of a pair alone (whose start
// and end hold the same names); a copy of a set over a file of the folder, with a file new to it.
std::vector<PlanCase> Plans() {
    return {
        {"a swap of a pair and a lone file",
         {{{"A.01", 0}, {"A.02", 0}, {"B.01", 0}},
          {{"A.01", "A.XX"}, {"B.01", "B.XX"}, {"A.02", "A.01"}, {"A.XX", "A.02"}, {"B.XX", "B.02"}},
          {},
          {}},
         {{"A.01", "a one"}, {"A.02", "a two"}, {"B.01", "b one"}}},
        {"a swap of a pair",
         {{{"A.01", 0}, {"A.02", 0}}, {{"A.01", "A.XX"}, {"A.02", "A.01"}, {"A.XX", "A.02"}}, {}, {}},
         {{"A.01", "a one"}, {"A.02", "a two"}}},
        {"a copy over a file",
         {{{"X", 0}}, {{"X", "~old~X"}, {"~new~X", "X"}, {"~new~Y", "Y"}}, {"~old~X"}, {"~new~X", "~new~Y"}},
         {{"X", "old x"}, {"~new~X", "new x"}, {"~new~Y", "new y"}}},
    };
}

class RenamePlanTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA(Folder().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Original().c_str(), nullptr));
    }
    std::string Folder() const { return PathOf("folder"); }
    std::string Original() const { return PathOf("original"); }
    static void Put(const std::string& folder, const Files& files) {
        testkit::PutSnapshot(folder, {});
        for (const auto& [name, bytes] : files) ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, bytes));
    }
    // The record of the plan with the indexes its files have in the original folder, as they
    // start, on the real volume.
    RenamePlan WithIndexes(const PlanCase& c) const {
        Put(Original(), c.start);
        std::vector<CString> names;
        for (const auto& file : c.plan.files) names.emplace_back(file.name.c_str());
        const auto files = renameplan::FilesNow(Original().c_str(), names);
        EXPECT_TRUE(files);
        RenamePlan plan = c.plan;
        if (files) plan.files = *files;
        return plan;
    }
    void PutRecord(const RenamePlan& plan) const {
        const std::vector<uint8_t> bytes = renameplan::EncodeRenamePlan(plan);
        ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\" + kRecord, std::string(bytes.begin(), bytes.end())));
    }
};

TEST_F(RenamePlanTest, WhereIndexesCannotBeTrustedARunKnowsItsFilesByName) {
    Put(Folder(), {{"a", "1"}, {"b", "2"}});
    const std::vector<CString> names = {"a", "b"};
    const std::vector<CString> paths = {CString(Folder().c_str()) + "\\a", CString(Folder().c_str()) + "\\b"};
    const auto real = renameplan::FilesNow(Folder().c_str(), names);
    ASSERT_TRUE(real);
    EXPECT_NE((*real)[0].index, 0u);
    EXPECT_NE((*real)[0].index, (*real)[1].index);
    EXPECT_TRUE(renameplan::IndexesTrusted(paths));
    for (Kind kind : indexvolume::kAllKinds) {
        SCOPED_TRACE(indexvolume::NameOf(kind));
        indexvolume::ScopedVolume volume(kind);
        EXPECT_FALSE(renameplan::IndexesTrusted(paths));
        const auto files = renameplan::FilesNow(Folder().c_str(), names);
        ASSERT_TRUE(files);
        EXPECT_EQ(*files, (std::vector<renameplan::PlannedFile>{{"a", 0}, {"b", 0}}));
        EXPECT_FALSE(renameplan::FilesNow(Folder().c_str(), {"a", "missing"}));
    }
    // One index for two files is no index either.
    indexvolume::ScopedVolume same(Kind::kZero);
    SetFileIndexStandIn([](std::optional<uint64_t>) { return std::optional<uint64_t>(77); });
    EXPECT_FALSE(renameplan::IndexesTrusted(paths));
}

// Stopped after each of its renames, with the record written by name alone (as on such a volume)
// or with the indexes of the folder it was written in (then the folder copied, or the volume
// asked no more): the settle leaves the start or the end, whole, and removes the record.
TEST_F(RenamePlanTest, ASettleThatCannotGoByIndexGoesByNameToTheStartOrTheEnd) {
    struct Volume {
        const char* what;
        std::optional<Kind> kind;  // none: the real volume, a copied folder
    };
    const Volume volumes[] = {{"index 0", Kind::kZero},
                              {"a new index on each open", Kind::kNewOnEachOpen},
                              {"cannot be asked", Kind::kCannotBeAsked},
                              {"a copied folder", std::nullopt}};
    for (const PlanCase& c : Plans()) {
        const RenamePlan indexed = WithIndexes(c);
        const size_t total = c.plan.renames.size();
        for (const Volume& v : volumes) {
            std::optional<indexvolume::ScopedVolume> volume;
            if (v.kind) volume.emplace(*v.kind);
            for (const bool byName : {true, false}) {
                if (!v.kind && byName) continue;
                for (size_t k = 0; k <= total + 1; ++k) {
                    const bool removed = k > total;
                    const size_t renamed = std::min(k, total);
                    SCOPED_TRACE(std::string(c.what) + ", " + v.what + (byName ? ", by name" : ", by index") +
                                 ", stopped after " + std::to_string(renamed) + (removed ? " and the removals" : ""));
                    Put(Folder(), StateAfter(c.plan, c.start, renamed, removed));
                    PutRecord(byName ? c.plan : indexed);
                    const Settled settled = renameplan::SettleRenamePlan(Folder().c_str(), kRecord);
                    EXPECT_TRUE(settled == Settled::kRolledBack || settled == Settled::kCompleted)
                        << static_cast<int>(settled);
                    const Files held = testkit::FilesIn(Folder());
                    const Files before = StateAfter(c.plan, c.start, 0);
                    Files expected = renamed < total ? before : StateAfter(c.plan, c.start, total, true);
                    for (const std::string& made : c.plan.made) expected.erase(made);
                    EXPECT_EQ(held, expected);
                }
            }
        }
    }
}

// A run whose start and end hold the same names, with a file it made still there: rolled back the
// made file goes, finished it stays. The names cannot tell which, so nothing changes and the record
// stands, by index 0, a new index on each open, none, or in a copy.
TEST_F(RenamePlanTest, NamesThatFitStepsCallingForDifferentChangesLeaveTheRecordStanding) {
    const PlanCase c{"there and back", {{{"A", 0}}, {{"A", "B"}, {"B", "A"}}, {}, {"M"}}, {{"A", "a"}, {"M", "m"}}};
    const RenamePlan indexed = WithIndexes(c);
    for (const std::optional<Kind> kind : {std::optional<Kind>(Kind::kZero), std::optional<Kind>(Kind::kNewOnEachOpen),
                                           std::optional<Kind>(Kind::kCannotBeAsked), std::optional<Kind>()}) {
        SCOPED_TRACE(kind ? indexvolume::NameOf(*kind) : "a copied folder");
        std::optional<indexvolume::ScopedVolume> volume;
        if (kind) volume.emplace(*kind);
        Put(Folder(), c.start);
        PutRecord(indexed);
        const Files before = testkit::FilesIn(Folder());
        EXPECT_EQ(renameplan::SettleRenamePlan(Folder().c_str(), kRecord), Settled::kUndecided);
        EXPECT_TRUE(renameplan::RecordStands(Settled::kUndecided));
        EXPECT_EQ(testkit::FilesIn(Folder()), before);
    }
    // On the volume the record was written for, the indexes say: the run made no rename.
    testkit::PutSnapshot(Folder(), {});
    for (const auto& [name, bytes] : c.start) {
        ASSERT_TRUE(MoveFileA((Original() + "\\" + name).c_str(), (Folder() + "\\" + name).c_str()));
    }
    PutRecord(indexed);
    EXPECT_EQ(renameplan::SettleRenamePlan(Folder().c_str(), kRecord), Settled::kRolledBack);
    EXPECT_EQ(testkit::FilesIn(Folder()), (Files{{"A", "a"}}));
}

// A run stopped part way on the real volume, its folder then copied file by file while the record
// stood: the copy settles as the original does.
TEST_F(RenamePlanTest, ACopyOfAFolderWhoseRecordStandsSettlesAsTheOriginal) {
    const PlanCase c = Plans()[0];
    Put(Folder(), c.start);
    std::vector<CString> names;
    for (const auto& file : c.plan.files) names.emplace_back(file.name.c_str());
    RenamePlan plan = c.plan;
    plan.files = *renameplan::FilesNow(Folder().c_str(), names);
    {
        renameplan::HeldPlan held;
        ASSERT_TRUE(held.Write(Folder().c_str(), kRecord, plan));
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(renameplan::RenameWrittenThrough((Folder() + "\\" + plan.renames[i].from).c_str(),
                                                         (Folder() + "\\" + plan.renames[i].to).c_str()));
        }
        held.Leave();
    }
    const std::string copy = PathOf("copy");
    ASSERT_TRUE(CreateDirectoryA(copy.c_str(), nullptr));
    for (const auto& [name, bytes] : testkit::FilesIn(Folder())) {
        ASSERT_TRUE(CopyFileA((Folder() + "\\" + name).c_str(), (copy + "\\" + name).c_str(), TRUE));
    }
    EXPECT_EQ(renameplan::SettleRenamePlan(copy.c_str(), kRecord), Settled::kRolledBack);
    EXPECT_EQ(renameplan::SettleRenamePlan(Folder().c_str(), kRecord), Settled::kRolledBack);
    EXPECT_EQ(testkit::FilesIn(copy), c.start);
    EXPECT_EQ(testkit::FilesIn(Folder()), c.start);
}

}  // namespace
