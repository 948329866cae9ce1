// The list caches under a writer stopped at any moment: a rebuild of "looklist.tmp" and of
// "funclist.tmp" stopped before any of its changes or inside any of its writes at any byte leaves
// the next pick listing every table or function as it is, and leaves no staged file once the next
// pick has run; and a cache that another writer left cut short, or padded with the zeros of a
// write that never reached the disk, is not taken as current wherever the file shows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "storage/locations/function_ids.h"
#include "storage/locations/list_caches.h"
#include "testing/stop_everywhere.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using dbtest::Field;
using recordfile::File;
using recordfile::Record;
using Texts = std::vector<std::string>;

constexpr int kTables = 5;

std::string Le32(int32_t v) { return recordfile::Le32(static_cast<uint32_t>(v)); }

Texts LookupTexts(const LookupListCache& cache) {
    Texts texts;
    for (const LookupListEntry& entry : cache.entries) {
        if (entry.Byte(0) != 0) continue;
        texts.push_back(entry.Text(LookupListEntry::kId, LookupListEntry::kIdLength).str() + " " +
                        entry.Text(LookupListEntry::kName, LookupListEntry::kNameWidth).str());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

Texts FunctionTexts(const FunctionListCache& cache) {
    Texts texts;
    for (const FunctionListEntry& entry : cache.entries) {
        if (entry.Byte(0) != 0) continue;
        texts.push_back(entry.Text(FunctionListEntry::kId, FunctionListEntry::kIdWidth).str() + " " +
                        entry.Text(FunctionListEntry::kName, FunctionListEntry::kNameWidth).str());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::string Join(const Texts& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += "[" + text + "]";
    return joined;
}

class ListCacheStop : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA(PathOf("lookup").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(PathOf("FUNCTION").c_str(), nullptr));
        SetByte(HostSettings::kFunctionGroupsInUse, 0);
    }

    // Five lookup tables and five functions named "<prefix> <n>", and the counters given.
    void PutSources(const std::string& prefix, int32_t counter) {
        for (int i = 1; i <= kTables; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf("lookup\\L000" + n + "001.00H"),
                                                File({Record('D', 2, prefix + " " + n + '\0')})));
            ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FUNCTION\\F100" + n + "001.00H"),
                                                File({Record('E', 1, prefix + " " + n + '\0')})));
        }
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("lookup\\lookupdt.tmp"), Le32(counter)));
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("FUNCTION\\funcupdt.tmp"), Le32(counter)));
    }

    static Texts Expected(const std::string& prefix, const std::string& idStem) {
        Texts texts;
        for (int i = 1; i <= kTables; ++i)
            texts.push_back(idStem + std::to_string(i) + " " + prefix + " " + std::to_string(i));
        return texts;
    }

    // What is wrong with the folder once a pick has listed `listed`: a staged cache left behind.
    std::string StagedLeft() const {
        for (const char* staged : {kLookupListStagedName, kFunctionListStagedName}) {
            if (testkit::PathExists(PathOf(staged))) return std::string(staged) + " is left";
        }
        return {};
    }

    // Caches built for counter 4 from the old names; the sources then changed to the new names
    // and counter 5, so the next pick rebuilds both caches.
    testkit::FolderSnapshot StaleCaches() {
        PutSources("Old", 4);
        WriteLookupListCache(4);
        WriteFunctionListCache(4, nullptr);
        PutSources("New", 5);
        return testkit::TakeSnapshot(Dir());
    }
};

