// The channel swap's stop tests' fixture: a location folder with two sets of channels 1 and 2,
// a third channel and a variant file; what the data view lists; what a stopped swap must leave.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "storage/datasets/data_set_listing.h"
#include "storage/loggerdata/channel_swap.h"
#include "testing/temp_folder.h"
#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/locations/save_test_support.h"

namespace swaptest {

using Files = std::map<std::string, std::string>;  // name -> content

inline constexpr char kId[] = "AB01012";

// Two sets with channels 1 and 2 (headers that differ in comment and count, sample files), a
// third channel, and a file whose name begins with 'V' that keeps its name.
inline Files SetFiles() {
    Files files;
    for (const char* set : {"M0001001", "M0002001"}) {
        datasettest::Header one;
        one.comment = std::string(set) + " channel one";
        one.count = 10;
        datasettest::Header two = one;
        two.comment = std::string(set) + " channel two";
        two.count = 20;
        files[std::string(set) + ".01H"] = datasettest::HeaderFile(one);
        files[std::string(set) + ".02H"] = datasettest::HeaderFile(two);
        files[std::string(set) + ".01D"] = datasettest::SampleFile(2, 10, 2);
        files[std::string(set) + ".02D"] = datasettest::SampleFile(2, 20, 2) + std::string(set);
        files[std::string(set) + ".03D"] = "third channel " + std::string(set);
    }
    files["V0001001.01D"] = "variant";
    return files;
}

// The files after a swap: channels 1 and 2 exchanged, everything else as it was.
inline Files Swapped(const Files& before) {
    Files after;
    for (const auto& [name, bytes] : before) {
        std::string renamed = name;
        if (name[0] != 'V' && name.substr(9, 2) == "01") renamed.replace(9, 2, "02");
        if (name[0] != 'V' && name.substr(9, 2) == "02") renamed.replace(9, 2, "01");
        after[renamed] = bytes;
    }
    return after;
}

class ChannelSwapStopTest : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        ASSERT_TRUE(savetest::MakeFolder(PathOf("RAB01___")));
        ASSERT_TRUE(savetest::MakeFolder(Folder()));
    }
    std::string Folder() const { return PathOf("RAB01___\\RAB01012"); }
    void Put(const Files& files) const {
        testkit::PutSnapshot(Folder(), {});
        for (const auto& [name, bytes] : files) ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\" + name, bytes));
    }
    // The files of the location folder, its backup folders aside.
    Files Held() const {
        Files files;
        for (const auto& [name, entry] : testkit::TakeSnapshot(Folder())) {
            if (!entry.folder && name.find('\\') == std::string::npos) files[name] = entry.bytes;
        }
        return files;
    }
    // The data view's listing of the location: what each set shows, and whether any is damaged.
    std::string Listed(bool* damaged = nullptr) const {
        std::string listed;
        for (const auto& entry : ListDataSets(Folder().c_str(), DataSetReadOptions{})) {
            listed += std::string(entry->headerName) + " " + std::string(entry->comment) + " " +
                      std::to_string(entry->headerCount[0]) + "/" + std::to_string(entry->headerCount[1]) + "; ";
            if (damaged && DamagedIcon(entry->icon) == entry->icon) *damaged = true;
        }
        return listed;
    }
    // What is wrong after a swap from `before` to `after` was stopped: the next listing must leave
    // the files of before or those of after, list no set as damaged, and the next swap must work.
    std::string SettledWhole(const Files& before, const Files& after) const {
        bool damaged = false;
        Listed(&damaged);
        const Files held = Held();
        if (held != before && held != after) {
            std::string names;
            for (const auto& [name, bytes] : held) names += name + " ";
            return "the folder holds neither the files of before nor those of after: " + names;
        }
        if (damaged) return "a set is listed as damaged";
        const ChannelSwapOutcome next = SwapDataChannels(kId);
        if (next.status != ChannelSwapStatus::kSwapped) return "the next swap fails: " + std::string(next.message);
        if (Held() != (held == before ? after : before)) return "the next swap did not exchange the channels";
        return {};
    }
};

}  // namespace swaptest
