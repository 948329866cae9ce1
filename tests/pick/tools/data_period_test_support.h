// Shared parts of the data dialog tests: the words the period, load and shortcut dialogs show,
// a fixture with a site whose location NRTH001 has A-set headers for channels 1 and 3 and whose
// record names its channels, and dates as local-clock seconds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "storage/loggerdata/local_seconds.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace datatest {

inline constexpr picktest::Word kDataWords[] = {
    {126, "Channel %d"},
    {131, "All Channels"},
    {547, "'%s' is out of range: %d to %d."},
    {669, "%02d:00 - %02d:29"},
    {670, "%02d:30 - %02d:59"},
    {851, "Location"},
    {1046, "Function"},
    {1098, "Period"},
    {1655, "Days"},
    {1656, "Ending on"},
    {1657, "Ending today"},
    {1658, "Advanced >>"},
    {1659, "<< Advanced"},
    {1660, "Load Data File"},
    {1857, "Data Period - Location %s"},
    {1858, "Data Period - Function %s"},
    {1878, "Desktop Shortcut..."},
    {1879, "Desktop Shortcut"},
    {1881, "Shortcut Created"},
    {1932, "Between Dates"},
    {1933, "From"},
};

inline LocalSeconds Day(int year, int month, int day) { return MakeDayTime(year, month, day); }

class DataDialogFixture : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        words_.With(kDataWords);
        BuildSite(picktest::kSiteZones, picktest::kSiteLocations);
    }
    // The folder of a location of a 4-character zone code (key lengths 4 and 3).
    std::string LocationFolder(const std::string& zone, const std::string& number) const {
        return Dir() + "\\R" + zone + "___\\R" + zone + number;
    }
    void PutFile(const std::string& folder, const std::string& name, const std::string& bytes) {
        CString path(folder.c_str());
        ASSERT_EQ(MakeDirectoryPath(path), kFolderMade);
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, bytes));
    }
};

}  // namespace datatest