// The pick rebuilding a stale cache, stopped anywhere: the next pick lists the five new tables or
// functions, never fewer, blank or old ones.
TEST_F(ListCacheStop, ARebuildStoppedAnywhereLeavesTheNextPickTheWholeList) {
    const testkit::FolderSnapshot start = StaleCaches();
    const Texts newTables = Expected("New", "000");
    const Texts newFunctions = Expected("New", "100");
    ASSERT_EQ(LookupTexts(*ReadLookupListCache(LookupListCacheName())), Expected("Old", "000"));

    struct Which {
        const char* what;
        std::function<void()> operate;
        std::function<Texts()> listed;
        Texts expected;
        const char* cache;
    };
    const Which runs[] = {
        {"lookup tables", [] { ListedLookupTables(); }, [] { return LookupTexts(ListedLookupTables()); }, newTables,
         LookupListCacheName()},
        {"functions", [] { ListedFunctions(nullptr); }, [] { return FunctionTexts(ListedFunctions(nullptr)); },
         newFunctions, FunctionListCacheName()},
    };
    for (const Which& run : runs) {
        SCOPED_TRACE(run.what);
        const testkit::StopReport report = testkit::StopEverywhere({
            [&] { ASSERT_TRUE(testkit::PutSnapshot(Dir(), start)); },
            run.operate,
            [&]() -> std::string {
                const Texts listed = run.listed();
                if (listed != run.expected) return "the next pick lists " + Join(listed);
                if (const std::string left = StagedLeft(); !left.empty()) return left;
                // What that pick left is the current cache, whole: the pick after it reads it as it is.
                if (!ReadLookupListCache(LookupListCacheName()) || !ReadFunctionListCache(FunctionListCacheName())) {
                    return "a cache does not read whole after the next pick";
                }
                return {};
            },
        });
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
        EXPECT_GT(report.stops, 20u);
        bool renamed = false;
        for (const testkit::FileChange& change : report.changes) {
            renamed |= change.kind == testkit::FileChange::Kind::kMove && change.target.ends_with(run.cache);
        }
        EXPECT_TRUE(renamed) << "the cache is not put in place by a rename";
    }
}

// A cache that ends inside its header or an entry, or holds zeros where entries should be, is
// built again: the pick lists all five tables and functions, whatever its header says.
TEST_F(ListCacheStop, ACacheCutShortOrPaddedWithZerosIsBuiltAgain) {
    PutSources("Name", 7);
    // Built as a writer of this format builds it: the header, then the entries.
    std::string wholeLookup = Le32(7) + Field(Dir(), 128);
    std::string wholeFunctions = Le32(7) + Field(Dir(), 128) + '\0' + Field("", 129);
    for (int i = 1; i <= kTables; ++i) {
        const std::string n = std::to_string(i);
        wholeLookup += std::string(1, '\0') + "000" + n + '\0' + Field("Name " + n, 30) + '\0';
        wholeFunctions += std::string(1, '\0') + Field("100" + n, 8) + Field("Name " + n, 60) + '\0';
    }
    struct Cache {
        const char* name;
        std::string whole;
        size_t header;
        size_t entry;
        std::function<Texts()> listed;
        Texts expected;
    };
    const Cache caches[] = {
        {LookupListCacheName(), wholeLookup, 132, 37, [] { return LookupTexts(ListedLookupTables()); },
         Expected("Name", "000")},
        {FunctionListCacheName(), wholeFunctions, 262, 70, [] { return FunctionTexts(ListedFunctions(nullptr)); },
         Expected("Name", "100")},
    };
    for (const Cache& cache : caches) {
        SCOPED_TRACE(cache.name);
        // The whole cache is taken as it stands: no rebuild changes its bytes.
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(cache.name), cache.whole));
        EXPECT_EQ(cache.listed(), cache.expected);
        EXPECT_EQ(testkit::ReadFileBytes(PathOf(cache.name)), cache.whole);
        size_t tried = 0;
        for (size_t length = 1; length < cache.whole.size(); ++length) {
            const bool atAnEntryEnd = length >= cache.header && (length - cache.header) % cache.entry == 0;
            const bool inTheLastName = length > cache.whole.size() - cache.entry + 1;
            std::vector<std::string> damaged;
            // Cut at an entry's end, the file is a whole cache of fewer entries; zeros after the
            // first character of the last entry's ID read as a shorter ID or name: nothing in the
            // file tells either from a cache that holds them (the writer here never leaves one).
            if (!atAnEntryEnd) damaged.push_back(cache.whole.substr(0, length));
            if (!inTheLastName) {
                damaged.push_back(cache.whole.substr(0, length) + std::string(cache.whole.size() - length, '\0'));
            }
            for (const std::string& bytes : damaged) {
                ++tried;
                ASSERT_TRUE(testkit::WriteFileBytes(PathOf(cache.name), bytes));
                EXPECT_EQ(cache.listed(), cache.expected)
                    << bytes.size() << " bytes, the first " << length << " of them the cache's";
            }
        }
        EXPECT_GT(tried, 2 * cache.whole.size() - 2 * cache.entry - 10);
    }
}

}  // namespace
