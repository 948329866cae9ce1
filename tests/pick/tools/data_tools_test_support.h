// Shared fixture of the data-set tool dialog tests: the pick fixture (data folder = the temp
// folder) with the words these dialogs show, a zone NORT with location NORT001 "Pump House"
// (key lengths 4 and 3), and the data files of that location, among them names a wildcard
// search would also catch.
#pragma once

#include <string>
#include <vector>

#include "pick/tools/data_set_list_item.h"
#include "tests/pick/pick_test_support.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder.h"

namespace datatools {

// Runs a dialog modally under the scripted user's steps; the dialog must open and every step
// must have run.
inline INT_PTR RunScripted(CDialog& dialog, testkit::ScriptedUser& user) {
    const INT_PTR result = user.RunModal(dialog);
    user.Finish();
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    return result;
}

inline constexpr testwords::Word kToolWords[] = {
    {0, "Okay"},
    {1, "Abandon"},
    {119, "Ident"},
    {121, "Zone:"},
    {126, "Channel %d"},
    {128, "Location:"},
    {514, "Parameters..."},
    {528, "Browse..."},
    {739, "Some files of the %s stayed."},
    {740, "See %s."},
    {827, "Delete?"},
    {828, "Files go."},
    {829, "For good."},
    {830, "Go on?"},
    {831, "Copy Data"},
    {832, "Copy To"},
    {833, "Folder:"},
    {834, "Sets to copy"},
    {839, "Properties"},
    {843, "Repair"},
    {1189, "Not into the data folder"},
    {1190, "Copy failed"},
    {1727, "Data Set"},
    {1728, "Comment"},
    {1786, "Delete Data"},
    {1787, "Sets to delete"},
    {1826, "Read from the headers."},
    {1828, "Deleted for good."},
    {1847, "Copied into the folder below."},
    {2055, "Choose the folder"},
    {304, "Logger Type"},
    {172, "Interval"},
};

class DataToolsFixture : public picktest::PickFixture {
protected:
    void SetUp() override {
        PickFixture::SetUp();
        words_.With(kToolWords);
        host_.SetKeyLengths(4, 3);
        ASSERT_TRUE(dbtest::DatabaseBuilder("zonedb")
                        .Add("NORT", "North", dbtest::Field("NORT", 8) + dbtest::Field("North", 41))
                        .WriteTo(Dir()));
        std::string location(12476, '\0');
        location.replace(1, 7, "NORT001");
        location.replace(9, 10, "Pump House");
        ASSERT_TRUE(dbtest::DatabaseBuilder("loggerdb").Add("NORT001", "Pump House", location).WriteTo(Dir()));
        folder_ = Dir() + "\\RNORT___\\RNORT001";
        ASSERT_TRUE(CreateDirectoryA((Dir() + "\\RNORT___").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        for (const char* name : {"A0001001.01D", "A0001001.01H", "A0001002.02H", "M0002001.01H", "M0002001.01D"}) {
            ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\" + name, std::string("bytes of ") + name));
        }
        for (const char* name : {"A0001.01D", "A0001001", "A0001001.01D.BAK"}) {
            ASSERT_TRUE(testkit::WriteFileBytes(folder_ + "\\" + name, "decoy"));
        }
    }

    static DataSetLocation Location() { return DataSetLocation{"NORT", "North", "001", "Pump House"}; }
    static DataSetListItems Sets() {
        return {DataSetListItem{"A0001  01/02/24     {01/02/24-03/02/24}", "First run", 20, nullptr},
                DataSetListItem{"M0002  05/02/24     {05/02/24-10:00:00}", "", 21, nullptr}};
    }
    bool Exists(const std::string& name) const { return testkit::PathExists(folder_ + "\\" + name); }

    std::string folder_;
    // A locked file's retried opens give up at once.
    testkit::FakeClock clock_;
    ScopedClock scopedClock_{clock_};
};

}  // namespace datatools
